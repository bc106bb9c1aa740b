/*
 * Keeps a listing cache in an ini document. Each folder is a section under "r0\" keyed by its path
 * below BaseLocation, and each file is a value "size|date|attributes", optionally followed by "|L"
 * or "|M", stored under its escaped name. Every section carries two markers: "@?" holds the
 * folder's own record and "@@?" holds bits saying whether its file list and folder list are
 * complete. A name missing from a complete list comes back as an empty-field record, while one
 * missing from an incomplete list gives nullptr. InitializeCache must run first, because
 * document() throws until it does.
 */
#include "engine/model/cCache.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "contract/Numbers.h"
#include "engine/storage/TextFile.h"
#include "platform/UserFolder.h"

#include <QFileInfo>
#include <QSet>

namespace zaltor {

namespace {

const QString OwnRecord = QStringLiteral("@?");
const QString ListFlags = QStringLiteral("@@?");
const QString EmptyOwnRecord = QStringLiteral("0|0|0");

// These are the bits of the "@@?" marker: the section's files are listed in full, its subfolders
// are listed in full, and the section was cleared without its subfolders.
constexpr qint32 FilesComplete = 1;
constexpr qint32 FoldersComplete = 2;
constexpr qint32 ClearedAlone = 4;

bool isMarker(const QString &storedName)
{
    return storedName == OwnRecord || storedName == ListFlags;
}

// Doubling "?" keeps every file name apart from the markers, which hold a single one.
QString storedName(const QString &name)
{
    return name.contains(u'?') ? QString(name).replace(u'?', QStringLiteral("??")) : name;
}

// The file name a stored name stands for; false for a marker and for a name with a single "?",
// which this cache never writes.
bool fileNameOf(const QString &stored, QString &name)
{
    if (!stored.contains(u'?')) {
        name = stored;
        return true;
    }
    name.clear();
    name.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'?') {
            if (i + 1 == stored.size() || stored[i + 1] != u'?')
                return false;
            ++i;
        }
        name += stored[i];
    }
    return true;
}

struct Record
{
    qint64 size = 0;
    DateTime date;
    qint32 attributes = 0;
    bool leftOut = false;
    bool toMinute = false;
};

// The field after the attributes of a name its listing left out; records without it are elements.
constexpr QStringView LeftOutField = u"|L";
// The field after the attributes of a file whose time was listed without its seconds.
constexpr QStringView ToMinuteField = u"|M";

QString recordText(qint64 size, DateTime date, qint32 attributes)
{
    return QString::number(size) + u'|' + date.toStoredText() + u'|' + QString::number(attributes);
}

// size|date|attributes, and the left-out or to-the-minute field; false when a field is missing or
// does not convert.
bool parseRecord(const QString &text, Record &record)
{
    // Take "12|D|32|M" with D a date: the first two bars bound the date, third falls on the bar
    // before "M", so size is 12, attributes 32 and toMinute is true. With no third bar, the
    // attributes run to the end and both flags stay false.
    const qsizetype first = text.indexOf(u'|');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'|', first + 1);
    if (second < 0)
        return false;
    qsizetype third = text.indexOf(u'|', second + 1);
    if (third < 0)
        third = text.size();
    bool sizeOk = false, dateOk = false, attributesOk = false;
    record.size = toInt64(text.left(first), &sizeOk);
    record.date = DateTime::fromStoredText(text.mid(first + 1, second - first - 1), &dateOk);
    record.attributes = toInt32(text.mid(second + 1, third - second - 1), &attributesOk);
    // Only an exact "|L" or "|M" tail sets a flag; any other tail leaves both false and still
    // parses.
    record.leftOut = QStringView(text).mid(third) == LeftOutField;
    record.toMinute = QStringView(text).mid(third) == ToMinuteField;
    return sizeOk && dateOk && attributesOk;
}

const cIniValuePtr *findValue(cIniFolder &section, const QString &name)
{
    return section.Values().find(name);
}

