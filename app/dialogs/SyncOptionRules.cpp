/*
 * Works out what the sync settings dialog shows from its boxes' values and the two sides' folder
 * counts. setCaptions writes the captions once, either with the counts of both sides or, for a
 * job's task, as plain texts. refresh recomputes in a fixed order: first the direction boxes, then
 * the orphan boxes, then the backup boxes and the bars, because each step reads enabled states
 * that the step before it set. directionClicked copies a direction box's tick into its create and
 * overwrite boxes and then calls refresh. The Box enum's layout is relied on: a direction's
 * create, overwrite and alternative-destination boxes sit at fixed offsets after it.
 */
#include "app/dialogs/SyncOptionRules.h"

#include "app/program/modMain.h"
#include "contract/Numbers.h"

#include <algorithm>

namespace zaltor {

namespace {

// The boxes of one direction, from the direction box on.
constexpr int Create = 1;
// Offsets from a direction box. For example, TargetToSource (7) + Overwrite (2) = 9, which is
// TargetToSourceOverwrite.
constexpr int Overwrite = 2;
constexpr int Alt = 3;

// Finds a box by its offset from the direction box. This only works while the enum keeps each
// direction's four boxes next to each other and in this order.
SyncOptionRules::Box at(SyncOptionRules::Box direction, int offset)
{
    return SyncOptionRules::Box(int(direction) + offset);
}

} // namespace

// Only the part of the path that the bar can't show is added to the hint. With hint 500, barWidth
// 200 and pathWidth 350, wanted is 650. A room of 600 gives 600, a room of 450 gives 500 (the hint
// wins), and a room of 0 gives 650. When pathWidth is at most barWidth, the result is the hint.
int SyncOptionRules::openingWidth(int hint, int barWidth, int pathWidth, int room)
{
    const int wanted = hint + std::max(0, pathWidth - barWidth);
    return std::max(hint, room > 0 ? std::min(wanted, room) : wanted);
}

std::optional<qint32> SyncOptionRules::speedLimit(const QString &text)
{
    // ok starts false, so a conversion that doesn't set it still gives no limit.
    bool ok = false;
    const qint32 value = toInt32(text, &ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// sum adds the create and overwrite values. Both off (0) gives unchecked, both on (2) gives
// checked (1), and exactly one on gives mixed (2). Any other sum, which is possible only if one of
// those boxes holds 2, keeps the direction box's current value.
qint32 SyncOptionRules::directionValue(qint32 sum, qint32 current)
{
    switch (sum) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return current;
    }
}

// A zero count gives the "none" text alone, with no size. Otherwise %1 gets the count and %2 gets
// the size. Without a sizeText formatter, the size is the raw number.
QString SyncOptionRules::counted(const QString &text, const QString &none, qint32 count, double size) const
{
    if (count == 0)
        return modMain::Localized(none);
    return modMain::Localized(text, {count, sizeText ? sizeText(size) : QString::number(size)});
}

void SyncOptionRules::setCaptions()
{
    // A job's task has no counts yet, so both sides get the same count-free captions.
    if (jobTask) {
        for (const Box direction : {SourceToTarget, TargetToSource}) {
            boxes[direction].caption = modMain::Localized(QStringLiteral("Sync files"));
            boxes[at(direction, Create)].caption = modMain::Localized(QStringLiteral("Create files"));
            boxes[at(direction, Overwrite)].caption = modMain::Localized(QStringLiteral("Overwrite files"));
        }
        for (const Box orphans : {SourceOrphans, TargetOrphans}) {
            boxes[orphans].caption = modMain::Localized(QStringLiteral("Delete orphan files"));
            // orphans + 1 is the folders box: SourceOrphans (11) + 1 is SourceOrphanFolders, and
            // TargetOrphans (4) + 1 is TargetOrphanFolders.
            boxes[orphans + 1].caption = modMain::Localized(QStringLiteral("Delete orphan folders"));
        }
        return;
    }
    // QT_TR_NOOP only marks the texts for translation; Localized translates them when each caption
    // is built.
    const QString sync = QStringLiteral(QT_TR_NOOP("Sync %1 files (%2)"));
    const QString noSync = QStringLiteral(QT_TR_NOOP("No files for sync"));
    const QString create = QStringLiteral(QT_TR_NOOP("Create %1 files (%2)"));
    const QString noCreate = QStringLiteral(QT_TR_NOOP("No files to create"));
    const QString overwrite = QStringLiteral(QT_TR_NOOP("Overwrite %1 files (%2)"));
    const QString noOverwrite = QStringLiteral(QT_TR_NOOP("No files to overwrite"));
    const QString noOrphans = QStringLiteral(QT_TR_NOOP("No orphan files"));
    const QString noOrphanFolders = QStringLiteral(QT_TR_NOOP("No orphan folders"));
    // Each direction's captions come from the side it copies from: SourceToTarget from source's
    // counts, TargetToSource from target's.
    for (const auto &[direction, state] :
         {std::pair<Box, const CFolderState &>{SourceToTarget, source}, {TargetToSource, target}}) {
        boxes[direction].caption = counted(sync, noSync, state.SyncFilesCount, double(state.SyncFilesSize));
        boxes[at(direction, Create)].caption =
            counted(create, noCreate, state.SyncFilesCreateCount(), double(state.SyncFilesCreateSize()));
        boxes[at(direction, Overwrite)].caption = counted(
            overwrite, noOverwrite, state.SyncFilesOverwriteCount(), double(state.SyncFilesOverwriteSize()));
    }
    boxes[SourceOrphans].caption =
        counted(QStringLiteral(QT_TR_NOOP("Delete %1 orphan files from source (%2)")), noOrphans,
                source.OrphanFilesCount, double(source.OrphanFilesSize));
    boxes[TargetOrphans].caption =
        counted(QStringLiteral(QT_TR_NOOP("Delete %1 orphan files from target (%2)")), noOrphans,
                target.OrphanFilesCount, double(target.OrphanFilesSize));
    // Orphan folders are counted but have no size, so their captions carry only the count.
    boxes[SourceOrphanFolders].caption =
        source.OrphanFoldersCount == 0
            ? modMain::Localized(noOrphanFolders)
            : modMain::Localized(QStringLiteral("Delete %1 orphan folders from source"),
                                 {source.OrphanFoldersCount});
    boxes[TargetOrphanFolders].caption =
        target.OrphanFoldersCount == 0
            ? modMain::Localized(noOrphanFolders)
            : modMain::Localized(QStringLiteral("Delete %1 orphan folders from target"),
                                 {target.OrphanFoldersCount});
}

// The direction's value is derived from the create and overwrite values before the alternative box
// is enabled. The bar line has to come after the alternative box's enabled state, because it reads
// that state.
void SyncOptionRules::refreshDirection(Box direction, const CFolderState &state)
{
    const Box create = at(direction, Create);
    const Box overwrite = at(direction, Overwrite);
    const Box alt = at(direction, Alt);
    // A direction with no files to sync can still be used in expert mode.
    boxes[direction].enabled = state.SyncFilesCount >= 1 || expert();
    boxes[direction].value =
        directionValue(boxes[create].value + boxes[overwrite].value, boxes[direction].value);
    boxes[alt].enabled = ticked(create) || ticked(overwrite);
    // SourceToTarget's alternative destination is the SourceDest bar, and TargetToSource's is
    // TargetDest.
    barEnabled[direction == SourceToTarget ? SourceDest : TargetDest] = ticked(alt) && boxes[alt].enabled;
    boxes[create].enabled = state.SyncFilesCreateCount() >= 1 || expert();
    boxes[overwrite].enabled = state.SyncFilesOverwriteCount() >= 1 || expert();
}

void SyncOptionRules::refreshBackup(Box backup, const CFolderState &state, bool sync, Box orphans,
                                    Box orphanFolders, const QString &plain, const QString &text)
{
    // stored() needs the box to be enabled too. So orphan deletions that refresh has just disabled
    // don't add to the backup count.
    const bool files = stored(orphans);
    const bool folders = stored(orphanFolders);
    const qint32 count = state.BackupFilesCount(sync, files, folders);
    const qint64 size = state.BackupFilesSize(sync, files, folders);
    if (jobTask)
        boxes[backup].caption = modMain::Localized(plain);
    else if (count < 1)
        boxes[backup].caption = modMain::Localized(QStringLiteral("No files for backup"));
    else
        boxes[backup].caption =
            modMain::Localized(text, {count, sizeText ? sizeText(double(size)) : QString::number(size)});
    // The tick on a disabled backup box stays, but stored() then reads it as off.
    boxes[backup].enabled = count != 0 || expert();
}

void SyncOptionRules::refresh()
{
    refreshDirection(SourceToTarget, source);
    refreshDirection(TargetToSource, target);

    // A side's orphans are either created on the other side or deleted, never both.
    const bool e = expert();
    // For example, ticking SourceToTargetCreate disables both source orphan boxes. Their ticks
    // remain, but from then on they count as off in the backup count.
    boxes[SourceOrphans].enabled = (source.OrphanFilesCount >= 1 || e) && !ticked(SourceToTargetCreate);
    boxes[SourceOrphanFolders].enabled =
        (source.OrphanFoldersCount >= 1 || e) && !ticked(SourceToTargetCreate);
    boxes[TargetOrphans].enabled = (target.OrphanFilesCount >= 1 || e) && !ticked(TargetToSourceCreate);
    boxes[TargetOrphanFolders].enabled =
        (target.OrphanFoldersCount >= 1 || e) && !ticked(TargetToSourceCreate);

    // Copies that go to an alternative destination overwrite nothing here.
    refreshBackup(BackupFromSource, source, ticked(TargetToSourceOverwrite) && !ticked(AltTargetDest),
                  SourceOrphans, SourceOrphanFolders, QStringLiteral(QT_TR_NOOP("Backup files from source")),
                  QStringLiteral(QT_TR_NOOP("Backup %1 files (%2) from source")));
    // The backup from the target pairs with the target's own orphan boxes. Its overwrites come
    // from the SourceToTarget direction.
    refreshBackup(BackupFromTarget, target, ticked(SourceToTargetOverwrite) && !ticked(AltSourceDest),
                  TargetOrphans, TargetOrphanFolders, QStringLiteral(QT_TR_NOOP("Backup files from target")),
                  QStringLiteral(QT_TR_NOOP("Backup %1 files (%2) from target")));

    // Both bars read stored(), so they must follow refreshBackup, which sets the backup boxes'
    // enabled states.
    barEnabled[TargetBackup] = stored(BackupFromSource);
    barEnabled[SourceBackup] = stored(BackupFromTarget);
}

void SyncOptionRules::directionClicked(Box direction)
{
    const CFolderState &state = direction == SourceToTarget ? source : target;
    // A mixed box counts as not checked.
    const bool on = boxes[direction].value == 1;
    // For example, with 0 files to create and 5 to overwrite on the source, outside expert mode,
    // checking SourceToTarget ticks only the overwrite box. refresh then turns SourceToTarget into
    // mixed (2).
    boxes[at(direction, Create)].value = on && (state.SyncFilesCreateCount() >= 1 || expert()) ? 1 : 0;
    boxes[at(direction, Overwrite)].value = on && (state.SyncFilesOverwriteCount() >= 1 || expert()) ? 1 : 0;
    refresh();
}

} // namespace zaltor
