#include "engine/storage/IniFile.h"

#include "contract/Error.h"
#include "contract/Numbers.h"
#include "engine/storage/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace zaltor {

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString LineFeed = QStringLiteral("\n");
// The lines of a file's text are counted in blocks of this many characters, asking between them
// whether to go on.
constexpr qsizetype CountedBlock = 4 * 1024 * 1024;

// Collects texts once each, compared without regard to case, in first-appearance order.
class DistinctList
{
public:
    void add(const QString &text)
    {
        if (!m_seen.contains(text.toCaseFolded())) {
            m_seen.insert(text.toCaseFolded());
            m_list.append(text);
        }
    }
    QStringList list() const { return m_list; }

private:
    QSet<QString> m_seen;
    QStringList m_list;
};

QString joined(const QString &folder, const QString &delimiter, QStringView name)
{
    QString key;
    key.reserve(folder.size() + delimiter.size() + name.size());
    key.append(folder).append(delimiter).append(name);
    return key;
}

// One shared copy of each short text a file repeats: a project gives most of its keys the same few
// values ("0", "1", a date never set), each of which would be an allocation of its own.
class SharedTexts
{
public:
    QString text(QStringView view)
    {
        if (view.size() > LongestShared)
            return view.toString();
        if (const auto found = m_texts.find(view); found != m_texts.end())
            return *found;
        // Names and other texts of their own each come once: a full table shares nothing more.
        if (m_texts.size() >= MostShared)
            return view.toString();
        return *m_texts.insert(view.toString()).first;
    }

private:
    static constexpr qsizetype LongestShared = 16; // a stored date
    static constexpr size_t MostShared = 1024;
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct Equal
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_set<QString, Hash, Equal> m_texts;
};

// The folder index's case folding. Qt folds a lone surrogate (a damaged character) to U+FFFD where
// a character before it in the same text changes, and leaves it be otherwise, so that a path and
// its folders' names folded apart could disagree; here lone surrogates stay as they are and the
// text around them is folded, so that a path folds to its folders' folded names joined.
QString foldedPath(const QString &path)
{
    QString folded;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!path[i].isSurrogate())
            continue;
        if (path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        folded += QStringView(path).sliced(run, i - run).toString().toCaseFolded();
        folded += path[i];
        run = i + 1;
    }
    if (run == 0)
        return path.toCaseFolded();
    return folded + QStringView(path).sliced(run).toString().toCaseFolded();
}

// "%" and the delimiter's characters as "%" and four hex digits, so the name holds no delimiter.
QString escapedName(QStringView name, const QString &delimiter)
{
    QString text;
    text.reserve(name.size() + 10);
    for (const QChar c : name) {
        if (c == u'%' || delimiter.contains(c))
            text += u'%' + QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper();
        else
            text += c;
    }
    return text;
}

// The name escapedName wrote; a "%" that starts no escape stands for itself.
QString unescapedName(QStringView text)
{
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView digits = text.mid(i + 1, 4);
        if (text[i] == u'%' && digits.size() == 4 && std::all_of(digits.begin(), digits.end(), isHex)) {
            name += QChar(digits.toUShort(nullptr, 16));
            i += 4;
        } else {
            name += text[i];
        }
    }
    return name;
}

