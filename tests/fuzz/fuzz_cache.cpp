// FTP listings and the listing cache that keeps them between runs.
//
// - List, cache, list: the input read as an FTP listing (LIST and MLSD), the names the plug-in
//   takes stored in the cache, saved, and read by a new cache give the same names, sizes and times.
// - A cache file the cache reads, written and read again gives the same text.

#include "FuzzSupport.h"

#include "engine/model/cCache.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpListParser.h"

using namespace zaltor;

namespace {

const QString Base = QStringLiteral("ftp://host");

QString cachePath()
{
    return fuzz::scratch().absolute(QStringLiteral("host.qmg"));
}

std::unique_ptr<cCache> opened()
{
    auto cache = std::make_unique<cCache>();
    FUZZ_CHECK(cache->InitializeCache(cachePath(), Base), cache->LastError());
    return cache;
}

// The listing as the cache gives it back, one line a record.
QStringList describe(const cpFolders &folders, const cpFiles &files)
{
    QStringList lines;
    for (const cpFolderPtr &folder : folders)
        lines.append(QStringLiteral("d %1 %2 %3").arg(folder->Path, folder->Name, folder->DateModified.toStoredText()));
    for (const cpFilePtr &file : files)
        lines.append(QStringLiteral("f %1 %2 %3 %4")
                         .arg(file->Path, file->Name, QString::number(file->Size), file->DateModified.toStoredText()));
    return lines;
}

// The records the FTP plug-in makes of a listing: valid names, each once, files with a size.
void records(const QList<FtpEntry> &entries, cpFolders &folders, cpFiles &files)
{
    for (const FtpEntry &entry : entries) {
        if (!FileSystemEx::IsValidFileName(entry.name))
            continue;
        const QString path = Base + u'\\' + entry.name;
        if (entry.type == FtpEntry::Directory) {
            if (folders.contains(entry.name))
                continue;
            auto folder = std::make_shared<cpFolder>();
            folder->Build(path, entry.name, entry.modified);
            folders.add(entry.name, folder);
        } else if (entry.type == FtpEntry::File && entry.size >= 0 && !files.contains(entry.name)) {
            auto file = std::make_shared<cpFile>();
            file->Build(path, entry.name, entry.size, entry.modified);
            files.add(entry.name, file);
        }
    }
}

void listingRoundTrip(const QByteArray &input, FtpListParser::Format format)
{
    QList<FtpEntry> entries;
    FtpListParser::parse(format, input, DateTime::fromParts(2024, 6, 15, 12, 0, 0), entries);
    cpFolders folders(KeyCompare::Exact);
    cpFiles files(KeyCompare::Exact);
    records(entries, folders, files);

    QFile::remove(cachePath());
    {
        auto cache = opened();
        cache->SetFiles(Base, files);
        cache->SetFolders(Base, folders);
        FUZZ_CHECK(cache->SaveCache(), cache->LastError());
    }
    auto again = opened();
    cpFoldersPtr cachedFolders;
    cpFilesPtr cachedFiles;
    FUZZ_CHECK(again->GetItems(Base, cachedFolders, cachedFiles), fuzz::read(cachePath()));
    FUZZ_EQUAL(describe(*cachedFolders, *cachedFiles), describe(folders, files));
}

void fileRoundTrip(const QByteArray &input)
{
    fuzz::file(QStringLiteral("host.qmg"), input);
    QString text;
    {
        auto cache = opened();
        text = cache->INI->Root->GetText(true);
        cache->INI->Changed = true;
        FUZZ_CHECK(cache->SaveCache(), cache->LastError());
    }
    auto again = opened();
    FUZZ_EQUAL(again->INI->Root->GetText(true), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    listingRoundTrip(input, FtpListParser::List);
    listingRoundTrip(input, FtpListParser::Mlsd);
    fileRoundTrip(input);
    return 0;
}
