#pragma once

#include "contract/DateTime.h"

#include <QString>

namespace zaltor {

class cSettings;

// Takes the program's old dated log files away, at most once in the settings' check interval;
// asks first while the age limit is negative.
class LogFileCleanup
{
public:
    // Only the program's own logs go: in the log file's folder, named after its base name with the
    // date stamp the log pane appends, optionally "(" n ")", and ".log" in any case. Files of other
    // programs that share the folder stay.
    static void CheckLogFiles(cSettings &settings, DateTime today);
    // Whether the file name is one of the dated logs of the log file path.
    static bool IsOwnDatedLog(const QString &fileName, const QString &logFilePath);
};

} // namespace zaltor
