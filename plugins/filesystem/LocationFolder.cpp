/*
 * Opens files and folders below one location folder on Linux without following symbolic links, and
 * turns the failures into the messages the listing shows. setLocation and then connected must be
 * called before the device checks mean anything: connected records the location's device, whether
 * its own path holds no link (m_plain), the device of each folder on its way, and the mounts the
 * system table names but that are not mounted. Opening first tries one openat2 over the whole
 * path, then openat2 beneath a descriptor of the location, then a step-by-step openat with
 * O_NOFOLLOW. That last way is used for good once the kernel lacks openat2. The error numbers
 * these return feed fail(): ENODEV reports the location gone, EXDEV a device change, and ELOOP the
 * link found on the way.
 */
#include "plugins/filesystem/LocationFolder.h"

#include "contract/Error.h"
#include "engine/storage/FileSystemEx.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zaltor::fs {

namespace {

// A piece of a path as the system takes it: its bytes and a NUL, on the stack.
class CPath
{
public:
    // Copies the piece with its NUL only when size plus NUL fits PATH_MAX; otherwise the buffer
    // stays unfilled and get() must not be used.
    explicit CPath(QByteArrayView piece)
        : m_fits(piece.size() < PATH_MAX)
    {
        if (!m_fits)
            return;
        std::memcpy(m_text, piece.data(), size_t(piece.size()));
        m_text[piece.size()] = 0;
    }
    // False, with ENAMETOOLONG, where the piece is longer than a path may be.
    bool fits() const { return m_fits; }
    const char *get() const { return m_text; }

private:
    bool m_fits;
    char m_text[PATH_MAX];
};

// openat2 with the resolve flags; 0 or the error number.
int openResolved(int at, const char *path, int flags, quint64 resolve, Descriptor &opened)
{
    struct open_how how = {};
    // O_CLOEXEC is added here so that no descriptor opened this way is passed to a child process.
    how.flags = quint64(flags | O_CLOEXEC);
    how.resolve = resolve;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, at, path, &how, sizeof how);
        if (fd >= 0) {
            opened.reset(int(fd));
            return 0;
        }
        // A rename elsewhere on the file system while the path was resolved beneath a folder
        // makes the kernel ask for another try.
        if (errno != EINTR && errno != EAGAIN)
            return errno;
    }
}

// What a way of opening answers where it can't decide, and another must.
constexpr int Undecided = -1;

// Whether the kernel can't resolve this way: too old, or a sandbox refuses the call.
bool unresolvable(int error)
{
    return error == ENOSYS || error == EPERM;
}

} // namespace

// With ByName the openat2 ways are never tried; openBelow also sets this itself once the kernel
// answers ENOSYS.
LocationFolder::LocationFolder(Resolution resolution)
    : m_byName(resolution == Resolution::ByName)
{}

// Clears everything learned at connection, so where() answers InPlace and takesAnew answers true
// until connected is called again.
void LocationFolder::setLocation(const QString &location)
{
    m_location = FileSystemEx::systemPath(location);
    m_plain = false;
    m_deviceKnown = false;
    m_disks = {};
    m_unmounted.clear();
}

void LocationFolder::connected(quint64 device, bool listing, FileSystemTable disks)
{
    char resolved[PATH_MAX];
    // m_plain holds only where realpath gives back the very same bytes: no link, no "." or ".."
    // and no doubled slash in the location.
    m_plain = ::realpath(m_location.constData(), resolved) && m_location == resolved;
    m_device = device;
    m_deviceKnown = true;
    m_takenAtListing = listing;
    m_way = way();
    m_disks = std::move(disks);
    m_unmounted = m_disks.unmounted();
}

// The device of "/", of each folder up to the location, then of the location itself; for "/a/b"
// that is the devices of "/", "/a" and "/a/b". Any stat failure gives an empty way.
std::vector<quint64> LocationFolder::way() const
{
    std::vector<quint64> devices;
    struct stat status;
    // end starts at 0 for "/", then moves to each next slash after the first character, so a
    // trailing prefix never repeats the whole path.
    for (qsizetype end = 0; end >= 0 && end < m_location.size(); end = m_location.indexOf('/', end + 1)) {
        if (::stat(end == 0 ? "/" : m_location.left(end).constData(), &status) != 0)
            return {};
        devices.push_back(quint64(status.st_dev));
    }
    // The location "/" was already stat'ed as the root in the loop.
    if (m_location.size() > 1) {
        if (::stat(m_location.constData(), &status) != 0)
            return {};
        devices.push_back(quint64(status.st_dev));
    }
    return devices;
}

