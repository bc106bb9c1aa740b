/*
 * Holds the per-side sync settings of a root and the counters of what a sync of that side did.
 * Initialize reads six option flags and two locations, first from the project store under the
 * side's key and otherwise from the task's option bits. It then builds the destination and backup
 * connections without connecting them, and SaveSettings writes the same values back to the store
 * or the task. Before a run, PrepareForSync connects whatever the run will use and sums, from
 * RootState, the files and bytes the run will move. The Add methods then count each file that was
 * actually handled.
 */
#include "engine/model/cRootSynchronizer.h"

#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "platform/FtpLocation.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace zaltor {

namespace {

// The check runs before anything changes, so when it raises, neither count nor total has been
// touched.
void addResult(qint32 &count, qint64 &total, qint64 size)
{
    if (count == std::numeric_limits<qint32>::max())
        throw Error(6, QStringLiteral("Overflow"));
    ++count;
    total += size;
}

// Any direction other than 1 gives TargetSync. For example, root key r1001 on direction 1 gives
// "Roots\r1001\SourceSync\", and the item names are appended to that.
QString folderOf(const cRoot &root, qint32 syncDirection)
{
    return QStringLiteral("Roots\\") + root.Key() +
           (syncDirection == 1 ? QStringLiteral("\\SourceSync\\") : QStringLiteral("\\TargetSync\\"));
}

// Locations compare exactly; only an FTP location's scheme and host ignore case.
bool sameLocation(const QString &a, const QString &b)
{
    return cInterface::locationForm(a) == cInterface::locationForm(b);
}

} // namespace

void cRootSynchronizer::AddSyncCreatedFile(qint64 size)
{
    addResult(SyncCreatedCount, SyncCreatedSize, size);
}

void cRootSynchronizer::AddSyncOverwrittenFile(qint64 size)
{
    addResult(SyncOverwrittenCount, SyncOverwrittenSize, size);
}

void cRootSynchronizer::AddDeletedFile(qint64 size)
{
    addResult(DeletedCount, DeletedSize, size);
}

void cRootSynchronizer::AddBackupedFile(qint64 size)
{
    addResult(BackupedCount, BackupedSize, size);
}

// Each enabled flag contributes its own bit. SaveSettings stores the result under "Options" or in
// the task, and Initialize decodes the task form with the same bits.
qint32 cRootSynchronizer::syncOptions() const
{
    return (SyncCreateEnabled ? SyncCreateFiles : 0) | (SyncOverwriteEnabled ? SyncOverwriteFiles : 0) |
           (DeleteOrphans ? SyncDeleteOrphanFiles : 0) | (DeleteOrphanFolders ? SyncDeleteOrphanFolders : 0) |
           (BackupEnabled ? SyncBackupFiles : 0) | (UseAltDestPath ? SyncUseAltDestPath : 0);
}

// If neither ini nor task is given, the flags keep their current values and both paths stay empty.
// root->Interface and the connection of the other side must exist, because both are dereferenced
// below.
void cRootSynchronizer::Initialize(cRoot *root, qint32 syncDirection,
                                   const std::shared_ptr<CFolderState> &rootState, const IniFile *ini,
                                   const SyncTaskSettings *task)
{
    Root = root;
    SyncDirection = syncDirection;
    RootState = rootState;
    const bool source = syncDirection == 1;
    QString altDestPath;
    QString backupPath;
    if (ini) {
        const QString folder = folderOf(*root, syncDirection);
        // A flag is on whenever the stored item value is nonzero.
        const auto on = [&](const char *name) { return ini->ItemValue(folder + QLatin1String(name)) != 0; };
        BackupEnabled = on("Backup");
        SyncCreateEnabled = on("SyncCreate");
        SyncOverwriteEnabled = on("SyncOverwrite");
        DeleteOrphans = on("DeleteOrphans");
        DeleteOrphanFolders = on("DeleteOrphanFolders");
        UseAltDestPath = on("UseAltDestPath");
        // The alternate path is read only while the option is on. Otherwise it stays empty and
        // falls back to the other side's location below.
        if (UseAltDestPath)
            altDestPath = ini->Item(folder + QStringLiteral("AltDestPath"));
        backupPath = ini->Item(folder + QStringLiteral("BackupPath"));
    } else if (task) {
        const qint32 options = source ? task->SourceSyncOptions : task->TargetSyncOptions;
        SyncCreateEnabled = options & SyncCreateFiles;
        SyncOverwriteEnabled = options & SyncOverwriteFiles;
        DeleteOrphans = options & SyncDeleteOrphanFiles;
        DeleteOrphanFolders = options & SyncDeleteOrphanFolders;
        BackupEnabled = options & SyncBackupFiles;
        UseAltDestPath = options & SyncUseAltDestPath;
        if (UseAltDestPath)
            altDestPath = source ? task->SourceAltDestDestination : task->TargetAltDestDestination;
        backupPath = source ? task->SourceBackupDestination : task->TargetBackupDestination;
    }
    cInterface *front = root->Interface;
    SourcePlugin = root->Plugin(syncDirection);
    // Without an alternate path, the destination points at the same location as the other side,
    // but it is still a separate connection object.
    if (altDestPath.isEmpty())
        altDestPath = root->Plugin(otherSide())->Location();
    const QString number = QString::number(root->ID);
    // The key letter depends on the side. For root 1001, the source side's destination is "b1001"
    // and the target side's is "a1001". The label names the side that receives the copies.
    TargetPlugin = front->GetNewPlugin(
        QString(), altDestPath, (source ? u'b' : u'a') + number,
        front->Localize(source ? QStringLiteral("Target sync") : QStringLiteral("Source sync")));
    TargetPlugin->Properties().Root = root;
    BackupPlugin = NewBackupPlugin(backupPath);
}