// Whether the line is text as a person or a program writes it: no control character but the tab
// and a lone line break, and no half of a character.
bool isText(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c < 0xA0))
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && QChar::isLowSurrogate(line[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

} // namespace

QString IniFile::LastError() const
{
    return QStringLiteral("IniFile: ") + m_lastError;
}

QString IniFile::GetFullKey(const QString &key) const
{
    return key.contains(m_folderDelimiter) ? key : Folder + m_folderDelimiter + key;
}

QString IniFile::lineEndOf(const QString &text)
{
    // A text of CR LF lines finds its first one at the end of its first line.
    m_lineFeedEnds = !text.contains(LineEnd) && text.contains(u'\n');
    return m_lineFeedEnds && ReadsLineFeeds ? LineFeed : LineEnd;
}

bool IniFile::looksLikeHeader(QStringView line) const
{
    const auto trimmed = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype first = 0;
    qsizetype end = line.size();
    while (first < end && trimmed(line[first]))
        ++first;
    while (end > first && trimmed(line[end - 1]))
        --end;
    const QStringView text = line.sliced(first, end - first);
    return (!FolderPrefix.isEmpty() && text.startsWith(FolderPrefix)) ||
           (!FolderSuffix.isEmpty() && text.endsWith(FolderSuffix));
}

qsizetype IniFile::folderLength(const QString &key, const Stored &stored) const
{
    return stored.commentAt >= 0 ? stored.commentAt - m_folderDelimiter.size()
                                 : key.lastIndexOf(m_folderDelimiter);
}

bool IniFile::store(const QString &key, const QString &value, qsizetype commentAt)
{
    Stored *found = m_map.addUnlessThere(key, Stored{value, commentAt});
    if (!found) {
        if (m_foldersIndexed)
            indexKey(m_map.places() - 1);
        return false;
    }
    const bool heldValue = found->commentAt < 0;
    // A value takes the place of a comment line of the same text; a comment leaves a value be.
    if (commentAt < 0) {
        if (!heldValue)
            dropFolderIndex(); // its folder is another one now
        *found = Stored{value};
    }
    return heldValue;
}

const IniFile::FolderIndex &IniFile::folders() const
{
    if (!m_foldersIndexed) {
        dropFolderIndex();
        m_foldersIndexed = true;
        for (size_t place = 0; place < m_map.places(); ++place)
            indexKey(place);
    }
    return m_folders;
}

void IniFile::dropFolderIndex() const
{
    m_foldersIndexed = false;
    m_folders.clear();
    m_nextInFolder.clear();
    m_lastFolder = LastFolder();
}

void IniFile::indexKey(size_t place) const
{
    const Map::Entry &entry = m_map.entryAt(place);
    if (m_nextInFolder.size() <= place)
        m_nextInFolder.resize(place + 1, -1);
    const qsizetype length = folderLength(entry.key, entry.item);
    if (length < 0)
        return; // in no folder, or a gap a removal left
    // A comment's folder ends where its text begins, whatever delimiters the text holds.
    const QStringView folder = QStringView(entry.key).first(length);
    if (!m_lastFolder.contents || folder != m_lastFolder.written) {
        m_lastFolder.written = folder.toString();
        m_lastFolder.contents = &enterFolder(m_lastFolder.written);
    }
    FolderContents &contents = *m_lastFolder.contents;
    (contents.last >= 0 ? m_nextInFolder[size_t(contents.last)] : contents.first) = qint32(place);
    contents.last = qint32(place);
    ++contents.count;
}

IniFile::FolderContents &IniFile::enterFolder(QStringView folder) const
{
    const auto [entered, added] = m_folders.try_emplace(foldedPath(folder.toString()));
    FolderContents &contents = entered->second; // stays where it is as folders come
    // A subfolder is new to its parent when the first key in or below it comes; the parent's own
    // parents knew it already unless it is new too.
    // From the last character on: without it, Qt 6.4 looks one place past a view's end.
    if (const qsizetype at = folder.lastIndexOf(m_folderDelimiter, -1); added && at >= 0)
        enterFolder(folder.first(at)).subFolders.append(folder.sliced(at + m_folderDelimiter.size()).toString());
    return contents;
}

void IniFile::collectFolderPlaces(const QString &folded, std::vector<qint32> &places, bool withSubFolders,
                                  bool removing) const
{
    const auto found = folders().find(folded);
    if (found == m_folders.end())
        return;
    for (qint32 place = found->second.first; place >= 0; place = m_nextInFolder[size_t(place)])
        places.push_back(place);
    if (withSubFolders) {
        const QString below = folded + m_folderDelimiter.toCaseFolded();
        for (const QString &name : found->second.subFolders)
            collectFolderPlaces(below + foldedPath(name), places, true, removing);
    }
    if (removing)
        m_folders.erase(found);
}

void IniFile::takeFolder(const QString &folded, const std::vector<qint32> &places)
{
    // The keys leave gaps, and every other key keeps its place, which the index holds.
    for (const QString &key : keysAt(places))
        m_map.take(key);
    const QString delimiter = m_folderDelimiter.toCaseFolded();
    if (const qsizetype at = folded.lastIndexOf(delimiter); at >= 0)
        if (const auto parent = m_folders.find(folded.first(at)); parent != m_folders.end())
            parent->second.subFolders.removeIf([&](const QString &name) {
                return foldedPath(name) == QStringView(folded).sliced(at + delimiter.size());
            });
    m_lastFolder = LastFolder();
    closeSparseGaps();
}

void IniFile::closeSparseGaps()
{
    // Closed here, where the index is made again, rather than by an addition behind its back.
    if (m_map.closeSparseGaps())
        dropFolderIndex();
}

QStringList IniFile::keysAt(const std::vector<qint32> &places) const
{
    QStringList keys;
    keys.reserve(qsizetype(places.size()));
    for (const qint32 place : places)
        keys.append(m_map.entryAt(size_t(place)).key);
    return keys;
}

bool IniFile::valueLine(QStringView line, const QString &folder, QString &key, QStringView &value) const
{
    const qsizetype at = line.indexOf(m_valueDelimiter);
    if (at < 0)
        return false;
    const qsizetype size = m_valueDelimiter.size();
    // A line that begins with the delimiter carries an escaped name up to the next one; without
    // another one it sets the folder's marker, as it always did.
    const qsizetype end = at == 0 ? line.indexOf(m_valueDelimiter, size) : -1;
    if (end > size) {
        key = joined(folder, m_folderDelimiter, unescapedName(line.sliced(size, end - size)));
        value = line.sliced(end + size);
    } else {
        key = joined(folder, m_folderDelimiter, line.first(at));
        value = line.sliced(at + size);
    }
    return true;
}

bool IniFile::plainName(const QString &name) const
{
    // Written as it stands, the name must not begin a comment or a header, nor hold the delimiter.
    return !name.startsWith(u';') && (FolderPrefix.isEmpty() || !name.startsWith(FolderPrefix[0])) &&
           (name + m_valueDelimiter).indexOf(m_valueDelimiter) == name.size();
}

template <typename Predicate> bool IniFile::removeWhere(Predicate matches)
{
    // The entries' gaps close here: the places the index held move.
    dropFolderIndex();
    const auto &entries = m_map.entries();
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const Map::Entry &e) { return matches(e.key, e.item); }))
        return false;
    Map kept(KeyCompare::Text);
    kept.reserve(m_map.count());
    for (const Map::Entry &e : entries)
        if (!matches(e.key, e.item))
            kept.add(e.key, e.item);
    m_map = std::move(kept);
    return true;
}

