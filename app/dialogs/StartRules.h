#pragma once

#include "contract/DateTime.h"
#include "contract/Dictionary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zaltor {

// The start dialog's rules that need no window: the rows of the project history, the entries of
// the job list and which controls are enabled.
class StartRules
{
public:
    struct Row
    {
        QString path;
        QString name;
        // When the project was last used: the history's date, else the file's last access.
        DateTime date;
    };
    // The history's projects newest first (the last entry first); a file that can't be found
    // gets no row. Rows of one file name add, in brackets, as much of the end of their folders as
    // tells them apart ("jobs.zlp (nightly)", "jobs.zlp (weekly)").
    static QList<Row> historyRows(const Dictionary<DateTime> &history);

    // "< select a job >" and the job names, or "< no jobs available >" alone; translated.
    static QStringList jobEntries(const QStringList &jobNames);
    // While the project is read, its one entry says so; translated.
    static QStringList readingEntries();
    // The description while the project is read: its path, and that it is read.
    static QString readingDescription(const QString &path);

    struct Controls
    {
        bool list;
        bool jobs;
        bool bars;
        bool ok;
    };
    // newProject: the new project is ticked. jobEntries: the job list's entries.
    static Controls controls(bool newProject, int rows, bool rowSelected, int jobEntries);
};

} // namespace zaltor
