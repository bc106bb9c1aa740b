#include "plugins/filesystem/LocationFolder.h"

#include "engine/storage/FileSystemEx.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zaltor::fs {

namespace {

// openat2 with the resolve flags; 0 or the error number.
int openResolved(int at, const char *path, int flags, quint64 resolve, Descriptor &opened)
{
    struct open_how how = {};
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

// Whether the kernel can't resolve this way: too old, or a sandbox refuses the call.
bool unresolvable(int error)
{
    return error == ENOSYS || error == EPERM;
}

} // namespace

LocationFolder::LocationFolder(Resolution resolution)
    : m_byName(resolution == Resolution::ByName)
{}

void LocationFolder::setLocation(const QString &location)
{
    m_location = FileSystemEx::systemPath(location);
    m_plain = false;
}

void LocationFolder::connected()
{
    char resolved[PATH_MAX];
    m_plain = ::realpath(m_location.constData(), resolved) && m_location == resolved;
}

QByteArrayView LocationFolder::below(const QByteArray &path) const
{
    QByteArrayView rest = QByteArrayView(path).sliced(std::min(m_location.size(), path.size()));
    while (rest.startsWith('/'))
        rest = rest.sliced(1);
    return rest;
}

int LocationFolder::openFolder(const QByteArray &path, int flags, Descriptor &folder) const
{
    const QByteArrayView rest = below(path);
    if (rest.isEmpty()) {
        folder.reset(::open(m_location.constData(), flags | O_DIRECTORY | O_CLOEXEC));
        return folder ? 0 : errno;
    }
    return openBelow(path, rest, flags | O_DIRECTORY, folder);
}

int LocationFolder::openParent(const QByteArray &path, Descriptor &parent, QByteArray &name) const
{
    const qsizetype cut = path.lastIndexOf('/');
    name = path.mid(cut + 1);
    const QByteArray folder = cut <= 0 ? QByteArray("/") : path.left(cut);
    if (path.size() <= m_location.size()) {
        parent.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        return parent ? 0 : errno;
    }
    return openFolder(folder, O_PATH, parent);
}

int LocationFolder::openFile(const QByteArray &path, int flags, Descriptor &file) const
{
    // Most files are no links: one step, which fails on a link anywhere, also in the file's place.
    if (m_plain && !m_byName.load(std::memory_order_relaxed)) {
        const int error = openResolved(AT_FDCWD, path.constData(), flags, RESOLVE_NO_SYMLINKS, file);
        if (error != ELOOP && !unresolvable(error))
            return error;
    }
    Descriptor parent;
    QByteArray name;
    if (const int error = openParent(path, parent, name))
        return error;
    file.reset(::openat(parent.get(), name.constData(), flags | O_CLOEXEC));
    return file ? 0 : errno;
}

int LocationFolder::openBelow(const QByteArray &path, QByteArrayView rest, int flags, Descriptor &opened) const
{
    if (!m_byName.load(std::memory_order_relaxed)) {
        // Where the location's path holds no link, no link at all may stand on the whole path.
        // A link there may be the location's own since it was connected: the next step decides.
        if (m_plain) {
            const int error = openResolved(AT_FDCWD, path.constData(), flags, RESOLVE_NO_SYMLINKS, opened);
            if (error != ELOOP && !unresolvable(error))
                return error;
        }
    }
    Descriptor location(::open(m_location.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!location)
        return errno;
    const QByteArray relative = rest.toByteArray();
    if (!m_byName.load(std::memory_order_relaxed)) {
        const int error = openResolved(location.get(), relative.constData(), flags,
                                       RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, opened);
        if (!unresolvable(error))
            return error;
        if (error == ENOSYS)
            m_byName.store(true, std::memory_order_relaxed);
    }
    return openByName(location.get(), relative, flags, opened);
}

int LocationFolder::openByName(int location, QByteArrayView rest, int flags, Descriptor &opened)
{
    Descriptor current;
    int folder = location;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('/');
        const QByteArray name = (end < 0 ? rest : rest.first(end)).toByteArray();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        while (rest.startsWith('/'))
            rest = rest.sliced(1);
        if (name.isEmpty())
            continue;
        const bool last = rest.isEmpty();
        Descriptor next(::openat(folder, name.constData(),
                                 (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            const int error = errno;
            struct stat status;
            // O_NOFOLLOW with O_DIRECTORY calls a link no folder.
            if ((error == ENOTDIR || error == ELOOP) &&
                ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                return ELOOP;
            return error;
        }
        current = std::move(next);
        folder = current.get();
    }
    if (!current)
        return ENOENT;
    opened = std::move(current);
    return 0;
}

QByteArray LocationFolder::firstLink(const QByteArray &path) const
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

ListingText LocationFolder::leftOut(const QByteArray &path) const
{
    const QByteArray link = firstLink(path);
    ListingText text{QStringLiteral(QT_TR_NOOP("Left out, %1 on its way is a symbolic link, which is not "
                                               "followed: %2")),
                     {QFile::decodeName(link.isEmpty() ? path.left(path.lastIndexOf('/')) : link),
                      QFile::decodeName(path)}};
    text.leftOut = true;
    return text;
}

} // namespace zaltor::fs
