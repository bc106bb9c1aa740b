#pragma once

#include <QString>
#include <QStringList>

namespace zaltor {

class HostCallbacks;
class cBase;
class cInterface;

// The order in which the controller comes up and goes: the program-wide objects, its own objects
// and the engine, which gets the host callbacks; and their release, which leaves the engine to
// whoever else holds it, without a host to call.
class ControllerLifecycle
{
public:
    // Makes everything and fills modMain's references; every step is tried even when one before
    // it failed. Then the component check; when it fails it has said so, on standard error and,
    // with a display, in a box, and the rest is left out: false, and the program ends. Otherwise
    // the button looks, the built-in context commands and the drag-and-drop exchange.
    static bool construct(cBase &base, HostCallbacks &host);
    static void teardown(cBase &base, HostCallbacks &host);

    // The components that are not there: the engine front object and its plug-in glue.
    static QStringList missingComponents(const cInterface *engine);
    // What the check says after a failure, naming the missing components when it knows them.
    static QString failureMessage(const QStringList &missing);
    // A failure that ends the start: on standard error (with the log file that holds it, when
    // there is one) and, with a display, in the platform's box.
    static void reportFailure(const QString &message, const QString &logFile = QString());
};

} // namespace zaltor
