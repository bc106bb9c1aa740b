#pragma once

#include "contract/Enumerations.h"
#include "contract/iPC.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace zaltor {

class cFileStream;
class cPluginInterface;
class cPluginProperties;

// One location connection driven through a single engine object: every member hands its call to
// Plugin unchanged and returns its answer; a plug-in's error reaches the caller. With no Plugin set,
// every call fails with the no-object error.
class cConnection
{
public:
    iPCPtr Plugin;
    // A descriptor the caller may keep here; no call reads it.
    std::shared_ptr<cPluginProperties> Properties;

    QString Location() const;
    QString LocationName() const;
    qint32 Settings() const;
    bool Connected() const;
    cPluginInterface *PluginInterface() const;
    void setPluginInterface(cPluginInterface *pluginInterface);

    void Init(cPluginInterface *pluginInterface, const QString &id, const QString &location);
    bool Connect(qint32 create = BoolNotSet);
    void Disconnect();

    cpFilesPtr GetFiles(const QString &folderPath);
    cpFilePtr GetFile(const QString &filePath);
    cpFoldersPtr GetFolders(const QString &folderPath);
    cpFolderPtr GetFolder(const QString &folderPath);

    bool DeleteFile(cpFile &file, qint32 options);
    bool DeleteFolder(cpFolder &folder, qint32 options);
    cpFilePtr RenameFile(cpFile &file, const QString &newName);
    cpFolderPtr RenameFolder(cpFolder &folder, const QString &newName);

    bool OpenFile(cFileStream &fileStream);
    bool WriteFile(cFileStream &fileStream, const char *buffer);
    bool ReadFile(cFileStream &fileStream, char *buffer);
    bool SeekFile(cFileStream &fileStream, qint64 position);
    bool CloseFile(cFileStream &fileStream);

    cpFolderPtr CreateFolder(const QString &folderPath);
    QVariant ExecuteCommand(const cCommand *contextCommand, const QVariant &folders = QVariant(),
                            const QVariant &files = QVariant(), const QVariant &options = QVariant());

private:
    iPC &plugin() const;
};

} // namespace zaltor
