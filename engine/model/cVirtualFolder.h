#pragma once

#include "contract/iPC.h"

#include <QString>

#include <memory>

namespace zaltor {

class cFolder;

// A folder of another location attached inside a root on one side (a mapped folder).
class cVirtualFolder
{
public:
    cVirtualFolder() = default;
    cVirtualFolder(const cVirtualFolder &) = default;
    cVirtualFolder &operator=(const cVirtualFolder &) = default;
    // The connection may outlive the mapped folder (a node still holds it): its descriptor must
    // not point here any more.
    ~cVirtualFolder()
    {
        if (Plugin && Plugin->Properties().VirtualFolder == this)
            Plugin->Properties().VirtualFolder = nullptr;
    }

    // The grafted tree node; none while the mapped folder has no node in the tree.
    std::shared_ptr<cFolder> Folder;
    iPCPtr Plugin;
    // The name of the node in the tree.
    QString Name;
    // Its relative path: the parent folder's relative path, "\" and Name.
    QString Path;
    // 1 mapped on the source side, any other value on the target side.
    qint32 Direction = 0;

    QString AbsolutePath() const { return Plugin ? Plugin->Location() : QString(); }
    // "s:" or "t:" and Path: the key in the root's VirtualFolders.
    QString Key() const { return (Direction == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) + Path; }
};

using cVirtualFolderPtr = std::shared_ptr<cVirtualFolder>;

} // namespace zaltor
