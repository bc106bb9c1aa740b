#pragma once

#include "engine/storage/FileSystemEx.h"
#include "plugins/common/ConnectionBase.h"
#include "engine/storage/Descriptor.h"
#include "plugins/filesystem/FileReadAhead.h"
#include "plugins/filesystem/FileWriter.h"
#include "plugins/filesystem/FolderReader.h"
#include "plugins/filesystem/ListingAhead.h"

struct stat;

namespace zaltor::fs {

// A location in the local file system: an absolute folder path. Paths come from the engine as the
// location, "\" and one name per level; "\" becomes "/" only where the system is called.
class Connection : public plugins::ConnectionBase
{
public:
    Connection();
    ~Connection() override;

    QString LocationName() const override;

    void Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation) override;
    bool Connect(qint32 create = BoolNotSet) override;
    void Disconnect() override;

    cpFilesPtr GetFiles(const QString &folderPath) override;
    cpFilePtr GetFile(const QString &filePath) override;
    cpFoldersPtr GetFolders(const QString &folderPath) override;
    cpFolderPtr GetFolder(const QString &folderPath) override;

    bool DeleteFile(cpFile &file, qint32 options) override;
    bool DeleteFolder(cpFolder &folder, qint32 options) override;
    cpFilePtr RenameFile(cpFile &file, const QString &newName) override;
    cpFolderPtr RenameFolder(cpFolder &folder, const QString &newName) override;
    // Deletes the folders, then the files. With DeleteToBin all go to the trash in one go; without
    // it, not forced: a read-only element (or any failure) ends the call, "Error deleting items: %1"
    // is reported and the result is false. Each record's Deleted tells afterwards what is gone.
    bool iPC_Delete(cpFiles &files, cpFolders &folders, qint32 options);

    bool OpenFile(cFileStream &fileStream) override;
    bool WriteFile(cFileStream &fileStream, const char *buffer) override;
    bool ReadFile(cFileStream &fileStream, char *buffer) override;
    bool SeekFile(cFileStream &fileStream, qint64 position) override;
    bool CloseFile(cFileStream &fileStream) override;
    void ReadFileAhead(const QString &filePath, qint64 size) override;
    void EndFileReadAhead() override;
    QList<FinishedWrite> FinishedWrites(bool wait) override;
    void ContinueWrites(bool proceed) override;

    cpFolderPtr CreateFolder(const QString &folderPath) override;
    QString LocationGone() override;
    void ListingAnew() override;
    void HoldPlaces(bool hold) override;
    void ClearFolderCache(const QString &folderPath, bool recursive) override;
    QList<ElementIdentity> FolderIdentities(const QString &folderPath) override;
    QList<QList<ElementIdentity>> MountIdentities(const QString &folderPath) override;
    void BeginWalk() override;
    void EndWalk() override;
    void WalkKnown(const QString &folderPath, const QStringList &subfolderPaths) override;
    bool ReadFilesAhead(const QString &folderPath, std::function<void()> ready) override;
    void ForgetFilesAhead(const QString &folderPath) override;

protected:
    QVariant initNew(QWidget *owner) override;
    QVariant runCommand(qint32 id, const QVariant &options) override;

private:
    void requireConnection() const;
    // No worker reads or writes from here on: the reader's and writer's settings may change.
    void stopWorkers();
    // The location, at the system's path, lies on device from here on, as taken at connecting or
    // at a listing anew, with the mount points the system's table names for it.
    void takePlace(const QByteArray &path, quint64 device, bool listing, FileSystemTable disks);
    // Takes the location where its folder lies now, as at connecting or with listing at a listing
    // anew, unless its disk is gone from under it with nothing mounted in its place.
    void takePlaceAnew(bool listing);
    bool askCreate();
    // The question's title: the kind of folder it would make.
    QString createTitle() const;
    // The base's guarded run, with what the reader and writer throw for the user (a link on the
    // way that leaves an element out, among them) put in the user's words first.
    template <typename Work>
    auto guarded(Operation operation, const QVariantList &values, Work &&work) -> decltype(work())
    {
        return ConnectionBase::guarded(operation, values, [&] { return located(work); });
    }
    template <typename Work> auto located(Work &&work) -> decltype(work())
    {
        return inWords([this](const QString &text, const QVariantList &values) { return localize(text, values); },
                       std::forward<Work>(work));
    }
    // The folder that holds the element at path, for a change in it: as the location reaches it,
    // and where it lay when it was listed (see LocationFolder::enterParent); and the element's name
    // (the end of path). The error number, or the folder; the second throws where it can't be had.
    int enterParent(const QByteArray &path, Descriptor &parent, QByteArrayView &name) const;
    Descriptor enterParent(const QByteArray &path, QByteArrayView &name);
    // Whether the element at path is still there; what a link on its way keeps out of reach is.
    bool present(const QString &path);
    // Makes the folder at path below the location, with the folders missing on its way; its
    // status after.
    void makeFolder(const QByteArray &path, struct stat &status);
    // Delete a file or folder, or throw; the failure texts are the caller's.
    void removeFile(const QString &filePath, qint32 options);
    void removeFolder(const QString &folderPath, qint32 options);
    // Moves the element at path (enginePath in the engine's form) to the trash.
    void trash(const QByteArray &path, const QString &enginePath);
    // Gives the element at path the name newName in its folder, never replacing another element;
    // the new path.
    QString rename(const QString &path, const QString &newName, bool folder);
    [[noreturn]] void failChangedSize(cFileStream &stream, qint64 readSoFar);
    // The file read was written meanwhile: its copy would mix old and new content.
    [[noreturn]] void failChanged(cFileStream &stream);
    // Opens a read stream's file, or takes its reading ahead.
    void openRead(cFileStream &stream);
    void closeRead(cFileStream &stream);
    // The file a read stream took from the reading ahead, none for a stream that reads the disk.
    FileReadAhead::Reading *readingOf(const cFileStream &stream);

    FileSystemEx m_fsx;
    FolderReader m_reader;
    FileWriter m_writer;
    // Reads with m_reader on its own threads; goes before it.
    ListingAhead m_ahead;
    FileReadAhead m_filesAhead;
    // Read streams that took a file read ahead, with its bytes.
    std::vector<std::pair<const cFileStream *, FileReadAhead::Reading>> m_readings;
    // Read streams that read the disk, with what their file was at opening.
    std::vector<std::pair<const cFileStream *, FileSystemEx::OpenedFile>> m_opened;
};

} // namespace zaltor::fs
