#include "plugins/filesystem/FileSystemTable.h"

#include "engine/storage/Descriptor.h"
#include "plugins/filesystem/MountTable.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zaltor::fs {

namespace {

// Far more than any table holds: a larger file is no table.
constexpr qsizetype LargestTable = 1 << 20;

// The table's text; empty where it can't be read, or is no regular file (a pipe would never end).
QByteArray tableText(const QByteArray &path)
{
    Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    QByteArray text;
    char block[16384];
    for (;;) {
        const ssize_t size = ::read(file.get(), block, sizeof block);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 || text.size() + size > LargestTable)
            return {};
        if (size == 0)
            return text;
        text.append(block, size);
    }
}

// The mount point a line of the table names ("source point type options dump pass", the last three
// may be missing), as written; empty for a comment, a blank line or a malformed one.
QByteArray mountPoint(const QByteArray &line)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3 || fields.size() > 6 || fields[0].startsWith('#'))
        return {};
    for (qsizetype number = 4; number < fields.size(); ++number) {
        bool read = false;
        if (fields[number].toUInt(&read); !read)
            return {};
    }
    return MountTable::unescaped(fields[1]);
}

// An absolute path as the kernel resolves it, links followed; a part that is not there (yet) is
// taken as named below the folder that holds it. Empty where it can't be resolved.
QByteArray resolved(const QByteArray &path)
{
    char real[PATH_MAX];
    if (::realpath(path.constData(), real))
        return real;
    const int error = errno;
    const qsizetype cut = path.lastIndexOf('/');
    if ((error != ENOENT && error != ENOTDIR) || cut < 0)
        return {};
    const QByteArray name = path.mid(cut + 1);
    const QByteArray holder = resolved(cut == 0 ? QByteArray("/") : path.left(cut));
    if (holder.isEmpty() || name == "." || name == "..")
        return {};
    return name.isEmpty() ? holder : holder == "/" ? '/' + name : holder + '/' + name;
}

// Whether path is folder or lies below it.
bool atOrBelow(const QByteArray &path, const QByteArray &folder)
{
    return path.startsWith(folder) &&
           (path.size() == folder.size() || folder == "/" || path[folder.size()] == '/');
}

// The number of the mount that the nearest element at or above path lies on, without a visit that
// would mount a disk; none where nothing on the way can be looked at.
std::optional<quint64> mountOf(QByteArray path)
{
    for (;;) {
        struct statx status;
        if (::statx(AT_FDCWD, path.constData(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) == 0)
            return status.stx_mask & STATX_MNT_ID ? std::optional<quint64>(status.stx_mnt_id) : std::nullopt;
        const qsizetype cut = path.lastIndexOf('/');
        if ((errno != ENOENT && errno != ENOTDIR) || cut < 0 || path == "/")
            return std::nullopt;
        path.truncate(std::max<qsizetype>(cut, 1));
    }
}

// Opens the folder at path and closes it again: the visit that has a disk mounted on access.
void visit(const QByteArray &path)
{
    const Descriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
}

} // namespace

QByteArray FileSystemTable::path()
{
    // As mount reads it: another table only for a program that runs with its user's own rights.
    const char *named = ::secure_getenv("LIBMOUNT_FSTAB");
    return named && *named ? QByteArray(named) : QByteArray("/etc/fstab");
}

FileSystemTable FileSystemTable::of(const QByteArray &location)
{
    FileSystemTable table;
    const QByteArray text = tableText(path());
    if (text.isEmpty())
        return table;
    const QByteArray real = resolved(location);
    if (real.isEmpty())
        return table;
    table.m_location = real;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray named = mountPoint(line);
        if (!named.startsWith('/'))
            continue;
        const QByteArray point = resolved(named);
        if (point.isEmpty() || point == "/")
            continue;
        if (atOrBelow(real, point)) {
            table.m_over.push_back(point);
        } else if (atOrBelow(point, real)) {
            const QByteArray below = point.mid(real == "/" ? 1 : real.size() + 1);
            table.m_inside.emplace_back(location.endsWith('/') ? location + below : location + '/' + below, point);
        }
    }
    std::sort(table.m_over.begin(), table.m_over.end(),
              [](const QByteArray &a, const QByteArray &b) { return a.size() < b.size(); });
    if (!table.m_over.empty())
        visit(location);
    return table;
}

QByteArray FileSystemTable::unmounted() const
{
    if (m_over.empty())
        return {};
    // Looked at before the table is read, which then lists the mount it finds.
    const std::optional<quint64> lying = mountOf(m_location);
    const std::shared_ptr<const MountTable> mounts = MountTable::current();
    if (!mounts->readable())
        return {};
    // A disk mounted between such a point and the location holds the location, not the bare folder.
    for (const QByteArray &point : m_over) {
        if (mounts->mountedAt(point))
            continue;
        const std::optional<quint64> bare = mountOf(point);
        if (!lying || !bare || !mounts->otherDiskBelow(point, *bare, *lying))
            return point;
    }
    return {};
}

bool FileSystemTable::unmountedInside(QByteArrayView path) const
{
    for (const auto &[named, point] : m_inside) {
        if (QByteArrayView(named) != path)
            continue;
        visit(named);
        const std::shared_ptr<const MountTable> mounts = MountTable::current();
        return mounts->readable() && !mounts->mountedAt(point);
    }
    return false;
}

} // namespace zaltor::fs