void setText(cIniFolder &section, const QString &name, const QString &text)
{
    if (const cIniValuePtr *found = findValue(section, name))
        (*found)->setValue(text);
    else
        section.AddValue(name, text);
}

QString textOf(cIniFolder &section, const QString &name)
{
    const cIniValuePtr *found = findValue(section, name);
    return found ? (*found)->StringValue() : QString();
}

// Flags that can't be read count as no list complete.
qint32 listFlags(cIniFolder &section)
{
    bool ok = false;
    const qint32 flags = toInt32(textOf(section, ListFlags), &ok);
    // A missing marker reads as empty text, the conversion fails, and this returns 0.
    return ok ? flags : 0;
}

void setListFlags(cIniFolder &section, qint32 flags)
{
    setText(section, ListFlags, QString::number(flags));
}

void defaultOwnRecord(cIniFolder &section)
{
    // readFolders rejects a subfolder without an own record, so a section first made by SetFiles
    // or SetFolders gets the zero record.
    if (textOf(section, OwnRecord).isEmpty())
        setText(section, OwnRecord, EmptyOwnRecord);
}

Error invalidPath(const QString &path)
{
    return Error(Error::EngineError, QStringLiteral("cCache: '%1' names no cached element").arg(path));
}

} // namespace

QString cCache::CacheFilePath(const QString &pluginName, const QString &baseName)
{
    // The cache file is named after the plugin and base name, in the user folder's Cache
    // directory.
    return UserFolder::path() + QStringLiteral("/Cache/") + pluginName + u'/' + baseName +
           QStringLiteral(".qmg");
}

cpFilePtr cCache::GetFile(const QString &filePath)
{
    // With no separator cut is -1: the whole path is the name and the parent path is empty.
    const qsizetype cut = EnginePath::lastSeparator(filePath);
    const QString name = filePath.mid(cut + 1);
    const cIniFolderPtr parent = section(filePath.left(std::max<qsizetype>(cut, 0)), false);
    if (!parent)
        return nullptr;
    auto file = std::make_shared<cpFile>();
    if (const cIniValuePtr *found = findValue(*parent, storedName(name))) {
        Record record;
        // A record that doesn't parse gives nullptr, just like an unknown name.
        if (!parseRecord((*found)->StringValue(), record))
            return nullptr;
        file->Build(filePath, name, record.size, record.date, record.attributes);
        file->LeftOut = record.leftOut;
        file->TimeToMinute = record.toMinute;
        return file;
    }
    // An absent name counts as non-existent only when the section's file list is complete.
    if (!(listFlags(*parent) & FilesComplete))
        return nullptr;
    file->Build(filePath, name, 0, DateTime(), 0, true);
    return file;
}

void cCache::UpdateFile(const cpFile &file)
{
    const qsizetype cut = EnginePath::lastSeparator(file.Path);
    // writableSection creates missing sections on the way and throws when none can be made.
    writeFile(*writableSection(file.Path.left(std::max<qsizetype>(cut, 0))), file.Path.mid(cut + 1), file);
}

cpFolderPtr cCache::GetFolder(const QString &folderPath)
{
    const qsizetype cut = EnginePath::lastSeparator(folderPath);
    const QString name = folderPath.mid(cut + 1);
    const cIniFolderPtr parent = section(folderPath.left(std::max<qsizetype>(cut, 0)), false);
    if (!parent)
        return nullptr;
    auto folder = std::make_shared<cpFolder>();
    // A folder's own record is the "@?" marker inside its own section, not a value of the parent.
    if (const cIniFolderPtr *own = parent->Folders().find(name)) {
        if (const cIniValuePtr *found = findValue(**own, OwnRecord)) {
            Record record;
            if (!parseRecord((*found)->StringValue(), record))
                return nullptr;
            folder->Build(folderPath, name, record.date, record.attributes);
            return folder;
        }
    }
    if (!(listFlags(*parent) & FoldersComplete))
        return nullptr;
    folder->Build(folderPath, name, DateTime(), 0, true);
    return folder;
}

