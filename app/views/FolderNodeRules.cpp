/*
 * Builds a tree node's look from a cFolder and answers the tree's small decisions on collapsing,
 * listing subfolders and check clicks, each from its arguments alone.
 */
#include "app/views/FolderNodeRules.h"

#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"

namespace zaltor {

FolderNodeRules::Look FolderNodeRules::look(cFolder &folder)
{
    Look look;
    // A folder with no parent folder is a root. Only a root with a Root set takes its caption from
    // the display name.
    const bool root = !folder.ParentFolder;
    look.key = folder.Path();
    look.caption = root && folder.Root ? folder.Root->DisplayName(false) : folder.Name;
    look.bold = root;
    look.image = folder.IconIndex();
    look.overlay = folder.SubIconIndex();
    look.ghosted = folder.Ignored();
    look.checked = folder.FilesToCopy > 0;
    return look;
}

bool FolderNodeRules::collapseShows(const QString &selectedKey, const QString &collapsedKey)
{
    // Example: collapsing "C:\a" while "C:\ab" is selected gives false, because the character at
    // index 4 is 'b'. The index is always in range, since an unequal key that starts with the
    // collapsed key is longer than it.
    return selectedKey == collapsedKey ||
           (selectedKey.startsWith(collapsedKey) && selectedKey.at(collapsedKey.size()) == u'\\');
}

bool FolderNodeRules::listsSubfolders(bool nodeVisible, const cFolder &folder)
{
    // A CountFolders of -1 marks subfolders that were never listed.
    return nodeVisible && folder.CountFolders() == -1 && !folder.InProcess;
}

std::optional<FolderNodeRules::Tagging> FolderNodeRules::checkClick(bool processLocked, bool nodeChecked,
                                                                    bool control)
{
    if (processLocked)
        return std::nullopt;
    return Tagging{!nodeChecked, control};
}

} // namespace zaltor
