/*
 * Forwards location expansion to the core, passing a default-built DateTime.
 */
#include "contract/cPluginInterface.h"

#include "contract/iCore.h"

namespace zaltor {

QString cPluginInterface::PreProcessInitialLocation(const QString &value) const
{
    return Core->PreProcessInitialLocation(value, DateTime());
}

} // namespace zaltor
