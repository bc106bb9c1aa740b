#include "contract/iCore.h"

namespace zaltor {

iCore::~iCore() = default;

QString iCore::Localize(const QString &, const QVariantList &)
{
    return QString();
}

QString iCore::PreProcessInitialLocation(const QString &, DateTime)
{
    return QString();
}

} // namespace zaltor
