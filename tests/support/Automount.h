#pragma once

#include "tests/support/Mounts.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <thread>
#include <unistd.h>

namespace zaltor::test {

// A disk mounted at a folder on its first visit, as systemd mounts an x-systemd.automount line of
// /etc/fstab: the first open of the bare folder, by any process, waits until a disk of its own
// (see Mounts::disk) is mounted there, and then goes on; a look at its status alone mounts nothing,
// as for an automount point. Watches while it lives; false from watching() where the system can't
// be watched so (the test skips).
class Automount
{
public:
    Automount(const QString &point, Mounts &mounts)
        : m_point(point)
        , m_mounts(mounts)
        , m_events(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC))
        , m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        if (m_events < 0 || m_stop < 0 ||
            ::fanotify_mark(m_events, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD,
                            QFile::encodeName(point).constData()) != 0)
            return;
        m_watching = true;
        m_thread = std::thread([this] { answer(); });
    }
    ~Automount()
    {
        if (m_thread.joinable()) {
            const quint64 one = 1;
            (void)::write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        for (const int fd : {m_events, m_stop})
            if (fd >= 0)
                ::close(fd);
    }
    Automount(const Automount &) = delete;
    Automount &operator=(const Automount &) = delete;

    bool watching() const { return m_watching; }
    // Whether a visit mounted the disk.
    bool mounted() const { return m_mounted; }

private:
    // Lets every open of the folder go on, the first once the disk is mounted.
    void answer()
    {
        for (;;) {
            pollfd ready[2] = {{m_events, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0 || (ready[1].revents & POLLIN))
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t size = ::read(m_events, buffer, sizeof buffer);
            auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
            for (ssize_t left = size; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if ((event->mask & FAN_OPEN_PERM) && !m_mounted)
                    m_mounted = m_mounts.disk(m_point);
                const fanotify_response allow{event->fd, FAN_ALLOW};
                (void)::write(m_events, &allow, sizeof allow);
                if (event->fd >= 0)
                    ::close(event->fd);
            }
        }
    }

    const QString m_point;
    Mounts &m_mounts;
    const int m_events;
    const int m_stop;
    bool m_watching = false;
    std::atomic<bool> m_mounted = false;
    std::thread m_thread;
};

} // namespace zaltor::test
