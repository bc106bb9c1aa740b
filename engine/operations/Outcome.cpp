/*
 * Turns a location call's success flag into an Outcome: done on success, else location gone or
 * left out by the plug-in's or stream's error flags, else failed, raising the error on the task
 * when one is given.
 */
#include "engine/operations/Outcome.h"

#include "contract/cFileStream.h"
#include "contract/cPluginProperties.h"
#include "contract/iPC.h"
#include "engine/operations/cJobTask.h"

namespace zaltor {

namespace {

Outcome failed(cJobTask *task, const QString &context, const QString &reason)
{
    if (task)
        task->RaiseError(context.isEmpty() ? reason : context + QStringLiteral("\r\n") + reason, false);
    return Outcome::Failed;
}

} // namespace

Outcome answered(bool done, iPC &plugin, cJobTask *task, const QString &context)
{
    if (done)
        return Outcome::Done;
    const cPluginProperties &properties = plugin.Properties();
    // Location gone is checked before left out, so it wins when both flags are set.
    if (properties.LastErrorLocationGone)
        return Outcome::LocationGone;
    return properties.LastErrorLeftOut ? Outcome::LeftOut : failed(task, context, properties.LastErrorMessage);
}

Outcome answered(bool done, const cFileStream &stream, cJobTask *task, const QString &context)
{
    if (done)
        return Outcome::Done;
    if (stream.LocationGone)
        return Outcome::LocationGone;
    return stream.LeftOut ? Outcome::LeftOut : failed(task, context, stream.LastErrorMessage);
}

} // namespace zaltor
