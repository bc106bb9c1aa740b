#pragma once

#include "contract/DateTime.h"

#include <QString>
#include <QVariantList>

namespace zaltor {

// The engine's services to plug-ins; the engine front object implements it.
class iCore
{
public:
    virtual ~iCore();

    // The current language's text for Text, "%1".."%n" filled from Values, "%b" a line break.
    virtual QString Localize(const QString &text, const QVariantList &values = {});
    // Value with its placeholders expanded.
    virtual QString PreProcessInitialLocation(const QString &value, DateTime dateValue = DateTime());
};

} // namespace zaltor
