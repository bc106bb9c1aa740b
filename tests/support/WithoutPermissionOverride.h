#pragma once

#include <QtGlobal>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zaltor::test {

// Takes away the calling thread's power to pass over permission bits (tests may run as root) until
// it ends, so an unreadable folder is unreadable to what that thread reads.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        constexpr quint32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        if (!(reduced[0].effective & overrides)) {
            m_usable = true;
            return;
        }
        reduced[0].effective &= ~overrides;
        m_restore = m_usable = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_restore)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool usable() const { return m_usable; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_usable = false;
    bool m_restore = false;
};

} // namespace zaltor::test
