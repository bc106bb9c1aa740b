/*
 * Every member goes through one checked accessor, plugin(), which throws an Error when Plugin is
 * empty. The accessor is called before the plug-in method, so an unset connection fails before any
 * argument reaches a plug-in. When Plugin is set, each member passes its arguments on as given and
 * returns the plug-in's result, with no state kept in between. Any later calls therefore depend
 * only on what Plugin itself remembers.
 */
#include "engine/model/cConnection.h"

#include "contract/Error.h"

namespace zaltor {

// The check runs on every call, not once at Init, so a Plugin that is cleared or replaced later is
// seen at once. The thrown Error carries number 91 and its fixed text.
iPC &cConnection::plugin() const
{
    if (!Plugin)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    return *Plugin;
}

QString cConnection::Location() const
{
    return plugin().Location();
}

QString cConnection::LocationName() const
{
    return plugin().LocationName();
}

qint32 cConnection::Settings() const
{
    return plugin().Settings();
}

bool cConnection::Connected() const
{
    return plugin().Connected();
}

cPluginInterface *cConnection::PluginInterface() const
{
    return plugin().PluginInterface();
}

// The interface pointer is held only by the plug-in; this object keeps no copy, so
// PluginInterface() reads it back from Plugin.
void cConnection::setPluginInterface(cPluginInterface *pluginInterface)
{
    plugin().setPluginInterface(pluginInterface);
}

// Init also goes through plugin(), so Plugin must be assigned before Init; Init never creates it.
void cConnection::Init(cPluginInterface *pluginInterface, const QString &id, const QString &location)
{
    plugin().Init(pluginInterface, id, location);
}

// The create argument, BoolNotSet by default, reaches the plug-in unchanged.
bool cConnection::Connect(qint32 create)
{
    return plugin().Connect(create);
}

void cConnection::Disconnect()
{
    plugin().Disconnect();
}

cpFilesPtr cConnection::GetFiles(const QString &folderPath)
{
    return plugin().GetFiles(folderPath);
}

cpFilePtr cConnection::GetFile(const QString &filePath)
{
    return plugin().GetFile(filePath);
}

cpFoldersPtr cConnection::GetFolders(const QString &folderPath)
{
    return plugin().GetFolders(folderPath);
}

cpFolderPtr cConnection::GetFolder(const QString &folderPath)
{
    return plugin().GetFolder(folderPath);
}

// The records are passed by non-const reference, so the plug-in may change the caller's file or
// folder record in place.
bool cConnection::DeleteFile(cpFile &file, qint32 options)
{
    return plugin().DeleteFile(file, options);
}

bool cConnection::DeleteFolder(cpFolder &folder, qint32 options)
{
    return plugin().DeleteFolder(folder, options);
}

cpFilePtr cConnection::RenameFile(cpFile &file, const QString &newName)
{
    return plugin().RenameFile(file, newName);
}

cpFolderPtr cConnection::RenameFolder(cpFolder &folder, const QString &newName)
{
    return plugin().RenameFolder(folder, newName);
}

bool cConnection::OpenFile(cFileStream &fileStream)
{
    return plugin().OpenFile(fileStream);
}

bool cConnection::WriteFile(cFileStream &fileStream, const char *buffer)
{
    return plugin().WriteFile(fileStream, buffer);
}

bool cConnection::ReadFile(cFileStream &fileStream, char *buffer)
{
    return plugin().ReadFile(fileStream, buffer);
}

bool cConnection::SeekFile(cFileStream &fileStream, qint64 position)
{
    return plugin().SeekFile(fileStream, position);
}

bool cConnection::CloseFile(cFileStream &fileStream)
{
    return plugin().CloseFile(fileStream);
}

cpFolderPtr cConnection::CreateFolder(const QString &folderPath)
{
    return plugin().CreateFolder(folderPath);
}

QVariant cConnection::ExecuteCommand(const cCommand *contextCommand, const QVariant &folders,
                                     const QVariant &files, const QVariant &options)
{
    return plugin().ExecuteCommand(contextCommand, folders, files, options);
}

} // namespace zaltor
