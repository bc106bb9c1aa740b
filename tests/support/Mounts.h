#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mount.h>

namespace zaltor::test {

// Mounts a test makes (it runs as root), each taken away when the object goes, the last one first,
// also where a check failed on the way. A mount the kernel refuses answers false: the test skips.
class Mounts
{
public:
    Mounts() = default;
    Mounts(const Mounts &) = delete;
    Mounts &operator=(const Mounts &) = delete;
    ~Mounts()
    {
        for (const QString &point : std::as_const(m_points))
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
    }

    // Shows the folder from at the folder to as well (made where it is missing).
    bool bind(const QString &from, const QString &to)
    {
        return QDir().mkpath(to) && made(to, ::mount(QFile::encodeName(from).constData(),
                                                     QFile::encodeName(to).constData(), nullptr, MS_BIND, nullptr));
    }
    // A file system of its own at the folder (made where it is missing), as a disk plugged in.
    bool disk(const QString &at)
    {
        return QDir().mkpath(at) &&
               made(at, ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=16m"));
    }
    // Takes the mount at the folder away as a disk pulled out: paths no longer reach it, while
    // what is open on it stays open.
    bool unplug(const QString &at)
    {
        m_points.removeOne(at);
        return ::umount2(QFile::encodeName(at).constData(), MNT_DETACH) == 0;
    }
    // A mount that something else makes at the folder (a job's command), taken away with these.
    void owns(const QString &point) { m_points.prepend(point); }

private:
    bool made(const QString &point, int result)
    {
        if (result != 0)
            return false;
        m_points.prepend(point);
        return true;
    }

    QStringList m_points;
};

} // namespace zaltor::test
