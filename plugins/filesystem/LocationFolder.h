#pragma once

#include "engine/storage/Descriptor.h"
#include "plugins/filesystem/FileSystemTable.h"
#include "plugins/filesystem/Listing.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

namespace zaltor::fs {

// The location's folder as the connection reaches into it: every element below it is reached
// through the folders that hold it without following a link, so that a folder replaced by a link
// since it was listed never leads a change or a read outside the location. The location itself
// is reached as its path names it, through the links the user chose. Paths are the system's
// ("/" separated bytes) and lie in the location.
//
// The kernel resolves a path below the location in one step (openat2); where it can't, the
// folders are opened one name at a time. Any thread may open through it while the connection is
// not made again; failures come back as the system's error numbers, ELOOP where a link stands on
// the way.
class LocationFolder
{
public:
    // How paths below the location are resolved: by the kernel, falling back to one name at a
    // time where it lacks that, or one name at a time from the start.
    enum class Resolution { Kernel, ByName };

    explicit LocationFolder(Resolution resolution = Resolution::Kernel);

    void setLocation(const QString &location);
    // At connecting, or at a listing of the whole location anew, with the location's device and the
    // mount points the system's table names for it, read just before: whether the location's path
    // holds no link, so a path below it can be resolved from the file system's root in one step,
    // and whether the disk of a mount point it lies at or below is not mounted now.
    void connected(quint64 device, bool listing = false, FileSystemTable disks = {});

    // Whether a listing of the whole location anew, with the location's folder now on device, takes
    // the location where it lies now: where it still lies there, and where a disk was mounted on
    // its way since its place was taken (the folder or one above it became a mount point, or another
    // disk is mounted where one was). Not where its disk is gone and nothing took its place: the
    // folder now lies on the disk of a folder above the mount point it lay below, and a run would
    // take the bare mount point for the location. Its place stays then, and it counts as gone.
    bool takesAnew(quint64 device) const;

    // Where the location folder is now, against where it was at connecting or at the listing
    // since (always in place before); or, whatever lies there, at or below a mount point of the
    // system's table where nothing was mounted then: the bare folder a disk not mounted leaves.
    enum class Where { InPlace, Missing, OtherDevice, Unmounted };
    Where where() const;
    // Whether the location lay at or below a mount point where nothing was mounted when its place
    // was taken (Where::Unmounted), without a look at the disk.
    bool diskUnmounted() const { return !m_unmounted.isEmpty(); }
    // The mount points the system's table names for the location, as they were read when its place
    // was taken.
    const FileSystemTable &disks() const { return m_disks; }
    quint64 device() const { return m_device; }
    // Whether something on device lies on the location's (always, before connecting).
    bool onItsDevice(quint64 device) const { return !m_deviceKnown || device == m_device; }
    // Whether path lies below the location, rather than naming the location itself.
    bool isBelow(QByteArrayView path) const { return !below(path).isEmpty(); }

    // Paths are whole texts (a QByteArray's bytes up to its end), so that a name at their end is
    // a C string; nothing is allocated on the way, for the workers that open through it.
    //
    // Opens the folder at path (the location or a folder below it) with flags (O_DIRECTORY is
    // added; O_PATH for a folder only acted in); 0 or the error number.
    int openFolder(QByteArrayView path, int flags, Descriptor &folder) const;
    // Opens the folder that holds the element at path for acting in it, and gives the element's
    // name (the end of path); the location's own parent as its path names it.
    int openParent(QByteArrayView path, Descriptor &parent, QByteArrayView &name) const;
    // Opens the folder that holds the element at path for a change in it, as openParent does, where
    // that folder still lies on device, the one it lay on when it was listed: EXDEV where it lies
    // on another (a disk mounted over it since). ENODEV, whatever else failed, where the location
    // itself is no longer in place (its disk unmounted, the folder moved away): nothing is done
    // then, nor made anew in its place.
    int enterParent(QByteArrayView path, quint64 device, Descriptor &parent, QByteArrayView &name) const;
    // Opens the file at path with flags at its own place: a link there is not followed (ELOOP), as
    // none on its way is.
    int openFile(QByteArrayView path, int flags, Descriptor &file) const;
    // Opens the file that the link in path's own place leads to, through no link on the way to the
    // link: for a link the listing took for the file it leads to, and only for one.
    int openLinked(QByteArrayView path, int flags, Descriptor &file) const;

    // Throws what an open of the element at path that failed with error means, the one place
    // where an error becomes "left out": a link on its way (ELOOP) and a folder on another device
    // than when it was listed (EXDEV from enterParent) leave the element out, as a ListingFailure
    // marked so that names the link or the folder (put in the user's words on the connection's
    // thread); the location gone from its place (ENODEV) fails as gone(); any other error fails
    // with the system's text.
    [[noreturn]] void fail(int error, QByteArrayView path) const;
    // What leaves the element at path out where folder, on its way, lies on another device than
    // when it was listed.
    static ListingText elsewhere(QByteArrayView folder, QByteArrayView path);
    // The failure of whatever a connection does once the location folder is gone from its place:
    // missing, or on another device than when it was taken (a disk mounted over it since, or its
    // disk unmounted or moved away), or at or below a mount point where nothing was mounted when
    // its place was taken.
    ListingText gone() const;
    // The same for the location at path, at or below the mount point of the system's table where
    // nothing is mounted, with the table's mount points for it.
    static ListingText unmounted(QByteArrayView path, const QByteArray &point, const FileSystemTable &disks);
    // The first link on the way from the location to path, path itself included; empty where
    // there is none.
    QByteArray firstLink(QByteArrayView path) const;

private:
    // What follows the location in path, without its leading "/".
    QByteArrayView below(QByteArrayView path) const;
    // The devices of the folders on the location's way as its path names them, the file system's
    // root first and the location last; none where one of them can't be looked at.
    std::vector<quint64> way() const;
    // Opens path in one step from the file system's root where the location's path holds no
    // link; 0 or the error number, or -1 where that step can't decide.
    int openDirectly(QByteArrayView path, int flags, Descriptor &opened) const;
    // Opens rest (what follows the location in path) with flags.
    int openBelow(QByteArrayView path, QByteArrayView rest, int flags, Descriptor &opened) const;
    // The same one name at a time from the open location folder.
    static int openByName(int location, QByteArrayView rest, int flags, Descriptor &opened);

    QByteArray m_location;
    bool m_plain = false;
    bool m_deviceKnown = false;
    quint64 m_device = 0;
    // The device was taken at a listing, not at connecting: gone() says so.
    bool m_takenAtListing = false;
    // The devices of the way, as the place was taken.
    std::vector<quint64> m_way;
    FileSystemTable m_disks;
    // The mount point over the location where nothing was mounted as the place was taken.
    QByteArray m_unmounted;
    // Set once the kernel turned out to lack openat2.
    mutable std::atomic<bool> m_byName;
};

} // namespace zaltor::fs
