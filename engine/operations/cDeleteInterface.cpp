#include "engine/operations/cDeleteInterface.h"

#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/ListingCheck.h"

#include <QScopeGuard>

#include <type_traits>

namespace zaltor {

namespace {

qint32 presence(const cFile &file)
{
    return file.Exists();
}

qint32 presence(const cFolder &folder)
{
    return folder.Exists;
}

bool deleteRecord(const iPCPtr &plugin, cpFile &record, qint32 options)
{
    return plugin->DeleteFile(record, options);
}

// A file goes only while it is what the user was shown; a folder is deleted with whatever it holds
// now, as it was asked.
bool asListed(cInterface &engine, const iPCPtr &plugin, const cpFile &record)
{
    QString failure;
    const Outcome looked = ListingCheck::look(engine, *plugin, record, failure);
    if (looked == Outcome::Failed)
        engine.LogMessage(failure, LogErrors);
    return looked == Outcome::Done;
}

bool asListed(cInterface &, const iPCPtr &, const cpFolder &)
{
    return true;
}

bool deleteRecord(const iPCPtr &plugin, cpFolder &record, qint32 options)
{
    return plugin->DeleteFolder(record, options);
}

cpFilePtr record(const cFile &file, qint32 side)
{
    return file.PluginFile(side);
}

cpFolderPtr record(const cFolder &folder, qint32 side)
{
    return folder.PluginFolder(side);
}

void merge(cFile &file, const cpFile &record, qint32 side)
{
    file.MergeFile(record, side, true);
}

void merge(cFolder &folder, const cpFolder &record, qint32 side)
{
    folder.MergeFolder(record, side, true);
}

} // namespace

void cDeleteInterface::Initialize()
{
    SourceCount = 0;
    TargetCount = 0;
    if (!Files || !Folders)
        return;
    const auto count = [this](qint32 exists) {
        if (Direction & exists & 1)
            ++SourceCount;
        if (Direction & exists & 2)
            ++TargetCount;
    };
    for (const cFilePtr &file : *Files)
        count(file->Exists());
    for (const cFolderPtr &folder : *Folders)
        count(folder->Exists);
}

template <typename Node> void cDeleteInterface::deleteSide(Node &node, qint32 side)
{
    if (!(Direction & presence(node) & side))
        return;
    const auto item = record(node, side);
    // The record must name only the path; it is Deleted only once the connection says so.
    item->Deleted = false;
    CurrentItem = item->Path;
    emit OnUpdate();
    const iPCPtr plugin = node.Plugin(side);
    if (const QString refused =
            plugin ? m_guard.refusal(*plugin, item->Path, side, std::is_same_v<Node, cFolder>) : QString();
        !refused.isEmpty()) {
        Interface->LogMessage(refused, LogErrors);
        return;
    }
    if (plugin && Interface && !asListed(*Interface, plugin, *item))
        return;
    if (deleteRecord(plugin, *item, Options))
        ++ItemsDeleted;
    if (item->Deleted)
        merge(node, *item, side);
}

bool cDeleteInterface::deleteFiles()
{
    // A copy: merging a deleted side may take the node out of the caller's collection.
    const cFolder::FileList files = *Files;
    for (const cFilePtr &file : files) {
        deleteSide(*file, 1);
        deleteSide(*file, 2);
        if (Canceled)
            return false;
    }
    return true;
}

bool cDeleteInterface::deleteFolders()
{
    const cFolder::FolderList folders = *Folders;
    for (const cFolderPtr &folder : folders) {
        deleteSide(*folder, 1);
        deleteSide(*folder, 2);
        if (Canceled)
            return false;
    }
    return true;
}

void cDeleteInterface::Delete()
{
    ItemsDeleted = 0;
    QString failure;
    try {
        if (!Files || !Folders)
            throw Error(Error::EngineError, QStringLiteral("Nothing to delete was given."));
        // A root whose locations have come to nest is no pair of two trees, and one whose mapped
        // folder can't be opened hides a folder of its own: nothing of the selection is deleted.
        cSelection selection;
        selection.Initialize(Interface, Folders, Files);
        const cSelection::RootList &roots = selection.Roots();
        for (const std::shared_ptr<cRoot> &root : roots)
            if (const QString refused = root->RunRefusal(); !refused.isEmpty())
                throw Error(Error::EngineError, refused);
        // Without the engine nothing tells a refusal: the guard needs it.
        if (Interface)
            m_guard.beginDelete(*Interface, roots);
        const auto ended = qScopeGuard([this] { m_guard.end(); });
        if (deleteFiles())
            deleteFolders();
    } catch (const Error &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    CurrentItem.clear();
    emit OnUpdate();
    if (!failure.isNull() && Interface)
        Interface->LogMessage(
            Interface->Localize(QStringLiteral("An error occured during deletion: %1"), {failure}),
            LogErrors);
}

} // namespace zaltor
