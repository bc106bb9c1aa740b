#include "engine/operations/ListingCheck.h"

#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"

namespace zaltor {

Outcome ListingCheck::look(cInterface &engine, iPC &plugin, const cpFile &listed, QString &failure)
{
    const cpFilePtr now = plugin.GetFileNow(listed.Path);
    if (!now) {
        // The location has logged and counted what it would not reach.
        if (plugin.Properties().LastErrorLeftOut)
            return Outcome::LeftOut;
        if (plugin.Properties().LastErrorLocationGone)
            return Outcome::LocationGone;
        failure = plugin.Properties().LastErrorMessage;
        return Outcome::Failed;
    }
    if (engine.SameAsListed(listed, *now, plugin.Properties().TimesReframed))
        return Outcome::Done;
    engine.LogMessage(engine.Localize(QStringLiteral("Left out, the file changed after it was listed and was "
                                                     "left as it is: %1"),
                                      {ShownPath::of(listed.Path)}),
                      LogErrors);
    engine.LeftOut.insert(listed.Path);
    return Outcome::LeftOut;
}

} // namespace zaltor
