#include "engine/operations/SyncPlan.h"

#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "platform/FtpLocation.h"

#include <limits>

namespace zaltor {

namespace {

// Whether a sync changes the side of own: the other side copies into it, or own deletes its
// orphans there.
bool changesSide(const cRootSynchronizer &own, const cRootSynchronizer &other)
{
    const bool copiesHere = (other.SyncCreateEnabled || other.SyncOverwriteEnabled) &&
                            !(other.UseAltDestPath && other.TargetIsAlternative());
    return copiesHere || own.DeleteOrphans || own.DeleteOrphanFolders;
}

// Whether files of the tree at folder were listed: a compare keeps them as they are, but for
// what the run's tasks changed before it. Folders alone are listed by the folder tree as it shows
// them, and the files of a root listed nowhere are listed fresh by its compare.
bool filesListed(const cFolder &folder)
{
    if (folder.CountFiles() != -1)
        return true;
    for (qsizetype row = 0; row < folder.CountFolders(); ++row)
        if (filesListed(*folder.folderAt(row)))
            return true;
    return false;
}

} // namespace

std::shared_ptr<const SyncPlan> SyncPlan::of(cJobTask &task)
{
    cJob *job = task.Job;
    bool ofJob = false;
    if (job)
        for (const std::shared_ptr<cJobTask> &each : job->Tasks)
            ofJob = ofJob || each.get() == &task;
    if (ofJob && job->RunPlan && job->RunPlan->stepOf(task) >= 0)
        return job->RunPlan;
    std::shared_ptr<const SyncPlan> plan(new SyncPlan(task, ofJob));
    if (ofJob)
        job->RunPlan = plan;
    return plan;
}

SyncPlan::SyncPlan(cJobTask &first, bool ofJob)
    : m_engine(first.Interface)
{
    // Every sync of the job has a say in what is written, also one that ran before with nothing
    // to do; only those from this one on may still leave a listing behind.
    if (!ofJob)
        addStep(first, true);
    else
        for (const std::shared_ptr<cJobTask> &task : first.Job->Tasks)
            if (task.get() == &first || task->RunsWithJob())
                addStep(*task, task.get() == &first);
    for (qsizetype step = 0; step < m_steps.size(); ++step)
        for (cRoot *root : m_steps[step].roots) {
            if (m_steps[step].sync)
                addWrites(step, *root);
            else if (step > m_first && !m_firstCompare.contains(root))
                m_firstCompare.insert(root, step);
        }
    findBackupHomes();
    m_refusal = decide();
}

void SyncPlan::addStep(cJobTask &task, bool running)
{
    if (task.TaskType != TaskSync && task.TaskType != TaskCompare)
        return;
    if (running)
        m_first = m_steps.size();
    Step step;
    step.task = &task;
    step.name = task.DisplayName();
    step.sync = task.TaskType == TaskSync;
    // The sync that runs now works on its selection's roots, with their synchronisers; another
    // task of the job on its root keys, with the synchronisers its run makes.
    if (running) {
        for (const std::shared_ptr<cRoot> &root : task.Roots())
            if (task.Synchronizes(*root))
                step.roots.append(root.get());
    } else {
        step.roots = task.JobRoots();
    }
    for (cRoot *root : std::as_const(step.roots)) {
        if (m_reads.contains(root))
            continue;
        QList<ChangeGuard::Read> reads = ChangeGuard::locations(*root);
        const QString name = root->DisplayName();
        for (ChangeGuard::Read &read : reads)
            read.rootName = name;
        m_reads.insert(root, std::move(reads));
        if (root->RootFolder && filesListed(*root->RootFolder))
            m_listed.insert(root);
    }
    m_steps.append(std::move(step));
}

void SyncPlan::addWrites(qsizetype step, cRoot &root)
{
    const cJobTask &task = *m_steps[step].task;
    cRootSynchronizerPtr source = root.SourceSynchonizer;
    cRootSynchronizerPtr target = root.TargetSynchronizer;
    // The sync that runs now has its own.
    if (step != m_first)
        std::tie(source, target) = task.PlannedSynchronizers(root);
    if (!source || !target)
        return; // a sync without them fails before it changes anything
    using Kind = ChangeGuard::Write::Kind;
    const auto add = [&](const Place &place, const QString &shown, bool destination, Kind kind) {
        // A place is checked once for its root, named by the first task that writes it; written
        // otherwise by another task of its root, it is shared with no other root.
        auto at = m_writtenAt.constFind({&root, shown});
        if (at == m_writtenAt.constEnd()) {
            at = m_writtenAt.insert({&root, shown}, m_written.size());
            m_written.append({{&root, place, shown, m_steps[step].name, kind}, destination});
        } else if (m_written[*at].write.kind != kind) {
            m_written[*at].write.kind = destination ? Kind::AlternateDestination : Kind::Side;
        }
        m_steps[step].writes.append(*at);
        return *at;
    };
    const cRootSynchronizerPtr owners[] = {source, target};
    const bool changes[] = {changesSide(*source, *target), changesSide(*target, *source)};
    for (const ChangeGuard::Read &read : std::as_const(m_reads[&root]))
        if (changes[read.side - 1])
            add(read.place, read.shown, false, ChangeGuard::Write::ofSide(owners[read.side - 1].get()));
    const auto addDestination = [&](const iPCPtr &connection, Kind kind) {
        if (!connection || connection->Location().isEmpty())
            return;
        const QString key = connection->Properties().Compatible + u'|' + connection->Location();
        auto place = m_places.constFind(key);
        if (place == m_places.constEnd())
            place = m_places.insert(key, Place::of(*connection));
        const qsizetype at = add(*place, ShownPath::of(FtpLocation::withoutCredentials(connection->Location())), true,
                                 kind);
        if (kind == Kind::Backups && !m_backupAt.contains(key))
            m_backupAt.insert(key, at);
    };
    for (const auto &[own, other] : {std::pair{source, target}, std::pair{target, source}}) {
        if ((own->SyncCreateEnabled || own->SyncOverwriteEnabled) && own->UseAltDestPath &&
            own->TargetIsAlternative())
            addDestination(own->TargetPlugin, Kind::AlternateDestination);
        // Backups of what the other side overwrites, or of the orphans this side deletes.
        if (own->BackupEnabled && (other->SyncOverwriteEnabled || own->DeleteOrphans || own->DeleteOrphanFolders))
            addDestination(own->BackupPlugin, Kind::Backups);
    }
}

void SyncPlan::findBackupHomes()
{
    const auto isBackup = [this](qsizetype at) {
        return m_written[at].write.kind == ChangeGuard::Write::Kind::Backups;
    };
    for (qsizetype at = 0; at < m_written.size(); ++at) {
        if (!isBackup(at))
            continue;
        const Place &place = m_written[at].write.place;
        BackupHome home;
        qsizetype depth = -1;
        for (qsizetype outer = 0; outer < m_written.size(); ++outer) {
            const Place &outerPlace = m_written[outer].write.place;
            QStringList names;
            // The same folder spelt otherwise, or one it lies in by its names.
            if (!isBackup(outer) ||
                (!place.below(outerPlace, names) && !(place.within(outerPlace) && outerPlace.within(place))))
                continue;
            if (names.size() > depth) {
                depth = names.size();
                home = {outer, names.isEmpty() ? QString() : u'\\' + names.join(u'\\')};
            }
        }
        m_backupHomes.insert(at, home);
    }
}

bool SyncPlan::shared(qsizetype a, qsizetype b) const
{
    const ChangeGuard::Write &first = m_written[a].write;
    const ChangeGuard::Write &second = m_written[b].write;
    if (!ChangeGuard::Write::shareable(first.kind, second.kind))
        return false;
    // Backups are told apart by their home: folders that lie one inside the other only through a
    // mount have none in common.
    return first.kind != ChangeGuard::Write::Kind::Backups ||
           (m_backupHomes.value(a).written >= 0 && m_backupHomes.value(a).written == m_backupHomes.value(b).written);
}

QString SyncPlan::backupKey(iPC &connection, const QString &path) const
{
    const QString location = connection.Location();
    const QString kind = connection.Properties().Compatible;
    const std::optional<QString> below = cInterface::pathBelow(location, path);
    const BackupHome home = m_backupHomes.value(m_backupAt.value(kind + u'|' + location, -1));
    // A place the plan could not tell is known by its path.
    if (home.written < 0 || !below)
        return kind + u'|' + cInterface::locationForm(path);
    return QString::number(home.written) + u'|' + home.below + *below;
}

QString SyncPlan::backedUpAt(iPC &connection, const QString &path) const
{
    return m_backups.value(backupKey(connection, path));
}

void SyncPlan::backedUp(iPC &connection, const QString &path, const QString &file) const
{
    m_backups.insert(backupKey(connection, path), file);
}

qsizetype SyncPlan::stepOf(const cJobTask &task) const
{
    for (qsizetype step = m_first; step < m_steps.size(); ++step)
        if (m_steps[step].sync && m_steps[step].task == &task)
            return step;
    return -1;
}

bool SyncPlan::listedAt(const cRoot *root, qsizetype step) const
{
    return m_listed.contains(root) || m_firstCompare.value(root, std::numeric_limits<qsizetype>::max()) < step;
}

QHash<const cRoot *, qsizetype> SyncPlan::listedFor(qsizetype step) const
{
    QHash<const cRoot *, qsizetype> listed;
    QSet<const cRoot *> decided;
    for (qsizetype later = step; later < m_steps.size(); ++later)
        for (const cRoot *root : m_steps[later].roots) {
            if (decided.contains(root))
                continue;
            decided.insert(root);
            // A root listed by nothing syncs nothing; one compared before its sync is no concern
            // here: its compare lists anew what the syncs before it wrote.
            if (m_steps[later].sync && listedAt(root, step))
                listed.insert(root, later);
        }
    return listed;
}

QString SyncPlan::decide()
{
    cInterface &engine = *m_engine;
    // A backup folder or an alternate destination inside a location of its own root.
    for (const Written &written : std::as_const(m_written)) {
        if (!written.destination)
            continue;
        for (const ChangeGuard::Read &read : std::as_const(m_reads[written.write.root]))
            if (written.write.place.within(read.place) &&
                !ChangeGuard::keptOut(engine, read, written.write.place))
                return ChangeGuard::outsideListing(engine, written.write.shown, read.shown);
    }
    // Two roots that write one place, or one inside the other.
    for (qsizetype i = 0; i < m_written.size(); ++i)
        for (qsizetype j = i + 1; j < m_written.size(); ++j) {
            const ChangeGuard::Write &a = m_written[i].write;
            const ChangeGuard::Write &b = m_written[j].write;
            if (a.root == b.root || shared(i, j))
                continue;
            if (a.place.within(b.place))
                return ChangeGuard::writtenTwice(engine, a.shown, a.kind, a.task, b);
            if (b.place.within(a.place))
                return ChangeGuard::writtenTwice(engine, b.shown, b.kind, b.task, a);
        }
    // A sync that would go by a listing another root's sync changed.
    for (qsizetype step = m_first; step < m_steps.size(); ++step) {
        if (!m_steps[step].sync)
            continue;
        const QHash<const cRoot *, qsizetype> listed = listedFor(step);
        for (const qsizetype index : m_steps[step].writes) {
            const Written &written = m_written[index];
            for (auto reader = listed.cbegin(); reader != listed.cend(); ++reader) {
                if (reader.key() == written.write.root)
                    continue;
                for (ChangeGuard::Read read : m_reads[reader.key()]) {
                    const Place &place = written.write.place;
                    if (!place.nests(read.place) ||
                        (place.within(read.place) && ChangeGuard::keptOut(engine, read, place)))
                        continue;
                    read.syncTask = m_steps[reader.value()].name;
                    return ChangeGuard::listingLeftBehind(engine, written.write.shown, m_steps[step].name, read);
                }
            }
        }
    }
    return QString();
}

QList<ChangeGuard::Write> SyncPlan::writes(const cJobTask &task) const
{
    QList<ChangeGuard::Write> writes;
    for (const Step &step : m_steps)
        if (step.sync && step.task == &task)
            for (const qsizetype index : step.writes)
                writes.append(m_written[index].write);
    return writes;
}

void SyncPlan::guard(ChangeGuard &guard, const cJobTask &task) const
{
    const qsizetype step = stepOf(task);
    if (step < 0)
        return;
    QList<ChangeGuard::Read> reads;
    QHash<const iPC *, const cRoot *> destinations;
    const QHash<const cRoot *, qsizetype> listed = listedFor(step);
    for (cRoot *root : m_steps[step].roots) {
        if (!listed.contains(root))
            reads.append(m_reads.value(root));
        for (const cRootSynchronizerPtr &synchronizer : {root->SourceSynchonizer, root->TargetSynchronizer})
            if (synchronizer)
                for (const iPCPtr &connection : {synchronizer->BackupPlugin, synchronizer->TargetPlugin})
                    if (connection)
                        destinations.insert(connection.get(), root);
    }
    for (auto reader = listed.cbegin(); reader != listed.cend(); ++reader)
        for (ChangeGuard::Read read : m_reads.value(reader.key())) {
            read.syncTask = m_steps[reader.value()].name;
            reads.append(std::move(read));
        }
    QList<ChangeGuard::Write> writes;
    writes.reserve(m_written.size());
    for (const Written &written : m_written)
        writes.append(written.write);
    guard.beginSync(*m_engine, m_steps[step].name, std::move(reads), std::move(writes), destinations);
}

} // namespace zaltor