bool IniFile::readText(const QString &filePath, QString &text, const std::function<bool()> &meanwhile)
{
    QString error;
    if (const QFileInfo info(filePath); info.isFile() && info.size() > LargestFile)
        error = QStringLiteral("It is %1 bytes, more than any settings or project file holds (%2 MiB at most), so "
                               "it is not read")
                    .arg(info.size())
                    .arg(LargestFile / (1024 * 1024));
    else if (TextFile::read(filePath, TextFile::Ansi, text, error, meanwhile))
        return true;
    fail(QStringLiteral("ReadTextFile: '") + filePath + QStringLiteral("' ") + error);
    return false;
}

bool IniFile::Load(const QString &filePath, const std::function<bool()> &meanwhile)
{
    File = filePath;
    Folder.clear();
    m_map.clear();
    m_repeated.clear();
    m_unreadable = false;
    m_lineFeedEnds = false;
    m_damagedHeader = Line();
    dropFolderIndex();
    // The file is read, decoded and its lines counted in blocks, each asking meanwhile.
    QString text;
    if (!readText(filePath, text, meanwhile)) {
        File.clear();
        return false;
    }
    const QString lineEnd = lineEndOf(text);
    // Room for a key a line at once: grown step by step, a project of many jobs moves its million
    // keys and their index again at every step.
    qsizetype lines = 1;
    for (qsizetype at = 0; at < text.size(); at += CountedBlock) {
        if (meanwhile && !meanwhile()) {
            fail(QStringLiteral("Load: The reading was stopped."));
            return false;
        }
        lines += QStringView(text).sliced(at, std::min(CountedBlock, text.size() - at)).count(u'\n');
    }
    m_map.reserve(lines);
    m_nextInFolder.reserve(size_t(lines));
    // The folder index is made as the keys come, while their texts are at hand; every reader of a
    // file asks for its folders.
    m_foldersIndexed = true;
    SharedTexts values;
    const QString &delimiter = m_folderDelimiter;
    QString folder;
    // Until a line of text is read, whether there was anything but blank lines.
    bool textRead = false;
    bool blank = true;
    qsizetype number = 0;
    for (QStringView line : QStringView(text).split(lineEnd)) {
        ++number;
        if (meanwhile && number % 1024 == 1 && !meanwhile()) {
            fail(QStringLiteral("Load: The reading was stopped."));
            return false;
        }
        QString key;
        QStringView value;
        bool stored = true;
        if (line.startsWith(u';')) {
            store(joined(folder, delimiter, line), QString(), folder.size() + delimiter.size());
        } else if (line.size() >= FolderPrefix.size() + FolderSuffix.size() &&
                   line.startsWith(FolderPrefix) && line.endsWith(FolderSuffix)) {
            folder = line.sliced(FolderPrefix.size(), line.size() - FolderPrefix.size() - FolderSuffix.size())
                         .toString();
            if (store(folder + delimiter, QString()) && m_repeated.isEmpty())
                m_repeated = line.toString();
        } else if (valueLine(line, folder, key, value)) {
            const qsizetype nameAt = folder.size() + delimiter.size();
            if (store(key, values.text(value)) && m_repeated.isEmpty() && key.size() > nameAt)
                m_repeated = folder.isEmpty() ? key.sliced(nameAt) : key;
        } else {
            stored = false;
            if (m_damagedHeader.number == 0 && looksLikeHeader(line))
                m_damagedHeader = Line{number, line.toString()};
        }
        if (!textRead) {
            textRead = stored && isText(line);
            blank = blank && line.trimmed().isEmpty();
        }
    }
    m_unreadable = !textRead && !blank;
    Changed = false;
    return true;
}

