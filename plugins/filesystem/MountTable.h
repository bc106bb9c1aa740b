#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

namespace zaltor::fs {

// The mounts this process sees (/proc/self/mountinfo). A bind mount shows a folder of a file
// system at another place: the folders that hold that folder in its own file system hold it all
// the same, and the table tells where another mount shows them.
class MountTable
{
public:
    // The table as it stands: read once, and again only once the kernel has told of a mount or an
    // unmount since (the open table reports it to poll), so that a run that asks at every folder
    // reads it once while a mount made meanwhile is seen. An empty table where it can't be read.
    // Any thread.
    static std::shared_ptr<const MountTable> current();
    // How often the table has been read in this process.
    static quint64 reads();
    // A path as the system's tables write it, where a space, tab, line break and "\" stand as "\"
    // and three octal digits.
    static QByteArray unescaped(const QByteArray &field);

    // Whether the table could be read; an unread table tells of no mount.
    bool readable() const { return !m_mounts.isEmpty(); }
    // Whether something is mounted at point (an absolute path with no link on its way): an
    // automount point that only waits for a first visit is no mount.
    bool mountedAt(const QByteArray &point) const;

    // The paths at which other mounts of its file system show, below their own roots, the folder
    // that mount mountId shows as its root. None for a mount of a file system's root, and where no
    // other mount shows the folders above it. A path may lead elsewhere by now (another mount over
    // it): the caller checks that it reaches the same folder.
    QList<QByteArray> elsewhere(quint64 mountId) const;
    // Where mounts lie below folder (an absolute path with no link on its way), in the order they
    // were mounted; automount points that only wait for a first visit are not among them.
    QList<QByteArray> pointsBelow(const QByteArray &folder) const;
    // Whether the mount inner (the one a location lies on) lies below point and shows another file
    // system than the mount outer (the one the bare folder at point lies on): a disk of its own
    // between the two, rather than the bare folder bound elsewhere. An automount point that only
    // waits for a first visit shows none.
    bool otherDiskBelow(const QByteArray &point, quint64 outer, quint64 inner) const;

private:
    struct Mount
    {
        quint64 id = 0;
        // "major:minor" of the file system.
        QByteArray device;
        // The folder of the file system that the mount shows, and where it shows it.
        QByteArray root;
        QByteArray point;
        // An automount point, which a visit would mount.
        bool automount = false;
    };

    explicit MountTable(const QByteArray &text);
    const Mount *find(quint64 mountId) const;

    QList<Mount> m_mounts;
};

} // namespace zaltor::fs
