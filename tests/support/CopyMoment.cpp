/*
 * Watches the source through inotify for any read of it and notes, by lstat, what lies at the
 * copy's path when the object is made. begun waits on that watch, and underWay compares a fresh
 * lstat of the copy's path with the one taken at the start.
 */
#include "tests/support/CopyMoment.h"

#include <QFile>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <utility>

namespace zaltor::test {

CopyMoment::CopyMoment(const QString &source, const QString &copy)
    : m_watch(::inotify_init1(IN_CLOEXEC))
    , m_copy(QFile::encodeName(copy))
    , m_before(at(m_copy))
{
    // Where the watch cannot be added, its descriptor is closed and set to -1, so begun answers
    // false at once instead of waiting a minute on a watch that sees nothing.
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, QFile::encodeName(source).constData(), IN_ACCESS) < 0)
        ::close(std::exchange(m_watch, -1));
}

CopyMoment::~CopyMoment()
{
    if (m_watch >= 0)
        ::close(m_watch);
}

bool CopyMoment::begun() const
{
    pollfd ready{m_watch, POLLIN, 0};
    // The event is never read from the descriptor, so once one read has come every later call
    // returns true at once.
    return m_watch >= 0 && ::poll(&ready, 1, 60000) == 1;
}

bool CopyMoment::underWay() const
{
    const Element now = at(m_copy);
    // A file put at the path by a rename brings another inode; one written in place changes its
    // size or its nanosecond modification time.
    return now.exists == m_before.exists &&
           (!now.exists || (now.status.st_ino == m_before.status.st_ino && now.status.st_size == m_before.status.st_size &&
                            now.status.st_mtim.tv_sec == m_before.status.st_mtim.tv_sec &&
                            now.status.st_mtim.tv_nsec == m_before.status.st_mtim.tv_nsec));
}

CopyMoment::Element CopyMoment::at(const QByteArray &path)
{
    Element element;
    // lstat describes a link at the path itself, not what it leads to; where nothing is there,
    // exists stays false and status stays zeroed.
    element.exists = ::lstat(path.constData(), &element.status) == 0;
    return element;
}

} // namespace zaltor::test
