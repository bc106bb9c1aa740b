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
    // The location left an element out, or met an error, besides the failures of what the host
    // asked of it (which the host hears of itself): a listed name it refused, a time it could not
    // set. The host counts it among what a run did not do, by what the text says: the same text
    // (an element met by two listings) counts once.
    virtual void ElementLeftOut(const QString &what);
};

} // namespace zaltor
