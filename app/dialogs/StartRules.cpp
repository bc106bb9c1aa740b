/*
 * Works out the start dialog's rows and texts. historyRows turns the recent-project history into
 * rows of files that exist and can be read, gives each a date and, where file names repeat, a
 * folder ending that tells them apart. The entry helpers give the job box's lines, and controls
 * decides which of the dialog's controls are on from its state.
 */
#include "app/dialogs/StartRules.h"

#include "app/program/modMain.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace zaltor {

QList<StartRules::Row> StartRules::historyRows(const Dictionary<DateTime> &history)
{
    QList<Row> rows;
    const QStringList paths = history.keys();
    // History keys are walked from last to first, so the rows come in the reverse of the
    // dictionary's order.
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        const QFileInfo file(*path);
        // Files that are gone or cannot be read are left out.
        if (!file.isFile() || !file.isReadable())
            continue;
        DateTime used = history.item(*path);
        // A value that was no date reads as zero.
        if (used.isZero())
            used = DateTime::fromQDateTime(file.lastRead());
        rows.append(Row{*path, file.fileName(), used});
    }
    // Projects of one file name tell each other apart by the end of their folders.
    QHash<QString, QList<Row *>> byName;
    // The pointers into rows stay valid because rows no longer changes size from here on.
    for (Row &row : rows)
        byName[row.name].append(&row);
    for (const QList<Row *> &alike : std::as_const(byName)) {
        if (alike.size() < 2)
            continue;
        QList<QStringList> folders;
        qsizetype deepest = 0;
        for (const Row *row : alike) {
            folders.append(QFileInfo(row->path).absolutePath().split(u'/', Qt::SkipEmptyParts));
            deepest = std::max(deepest, folders.constLast().size());
        }
        const auto ending = [](const QStringList &folder, qsizetype levels) {
            // Asking for at least as many levels as the folder has gives its whole path with a
            // leading slash.
            return levels >= folder.size() ? u'/' + folder.join(u'/') : folder.last(levels).join(u'/');
        };
        // The fewest trailing folders that make all endings differ are used: /a/x/p.prj and
        // /b/x/p.prj share "x" at one level, so at two levels they become "p.prj (a/x)" and "p.prj
        // (b/x)". If the endings never differ, the deepest level is used.
        for (qsizetype levels = 1; levels <= deepest; ++levels) {
            QSet<QString> endings;
            for (const QStringList &folder : std::as_const(folders))
                endings.insert(ending(folder, levels));
            if (endings.size() < alike.size() && levels < deepest)
                continue;
            for (qsizetype i = 0; i < alike.size(); ++i)
                alike[i]->name += QStringLiteral(" (") + ending(folders[i], levels) + u')';
            break;
        }
    }
    return rows;
}

QStringList StartRules::jobEntries(const QStringList &jobNames)
{
    if (jobNames.isEmpty())
        return {modMain::Localized(QStringLiteral("< no jobs available >"))};
    return QStringList{modMain::Localized(QStringLiteral("< select a job >"))} + jobNames;
}

QStringList StartRules::readingEntries()
{
    return {modMain::Localized(QStringLiteral("< reading the project … >"))};
}

QString StartRules::readingDescription(const QString &path)
{
    return path + QStringLiteral("\r\n\r\n") + modMain::Localized(QStringLiteral("Reading the project …"));
}

StartRules::Controls StartRules::controls(bool newProject, int rows, bool rowSelected, int jobEntries)
{
    Controls made{};
    made.list = !newProject && rows > 0;
    // The job box needs at least two entries, the "< select a job >" line and one job; a lone "no
    // jobs" or "reading" line keeps it off.
    made.jobs = jobEntries >= 2 && rowSelected && made.list;
    made.bars = newProject;
    made.ok = rowSelected || newProject;
    return made;
}

} // namespace zaltor
