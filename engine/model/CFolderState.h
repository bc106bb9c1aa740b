#pragma once

#include <QtGlobal>

namespace zaltor {

// What one side of a folder or selection holds for a sync: counts and sizes of the files to create,
// overwrite, delete and back up. Counts are 32-bit and fail with an overflow error past their range.
class CFolderState
{
public:
    qint32 SyncFilesCount = 0;
    qint64 SyncFilesSize = 0;
    qint32 OrphanFilesCount = 0;
    qint64 OrphanFilesSize = 0;
    qint32 OverwriteFilesCount = 0;
    qint64 OverwriteFilesSize = 0;
    qint32 UndefinedFilesCount = 0;
    qint64 UndefinedFilesSize = 0;
    qint32 UntaggedSyncFilesCount = 0;
    qint64 UntaggedSyncFilesSize = 0;
    qint32 OrphanFoldersCount = 0;
    qint32 OrphanFolderFilesCount = 0;
    qint64 OrphanFolderFilesSize = 0;
    qint32 MatchingCount = 0;
    qint64 MatchingSize = 0;
    qint32 IgnoredItems = 0;
    qint32 FilesCount = 0;
    qint64 FilesSize = 0;
    // Set by a caller to stop a count that lists folders as it goes.
    bool CancelLoad = false;

    qint32 SyncFilesCreateCount() const { return OrphanFilesCount; }
    qint64 SyncFilesCreateSize() const { return OrphanFilesSize; }
    qint32 SyncFilesOverwriteCount() const { return SyncFilesCount - OrphanFilesCount; }
    qint64 SyncFilesOverwriteSize() const { return SyncFilesSize - OrphanFilesSize; }

    void AddOrphanFile(qint64 size);
    // Every orphan-folder file is also added as an orphan file.
    void AddOrphanFolderFile(qint64 size);
    void AddOverwriteFile(qint64 size);
    void AddSyncFile(qint64 size);
    void AddUndefinedFile(qint64 size);
    void AddUntaggedSyncFile(qint64 size);
    void AddMatchingFile(qint64 size);

    // What a sync backs up on this side before it overwrites or deletes; orphan-folder files are
    // orphan files, so they never count twice.
    qint32 BackupFilesCount(bool sync, bool deleteOrphanFiles, bool deleteOrphanFolders) const;
    qint64 BackupFilesSize(bool sync, bool deleteOrphanFiles, bool deleteOrphanFolders) const;

    // A file present on this side.
    void addFile(qint64 size);
    void addIgnoredItem();
    void addOrphanFolder();
};

} // namespace zaltor
