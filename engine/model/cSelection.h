#pragma once

#include "contract/Collection.h"
#include "contract/cCommands.h"
#include "contract/iPC.h"
#include "engine/model/cFolder.h"

#include <QString>

#include <memory>

namespace zaltor {

class CFolderState;
class cInterface;
class cRoot;

// A set of folder and file nodes, possibly from several roots, that one operation or context menu
// acts on. It works out what the caller needs to know of the set: both sides' statistics, where the
// items exist, the extension they share, which roots and plug-ins serve them and which context
// commands apply. It refers to nodes and never changes them.
//
// Use: Initialize, GetState, then the other reads; BuildCommands relies on GetState. The members
// are public because the views assign the two lists directly.
class cSelection
{
public:
    using RootList = Collection<std::shared_ptr<cRoot>>;

    std::shared_ptr<cFolder::FolderList> Folders;
    std::shared_ptr<cFolder::FileList> Files;
    cInterface *Interface = nullptr;
    // The plug-ins of the first selected item's two sides (set by GetState).
    iPCPtr Source;
    iPCPtr Target;
    // QState: where the selected folders and files exist (set by GetState).
    qint32 FolderExists = 0;
    qint32 FileExists = 0;
    // "_folder_" for folders only, the files' shared extension for files only, else empty.
    QString Extension;
    // Exactly one folder is selected, and it is a root folder.
    bool IsRootFolder = false;
    cCommandsPtr ContextCommands;
    // A root the program keeps with the selection while it runs commands on local copies of
    // items that are not on the local file system; only held here.
    std::shared_ptr<cRoot> LocalHostRoot;
    std::shared_ptr<CFolderState> SourceState;
    std::shared_ptr<CFolderState> TargetState;

    void Initialize(cInterface *engine, std::shared_ptr<cFolder::FolderList> folders,
                    std::shared_ptr<cFolder::FileList> files);
    // Empties everything but Interface.
    void Clear();
    // Gathers the statistics and works out the sides, the extension and the root flag; false, with
    // nothing changed, while a list is missing.
    bool GetState(bool recursive = false, bool forceLoad = false);
    qint32 Exists() const { return FolderExists | FileExists; }
    // The desktop's verbs for Extension, a separator, then the user's commands that apply.
    cCommandsPtr BuildCommands();
    // One line: the single item's path, "From: " its parent, or "From various locations".
    QString GetSummary() const;
    // 1-based; an index outside the list fails with the list's error.
    cFolderPtr Folder(qsizetype index) const;
    cFilePtr File(qsizetype index) const;
    // Whether that side (1 source, any other value target) is the local file system.
    bool PluginIsFS(qint32 direction) const;
    // The roots of the selected items, folders first; worked out once until the next Clear.
    const RootList &Roots();
    // Only root folders are selected. Kept until the next Clear.
    bool IsRootSelection();
    // The items do not all share one parent folder. Kept until the next Clear.
    bool IsMultiselect();

private:
    cInterface &front() const;
    bool variousParents() const;

    std::unique_ptr<RootList> m_roots;
    qint32 m_isRootSelection = -1;
    qint32 m_isMultiselect = -1;
};

using cSelectionPtr = std::shared_ptr<cSelection>;

} // namespace zaltor