void cCache::UpdateFolder(const cpFolder &folder)
{
    // Deleting drops the whole section with its files and subfolders; a section that isn't there
    // needs nothing done.
    if (folder.Deleted) {
        if (const cIniFolderPtr own = section(folder.Path, false))
            own->Delete();
        return;
    }
    const cIniFolderPtr own = writableSection(folder.Path);
    setText(*own, OwnRecord, recordText(0, folder.DateModified, folder.Attributes));
}

bool cCache::GetItems(const QString &parentFolderPath, cpFoldersPtr &folders, cpFilesPtr &files)
{
    folders.reset();
    files.reset();
    const cIniFolderPtr parent = section(parentFolderPath, false);
    // A folder cleared alone keeps bit 4 after it is listed again; the lists count, not the bit.
    if (!parent ||
        (listFlags(*parent) & (FilesComplete | FoldersComplete)) != (FilesComplete | FoldersComplete))
        return false;
    auto listedFolders = std::make_shared<cpFolders>(KeyCompare::Exact);
    auto listedFiles = std::make_shared<cpFiles>(KeyCompare::Exact);
    // One bad record fails the whole read, and the outputs, reset above, stay null.
    if (!readFolders(*parent, *listedFolders) || !readFiles(*parent, *listedFiles))
        return false;
    folders = std::move(listedFolders);
    files = std::move(listedFiles);
    return true;
}

bool cCache::GetFiles(const QString &parentFolderPath, cpFilesPtr &files)
{
    files.reset();
    const cIniFolderPtr parent = section(parentFolderPath, false);
    if (!parent || !(listFlags(*parent) & FilesComplete))
        return false;
    auto listed = std::make_shared<cpFiles>(KeyCompare::Exact);
    if (!readFiles(*parent, *listed))
        return false;
    files = std::move(listed);
    return true;
}

bool cCache::GetFolders(const QString &parentFolderPath, cpFoldersPtr &folders)
{
    folders.reset();
    const cIniFolderPtr parent = section(parentFolderPath, false);
    if (!parent || !(listFlags(*parent) & FoldersComplete))
        return false;
    auto listed = std::make_shared<cpFolders>(KeyCompare::Exact);
    if (!readFolders(*parent, *listed))
        return false;
    folders = std::move(listed);
    return true;
}

void cCache::SetItems_D(const QString &parentFolderPath, const cpFolders &folders, const cpFiles &files)
{
    // The old section is dropped wholesale, deeper sections included, so whatever is absent from
    // the new lists vanishes. Only its own record survives.
    QString ownRecord;
    if (const cIniFolderPtr old = section(parentFolderPath, false)) {
        ownRecord = textOf(*old, OwnRecord);
        old->Delete();
    }
    // UpdateFile and UpdateFolder recreate the section through writableSection.
    for (const cpFilePtr &file : files)
        UpdateFile(*file);
    for (const cpFolderPtr &folder : folders)
        UpdateFolder(*folder);
    const cIniFolderPtr parent = writableSection(parentFolderPath);
    // The saved record is put back only when nothing wrote one meanwhile; without a saved record
    // the zero record is used.
    if (!findValue(*parent, OwnRecord))
        setText(*parent, OwnRecord, ownRecord.isEmpty() ? EmptyOwnRecord : ownRecord);
    // The flags are replaced whole, which clears ClearedAlone.
    setListFlags(*parent, FilesComplete | FoldersComplete);
}