// False only when the location's device now is that of a folder above the mount point it lay
// below, and that folder still has its old device. With way [1,1,2,2] and now [1,1,1,1], point is
// 2 and index 0 matches, so false; a way of another length, or a device not found above, gives
// true.
bool LocationFolder::takesAnew(quint64 device) const
{
    if (!m_deviceKnown || device == m_device || m_way.empty())
        return true;
    // The mount point the location lay below: the first folder of the way on the location's disk.
    size_t point = m_way.size() - 1;
    // Walks back over the trailing folders that share the location's device; point ends on the
    // first of them.
    while (point > 0 && m_way[point - 1] == m_way.back())
        --point;
    const std::vector<quint64> now = way();
    if (now.size() != m_way.size())
        return true;
    for (size_t above = 0; above < point; ++above)
        if (now.back() == m_way[above] && now[above] == m_way[above])
            return false;
    return true;
}

// Unmounted takes precedence over a missing folder because a mount named in the table but absent
// explains the missing disk better.
LocationFolder::Where LocationFolder::where() const
{
    if (!m_deviceKnown)
        return Where::InPlace;
    if (!m_unmounted.isEmpty())
        return Where::Unmounted;
    struct stat status;
    if (::stat(m_location.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Where::Missing;
    return quint64(status.st_dev) == m_device ? Where::InPlace : Where::OtherDevice;
}

QByteArrayView LocationFolder::below(QByteArrayView path) const
{
    // Assumes path begins with the location and cuts by its size alone; a path shorter than the
    // location gives an empty rest.
    QByteArrayView rest = path.sliced(std::min(m_location.size(), path.size()));
    while (rest.startsWith('/'))
        rest = rest.sliced(1);
    return rest;
}

int LocationFolder::openFolder(QByteArrayView path, int flags, Descriptor &folder) const
{
    const QByteArrayView rest = below(path);
    // An empty rest is the location itself, opened by its full path with the given flags rather
    // than through openBelow.
    if (rest.isEmpty()) {
        folder.reset(::open(m_location.constData(), flags | O_DIRECTORY | O_CLOEXEC));
        return folder ? 0 : errno;
    }
    return openBelow(path, rest, flags | O_DIRECTORY, folder);
}

int LocationFolder::openParent(QByteArrayView path, Descriptor &parent, QByteArrayView &name) const
{
    // For "/a/b" the name is "b" and the folder "/a"; for "/b" the folder is "/".
    const qsizetype cut = path.lastIndexOf('/');
    name = path.sliced(cut + 1);
    const QByteArrayView folder = cut <= 0 ? QByteArrayView("/") : path.first(cut);
    // A path no longer than the location has its parent at or above the location, so the parent is
    // opened by plain path, with no check for links.
    if (path.size() <= m_location.size()) {
        const CPath system(folder);
        if (!system.fits())
            return ENAMETOOLONG;
        parent.reset(::open(system.get(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        return parent ? 0 : errno;
    }
    return openFolder(folder, O_PATH, parent);
}

// A parent on another device than expected gives EXDEV, reported by fail() as the item lying
// elsewhere.
int LocationFolder::enterParent(QByteArrayView path, quint64 device, Descriptor &parent, QByteArrayView &name) const
{
    if (!m_unmounted.isEmpty())
        return ENODEV;
    int error = openParent(path, parent, name);
    if (!error) {
        struct stat status;
        if (::fstat(parent.get(), &status) != 0)
            error = errno;
        else if (quint64(status.st_dev) == device)
            return 0;
        else
            error = EXDEV;
        parent.reset();
    }
    // Any failure, while the location itself is not in place, becomes ENODEV so that fail()
    // reports the location gone instead of the item.
    return where() == Where::InPlace ? error : ENODEV;
}

int LocationFolder::openFile(QByteArrayView path, int flags, Descriptor &file) const
{
    return openBelow(path, below(path), flags, file);
}

// The parent is opened without links, but openat here follows a link that is the last name itself.
int LocationFolder::openLinked(QByteArrayView path, int flags, Descriptor &file) const
{
    Descriptor parent;
    QByteArrayView name;
    if (const int error = openParent(path, parent, name))
        return error;
    const CPath system(name);
    file.reset(::openat(parent.get(), system.get(), flags | O_CLOEXEC));
    return file ? 0 : errno;
}

int LocationFolder::openDirectly(QByteArrayView path, int flags, Descriptor &opened) const
{
    // Where the location's path holds no link, no link at all may stand on the whole path. A link
    // there may be the location's own since it was connected: the slower way decides.
    if (!m_plain || m_byName.load(std::memory_order_relaxed))
        return Undecided;
    const CPath system(path);
    if (!system.fits())
        return ENAMETOOLONG;
    // RESOLVE_NO_SYMLINKS refuses a link anywhere on the whole path, the location's own part
    // included.
    const int error = openResolved(AT_FDCWD, system.get(), flags, RESOLVE_NO_SYMLINKS, opened);
    // ELOOP here may come from a link above the location, so the beneath-the-location way must
    // decide.
    return error == ELOOP || unresolvable(error) ? Undecided : error;
}

int LocationFolder::openBelow(QByteArrayView path, QByteArrayView rest, int flags, Descriptor &opened) const
{
    if (const int error = openDirectly(path, flags, opened); error != Undecided)
        return error;
    // Opening the location by path here follows a link in it, so a location that is itself a link
    // still works.
    Descriptor location(::open(m_location.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!location)
        return errno;
    if (!m_byName.load(std::memory_order_relaxed)) {
        const CPath relative(rest);
        if (!relative.fits())
            return ENAMETOOLONG;
        const int error = openResolved(location.get(), relative.get(), flags, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS,
                                       opened);
        if (!unresolvable(error))
            return error;
        // EPERM from a sandbox falls through to the step-by-step way for this call only; ENOSYS
        // stops openat2 for good.
        if (error == ENOSYS)
            m_byName.store(true, std::memory_order_relaxed);
    }
    return openByName(location.get(), rest, flags, opened);
}

// Each folder on the way opens O_PATH and O_NOFOLLOW from the one before it, so a link met at any
// step fails instead of being followed.
int LocationFolder::openByName(int location, QByteArrayView rest, int flags, Descriptor &opened)
{
    Descriptor current;
    int folder = location;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('/');
        const CPath name(end < 0 ? rest : rest.first(end));
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        while (rest.startsWith('/'))
            rest = rest.sliced(1);
        if (!name.fits())
            return ENAMETOOLONG;
        const bool last = rest.isEmpty();
        // Only the last name gets the caller's flags; the folders on the way are opened for lookup
        // only.
        Descriptor next(::openat(folder, name.get(), (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            const int error = errno;
            struct stat status;
            // O_NOFOLLOW with O_DIRECTORY calls a link no folder.
            if ((error == ENOTDIR || error == ELOOP) &&
                ::fstatat(folder, name.get(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                return ELOOP;
            return error;
        }
        // Moving the new descriptor into current closes the previous one, and keeps the one folder
        // points at open for the next openat.
        current = std::move(next);
        folder = current.get();
    }
    // A rest of only slashes, or an empty rest, opens nothing and gives ENOENT.
    if (!current)
        return ENOENT;
    opened = std::move(current);
    return 0;
}

// lstat's each folder below the location in turn and gives back the first one that is a link;
// empty where none is, or where lstat fails first.
QByteArray LocationFolder::firstLink(QByteArrayView path) const
{
    QByteArray walked = m_location;
    QByteArrayView rest = below(path);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('/');
        const QByteArrayView name = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (name.isEmpty())
            continue;
        if (!walked.endsWith('/'))
            walked += '/';
        walked += name;
        struct stat status;
        if (::lstat(walked.constData(), &status) != 0)
            return QByteArray();
        if (S_ISLNK(status.st_mode))
            return walked;
    }
    return QByteArray();
}

ListingText LocationFolder::unmounted(QByteArrayView path, const QByteArray &point, const FileSystemTable &disks)
{
    // The first text serves where the mount point is the location itself; %1 is the path, %2 the
    // mount point and %3 the system table's path.
    const QString said =
        disks.isLocation(point)
            ? QStringLiteral(QT_TR_NOOP("The location folder %1 is a mount point that %3 names, but nothing is "
                                        "mounted there; is its disk plugged in and mounted? Where the disk was "
                                        "removed for good, its line in %3 refuses the folder until the line goes"))
            : QStringLiteral(QT_TR_NOOP("The location folder %1 lies below %2, which %3 names but where nothing is "
                                        "mounted; is its disk plugged in and mounted? Where the disk was removed for "
                                        "good, its line in %3 refuses the folder until the line goes"));
    ListingText text{said,
                     {QFile::decodeName(path.toByteArray()), QFile::decodeName(point),
                      QFile::decodeName(FileSystemTable::path())}};
    text.gone = true;
    return text;
}

ListingText LocationFolder::gone() const
{
    struct stat status;
    struct stat holder;
    const bool missing = ::stat(m_location.constData(), &status) != 0 || !S_ISDIR(status.st_mode);
    if (!missing && !m_unmounted.isEmpty())
        return unmounted(m_location, m_unmounted, m_disks);
    // A folder on another device than the folder that holds it is where a disk is mounted.
    const bool mountedOver = !missing && ::stat((m_location + "/..").constData(), &holder) == 0 &&
                             holder.st_dev != status.st_dev;
    QString said = QStringLiteral(QT_TR_NOOP("The location folder %1 is missing"));
    // m_takenAtListing picks the wording: the device was taken when the location was listed, or
    // else when it was connected.
    if (!missing && m_takenAtListing)
        said = mountedOver ? QStringLiteral(QT_TR_NOOP("The location folder %1 lies on another device than when "
                                                       "it was listed: a disk was mounted over it since"))
                           : QStringLiteral(QT_TR_NOOP("The location folder %1 lies on another device than when "
                                                       "it was listed; was its disk unmounted or moved?"));
    else if (!missing)
        said = mountedOver ? QStringLiteral(QT_TR_NOOP("The location folder %1 lies on another device than when "
                                                       "it was connected: a disk was mounted over it since"))
                           : QStringLiteral(QT_TR_NOOP("The location folder %1 lies on another device than when "
                                                       "it was connected; was its disk unmounted or moved?"));
    ListingText text{said, {QFile::decodeName(m_location)}};
    text.gone = true;
    return text;
}

ListingText LocationFolder::elsewhere(QByteArrayView folder, QByteArrayView path)
{
    ListingText text{QStringLiteral(QT_TR_NOOP("Left out, %1 lies on another device than when it was listed; "
                                               "was a disk mounted or unmounted there?: %2")),
                     {QFile::decodeName(folder.toByteArray()), QFile::decodeName(path.toByteArray())}};
    text.leftOut = true;
    return text;
}

void LocationFolder::fail(int error, QByteArrayView path) const
{
    if (error == ENODEV)
        throw ListingFailure(gone());
    // The folder named is the path up to its last slash, at least one byte long, so "/x" names
    // "/".
    if (error == EXDEV)
        throw ListingFailure(elsewhere(path.first(std::max<qsizetype>(path.lastIndexOf('/'), 1)), path));
    if (error != ELOOP)
        Error::fail(FileSystemEx::errorText(error));
    // A link is only looked for on ELOOP; a link equal to the whole path means the item itself is
    // the link.
    const QByteArray link = firstLink(path);
    if (link == path) {
        ListingText text{QStringLiteral(QT_TR_NOOP("Left out, a symbolic link stands in its place, which is not "
                                                   "followed: %1")),
                         {QFile::decodeName(link)}};
        text.leftOut = true;
        throw ListingFailure(std::move(text));
    }
    // Where firstLink finds none, such as when lstat failed on the way, the message names the
    // path's parent instead.
    ListingText text{QStringLiteral(QT_TR_NOOP("Left out, %1 on its way is a symbolic link, which is not "
                                               "followed: %2")),
                     {QFile::decodeName(link.isEmpty() ? path.first(std::max<qsizetype>(path.lastIndexOf('/'), 0)).toByteArray()
                                                       : link),
                      QFile::decodeName(path.toByteArray())}};
    text.leftOut = true;
    throw ListingFailure(std::move(text));
}

} // namespace zaltor::fs