// The backup key uses 'd' for the source side and 'c' for the target side, followed by the root
// number. If the path is empty and there are no settings, the location stays empty, and
// PrepareForSync then refuses a run with backup enabled.
iPCPtr cRootSynchronizer::NewBackupPlugin(QString path) const
{
    cInterface *front = Root->Interface;
    if (path.isEmpty() && front->Settings)
        path = front->Settings->DefaultBackupPath;
    iPCPtr backup = front->GetNewPlugin(QString(), path, (SyncDirection == 1 ? u'd' : u'c') + QString::number(Root->ID),
                                        front->Localize(QStringLiteral("Backup")));
    backup->Properties().Root = Root;
    return backup;
}

// The store gets each flag separately plus the combined option number, while the task gets only
// the number. In both cases the locations saved are the connections' initial locations.
void cRootSynchronizer::SaveSettings(IniFile *ini, SyncTaskSettings *task) const
{
    const qint32 options = syncOptions();
    if (ini) {
        const QString folder = folderOf(*Root, SyncDirection);
        ini->setFlag(folder + QStringLiteral("SyncOverwrite"), SyncOverwriteEnabled);
        ini->setFlag(folder + QStringLiteral("SyncCreate"), SyncCreateEnabled);
        ini->setFlag(folder + QStringLiteral("Backup"), BackupEnabled);
        ini->setFlag(folder + QStringLiteral("DeleteOrphans"), DeleteOrphans);
        ini->setFlag(folder + QStringLiteral("DeleteOrphanFolders"), DeleteOrphanFolders);
        ini->setFlag(folder + QStringLiteral("UseAltDestPath"), UseAltDestPath);
        ini->setItem(folder + QStringLiteral("Options"), QString::number(options));
        if (TargetPlugin)
            ini->setItem(folder + QStringLiteral("AltDestPath"), TargetPlugin->InitialLocation());
        if (BackupPlugin)
            ini->setItem(folder + QStringLiteral("BackupPath"), BackupPlugin->InitialLocation());
    } else if (task) {
        const bool source = SyncDirection == 1;
        (source ? task->SourceSyncOptions : task->TargetSyncOptions) = options;
        if (TargetPlugin)
            (source ? task->SourceAltDestDestination : task->TargetAltDestDestination) =
                TargetPlugin->InitialLocation();
        if (BackupPlugin)
            (source ? task->SourceBackupDestination : task->TargetBackupDestination) =
                BackupPlugin->InitialLocation();
    }
}

// For any direction other than 1 or 2 the answer is false. Note that once PrepareForSync has
// replaced TargetPlugin with the other side's connection, this also returns false.
bool cRootSynchronizer::TargetIsAlternative() const
{
    if (SyncDirection != 1 && SyncDirection != 2)
        return false;
    return !sameLocation(TargetPlugin->Location(), Root->Plugin(otherSide())->Location());
}

// The "no two-way sync" case: since this side neither creates nor overwrites files elsewhere and
// deletes nothing here, it can only receive copies.
bool cRootSynchronizer::ReceivesOnly() const
{
    return !DeleteOrphans && !DeleteOrphanFolders && !SyncCreateEnabled && !SyncOverwriteEnabled;
}

// The backup connection is required only when it exists. The side and destination connections must
// both exist and be connected.
bool cRootSynchronizer::Connected() const
{
    if (BackupPlugin && !BackupPlugin->Connected())
        return false;
    return SourcePlugin && SourcePlugin->Connected() && TargetPlugin && TargetPlugin->Connected();
}

void cRootSynchronizer::setConnected(bool connected)
{
    // Null connections and connections already in the wanted state are skipped, so calling this
    // twice does nothing more.
    for (const iPCPtr &plugin : {BackupPlugin, SourcePlugin, TargetPlugin}) {
        if (!plugin || plugin->Connected() == connected)
            continue;
        if (connected)
            plugin->Connect(BoolNotSet);
        else
            plugin->Disconnect();
    }
}

