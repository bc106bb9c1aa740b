/*
 * Compares a file's recorded state with what its location reports now, through the engine's
 * sameness test, and turns a mismatch into a logged, counted left-out; where the location gives no
 * answer, its last error flags pick the outcome.
 */
#include "engine/operations/ListingCheck.h"

#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"

namespace zaltor {

Outcome ListingCheck::look(cInterface &engine, iPC &plugin, const cpFile &listed, QString &failure)
{
    const cpFilePtr now = plugin.GetFileNow(listed.Path);
    return now ? compare(engine, plugin, listed, *now) : unanswered(plugin, failure);
}

Outcome ListingCheck::compare(cInterface &engine, iPC &plugin, const cpFile &listed, const cpFile &now)
{
    // The plug-in's TimesReframed property goes to the engine's comparison along with both
    // records.
    if (engine.SameAsListed(listed, now, plugin.Properties().TimesReframed))
        return Outcome::Done;
    engine.LogMessage(engine.Localize(QStringLiteral("Left out, the file changed after it was listed and was "
                                                     "left as it is: %1"),
                                      {ShownPath::of(listed.Path)}),
                      LogErrors);
    // Adding the path to the engine's LeftOut set is what counts it left out.
    engine.LeftOut.insert(listed.Path);
    return Outcome::LeftOut;
}

Outcome ListingCheck::unanswered(iPC &plugin, QString &failure)
{
    // The location has logged and counted what it would not reach.
    if (plugin.Properties().LastErrorLeftOut)
        return Outcome::LeftOut;
    if (plugin.Properties().LastErrorLocationGone)
        return Outcome::LocationGone;
    failure = plugin.Properties().LastErrorMessage;
    return Outcome::Failed;
}

} // namespace zaltor
