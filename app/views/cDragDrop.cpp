/*
 * Implements the single drag-and-drop exchange. An outgoing drag goes through StartDrag, which
 * fills Folders and Files plus the mime data (paths or a marker file), and later CompleteDrag,
 * which re-compares what a file manager handled or copies the elements into the folder where the
 * marker's copy appeared. An incoming drop is checked by EvaluateDragOver; ExecuteDrop then loads
 * outside elements into a temporary HostRoot through GetFilesFromData, works out which target
 * sides are allowed and queues the drop menu, whose choice reaches CompleteDrop through
 * DropMenuCommand. Reset clears the shared state and runs before every drag, every outside drop
 * and at destruction.
 */
#include "app/views/cDragDrop.h"

#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/program/ViewHost.h"
#include "app/program/modMain.h"
#include "app/views/DragMarker.h"
#include "app/views/qeltShellNotification.h"
#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/storage/ClipBoardEx.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace zaltor {

namespace {

// The local paths a drag names, in order; none when it names anything else.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // One non-local URL rejects the whole drag, e.g. a local file together with an http link
        // yields no paths.
        if (!url.isLocalFile())
            return QStringList();
        // Normalized absolute paths, so parent folders compare reliably in EvaluateDragOver.
        paths.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
    }
    return paths;
}

} // namespace

cDragDrop::cDragDrop()
    : PopupDropMenu([] {
        if (modMain::gViewHost)
            modMain::gViewHost->ShowDropMenu();
    })
    , m_shell(std::make_unique<qeltShellNotification>(*this))
{}

cDragDrop::~cDragDrop()
{
    // Reset also removes any temporary HostRoot from the engine.
    Reset();
}

void cDragDrop::logError(const QString &prefix, const QString &message) const
{
    if (modMain::gInterface)
        modMain::gInterface->LogMessage(prefix + message, LogErrors, QString());
}

bool cDragDrop::StartDrag(const cFolder::FolderList &folders, const cFolder::FileList &files, QMimeData &data,
                          qint32 side, Qt::DropActions &allowed)
{
    // Any earlier drag or drop state is cleared first.
    Reset();
    allowed = Qt::IgnoreAction;
    data.setUrls({});
    try {
        // Only what the dragged side has.
        for (const cFolderPtr &folder : folders)
            if (folder && (folder->Exists & side))
                Folders.add(folder);
        for (const cFilePtr &file : files)
            if (file && (file->Exists() & side))
                Files.add(file);
        SourceDirection = side;
        for (const cFolderPtr &folder : std::as_const(Folders))
            if (folder->IsRootFolder())
                Error::fail(modMain::Localized(QStringLiteral("Dragging root folders is not supported")));
        // Nothing of the chosen side is left: no drag, and the state is cleared again.
        if (Folders.count() == 0 && Files.count() == 0) {
            Reset();
            return false;
        }
        // The first folder decides, else the first file.
        const cFolder *parent =
            Folders.count() > 0 ? Folders.item(1)->ParentFolder : Files.item(1)->ParentFolder;
        const iPCPtr plugin =
            Folders.count() > 0 ? Folders.item(1)->Plugin(side) : Files.item(1)->Plugin(side);
        if (!parent || !plugin)
            Error::fail(modMain::Localized(QStringLiteral("Dragging root folders is not supported")));
        const bool virtualDrag = modMain::gSettings && modMain::gSettings->DragAndDropVirtual;
        // Real paths are dragged only for plugins marked "FSO", and only when the virtual drag
        // setting is off.
        FromFileSystem = plugin->Properties().Compatible == QStringLiteral("FSO") && !virtualDrag;
        if (FromFileSystem) {
            QList<QUrl> urls;
            for (const cFolderPtr &folder : std::as_const(Folders))
                urls.append(ClipBoardEx::locationUrl(folder->AbsolutePath(side)));
            for (const cFilePtr &file : std::as_const(Files))
                urls.append(ClipBoardEx::locationUrl(file->AbsolutePath(side)));
            data.setUrls(urls);
            // A file manager may copy or move real files itself.
            allowed = Qt::CopyAction | Qt::MoveAction;
        } else {
            DragMarker marker;
            // The marker records names relative to the parent's path on the dragged side, files
            // before folders.
            marker.basePath = parent->AbsolutePath(side);
            for (const cFilePtr &file : std::as_const(Files))
                marker.entries.append({true, file->Name});
            for (const cFolderPtr &folder : std::as_const(Folders))
                marker.entries.append({false, folder->Name});
            if (!marker.write())
                Error::fail(modMain::Localized(QStringLiteral("The drag list can't be written to %1"),
                                               {DragMarker::folder()}));
            // Only the marker file's path travels, and only as a copy, so the marker itself stays
            // in place.
            data.setUrls({QUrl::fromLocalFile(DragMarker::path())});
            allowed = Qt::CopyAction;
            // The shell folders are watched for a copy of the marker, which CompleteDrag then
            // replaces with the elements.
            m_shell->RegisterShellNotification(shellFolders());
        }
        // Set only on success; ExecuteDrop then takes Folders and Files as they are instead of
        // reading the data.
        DragStarted = true;
        return true;
    } catch (const std::exception &failure) {
        logError(QStringLiteral("Start drag: "), Error::describe(failure));
        Reset();
        // On any failure the caller receives no actions and no URLs.
        allowed = Qt::IgnoreAction;
        data.setUrls({});
        return false;
    }
}

