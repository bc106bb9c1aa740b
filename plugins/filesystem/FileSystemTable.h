#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>
#include <vector>

namespace zaltor::fs {

// The mount points that the system's table of file systems names (/etc/fstab, or the file that
// LIBMOUNT_FSTAB names, as mount reads it), as far as they concern one location: those the location
// lies at or below, and those that lie inside it. A disk named there that is not mounted leaves
// the bare folder of its mount point behind, which is never the location nor a folder of it; a
// location on another disk, mounted below that point, lies on that disk instead.
// Mount points are taken as the kernel resolves them (links followed); a line whose mount point is
// no absolute path other than "/" (swap) names none, and a malformed line is passed over. A table
// that can't be read names nothing, and where the mount table can't be read nothing counts as not
// mounted.
class FileSystemTable
{
public:
    // Names nothing.
    FileSystemTable() = default;
    // The table's mount points for the location at path (absolute, as its path names it), read
    // now. Where one lies at or above the location, the location is looked at first (opened), so
    // that a disk mounted on a first visit (x-systemd.automount) is mounted by then.
    static FileSystemTable of(const QByteArray &location);
    // The table's own path.
    static QByteArray path();

    // The mount point the location lies at or below where nothing is mounted now (the outermost
    // one), unless another disk is mounted between it and the location; empty where none is so.
    QByteArray unmounted() const;
    // Whether the mount point is the location's own folder, rather than one that holds it.
    bool isLocation(const QByteArray &point) const { return point == m_location; }
    // Whether the table names a mount point inside the location.
    bool namesInside() const { return !m_inside.empty(); }
    // Whether the folder at path, inside the location as its path names it, is a mount point of the
    // table where nothing is mounted now; looked at first, as above. Any thread.
    bool unmountedInside(QByteArrayView path) const;

private:
    // The location as the kernel resolves it.
    QByteArray m_location;
    // The mount points at or above the location, the outermost first.
    std::vector<QByteArray> m_over;
    // Each mount point inside the location: its path as the location's path names it, and the path
    // the kernel resolves.
    std::vector<std::pair<QByteArray, QByteArray>> m_inside;
};

} // namespace zaltor::fs
