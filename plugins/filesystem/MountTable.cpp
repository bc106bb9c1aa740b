#include "plugins/filesystem/MountTable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace zaltor::fs {

namespace {

// The table kept open for the process's life: the kernel marks it once a mount changes.
struct Watched
{
    std::mutex mutex;
    int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    std::shared_ptr<const MountTable> table;
    std::atomic<quint64> reads = 0;

    ~Watched()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Whether the kernel told of a mount or an unmount since the last look.
    bool changed() const
    {
        pollfd told{fd, POLLPRI, 0};
        return ::poll(&told, 1, 0) == 1 && (told.revents & (POLLPRI | POLLERR));
    }
    QByteArray read()
    {
        ++reads;
        QByteArray text;
        if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            return text;
        char block[16384];
        for (;;) {
            const ssize_t size = ::read(fd, block, sizeof block);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                return size < 0 ? QByteArray() : text;
            text.append(block, size);
        }
    }
};

Watched &watched()
{
    static Watched table;
    return table;
}

// Whether path lies inside folder, not at it.
bool inside(const QByteArray &path, const QByteArray &folder)
{
    const qsizetype start = folder.endsWith('/') ? folder.size() : folder.size() + 1;
    return path.size() > start && path.startsWith(folder) && path[start - 1] == '/';
}

} // namespace

std::shared_ptr<const MountTable> MountTable::current()
{
    Watched &kept = watched();
    const std::lock_guard lock(kept.mutex);
    // Asked before the table is read: a change while it is read is told the next time.
    if (!kept.table || (kept.fd >= 0 && kept.changed()))
        kept.table = std::shared_ptr<const MountTable>(new MountTable(kept.read()));
    return kept.table;
}

quint64 MountTable::reads()
{
    return watched().reads.load();
}

QByteArray MountTable::unescaped(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            path.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            path.append(field[i]);
        }
    }
    return path;
}

MountTable::MountTable(const QByteArray &text)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the mount's number,
    // its parent's, the file system's device, the root it shows and where, its options, optional
    // fields up to "-", then the file system's type.
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        bool number = false;
        const quint64 id = fields[0].toULongLong(&number);
        if (!number)
            continue;
        const qsizetype separator = fields.indexOf("-", 6);
        const bool automount = separator > 0 && separator + 1 < fields.size() && fields[separator + 1] == "autofs";
        m_mounts.append({id, fields[2], unescaped(fields[3]), unescaped(fields[4]), automount});
    }
}

const MountTable::Mount *MountTable::find(quint64 mountId) const
{
    const auto mount = std::find_if(m_mounts.begin(), m_mounts.end(),
                                    [mountId](const Mount &each) { return each.id == mountId; });
    return mount == m_mounts.end() ? nullptr : &*mount;
}

QList<QByteArray> MountTable::elsewhere(quint64 mountId) const
{
    QList<QByteArray> paths;
    const Mount *mount = find(mountId);
    if (!mount || mount->root == "/")
        return paths;
    for (const Mount &other : m_mounts) {
        if (other.id == mountId || other.device != mount->device)
            continue;
        // Another mount shows the folder when its own root holds it.
        QByteArray below;
        if (other.root == "/")
            below = mount->root;
        else if (mount->root.startsWith(other.root + '/'))
            below = mount->root.mid(other.root.size());
        else
            continue;
        paths.append((other.point == "/" ? QByteArray() : other.point) + below);
    }
    return paths;
}

bool MountTable::mountedAt(const QByteArray &point) const
{
    return std::any_of(m_mounts.begin(), m_mounts.end(),
                       [&point](const Mount &mount) { return !mount.automount && mount.point == point; });
}

QList<QByteArray> MountTable::pointsBelow(const QByteArray &folder) const
{
    QList<QByteArray> points;
    for (const Mount &mount : m_mounts)
        if (!mount.automount && inside(mount.point, folder) && !points.contains(mount.point))
            points.append(mount.point);
    return points;
}

bool MountTable::otherDiskBelow(const QByteArray &point, quint64 outer, quint64 inner) const
{
    const Mount *bare = find(outer);
    const Mount *disk = find(inner);
    return bare && disk && !disk->automount && disk->device != bare->device && inside(disk->point, point);
}

} // namespace zaltor::fs
