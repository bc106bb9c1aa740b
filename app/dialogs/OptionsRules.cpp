/*
 * Checks the text values Apply collects, in a fixed order, and converts between control text and
 * stored numbers. A number is valid when toInt32 reports success. A failed check returns the pane
 * to show and an untranslated message.
 */
#include "app/dialogs/OptionsRules.h"

#include "contract/Enumerations.h"
#include "contract/Numbers.h"

#include <algorithm>

namespace zaltor::OptionsRules {

namespace {

// QT_TR_NOOP only marks the text for extraction; the text stays untranslated here.
const QString notNumeric = QStringLiteral(QT_TR_NOOP("Please enter a valid numeric value"));

// A number the settings can hold: numeric and within 32 bits once rounded.
bool valid(const QString &text)
{
    bool ok = false;
    toInt32(text, &ok);
    return ok;
}

Failure numericFailure(int pane)
{
    return Failure{pane, notNumeric, QString(), false};
}

} // namespace

std::optional<Failure> Check(const CheckedValues &values,
                             const std::function<bool(const QString &)> &openLogFile)
{
    // Both history sizes are checked every time; no box turns this check off.
    if (!valid(values.HistoryFolders) || !valid(values.HistoryProjects))
        return numericFailure(PaneGeneral);
    if (values.LogDeleteEnabled && !valid(values.LogDeleteDays))
        return numericFailure(PaneLogging);
    // The log file is opened only when logging to a file and the earlier checks passed. If opening
    // fails, the result is a critical failure whose value is the path.
    if (values.LogToFile && !openLogFile(values.LogFile))
        return Failure{
            PaneLogging,
            QStringLiteral(QT_TR_NOOP("An error occurred while loading or creating the log file.%b%b%1")),
            values.LogFile, true};
    if (values.SpeedLimitEnabled && !valid(values.SpeedLimit))
        return numericFailure(PaneCurrentProject);
    return std::nullopt;
}

qint32 HistorySize(const QString &text)
{
    // A valid entry below 4 is raised: "2" is stored as 4, while "10" stays 10.
    return std::max(toInt32(text), 4);
}

qint32 BarLogType(bool debug)
{
    return LogEvents | LogErrors | LogAlerts | (debug ? LogDebug : 0);
}

qint32 FileLogType(bool events, bool debug)
{
    return LogErrors | (events ? LogEvents : 0) | (debug ? LogDebug : 0);
}

qint32 LogDeleteInterval(const QString &days, bool ask)
{
    const qint32 value = toInt32(days);
    // For example, "7" with asking gives -7, and without asking gives 7.
    return ask ? -value : value;
}

QString LogDeleteDaysShown(const QString &days)
{
    // Only the exact text "0" becomes "30"; "00" is shown as it is.
    return days == u"0" ? QStringLiteral("30") : days;
}

qint32 SpeedLimit(const QString &text)
{
    return toInt32(text);
}

QString SpeedLimitText(qint32 speedLimit)
{
    // A limit of 0 or less gives empty text.
    return speedLimit > 0 ? QString::number(speedLimit) : QString();
}

} // namespace zaltor::OptionsRules