bool IniFile::LoadX(const QString &filePath, qint32 options)
{
    File = filePath;
    Folder.clear();
    QString text;
    if (!readText(filePath, text))
        return false;
    // Values may take the place of comments: the index is made again when next asked.
    dropFolderIndex();
    const QString &delimiter = m_folderDelimiter;
    QSet<QString> seen;
    QString folder;
    const QString lineEnd = lineEndOf(text);
    for (QStringView line : QStringView(text).split(lineEnd)) {
        if (line.startsWith(u';'))
            continue;
        if (line.size() >= FolderPrefix.size() + FolderSuffix.size() && line.startsWith(FolderPrefix) &&
            line.endsWith(FolderSuffix)) {
            folder = line.sliced(FolderPrefix.size(), line.size() - FolderPrefix.size() - FolderSuffix.size())
                         .toString();
            store(folder + delimiter, QString());
            continue;
        }
        QString key;
        QStringView read;
        if (!valueLine(line, folder, key, read))
            continue;
        const QString value = read.toString();
        if (value.isEmpty() && (options & IniFileIgnoreNewEmptyValues))
            continue;
        if (options & IniFileRemoveOrphans)
            seen.insert(key.toCaseFolded());
        if (Stored *found = m_map.find(key)) {
            if (options & IniFileUpdateExisting)
                *found = Stored{value};
        } else if (options & IniFileCreateInexistent) {
            m_map.add(key, Stored{value});
        }
    }
    if (options & IniFileRemoveOrphans)
        removeWhere([&](const QString &key, const Stored &) { return !seen.contains(key.toCaseFolded()); });
    Changed = true;
    return true;
}