QStringList cDragDrop::shellFolders()
{
    QStringList folders;
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::HomeLocation,
                                QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation})
        folders.append(QStandardPaths::writableLocation(location));
    if (modMain::gInterface)
        for (const cFolderPtr &root : modMain::gInterface->GetDisplayRootFolders())
            for (const qint32 side : {1, 2}) {
                const iPCPtr plugin = root->Plugin(side);
                if (plugin && plugin->Properties().Compatible == QStringLiteral("FSO"))
                    folders.append(ClipBoardEx::systemText(root->AbsolutePath(side)));
            }
    // Empty entries and duplicates are dropped, e.g. a download folder that is also the home
    // folder.
    folders.removeAll(QString());
    folders.removeDuplicates();
    return folders;
}

bool cDragDrop::EvaluateDragOver(const QMimeData *data) const
{
    const QStringList paths = localPaths(data);
    if (paths.isEmpty())
        return false;
    // All paths must share one parent: /a/x with /a/y passes, /a/x with /b/y fails.
    const QString parent = QFileInfo(paths.first()).absolutePath();
    for (const QString &path : paths)
        if (QFileInfo(path).absolutePath() != parent)
            return false;
    return true;
}

bool cDragDrop::ExecuteDrop(const QMimeData *data, const cFolderPtr &targetFolder)
{
    if (!targetFolder || !EvaluateDragOver(data))
        return false;
    // For this program's own drag, Folders and Files already hold the dragged elements.
    if (!DragStarted) {
        // From outside: the elements come through a temporary root, a new one for each drop.
        Reset();
        GetFilesFromData(data);
        if (HostRoot && HostRoot->RootFolder) {
            const cFolderPtr top = HostRoot->RootFolder;
            // A count of -1 leaves that list empty.
            if (top->CountFolders() != -1)
                Folders = top->Folders();
            if (top->CountFiles() != -1)
                Files = top->Files();
        }
        // Outside elements always sit on side 1 of the temporary root.
        SourceDirection = 1;
    }
    if (Folders.count() == 0 && Files.count() == 0)
        return false;
    TargetFolder = targetFolder;
    SourceAllowed = sideAllowed(1);
    TargetAllowed = sideAllowed(2);
    // Each menu entry is enabled only for the side it copies or moves to.
    if (const MainMenuEx *menu = modMain::gViewHost ? modMain::gViewHost->mainMenu() : nullptr) {
        for (const auto &[key, allowed] : {std::pair{QStringLiteral("dropCopySource"), SourceAllowed},
                                           {QStringLiteral("dropMoveSource"), SourceAllowed},
                                           {QStringLiteral("dropCopyTarget"), TargetAllowed},
                                           {QStringLiteral("dropMoveTarget"), TargetAllowed}})
            if (MenuItemEx *item = menu->Item(key))
                item->setEnabled(allowed);
    }
    if (SourceAllowed || TargetAllowed) {
        // What the drag's end finds: nothing for it to read again; the menu's choice follows.
        FromFileSystem = false;
        DropInitialized = true;
        if (PopupDropMenu)
            QMetaObject::invokeMethod(QCoreApplication::instance(), PopupDropMenu, Qt::QueuedConnection);
    }
    // The drop counts as handled even when neither side may take the elements and no menu opens.
    return true;
}

