#pragma once

#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "platform/UserFolder.h"
#include "plugins/ftp/Connection.h"
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/DialogDriver.h"

#include <QDir>

#include <functional>

namespace zaltor::test {

// An engine front object that loaded the program's plug-ins, with FTP connections as the engine
// makes them.
struct FtpEngine
{
    // With the settings an earlier engine left, as the program's next run reads them.
    explicit FtpEngine(std::shared_ptr<cSettings> settings = std::make_shared<cSettings>())
    {
        front.Initialize(&host, QStringLiteral("/opt/zaltor/Zaltor"), std::make_shared<cLocalization>(),
                         std::move(settings), std::make_shared<cProject>());
        loaded = front.LoadPlugins(programPluginFolder()) && ftpTemplate();
        host.log.clear();
    }

    iPCPtr ftpTemplate() const
    {
        return front.TemplatePlugins.value(QStringLiteral("File Transfer Protocol"));
    }

    // A new, unconnected FTP connection for the location.
    iPCPtr plugin(const QString &location, const QString &id = QStringLiteral("t1000"))
    {
        return front.GetNewPlugin(QStringLiteral("ZaltorFTP.Connection"), location, id,
                                  QStringLiteral("Root target"));
    }

    // The same, connected; none when it does not connect.
    iPCPtr connected(const QString &location, const QString &id = QStringLiteral("t1000"))
    {
        iPCPtr made = plugin(location, id);
        return front.ConnectPlugin(made, BoolFalse) ? made : nullptr;
    }

    // A connected file-system connection.
    iPCPtr local(const QString &folder, const QString &id = QStringLiteral("s1000"))
    {
        iPCPtr made = front.GetNewPlugin(QStringLiteral("ZaltorFS.Connection"), folder, id,
                                         QStringLiteral("Root source"));
        return made->Connect(BoolFalse) ? made : nullptr;
    }

    // Stores a server's settings in the engine's settings as the plug-in does, after set changed a
    // connection loaded with the server's current ones.
    void storeServer(const QString &location, const std::function<void(ftp::Connection &)> &set)
    {
        ftp::Connection connection;
        connection.Properties().IniFolderGeneral = QStringLiteral("Plugins\\File Transfer Protocol");
        connection.Init(front.PluginInterface.get(), QStringLiteral("settings"), location);
        set(connection);
        connection.SaveSettings(location);
    }

    IniFile &settings() { return *front.Settings->INI; }

    RecordingHost host;
    cInterface front;
    bool loaded = false;
};

// Lists a folder of the compare tree and everything below it, as a compare does.
inline void listTree(const cFolderPtr &folder)
{
    folder->GetFiles(0);
    folder->GetFolders(0);
    for (const cFolderPtr &child : folder->Folders())
        listTree(child);
}

// What a sync would still do below a folder: files not on both sides or with a copy direction,
// folders not on both sides ("name/").
inline void pending(const cFolderPtr &folder, QStringList &paths)
{
    for (const cFilePtr &file : folder->Files())
        if (file->Exists() != 3 || file->CopyDirection() != DirectionNone)
            paths.append(file->Path());
    for (const cFolderPtr &child : folder->Folders()) {
        if (child->Exists != 3)
            paths.append(child->Path() + u'/');
        pending(child, paths);
    }
}

// Synchronises the root as a job's sync task does, errors ignored, with the sides' options; true
// when the task ran to its end without an error.
inline bool synchronised(FtpEngine &engine, const cRootPtr &root, qint32 sourceOptions, qint32 targetOptions)
{
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskSync, &folders, nullptr, TaskJobMode);
    task->dcTaskRootKeys.add(root->Key(), QString());
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->SourceSyncOptions = sourceOptions;
    task->TargetSyncOptions = targetOptions;
    if (!task->InitializeSyncSettings(nullptr))
        return false;
    cSyncInterface sync;
    sync.Interface = &engine.front;
    return sync.SyncSelection(task) && task->ErrorID == TaskErrorNone;
}

// Deletes the folders and files on side (1 source, 2 target), as the delete window does.
inline void deleteOnSide(FtpEngine &engine, const cFolder::FolderList &folders, const cFolder::FileList &files,
                         qint32 side)
{
    cDeleteInterface operation;
    operation.Interface = &engine.front;
    operation.Files = std::make_shared<cFolder::FileList>(files);
    operation.Folders = std::make_shared<cFolder::FolderList>(folders);
    operation.Direction = side;
    operation.Initialize();
    operation.Delete();
}

// Moves the folders and files from the source side into the root folder's target side, recursively,
// errors ignored, as a move the user starts does.
inline void moveToTarget(FtpEngine &engine, cFolder::FolderList &folders, cFolder::FileList &files,
                         const cRootPtr &root)
{
    const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCopy, &folders, &files);
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->CopyOptions = CopyRecursive | CopyMove;
    cSyncInterface sync;
    sync.Interface = &engine.front;
    sync.CopySelection(task, 1, root->RootFolder, 2, nullptr);
}

// Forgets the listing caches earlier engines saved, so every test lists the server afresh.
inline void removeListingCaches()
{
    QDir(UserFolder::path() + QStringLiteral("/Cache")).removeRecursively();
}

} // namespace zaltor::test