QStringList IniFile::Folders() const
{
    DistinctList folders;
    folders.add(QString());
    for (size_t place = 0; place < m_map.places(); ++place) {
        const Map::Entry &e = m_map.entryAt(place);
        const qsizetype length = e.alive ? folderLength(e.key, e.item) : -1;
        if (length > 0)
            folders.add(e.key.left(length));
    }
    return folders.list();
}

QStringList IniFile::SubFolders(const QString &parentFolder) const
{
    const auto found = folders().find(foldedPath(parentFolder));
    return found == m_folders.end() ? QStringList() : found->second.subFolders;
}

QStringList IniFile::Keys(const QString &parentFolder) const
{
    const auto found = folders().find(foldedPath(parentFolder));
    if (found == m_folders.end())
        return {};
    QStringList names;
    for (qint32 place = found->second.first; place >= 0; place = m_nextInFolder[size_t(place)]) {
        const Map::Entry &entry = m_map.entryAt(size_t(place));
        if (entry.item.commentAt >= 0)
            continue;
        const QString name = entry.key.sliced(folderLength(entry.key, entry.item) + m_folderDelimiter.size());
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

IniFile::Values IniFile::FolderValues(const QString &folder) const
{
    const auto found = folders().find(foldedPath(folder));
    return Values(this, found == m_folders.end() ? nullptr : &found->second);
}

const QString *IniFile::Values::find(QStringView name) const
{
    // A name with the delimiter is one of a subfolder.
    if (!m_contents || name.contains(m_ini->m_folderDelimiter))
        return nullptr;
    const qsizetype delimiter = m_ini->m_folderDelimiter.size();
    qint32 place = m_next >= 0 ? m_next : m_contents->first;
    for (qint32 looked = 0; looked < m_contents->count; ++looked) {
        const Map::Entry &entry = m_ini->m_map.entryAt(size_t(place));
        const qint32 next = m_ini->m_nextInFolder[size_t(place)];
        const QStringView key(entry.key);
        if (entry.item.commentAt < 0 && key.size() - name.size() >= delimiter &&
            key.last(name.size() + delimiter).startsWith(m_ini->m_folderDelimiter) &&
            key.last(name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            m_next = next;
            return &entry.item.value;
        }
        place = next >= 0 ? next : m_contents->first;
    }
    return nullptr;
}

QString IniFile::Values::Item(QStringView name) const
{
    const QString *value = find(name);
    return value ? *value : QString();
}

qint32 IniFile::Values::ItemValue(QStringView name) const
{
    const QString *value = find(name);
    return value ? toInt32(*value) : 0;
}

bool IniFile::Values::HoldsFolder(QStringView name) const
{
    return m_contents &&
           std::any_of(m_contents->subFolders.cbegin(), m_contents->subFolders.cend(),
                       [name](const QString &sub) { return sub.compare(name, Qt::CaseInsensitive) == 0; });
}

QString IniFile::Item(const QString &key) const
{
    const Stored *found = m_map.find(GetFullKey(key));
    return found ? found->value : QString();
}

void IniFile::setItem(const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    // CR LF is the one sequence that ends a line on reading: stored, it would add lines of its own.
    if (key.contains(LineEnd)) {
        fail(QStringLiteral("SetItem: The key '") + key + QStringLiteral("' holds a line break."));
        return;
    }
    if (value.contains(LineEnd)) {
        fail(QStringLiteral("SetItem: The value of '") + key + QStringLiteral("' holds a line break."));
        return;
    }
    const QString fullKey = GetFullKey(key);
    if (Stored *found = m_map.find(fullKey)) {
        if (found->value != value || found->commentAt >= 0) {
            if (found->commentAt >= 0)
                dropFolderIndex(); // its folder is another one now
            *found = Stored{value};
            Changed = true;
        }
    } else {
        m_map.add(fullKey, Stored{value});
        if (m_foldersIndexed)
            indexKey(m_map.places() - 1);
        if (!value.isEmpty())
            Changed = true;
    }
}

void IniFile::setFlag(const QString &key, bool on)
{
    setItem(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

qint32 IniFile::ItemValue(const QString &key) const
{
    return toInt32(Item(key));
}

QStringList IniFile::Items(const QStringList &keys) const
{
    QStringList values;
    values.reserve(keys.size());
    for (const QString &key : keys)
        values.append(Item(key));
    return values;
}

void IniFile::setItems(const QStringList &keys, const QStringList &values)
{
    if (keys.isEmpty() || values.isEmpty())
        return;
    for (qsizetype i = 0; i < keys.size(); ++i)
        setItem(keys[i], values[std::min(i, values.size() - 1)]);
    Changed = true;
}

bool IniFile::Exists(const QString &key) const
{
    return m_map.contains(key.endsWith(m_folderDelimiter) ? key : GetFullKey(key));
}

bool IniFile::removeKeys(const QStringList &keys)
{
    bool removed = false;
    for (const QString &key : keys)
        removed = m_map.take(key) || removed;
    if (removed) {
        Changed = true;
        dropFolderIndex();
        closeSparseGaps();
    }
    return removed;
}

void IniFile::RemoveFolderValues(const QString &folderKey)
{
    std::vector<qint32> places;
    collectFolderPlaces(foldedPath(folderKey.chopped(m_folderDelimiter.size())), places, false);
    removeKeys(keysAt(places));
}

void IniFile::Remove(const QString &key)
{
    if (key.isEmpty())
        return;
    if (key.size() > m_folderDelimiter.size() && key.endsWith(m_folderDelimiter))
        RemoveFolderValues(key);
    else if (m_map.take(GetFullKey(key))) {
        Changed = true;
        dropFolderIndex();
        closeSparseGaps();
    }
}

void IniFile::RemoveFolder(const QString &folderPath)
{
    std::vector<qint32> places;
    collectFolderPlaces(foldedPath(folderPath), places);
    removeKeys(keysAt(places));
}

void IniFile::RemoveAll()
{
    if (!m_map.isEmpty())
        Changed = true;
    m_map.clear();
    dropFolderIndex();
}

bool IniFile::RenameFolder(const QString &oldName, const QString &newName)
{
    if (oldName == newName)
        return false;
    // The keys of the folder and below it, in the map's order, found through the index: a
    // project's root folder is a few keys among a million, and the rest stay where they are.
    const QString folded = foldedPath(oldName);
    std::vector<qint32> places;
    collectFolderPlaces(folded, places, true, true);
    if (places.empty())
        return false;
    std::sort(places.begin(), places.end());
    const qsizetype oldSize = oldName.size() + m_folderDelimiter.size();
    const QString newPrefix = newName + m_folderDelimiter;
    const qsizetype shift = newPrefix.size() - oldSize;

    // All old keys go before any new one is set: a new key may equal an old one (a rename that
    // changes only letter case, or one into the folder's own subfolder), and must not lose it.
    std::vector<std::pair<QString, Stored>> moved;
    moved.reserve(places.size());
    for (const qint32 place : places) {
        const Map::Entry &e = m_map.entryAt(size_t(place));
        Stored stored = e.item;
        if (stored.commentAt >= 0)
            stored.commentAt += shift;
        moved.emplace_back(newPrefix + e.key.sliced(oldSize), stored);
    }
    takeFolder(folded, places);
    for (const auto &[key, stored] : moved) {
        if (Stored *found = m_map.addUnlessThere(key, stored)) {
            if ((found->commentAt >= 0) != (stored.commentAt >= 0))
                dropFolderIndex(); // its folder is another one now
            *found = stored;
        } else if (m_foldersIndexed) {
            indexKey(m_map.places() - 1);
        }
    }
    return true;
}

std::shared_ptr<IniFile> IniFile::Clone() const
{
    auto copy = std::make_shared<IniFile>(*this);
    copy->m_lastError.clear();
    return copy;
}

void IniFile::setValueDelimiter(const QString &delimiter)
{
    if (delimiter == m_valueDelimiter)
        return;
    if (delimiter.isEmpty())
        throw Error(Error::EngineError,
                    QStringLiteral("IniFile: ValueDelimiter must contain at least one character."));
    m_valueDelimiter = delimiter;
}

void IniFile::setFolderDelimiter(const QString &delimiter)
{
    if (delimiter == m_folderDelimiter)
        return;
    // Without a delimiter no key could be split into folder and name again.
    if (delimiter.isEmpty())
        throw Error(Error::EngineError,
                    QStringLiteral("IniFile: FolderDelimiter must contain at least one character."));
    Map rewritten(KeyCompare::Text);
    rewritten.reserve(m_map.count());
    for (const Map::Entry &e : m_map.entries()) {
        Stored stored = e.item;
        QString key;
        if (stored.commentAt >= 0) {
            // The comment's own text stays as it was read.
            QString folder = e.key.left(folderLength(e.key, stored));
            folder.replace(m_folderDelimiter, delimiter);
            key = folder + delimiter + e.key.sliced(stored.commentAt);
            stored.commentAt = folder.size() + delimiter.size();
        } else {
            key = QString(e.key).replace(m_folderDelimiter, delimiter);
        }
        if (Stored *found = rewritten.find(key))
            *found = stored;
        else
            rewritten.add(key, stored);
    }
    m_map = std::move(rewritten);
    dropFolderIndex();
    Folder.clear();
    m_folderDelimiter = delimiter;
}

bool IniFile::Save()
{
    // The folder the file goes into must exist; a bare file name has none.
    const qsizetype slash = File.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : File.left(slash);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        fail(QStringLiteral("Save: The folder'") + folder + QStringLiteral("' doesn't exist."));
        return false;
    }

    struct Group
    {
        QString folder;
        QString lines;
    };
    QString topLevel;
    std::vector<Group> groups;
    QHash<QString, size_t> groupIndex;
    for (size_t place = 0; place < m_map.places(); ++place) {
        const Map::Entry &e = m_map.entryAt(place);
        if (!e.alive)
            continue;
        const qsizetype length = folderLength(e.key, e.item);
        const QStringView name = QStringView(e.key).sliced(length + m_folderDelimiter.size());
        if (name.isEmpty())
            continue; // a folder marker
        const bool comment = e.item.commentAt >= 0;
        if (comment && !EnableComment)
            continue;
        QString *lines = &topLevel;
        if (length > 0) {
            const QString folderKey = e.key.left(length).toCaseFolded();
            auto it = groupIndex.constFind(folderKey);
            if (it == groupIndex.constEnd()) {
                it = groupIndex.insert(folderKey, groups.size());
                groups.push_back(Group{e.key.left(length), QString()});
            }
            lines = &groups[*it].lines;
        }
        if (comment)
            lines->append(name);
        else if (plainName(name.toString()))
            lines->append(name).append(m_valueDelimiter).append(e.item.value);
        else
            lines->append(m_valueDelimiter)
                .append(escapedName(name, m_valueDelimiter))
                .append(m_valueDelimiter)
                .append(e.item.value);
        lines->append(LineEnd);
    }
    QString text = topLevel;
    for (const Group &group : groups)
        text.append(LineEnd)
            .append(FolderPrefix)
            .append(group.folder)
            .append(FolderSuffix)
            .append(LineEnd)
            .append(group.lines);

    QString error;
    if (!TextFile::write(File, text, UseUnicode ? TextFile::Unicode : TextFile::Ansi, error)) {
        fail(QStringLiteral("WriteTextFile: '") + File + QStringLiteral("' ") + error);
        return false;
    }
    Changed = false;
    return true;
}

} // namespace zaltor
