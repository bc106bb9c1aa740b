#pragma once

#include "engine/storage/FileSystemEx.h"
#include "plugins/common/ConnectionBase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace zaltor::fs {

// A location in the local file system: an absolute folder path. Paths come from the engine as the
// location, "\" and one name per level; "\" becomes "/" only where the system is called.
class Connection : public plugins::ConnectionBase
{
public:
    Connection();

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

    bool OpenFile(cFileStream &fileStream) override;
    bool WriteFile(cFileStream &fileStream, const char *buffer) override;
    bool ReadFile(cFileStream &fileStream, char *buffer) override;
    bool SeekFile(cFileStream &fileStream, qint64 position) override;
    bool CloseFile(cFileStream &fileStream) override;

    cpFolderPtr CreateFolder(const QString &folderPath) override;
    void ClearFolderCache(const QString &folderPath, bool recursive) override;
    QList<ElementIdentity> FolderIdentities(const QString &folderPath) override;

protected:
    QVariant initNew(QWidget *owner) override;
    QVariant runCommand(qint32 id, const QVariant &options) override;

private:
    // A folder open for listing, closed when the handle goes; fd -1 when there is none.
    struct FolderHandle
    {
        explicit FolderHandle(int descriptor)
            : fd(descriptor)
        {}
        FolderHandle(FolderHandle &&other) noexcept
            : fd(std::exchange(other.fd, -1))
        {}
        FolderHandle(const FolderHandle &) = delete;
        FolderHandle &operator=(const FolderHandle &) = delete;
        FolderHandle &operator=(FolderHandle &&other) noexcept
        {
            if (this != &other) {
                if (fd >= 0)
                    ::close(fd);
                fd = std::exchange(other.fd, -1);
            }
            return *this;
        }
        ~FolderHandle()
        {
            if (fd >= 0)
                ::close(fd);
        }
        explicit operator bool() const { return fd >= 0; }

        int fd;
    };

    void requireConnection() const;
    bool askCreate();
    // Fails when the location folder has gone or now lies on another device than at connecting.
    void checkLocation();
    QString otherDevice() const;
    // The folder opened for listing; none when it does not exist.
    FolderHandle openFolder(const QString &folderPath);
    // The entry's own status (links not followed); false when it vanished meanwhile.
    bool statEntry(int folder, const char *name, const QString &folderPath, struct stat &status);
    // The entry's name, or false (logged) when it can't be a name on a location.
    bool acceptName(const char *name, const QString &folderPath, QString &decoded);
    void leaveOut(const QString &reason, const QString &folderPath, const char *name, qint32 logType);
    // The element's own status (links not followed); false when it does not exist.
    bool lookUp(const QString &path, struct stat &status);

    cpFilePtr fileRecord(const QString &filePath);
    cpFolderPtr folderRecord(const QString &folderPath);
    // Gives the element at path the name newName in its folder, never replacing another element;
    // the new path.
    QString rename(const QString &path, const QString &newName, bool folder);
    [[noreturn]] void failChangedSize(const cFileStream &stream, qint64 readSoFar);
    void closeRead(cFileStream &stream);
    // The written file's record, or none where the file system must be asked for it (also after a
    // cancelled stream).
    cpFilePtr closeWrite(cFileStream &stream);
    void closeHandle(cFileStream &stream);

    // Blocks written through a stream gather in a page-aligned buffer and go to the file in whole
    // chunks: the blocks' odd size would make every write start inside a page, which costs the
    // kernel far more than the copy into the buffer. A buffer stays with the connection for the
    // next stream once its stream is closed (fd -1).
    struct WriteBehind
    {
        struct Release
        {
            void operator()(char *data) const { std::free(data); }
        };
        int fd = -1;
        qint64 used = 0;
        std::unique_ptr<char, Release> data;
        // The stream's temporary copy, and the permission bits of the file it replaces (-1 for a
        // new file).
        QByteArray temporary;
        qint32 replacedMode = -1;
    };
    // Creates the temporary copy at that path exclusively and marks it as ours; its descriptor.
    int createTemporary(const QByteArray &temporary);
    // The index of a buffer no stream uses, made when there is none.
    size_t spareWrites();
    WriteBehind *writesOf(int fd);
    // Writes out what the buffer holds.
    void flushWrites(WriteBehind &writes);

    FileSystemEx m_fsx;
    std::vector<WriteBehind> m_writes;
    // The location folder's device at connecting, so an unmounted disk is not taken for an
    // emptied folder.
    bool m_deviceKnown = false;
    dev_t m_device = 0;
    // The location's file system counts subfolders in a folder's links.
    bool m_linksCountFolders = false;
    // The location's file system keeps permission bits and times as they are set.
    bool m_keepsWhatIsSet = false;
    // The process's file mode mask at connecting, which new copies take as cp does.
    mode_t m_umask = 022;
};

} // namespace zaltor::fs
