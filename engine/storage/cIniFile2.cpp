/*
 * Loads INI text into a cIniFolder tree and writes the tree back, reading and writing through
 * TextFile. Load walks the text line by line and keeps a current folder that each header line
 * replaces; value lines go to that folder, and a header that yields no folder leaves current null,
 * so the lines under it are dropped. Names read from the file pass through unmasked, which turns
 * MaskEqual back into "=". Read and write failures set LastError and emit OnError, and after
 * Dispose every access throws from root().
 */
#include "engine/storage/cIniFile2.h"

#include "contract/Error.h"
#include "engine/storage/TextFile.h"

#include <QStringList>

namespace zaltor {

cIniFile2::cIniFile2(KeyCompare names, QObject *parent)
    : QObject(parent)
    , Root(std::make_shared<cIniFolder>(cIniFolder::Key(), this, std::weak_ptr<cIniFolder>(), QString(),
                                        names))
    , m_names(names)
{}

cIniFile2::~cIniFile2() = default;

void cIniFile2::Dispose()
{
    if (!Root)
        return;
    // Root is null afterwards, so a second Dispose returns at once and any other use throws.
    Root->DisposeTree();
    Root.reset();
}

cIniFolderPtr cIniFile2::Folder(const QString &folderPath, bool create)
{
    return root().Folder(folderPath, create);
}

cIniValuePtr cIniFile2::Value(const QString &valuePath, bool create)
{
    return root().Value(valuePath, create);
}

bool cIniFile2::Load(const QString &filePath, qint32 format)
{
    // root() comes first, so a disposed document throws before the file is touched.
    cIniFolder &top = root();
    QString text;
    QString reason;
    if (!TextFile::read(filePath, format, text, reason)) {
        fail(QStringLiteral("ReadTextFile"), reason);
        return false;
    }
    const QStringView all(text);
    cIniFolder *current = &top;
    qsizetype start = 0;
    while (start < all.size()) {
        // Only CRLF ends a line: "a=1\nb=2" loads as a single value "a" holding "1\nb=2", and a
        // trailing CRLF adds no empty line.
        qsizetype end = all.indexOf(u"\r\n", start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(start, end - start);
        start = end + 2;
        // The first "=" splits the line, so "k=a=b" gives the value "a=b" under the name "k"; only
        // the name is unmasked.
        const qsizetype equal = line.indexOf(u'=');
        if (equal >= 0) {
            if (current)
                current->AddValue(unmasked(line.first(equal), MaskEqual), line.sliced(equal + 1).toString());
        } else if (line.startsWith(u'[')) {
            // The last character closes the header, whatever it is.
            current = headerFolder(line.sliced(1).chopped(line.size() > 1 ? 1 : 0));
        }
    }
    // Format and FilePath change only on success, so a later Save writes back to the file that was
    // loaded.
    Changed = false;
    Format = format;
    FilePath = filePath;
    return true;
}

bool cIniFile2::Save()
{
    const QString text = root().GetText(true);
    QString reason;
    if (!TextFile::write(FilePath, text, Format, reason)) {
        fail(QStringLiteral("WriteTextFile"), reason);
        return false;
    }
    // A failed write leaves Changed as it was.
    Changed = false;
    return true;
}

cIniFolder &cIniFile2::root() const
{
    if (!Root)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    return *Root;
}

cIniFolder *cIniFile2::headerFolder(QStringView headerPath)
{
    QStringList names;
    for (const QStringView part : headerPath.split(u'\\')) {
        // A doubled, leading or trailing backslash gives an empty part and fails before any folder
        // is made.
        if (part.isEmpty())
            return nullptr;
        names.append(unmasked(part, MaskEqual));
    }
    cIniFolder *folder = &root();
    // Each level is created or reused, so headers that share a path merge into one folder.
    for (const QString &name : std::as_const(names))
        folder = folder->AddSubFolder(name).get();
    return folder;
}

namespace {

// The length of a mask token at i: the mask's first character, any number of "?" (count), then the
// rest of the mask; 0 when none begins there.
qsizetype tokenAt(QStringView text, qsizetype i, const QString &mask, qsizetype &count)
{
    // Callers pass masks of at least two characters, so mask[0] exists.
    if (text[i] != mask[0])
        return 0;
    qsizetype j = i + 1;
    while (j < text.size() && text[j] == u'?')
        ++j;
    if (!text.sliced(j).startsWith(QStringView(mask).sliced(1)))
        return 0;
    count = j - i - 1;
    return j - i + mask.size() - 1;
}

} // namespace

QString cIniFile2::masked(QStringView name, const QString &mask)
{
    if (mask.size() < 2)
        return name.toString();
    QString text;
    text.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        qsizetype count = 0;
        // "a=b" is written as "aøþb", while a name holding "aøþ" is written as "aø?þ"; unmasked
        // reads that back with count 1 as "aø" plus "þ".
        if (name[i] == u'=') {
            text += mask;
        } else if (const qsizetype length = tokenAt(name, i, mask, count)) {
            // The mask's own text, with one "?" more than it holds, so it never reads as "=".
            text.append(name.sliced(i, count + 1)).append(u'?').append(QStringView(mask).sliced(1));
            i += length - 1;
        } else {
            text += name[i];
        }
    }
    return text;
}

QString cIniFile2::unmasked(QStringView text, const QString &mask)
{
    if (mask.size() < 2)
        return text.toString();
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype count = 0;
        if (const qsizetype length = tokenAt(text, i, mask, count)) {
            // The bare mask, with no "?", stands for "=".
            if (count == 0)
                name += u'=';
            else
                name.append(text.sliced(i, count)).append(QStringView(mask).sliced(1));
            i += length - 1;
        } else {
            name += text[i];
        }
    }
    return name;
}

void cIniFile2::fail(const QString &step, const QString &reason)
{
    m_lastError = QStringLiteral("IniFile: ") + step + QStringLiteral(": ") + reason;
    emit OnError(m_lastError);
}

} // namespace zaltor