bool cRootSynchronizer::makesMissingBackupFolder() const
{
    // Nobody answers a hidden run, which makes no folder the user named: it may be the place of a
    // disk that is not mounted. The program's own default folder in the home is none, and a hidden
    // run makes it, as the window does once the user says so; only that folder, in a home that is
    // there.
    return Root->Interface->HiddenRun() && BackupPlugin->Location() == cSettings::BuiltInBackupPath() &&
           QFileInfo(QDir::homePath()).isDir() && !QFileInfo(BackupPlugin->Location()).isDir();
}

// The destination matters only when this side creates or overwrites files. A distinct alternate
// location is connected through the front object; in every other case TargetPlugin becomes the
// root's other-side connection itself.
bool cRootSynchronizer::PrepareForSync(bool overwriteEnabled)
{
    cInterface *front = Root->Interface;
    if (SyncCreateEnabled || SyncOverwriteEnabled) {
        const iPCPtr otherPlugin = Root->Plugin(otherSide());
        if (UseAltDestPath && TargetPlugin &&
            !sameLocation(TargetPlugin->Location(), otherPlugin->Location())) {
            // If the alternate destination cannot be connected, the whole preparation fails before
            // the backup is checked.
            if (!front->ConnectPlugin(TargetPlugin, BoolNotSet))
                return false;
        } else {
            TargetPlugin = otherPlugin;
        }
    }
    // An enabled backup with no location at all is logged as an error here instead of being
    // attempted as a connection.
    if (BackupEnabled && BackupPlugin && BackupPlugin->Location().isEmpty()) {
        front->LogMessage(
            front->Localize(SyncDirection == 1
                                ? QStringLiteral("No backup location is set for the source of root %1: "
                                                 "choose one or turn the backup off.")
                                : QStringLiteral("No backup location is set for the target of root %1: "
                                                 "choose one or turn the backup off."),
                            {Root->DisplayName()}),
            LogErrors);
        return false;
    }
    if (BackupEnabled) {
        // Passing BoolTrue lets the connection create the missing default folder; in every other
        // case BoolNotSet is passed and the connection decides.
        const bool make = BackupPlugin && makesMissingBackupFolder();
        if (!BackupPlugin || !front->ConnectPlugin(BackupPlugin, make ? BoolTrue : BoolNotSet))
            return false;
        if (make)
            front->LogMessage(
                front->Localize(QStringLiteral("The default backup folder %1 was missing: the run made it."),
                                {ShownPath::of(BackupPlugin->Location())}),
                LogEvents | LogAlerts);
    }
    // The totals are reset first, so calling this again before another run recounts instead of
    // adding to the previous totals.
    FullFilesCount = 0;
    FullFilesSize = 0;
    // Worked example: 3 backups of 300 bytes, 2 creations of 50 bytes and no overwrites give
    // FullFilesCount 5 and FullFilesSize 350. The backup figures depend on whether the other side
    // overwrites and on whether this side deletes files or folders.
    if (BackupEnabled &&
        RootState->BackupFilesCount(overwriteEnabled, DeleteOrphans, DeleteOrphanFolders) > 0) {
        FullFilesCount += RootState->BackupFilesCount(overwriteEnabled, DeleteOrphans, DeleteOrphanFolders);
        FullFilesSize += RootState->BackupFilesSize(overwriteEnabled, DeleteOrphans, DeleteOrphanFolders);
        // Backups into the default folder, which the task or the project may never have named: the
        // log says where they go, also in a log file that keeps only errors, as a scheduled run's
        // does by default; the pane shows it as an alert.
        if (front->Settings && BackupPlugin->InitialLocation() == front->Settings->DefaultBackupPath)
            front->LogMessage(
                front->Localize(SyncDirection == 1
                                    ? QStringLiteral("Backups of the source of root %1 go to the default "
                                                     "backup folder %2.")
                                    : QStringLiteral("Backups of the target of root %1 go to the default "
                                                     "backup folder %2."),
                                {Root->DisplayName(),
                                 ShownPath::of(FtpLocation::withoutCredentials(BackupPlugin->Location()))}),
                LogAlerts | LogErrors);
    }
    if (SyncCreateEnabled && RootState->SyncFilesCreateCount() >= 1) {
        FullFilesCount += RootState->SyncFilesCreateCount();
        FullFilesSize += RootState->SyncFilesCreateSize();
    }
    if (SyncOverwriteEnabled && RootState->SyncFilesOverwriteCount() >= 1) {
        FullFilesCount += RootState->SyncFilesOverwriteCount();
        FullFilesSize += RootState->SyncFilesOverwriteSize();
    }
    return true;
}

} // namespace zaltor
