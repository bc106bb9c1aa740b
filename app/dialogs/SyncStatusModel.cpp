/*
 * Builds and serves the sync progress table. rowsOf turns one root's two synchronisers into rows,
 * one for each kind of work that is enabled and has something to act on. build gathers these rows
 * for every root of the task, and hasWork applies the same rules without touching a model. Later,
 * showResults finds each row's root again by the start of the row's key. It fills the Status
 * column from resultOf, which reads the synchroniser named by the row's three-letter code. The
 * table is flat, with three columns.
 */
#include "app/dialogs/SyncStatusModel.h"

#include "app/dialogs/SyncPictures.h"
#include "app/program/modMain.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cJobTask.h"

namespace zaltor {

SyncStatusModel::SyncStatusModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

QList<SyncStatusModel::Row> SyncStatusModel::rowsOf(const cRoot &root, const cJobTask &task)
{
    QList<Row> rows;
    // A root the task doesn't synchronise, or one that lacks either synchroniser, gives no rows.
    if (!task.Synchronizes(root) || !root.SourceSynchonizer || !root.TargetSynchronizer)
        return rows;
    const cRootSynchronizer &src = *root.SourceSynchonizer;
    const cRootSynchronizer &tgt = *root.TargetSynchronizer;
    // A synchroniser without a root state is read as a default-constructed CFolderState.
    const CFolderState empty;
    const CFolderState &s = src.RootState ? *src.RootState : empty;
    const CFolderState &t = tgt.RootState ? *tgt.RootState : empty;
    // The key is the root's key plus the code, and the status starts empty until showResults fills
    // it.
    const auto add = [&](bool listed, const char *code, const char *action, qint32 picture, qint64 count,
                         double size) {
        if (listed)
            rows.append({root.Key() + QLatin1String(code), QLatin1String(code), QString::fromLatin1(action),
                         picture, count, size, QString()});
    };
    // A synchroniser's copies create and overwrite on the other side; its deletions and backups act
    // on its own side. An empty orphan folder is work too: the sync deletes it.
    add(s.SyncFilesCreateCount() >= 1 && src.SyncCreateEnabled, "scs", QT_TR_NOOP("Create target files"), 13,
        s.SyncFilesCreateCount(), double(s.SyncFilesCreateSize()));
    add(s.SyncFilesOverwriteCount() >= 1 && src.SyncOverwriteEnabled, "sos",
        QT_TR_NOOP("Overwrite target files"), 10, s.SyncFilesOverwriteCount(),
        double(s.SyncFilesOverwriteSize()));
    add(t.OrphanFilesCount >= 1 && tgt.DeleteOrphans, "dot", QT_TR_NOOP("Delete target files"), 14,
        t.OrphanFilesCount, double(t.OrphanFilesSize));
    // Folder rows have no size, only a count.
    add(t.OrphanFoldersCount >= 1 && tgt.DeleteOrphanFolders, "dft", QT_TR_NOOP("Delete target folders"),
        6, t.OrphanFoldersCount, 0);
    // The target's backups cover the files the source synchroniser's overwrites replace there and
    // the target's own deletions that are switched on.
    const qint32 targetBackups =
        t.BackupFilesCount(src.SyncOverwriteEnabled, tgt.DeleteOrphans, tgt.DeleteOrphanFolders);
    add(targetBackups > 0 && tgt.BackupEnabled, "bkt", QT_TR_NOOP("Backup target files"), 20, targetBackups,
        double(t.BackupFilesSize(src.SyncOverwriteEnabled, tgt.DeleteOrphans, tgt.DeleteOrphanFolders)));
    add(t.SyncFilesCreateCount() >= 1 && tgt.SyncCreateEnabled, "sct", QT_TR_NOOP("Create source files"), 16,
        t.SyncFilesCreateCount(), double(t.SyncFilesCreateSize()));
    add(t.SyncFilesOverwriteCount() >= 1 && tgt.SyncOverwriteEnabled, "sot",
        QT_TR_NOOP("Overwrite source files"), 11, t.SyncFilesOverwriteCount(),
        double(t.SyncFilesOverwriteSize()));
    add(s.OrphanFilesCount >= 1 && src.DeleteOrphans, "dos", QT_TR_NOOP("Delete source files"), 12,
        s.OrphanFilesCount, double(s.OrphanFilesSize));
    add(s.OrphanFoldersCount >= 1 && src.DeleteOrphanFolders, "dfs", QT_TR_NOOP("Delete source folders"),
        4, s.OrphanFoldersCount, 0);
    // This mirrors the target's backup with the sides swapped: the target synchroniser's
    // overwrites and the source's deletions.
    const qint32 sourceBackups =
        s.BackupFilesCount(tgt.SyncOverwriteEnabled, src.DeleteOrphans, src.DeleteOrphanFolders);
    add(sourceBackups > 0 && src.BackupEnabled, "bks", QT_TR_NOOP("Backup source files"), 19, sourceBackups,
        double(s.BackupFilesSize(tgt.SyncOverwriteEnabled, src.DeleteOrphans, src.DeleteOrphanFolders)));
    return rows;
}

SyncStatusModel::Amount SyncStatusModel::resultOf(const cRoot &root, const QString &code)
{
    // A code that isn't three letters long, or a root that has lost a synchroniser, gives a zero
    // Amount.
    if (!root.SourceSynchonizer || !root.TargetSynchronizer || code.size() != 3)
        return {};
    // The second letter names what was done, the last the synchroniser: "s" source, "t" target.
    const bool sourceSide =
        code == u"scs" || code == u"sos" || code == u"dos" || code == u"dfs" || code == u"bks";
    const cRootSynchronizer &synchronizer = sourceSide ? *root.SourceSynchonizer : *root.TargetSynchronizer;
    // The first letter picks the group of counters. For example, "dft" starts with 'd', its second
    // letter isn't 'o', and it isn't a source code, so it gives the target synchroniser's
    // DeletedFoldersCount with size 0. "bks" falls to the default and gives the source's backup
    // counters.
    switch (code.at(0).unicode()) {
    case 's':
        return code.at(1) == u'c'
                   ? Amount{synchronizer.SyncCreatedCount, double(synchronizer.SyncCreatedSize)}
                   : Amount{synchronizer.SyncOverwrittenCount, double(synchronizer.SyncOverwrittenSize)};
    case 'd':
        return code.at(1) == u'o' ? Amount{synchronizer.DeletedCount, double(synchronizer.DeletedSize)}
                                  : Amount{synchronizer.DeletedFoldersCount, 0};
    default:
        return {synchronizer.BackupedCount, double(synchronizer.BackupedSize)};
    }
}

bool SyncStatusModel::hasWork(const cJobTask &task)
{
    // Stops at the first root that has any row.
    for (const std::shared_ptr<cRoot> &root : task.Roots())
        if (!rowsOf(*root, task).isEmpty())
            return true;
    return false;
}

void SyncStatusModel::build(const cJobTask &task)
{
    // The reset makes the attached views drop all their old indexes before the rows are replaced.
    beginResetModel();
    m_rows.clear();
    for (const std::shared_ptr<cRoot> &root : task.Roots())
        m_rows.append(rowsOf(*root, task));
    endResetModel();
}

void SyncStatusModel::showResults(const cJobTask &task)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        Row &shown = m_rows[row];
        // Roots that left the task since the list was built are passed over.
        const std::shared_ptr<cRoot> root = task.Roots().value(shown.key.left(5));
        if (!root)
            continue;
        const Amount done = resultOf(*root, shown.code);
        const QString status = amountText(done.count, done.size);
        // Rows whose text hasn't changed emit nothing, so repeated calls repaint only the cells
        // that changed.
        if (status == shown.status)
            continue;
        shown.status = status;
        // Only the Status cell of the row is reported as changed.
        emit dataChanged(index(row, 1), index(row, 1), {Qt::DisplayRole});
    }
}

QString SyncStatusModel::amountText(qint64 count, double size) const
{
    // For example, a count of 3 gives "3 (…)", where the size in brackets comes from sizeText, or
    // from the raw number when no formatter is set.
    return QStringLiteral("%1 (%2)").arg(count).arg(sizeText ? sizeText(size) : QString::number(size));
}

int SyncStatusModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SyncStatusModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SyncStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    // Column 0 shows the translated action, column 1 the status, and every other column the total.
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return modMain::Localized(row.action);
        case 1:
            return row.status;
        default:
            return amountText(row.totalCount, row.totalSize);
        }
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return SyncPictures::picture(row.picture);
    return {};
}

QVariant SyncStatusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header captions are kept and translated by ColumnCaptions.
    return m_captions.header(section, orientation, role);
}

bool SyncStatusModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return m_captions.set(*this, section, orientation, value, role);
}

} // namespace zaltor
