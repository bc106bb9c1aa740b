/*
 * Tallies files and their sizes by category and works out what a sync backs up on one side. Every
 * add goes through one helper that refuses to step a 32-bit count past its maximum. It throws an
 * overflow error with code 6 before anything changes, so a count never wraps.
 */
#include "engine/model/CFolderState.h"

#include "contract/Error.h"

#include <limits>

namespace zaltor {

namespace {

void add(qint32 &count, qint64 &total, qint64 size)
{
    // Checked before the increment, so after a throw neither the count nor the total has moved.
    if (count == std::numeric_limits<qint32>::max())
        throw Error(6, QStringLiteral("Overflow"));
    ++count;
    total += size;
}

void add(qint32 &count)
{
    // Ignored items and orphan folders have no size, so the size goes to a throwaway total.
    qint64 unused = 0;
    add(count, unused, 0);
}

} // namespace

void CFolderState::AddOrphanFile(qint64 size)
{
    add(OrphanFilesCount, OrphanFilesSize, size);
}

void CFolderState::AddOrphanFolderFile(qint64 size)
{
    add(OrphanFolderFilesCount, OrphanFolderFilesSize, size);
}

void CFolderState::AddOverwriteFile(qint64 size)
{
    add(OverwriteFilesCount, OverwriteFilesSize, size);
}

void CFolderState::AddSyncFile(qint64 size)
{
    add(SyncFilesCount, SyncFilesSize, size);
}

void CFolderState::AddUndefinedFile(qint64 size)
{
    add(UndefinedFilesCount, UndefinedFilesSize, size);
}

void CFolderState::AddUntaggedSyncFile(qint64 size)
{
    add(UntaggedSyncFilesCount, UntaggedSyncFilesSize, size);
}

void CFolderState::AddMatchingFile(qint64 size)
{
    add(MatchingCount, MatchingSize, size);
}

qint32 CFolderState::BackupFilesCount(bool sync, bool deleteOrphanFiles, bool deleteOrphanFolders) const
{
    // Summed in 64 bits so the range check sees the true total: 2,000,000,000 overwrites plus
    // 500,000,000 orphans is over the limit and throws.
    qint64 count = sync ? OverwriteFilesCount : 0;
    // Deleting orphan files already covers orphan-folder files. With 3 orphan files, 2 of them in
    // orphan folders, the sum gains 3, not 5.
    if (deleteOrphanFiles)
        count += OrphanFilesCount;
    else if (deleteOrphanFolders)
        count += OrphanFolderFilesCount;
    if (count > std::numeric_limits<qint32>::max())
        throw Error(6, QStringLiteral("Overflow"));
    return qint32(count);
}

qint64 CFolderState::BackupFilesSize(bool sync, bool deleteOrphanFiles, bool deleteOrphanFolders) const
{
    qint64 size = sync ? OverwriteFilesSize : 0;
    if (deleteOrphanFiles)
        size += OrphanFilesSize;
    else if (deleteOrphanFolders)
        size += OrphanFolderFilesSize;
    return size;
}

void CFolderState::addFile(qint64 size)
{
    add(FilesCount, FilesSize, size);
}

void CFolderState::addIgnoredItem()
{
    add(IgnoredItems);
}

void CFolderState::addOrphanFolder()
{
    add(OrphanFoldersCount);
}

} // namespace zaltor