void cCache::SetFiles(const QString &parentFolderPath, const cpFiles &files)
{
    const cIniFolderPtr parent = writableSection(parentFolderPath);
    defaultOwnRecord(*parent);
    // Every file value goes, but the markers stay, so the own record and the flags survive.
    parent->removeValuesIf([](const cIniValue &value) { return !isMarker(value.Name()); });
    for (const cpFilePtr &file : files) {
        const qsizetype cut = EnginePath::lastSeparator(file->Path);
        // With parent "X" and path "X\a", cut is 1 and first(1) is "X", so the file is written
        // here. A file of any other folder goes to its own section.
        if (cut >= 0 && QStringView(file->Path).first(cut) == parentFolderPath)
            writeFile(*parent, file->Path.mid(cut + 1), *file);
        else
            UpdateFile(*file);
    }
    // The folder bits already set are kept.
    setListFlags(*parent, listFlags(*parent) | FilesComplete);
}

void cCache::SetFolders(const QString &parentFolderPath, const cpFolders &folders)
{
    const cIniFolderPtr parent = writableSection(parentFolderPath);
    defaultOwnRecord(*parent);
    // The sections the new list holds; every other subfolder goes.
    QSet<const cIniFolder *> listed;
    listed.reserve(folders.count());
    for (const cpFolderPtr &folder : folders) {
        // A deleted entry removes its section and is not added to listed.
        if (folder->Deleted) {
            UpdateFolder(*folder);
            continue;
        }
        const qsizetype cut = EnginePath::lastSeparator(folder->Path);
        cIniFolderPtr own;
        if (cut >= 0 && QStringView(folder->Path).first(cut) == parentFolderPath) {
            own = parent->AddSubFolder(folder->Path.mid(cut + 1));
            // A null result is raised as an error that names the path.
            if (!own)
                throw invalidPath(folder->Path);
        } else {
            own = writableSection(folder->Path);
        }
        setText(*own, OwnRecord, recordText(0, folder->DateModified, folder->Attributes));
        // Sections are matched by address; a folder placed through writableSection outside parent
        // is not one of parent's children, so the removal below doesn't touch it.
        listed.insert(own.get());
    }
    // Every subfolder section the new list doesn't hold is removed, along with its contents.
    parent->removeFoldersIf([&listed](const cIniFolder &folder) { return !listed.contains(&folder); });
    setListFlags(*parent, listFlags(*parent) | FoldersComplete);
}

void cCache::ClearFolder(const QString &parentFolderPath, bool recursive)
{
    const cIniFolderPtr parent = section(parentFolderPath, false);
    if (!parent)
        return;
    const cIniValuePtr *own = findValue(*parent, OwnRecord);
    // The own record is held before the values are cleared, then its text is written back below.
    const cIniValuePtr ownRecord = own ? *own : nullptr;
    if (recursive)
        parent->ClearSubFolders();
    parent->ClearValues();
    // A recursive clear leaves no bit set. A plain one sets only ClearedAlone, which drops both
    // list bits, so the Get calls report nothing until the folder is listed again.
    setListFlags(*parent, recursive ? 0 : ClearedAlone);
    if (ownRecord)
        setText(*parent, OwnRecord, ownRecord->StringValue());
}

bool cCache::InitializeCache(const QString &filePath, const QString &baseLocation)
{
    // Each call replaces the document, and its keys compare exactly.
    INI = std::make_shared<cIniFile2>(KeyCompare::Exact);
    BaseLocation = baseLocation;
    QString failure;
    // An existing file is loaded; otherwise an empty one is written at once, so a path that can't
    // be written fails here already.
    if (QFileInfo::exists(filePath)) {
        if (!INI->Load(filePath, TextFile::Unicode))
            failure = QStringLiteral("Error opening cache file '") + filePath + QStringLiteral("' ") +
                      INI->LastError();
    } else {
        INI->FilePath = filePath;
        INI->Format = TextFile::Unicode;
        if (!INI->Save())
            failure = QStringLiteral("Error writing to cache file '") + filePath + QStringLiteral("' ") +
                      INI->LastError();
    }
    if (failure.isEmpty())
        return true;
    m_lastError = QStringLiteral("Error while initializing cache file:") + failure;
    return false;
}

