/*
 * Deletes the program's own dated log files once they are older than a day limit from the
 * settings, and scans no more than once per check interval. CheckLogFiles tests each entry of the
 * log file's folder with IsOwnDatedLog, may ask once before the first deletion, and stores today
 * as the last check after every scan that got past its guards.
 */
#include "app/controller/LogFileCleanup.h"

#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/storage/cSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

namespace zaltor {

bool LogFileCleanup::IsOwnDatedLog(const QString &fileName, const QString &logFilePath)
{
    const QString base = QFileInfo(logFilePath).completeBaseName();
    // The base is escaped so that dots in it match literally; after it come a stamp of four, two
    // and two digits joined by dashes, an optional "(n)" and ".log".
    const QRegularExpression dated(
        QStringLiteral("^%1\\d{4}-\\d{2}-\\d{2}(\\(\\d+\\))?\\.log$").arg(QRegularExpression::escape(base)),
        QRegularExpression::CaseInsensitiveOption);
    // The base name is the program's own: only the extension's case is free.
    return dated.match(fileName).hasMatch() && fileName.startsWith(base);
}

void LogFileCleanup::CheckLogFiles(cSettings &settings, DateTime today)
{
    if (settings.LogDeleteDaysInterval == 0 || !settings.LogDeleteEnabled ||
        settings.LogDeleteCheckDaysInterval < 1 || !settings.LogFileAppendDate)
        return;
    // The check counts days either way round. With a check interval of 7, a check 7 days ago still
    // returns here and one 8 days ago scans.
    if (std::abs(today.dayNumber() - settings.LogDeleteLastCheck.dayNumber()) <=
        settings.LogDeleteCheckDaysInterval)
        return;
    // A negative limit means ask first, and its magnitude is the limit: -30 asks about files older
    // than 30 days.
    bool ask = settings.LogDeleteDaysInterval < 1;
    const qint32 limit = std::abs(settings.LogDeleteDaysInterval);
    const QFileInfo log(settings.LogFilePath);
    const QFileInfoList files = log.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (!IsOwnDatedLog(file.fileName(), settings.LogFilePath) || file.isSymLink())
            continue;
        const qint64 age =
            std::abs(today.dayNumber() - DateTime::fromQDateTime(file.lastModified()).dayNumber());
        if (age <= limit)
            continue;
        if (ask) {
            bool ticked = false;
            const qint32 answer = modMain::ShowMessageBox(
                modMain::Localized(
                    QStringLiteral("Log files older than %1 days were found.%b%bWould you you like "
                                   "to delete these files?"),
                    {limit}),
                MessageBoxQuestion | MessageBoxYes | MessageBoxNo,
                modMain::Localized(QStringLiteral("Log File Management")),
                modMain::Localized(QStringLiteral("Don't ask anymore")), &ticked);
            // Any answer but 0 ends the scan with nothing deleted; with the box ticked, deletion
            // is also switched off.
            if (answer != 0) {
                if (ticked)
                    settings.LogDeleteEnabled = false;
                break;
            }
            // Accepted: later files go without asking, and a tick makes the limit positive so
            // later scans no longer ask.
            ask = false;
            if (ticked)
                settings.LogDeleteDaysInterval = limit;
        }
        QFile::remove(file.absoluteFilePath());
    }
    settings.LogDeleteLastCheck = today;
}

} // namespace zaltor
