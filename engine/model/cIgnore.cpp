#include "engine/model/cIgnore.h"

#include "engine/model/cInterface.h"
#include "engine/operations/cProject.h"

namespace zaltor {

void cIgnore::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_interface && m_interface->Project)
        m_interface->Project->IgnoreEnabled = enabled;
}

bool cIgnore::IsIgnored(const QString &, const QString &) const
{
    return false;
}

bool cIgnore::IsIgnoredAbsolutePath(const QString &) const
{
    return false;
}

} // namespace zaltor
