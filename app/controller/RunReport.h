#pragma once

#include <QString>

namespace zaltor {

// What a run tells whoever started it besides its exit status. A status other than 0 comes with one
// line on standard error, the reason and the log file that holds the rest, so that a scheduler's
// mail says what went wrong. A hidden run prints nothing else: Qt's own notes (a platform that
// can't size windows, a runtime folder it made up) are no news to a scheduler.
class RunReport
{
public:
    // Takes Qt's messages from now on, before anything of Qt runs. A hidden run drops Qt's notes
    // (debug, info, warning); a display that can't be reached while the application is made ends
    // the program with the start-failed status and its line instead of Qt's abort.
    static void beginRun(bool hidden);
    // The application is made: from now on Qt's fatal messages are Qt's own again.
    static void applicationMade();
    // Whether a start that shows its window has a display for it, as far as the environment tells
    // before Qt tries: a platform that needs none, or a display named.
    static bool displayAvailable();
    // The line for a start without a display.
    static QString noDisplayText();
    // Prints "Zaltor: ", the reason on one line, and the log file when there is one.
    static void print(const QString &reason, const QString &logFile = QString());
};

} // namespace zaltor
