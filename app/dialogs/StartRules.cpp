#include "app/dialogs/StartRules.h"

#include "app/program/modMain.h"

#include <QFileInfo>

namespace zaltor {

QList<StartRules::Row> StartRules::historyRows(const Dictionary<DateTime> &history)
{
    QList<Row> rows;
    const QStringList paths = history.keys();
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        const QFileInfo file(*path);
        if (!file.isFile() || !file.isReadable())
            continue;
        DateTime used = history.item(*path);
        // A value that was no date reads as zero.
        if (used.isZero())
            used = DateTime::fromQDateTime(file.lastRead());
        rows.append(Row{*path, file.fileName(), used});
    }
    return rows;
}

QStringList StartRules::jobEntries(const QStringList &jobNames)
{
    if (jobNames.isEmpty())
        return {modMain::Localized(QStringLiteral("< no jobs available >"))};
    return QStringList{modMain::Localized(QStringLiteral("< select a job >"))} + jobNames;
}

StartRules::Controls StartRules::controls(bool newProject, int rows, bool rowSelected, int jobEntries)
{
    Controls made{};
    made.list = !newProject && rows > 0;
    made.jobs = jobEntries >= 2 && rowSelected && made.list;
    made.bars = newProject;
    made.ok = rowSelected || newProject;
    return made;
}

} // namespace zaltor