bool cCache::SaveCache(bool)
{
    if (!INI)
        return false;
    // An unchanged document counts as saved and doesn't touch the disk.
    if (!INI->Changed)
        return true;
    if (INI->FilePath.isEmpty())
        return false;
    if (INI->Save())
        return true;
    m_lastError = QStringLiteral("Error writing to cache file '") + INI->FilePath + QStringLiteral("' ") +
                  INI->LastError();
    return false;
}

void cCache::Clear()
{
    document().Folder(QString())->Delete();
}

cIniFile2 &cCache::document() const
{
    // Every read and write goes through here, so any call before InitializeCache throws.
    if (!INI)
        throw Error(Error::EngineError, QStringLiteral("cCache: the cache is not initialized"));
    return *INI;
}

cIniFolderPtr cCache::section(const QString &location, bool create) const
{
    // With BaseLocation "C:\Data" (7 characters), location "C:\Data\a/b" gives mid(8) = "a/b" and
    // then the key "r0\a\b".
    QString key = QStringLiteral("r0\\") + location.mid(BaseLocation.size() + 1);
    key.replace(u'/', u'\\');
    return document().Folder(key, create);
}

cIniFolderPtr cCache::writableSection(const QString &location) const
{
    cIniFolderPtr found = section(location, true);
    if (!found)
        throw invalidPath(location);
    return found;
}

QString cCache::KeyToLocation(const QString &treePath) const
{
    // This reverses section's key: "r0\a\b".mid(2) is "\a\b", which gives "C:\Data\a\b".
    return BaseLocation + treePath.mid(2);
}

void cCache::writeFile(cIniFolder &section, const QString &name, const cpFile &file)
{
    // An empty name, as from a path ending in a separator, names no file and throws.
    if (name.isEmpty())
        throw invalidPath(file.Path);
    const QString stored = storedName(name);
    if (!file.Deleted) {
        QString text = recordText(file.Size, file.DateModified, file.Attributes);
        // LeftOut takes precedence, and at most one of the two fields is stored.
        if (file.LeftOut)
            text += LeftOutField;
        else if (file.TimeToMinute)
            text += ToMinuteField;
        setText(section, stored, text);
        return;
    }
    // A deleted file removes its value; a value that isn't there needs nothing done.
    if (const cIniValuePtr *found = findValue(section, stored)) {
        const cIniValuePtr value = *found;
        value->Delete();
    }
}

bool cCache::readFiles(cIniFolder &section, cpFiles &files) const
{
    // File paths are rebuilt as the section's location plus '\' plus the unescaped name.
    const QString base = KeyToLocation(section.Path()) + u'\\';
    files.reserve(section.Values().count());
    QString name;
    Record record;
    for (const cIniValuePtr &value : section.Values()) {
        // Markers are skipped; every other value must unescape and parse, or the whole list fails.
        if (isMarker(value->Name()))
            continue;
        if (!fileNameOf(value->Name(), name) || !parseRecord(value->StringValue(), record))
            return false;
        auto file = std::make_shared<cpFile>();
        file->Build(base + name, name, record.size, record.date, record.attributes);
        file->LeftOut = record.leftOut;
        file->TimeToMinute = record.toMinute;
        files.add(name, file);
    }
    return true;
}

bool cCache::readFolders(cIniFolder &section, cpFolders &folders) const
{
    const QString base = KeyToLocation(section.Path()) + u'\\';
    folders.reserve(section.Folders().count());
    Record record;
    for (const cIniFolderPtr &subfolder : section.Folders()) {
        const cIniValuePtr *own = findValue(*subfolder, OwnRecord);
        // A subfolder without an own record that parses fails the whole list.
        if (!own || !parseRecord((*own)->StringValue(), record))
            return false;
        auto folder = std::make_shared<cpFolder>();
        folder->Build(base + subfolder->Name(), subfolder->Name(), record.date, record.attributes);
        folders.add(subfolder->Name(), folder);
    }
    return true;
}

} // namespace zaltor