bool cDragDrop::sideAllowed(qint32 side) const
{
    const iPCPtr plugin = TargetFolder->Plugin(side);
    const QString targetPath = TargetFolder->AbsolutePath(side);
    // A side needs a plugin with write permission and a non-empty target path.
    if (!plugin || targetPath.isEmpty() || !(plugin->Settings() & PluginWrite))
        return false;
    // No folder is copied into itself or below itself, whichever of them it is.
    for (const cFolderPtr &folder : Folders)
        if (cSyncInterface::copiesIntoItself(*folder, SourceDirection, *plugin,
                                             EnginePath::join(targetPath, folder->Name)))
            return false;
    return true;
}

bool cDragDrop::GetFilesFromData(const QMimeData *data)
{
    const QStringList paths = localPaths(data);
    if (paths.isEmpty() || !modMain::gInterface)
        return false;
    cInterface &engine = *modMain::gInterface;
    try {
        QString basePath;
        // Elements by name below the base path; true for a file.
        QList<DragMarker::Entry> entries;
        // Our own marker supplies the base path and names; otherwise the first path's parent is
        // the base, and only entries that exist as a file or folder are kept.
        if (DragMarker::isOurs(paths.first())) {
            const std::optional<DragMarker> marker = DragMarker::read(paths.first());
            if (!marker)
                Error::fail(
                    modMain::Localized(QStringLiteral("The drag list %1 can't be read"), {paths.first()}));
            basePath = marker->basePath;
            entries = marker->entries;
        } else {
            basePath = QFileInfo(paths.first()).absolutePath();
            for (const QString &path : paths) {
                const QFileInfo element(path);
                if (element.isFile() || element.isDir())
                    entries.append({element.isFile(), element.fileName()});
            }
        }
        // Each outside drop gets a new virtual root at the base path, whose side 1 holds the
        // elements.
        HostRoot = engine.GetNewRoot(basePath, QString(), false, RootVirtual);
        const iPCPtr plugin = HostRoot->Plugin(1);
        if (!plugin || !engine.ConnectPlugin(plugin, BoolFalse) || !plugin->Connected())
            Error::fail(modMain::Localized(QStringLiteral("Error connection to source: %1"), {basePath}));
        // The root folder is refreshed before the entries are added to it.
        HostRoot->UpdateRootFolder();
        const cFolderPtr top = HostRoot->RootFolder;
        for (const DragMarker::Entry &entry : std::as_const(entries)) {
            // Each name is resolved below the plugin's location; missing or deleted records are
            // skipped.
            const QString path = EnginePath::join(plugin->Location(), entry.name);
            if (entry.file) {
                if (const cpFilePtr record = plugin->GetFile(path); record && !record->Deleted)
                    top->UpdateFile(*record, 1, BoolNotSet, false);
            } else if (const cpFolderPtr record = plugin->GetFolder(path); record && !record->Deleted) {
                top->UpdateFolder(*record, 1, BoolNotSet, false, false);
            }
        }
        // Marks the top folder as existing on side 1, the side ExecuteDrop drags from.
        top->Exists = 1;
        return true;
    } catch (const std::exception &failure) {
        // The failure is only logged; any HostRoot already created stays until the next Reset.
        logError(QStringLiteral("Drag & drop: "), Error::describe(failure));
        return false;
    }
}

void cDragDrop::CompleteDrop(qint32 targetSide, bool move)
{
    try {
        // Needs this program's own drag or an initialized drop, plus a target folder.
        if (!DragStarted && !DropInitialized)
            Error::fail(QStringLiteral("Invalid drop data"));
        if (!TargetFolder)
            Error::fail(QStringLiteral("Target drop folder not set"));
        if (modMain::gViewHost)
            modMain::gViewHost->StartDropCopy(&Folders, &Files, CopyRecursive | (move ? CopyMove : 0),
                                              SourceDirection, TargetFolder, targetSide, nullptr);
    } catch (const std::exception &failure) {
        logError(QStringLiteral("CompleteDrop #"), Error::describe(failure));
    }
}

