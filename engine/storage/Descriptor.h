#pragma once

#include <unistd.h>
#include <utility>

namespace zaltor {

// A file descriptor that is closed when its owner goes; -1 when it holds none.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Hands what it holds over to the caller, who closes it.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now, reporting the result (a failed close may mean lost data).
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }
    // Closes what it holds and takes fd instead.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace zaltor
