/*
 * Keeps the run's message settings in file-level state. beginRun records whether the run is hidden
 * and installs handleMessage before the application is made. Until applicationMade, a fatal Qt
 * message becomes a one-line report and an exit. Any message not dropped is passed on to the
 * handler installed before.
 */
#include "app/controller/RunReport.h"

#include "app/controller/ProgramStart.h"

#include <QTextStream>

#include <cstdlib>

namespace zaltor {

namespace {

bool quiet = false;
bool makingApplication = false;
QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && makingApplication) {
        // Qt would abort; nothing has been written yet, so the run can end here.
        RunReport::print(quiet ? QStringLiteral("The display %1 could not be reached; a hidden run without "
                                                "DISPLAY set needs none.")
                                     .arg(qEnvironmentVariable("DISPLAY"))
                               : RunReport::noDisplayText());
        // std::_Exit ends the process at once, without destructors or atexit handlers, so Qt's
        // abort never runs.
        std::_Exit(ProgramStart::ExitStartFailed);
    }
    if (quiet && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void RunReport::beginRun(bool hidden)
{
    quiet = hidden;
    makingApplication = true;
    previousHandler = qInstallMessageHandler(handleMessage);
}

void RunReport::applicationMade()
{
    makingApplication = false;
}

bool RunReport::displayAvailable()
{
    // Only the platform name before ":" counts, as "xcb" in "xcb:option"; an unset variable means
    // the default platform, which is taken to need a display, while a platform such as "offscreen"
    // needs none.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    const bool needsDisplay = platform.isEmpty() || platform == QLatin1String("xcb") ||
                              platform.startsWith(QLatin1String("wayland"));
    return !needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString RunReport::noDisplayText()
{
    return QStringLiteral(
        "There is no display to show the window on. Start Zaltor in a desktop session, or run "
        "a job unattended with -hidden.");
}

void RunReport::print(const QString &reason, const QString &logFile)
{
    // simplified() folds line breaks and runs of spaces into single spaces, so a reason of several
    // lines still prints as one.
    QString line = reason.simplified();
    if (!logFile.isEmpty())
        line += QStringLiteral(" (log file: ") + logFile + u')';
    QTextStream(stderr) << QStringLiteral("Zaltor: ") << line << '\n';
}

} // namespace zaltor