void cDragDrop::CompleteDrag(Qt::DropAction action)
{
    modMain::DebugLog(QStringLiteral("DropCompleted: FS: ") +
                      (FromFileSystem ? QStringLiteral("True") : QStringLiteral("False")) +
                      QStringLiteral(" Shell:") + ShellTargetFolder);
    // Path drags leave the copying to the file manager; the elements are only re-compared.
    if (FromFileSystem) {
        // The file manager copied or moved them itself.
        if (modMain::gInterface)
            modMain::gInterface->QuickRecompare(&Folders, &Files);
        Reset();
        return;
    }
    // The marker never moves: only a drag that ended with a copy copies, into the folder where
    // its copy appeared during this drag.
    const QString shellFolder = ShellTargetFolder;
    m_shell->UnregisterShellNotification();
    // A successful shell copy keeps the elements, which StartDropCopy received by pointer.
    if (!shellFolder.isEmpty() && action == Qt::CopyAction && ExecuteShellDrop(shellFolder))
        return;
    // The drag is over: unless a drop on a view awaits its menu, nothing more comes of it; the
    // menu keeps its elements, and a later drop from outside reads its own.
    if (DropInitialized)
        DragStarted = false;
    else
        Reset();
}

bool cDragDrop::ExecuteShellDrop(const QString &shellFolder)
{
    // Only this program's own drag is copied to a shell folder.
    if (!DragStarted || !modMain::gInterface || !modMain::gViewHost)
        return false;
    cInterface &engine = *modMain::gInterface;
    // A new plugin over the shell folder serves as the copy destination.
    const iPCPtr plugin = engine.GetNewPlugin(QString(), shellFolder, QStringLiteral("dragdroptarget"),
                                              modMain::Localized(QStringLiteral("Drag & drop target")));
    const QString copy = shellFolder + u'/' + DragMarker::FileName;
    // The marker's copy is deleted before the elements are copied there.
    if (QFileInfo(copy).isFile())
        QFile::remove(copy);
    // No target folder; side 1 of the new plugin receives the copy.
    return modMain::gViewHost->StartDropCopy(&Folders, &Files, CopyRecursive, SourceDirection, nullptr, 1,
                                             plugin);
}

QString cDragDrop::GetLocationFolderFromData(const QMimeData *data) const
{
    const QStringList paths = localPaths(data);
    // Exactly one path must be named.
    if (paths.size() != 1)
        return QString();
    if (DragMarker::isOurs(paths.first())) {
        // For our own marker, a location exists only when a single folder was dragged.
        if (Folders.count() == 1)
            return Folders.item(1)->AbsolutePath(SourceDirection);
        return QString();
    }
    // Otherwise the path counts only when it is an existing directory.
    return QFileInfo(paths.first()).isDir() ? paths.first() : QString();
}

bool cDragDrop::DropMenuCommand(const QString &key)
{
    // Keys are compared exactly, in lower case; any other key returns false.
    if (key == QStringLiteral("dropcancel"))
        Reset();
    else if (key == QStringLiteral("dropcopysource"))
        CompleteDrop(1, false);
    else if (key == QStringLiteral("dropmovesource"))
        CompleteDrop(1, true);
    else if (key == QStringLiteral("dropcopytarget"))
        CompleteDrop(2, false);
    else if (key == QStringLiteral("dropmovetarget"))
        CompleteDrop(2, true);
    else
        return false;
    return true;
}

void cDragDrop::Reset()
{
    if (HostRoot && modMain::gInterface) {
        // Failures here are ignored, so Reset still clears everything else.
        try {
            modMain::gInterface->RemoveRoot(HostRoot.get());
        } catch (const std::exception &) {
            // Gone with the engine already.
        }
    }
    // Every field but PopupDropMenu returns to its default.
    HostRoot.reset();
    TargetFolder.reset();
    Folders.clear();
    Files.clear();
    ShellTargetFolder.clear();
    DragStarted = false;
    DropInitialized = false;
    FromFileSystem = false;
    SourceAllowed = false;
    TargetAllowed = false;
    // Ends the shell-folder watch whenever the notifier exists.
    if (m_shell)
        m_shell->UnregisterShellNotification();
}

} // namespace zaltor
