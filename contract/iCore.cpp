/*
 * Default core services: texts filled unchanged, no placeholder expansion, and left-out elements
 * not counted.
 */
#include "contract/iCore.h"

#include "contract/TextFill.h"

namespace zaltor {

iCore::~iCore() = default;

QString iCore::Localize(const QString &text, const QVariantList &values)
{
    return fillText(text, values);
}

QString iCore::PreProcessInitialLocation(const QString &, DateTime)
{
    return QString();
}

void iCore::ElementLeftOut(const QString &) {}

} // namespace zaltor
