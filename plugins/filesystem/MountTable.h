#pragma once

#include <QByteArray>
#include <QList>

namespace zaltor::fs {

// The mounts this process sees (/proc/self/mountinfo). A bind mount shows a folder of a file
// system at another place: the folders that hold that folder in its own file system hold it all
// the same, and the table tells where another mount shows them.
class MountTable
{
public:
    // Reads the table; an empty one where it can't be read.
    MountTable();
    // The paths at which other mounts of its file system show, below their own roots, the folder
    // that mount mountId shows as its root. None for a mount of a file system's root, and where no
    // other mount shows the folders above it. A path may lead elsewhere by now (another mount over
    // it): the caller checks that it reaches the same folder.
    QList<QByteArray> elsewhere(quint64 mountId) const;

private:
    struct Mount
    {
        quint64 id = 0;
        // "major:minor" of the file system.
        QByteArray device;
        // The folder of the file system that the mount shows, and where it shows it.
        QByteArray root;
        QByteArray point;
    };

    QList<Mount> m_mounts;
};

} // namespace zaltor::fs
