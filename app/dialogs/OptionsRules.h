#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace zaltor {

// The options dialog's rules that need no window: the checks of Apply and the conversions between
// the controls and the settings.
namespace OptionsRules {

// The panes the checks send the user to.
enum Pane : int { PaneGeneral = 1, PaneLogging = 5, PaneFileCommands = 6, PaneCurrentProject = 11 };

// What Apply checks, as the controls hold it.
struct CheckedValues
{
    QString HistoryFolders;
    QString HistoryProjects;
    bool LogDeleteEnabled = false;
    QString LogDeleteDays;
    bool LogToFile = false;
    QString LogFile;
    bool SpeedLimitEnabled = false;
    QString SpeedLimit;
};

// The first failed check: the pane to show, the message (untranslated, "%1" the value) and
// whether it is shown as critical rather than as an alert.
struct Failure
{
    int Pane = 0;
    QString Message;
    QString Value;
    bool Critical = false;
};

// The checks in their order, up to the first that fails: history sizes, log age, log file (the
// log file is opened by openLogFile, only when the earlier checks passed), speed limit. The file
// commands are the editor's own last check.
std::optional<Failure> Check(const CheckedValues &values,
                             const std::function<bool(const QString &)> &openLogFile);

// A history size as stored: at least 4.
qint32 HistorySize(const QString &text);
// The log pane's levels: events, errors and alerts, and debug lines when asked for.
qint32 BarLogType(bool debug);
// The log file's levels: errors, and events and debug lines when asked for.
qint32 FileLogType(bool events, bool debug);
// The stored age of log files to delete: negative when the user is to be asked first.
qint32 LogDeleteInterval(const QString &days, bool ask);
// The days text a ticked "Delete log files older than:" shows: "0" becomes "30".
QString LogDeleteDaysShown(const QString &days);
// The speed limit a text stands for: 0 when it is not a number.
qint32 SpeedLimit(const QString &text);
// The speed limit's text: empty for no limit.
QString SpeedLimitText(qint32 speedLimit);

} // namespace OptionsRules
} // namespace zaltor
