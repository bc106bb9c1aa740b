/*
 * Decides, for each change a run makes, whether the folder the change lands in lies inside a
 * location the run must not change, and gives the words of the refusal. begin, beginDelete and
 * beginSync each clear the previous run through end(), then record the read locations (for a sync
 * also the writes and destinations) with each connection's place. refusal resolves the change's
 * folder once per connection and path, asks verdict or syncVerdict for the first rule broken,
 * caches that verdict and turns it into a message. When noting is on, the folders of allowed
 * changes are collected once each.
 */
#include "engine/model/ChangeGuard.h"

#include "contract/EnginePath.h"
#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "platform/FtpLocation.h"

namespace zaltor {

namespace {

// What a change through connection writes for root: the side given (1 source, 2 target) of it, or
// else one of its destinations.
ChangeGuard::Write::Kind kindOf(const cRoot &root, const iPC &connection, qint32 side)
{
    using Kind = ChangeGuard::Write::Kind;
    // Example: side 2 gives the target synchronizer's kind. Side 0 through either synchronizer's
    // backup plugin gives Backups, and any other connection is taken for an alternate destination.
    const cRootSynchronizerPtr synchronizers[] = {root.SourceSynchonizer, root.TargetSynchronizer};
    if (side == 1 || side == 2)
        return ChangeGuard::Write::ofSide(synchronizers[side - 1].get());
    for (const cRootSynchronizerPtr &synchronizer : synchronizers)
        if (synchronizer && synchronizer->BackupPlugin.get() == &connection)
            return Kind::Backups;
    return Kind::AlternateDestination;
}

} // namespace

// Only two Receiving places or two Backups places may overlap; Side with Side, or a mixed pair
// such as Receiving with Side, may not.
bool ChangeGuard::Write::shareable(Kind a, Kind b)
{
    return a == b && (a == Kind::Receiving || a == Kind::Backups);
}

ChangeGuard::Write::Kind ChangeGuard::Write::ofSide(const cRootSynchronizer *owner)
{
    // A missing owner counts as a plain Side.
    return owner && owner->ReceivesOnly() ? Kind::Receiving : Kind::Side;
}

void ChangeGuard::begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides)
{
    // end() runs first, so no verdicts or places from an earlier run carry over.
    end();
    m_engine = &engine;
    read(roots, sides);
}

void ChangeGuard::beginDelete(cInterface &engine, const cSelection::RootList &roots)
{
    end();
    m_engine = &engine;
    m_mode = Mode::Delete;
    // 3 reads both sides, so every location of each root takes part in the own-root rule.
    read(roots, 3);
}

void ChangeGuard::beginSync(cInterface &engine, const QString &task, QList<Read> reads, QList<Write> writes,
                            const QHash<const iPC *, const cRoot *> &destinations)
{
    end();
    m_engine = &engine;
    m_mode = Mode::Sync;
    m_task = task;
    m_reads = std::move(reads);
    m_writes = std::move(writes);
    m_destinations = destinations;
    // A later read with the same connection replaces the earlier place, because QHash::insert
    // overwrites.
    for (const Read &each : std::as_const(m_reads))
        m_places.insert(each.connection, each.place);
}

QList<ChangeGuard::Read> ChangeGuard::locations(const cRoot &root)
{
    QList<Read> locations;
    const auto add = [&](const iPCPtr &connection, qint32 side, const QString &relative) {
        if (!connection)
            return;
        Read read;
        read.connection = connection.get();
        read.root = &root;
        // Any direction other than 1, such as a mapped folder's, is taken as target.
        read.side = side == 1 ? 1 : 2;
        read.place = Place::of(*connection);
        // Credentials are stripped before the location is shown in messages.
        read.shown = ShownPath::of(FtpLocation::withoutCredentials(connection->Location()));
        read.relative = relative;
        locations.append(std::move(read));
    };
    add(root.SourcePlugin, 1, root.Key());
    add(root.TargetPlugin, 2, root.Key());
    if (root.VirtualFolders)
        for (const cVirtualFolderPtr &mapped : *root.VirtualFolders)
            add(mapped->Plugin, mapped->Direction, mapped->Path);
    return locations;
}

void ChangeGuard::read(const cSelection::RootList &roots, qint32 sides)
{
    // sides is a bit mask: 1 takes source locations, 2 target locations, 3 both. Only the first
    // location per connection is kept, so a connection reached twice is read once.
    for (const std::shared_ptr<cRoot> &root : roots)
        for (Read &location : locations(*root))
            if ((sides & location.side) && !m_places.contains(location.connection)) {
                m_places.insert(location.connection, location.place);
                m_reads.append(std::move(location));
            }
}

void ChangeGuard::end()
{
    m_engine = nullptr;
    m_mode = Mode::Copy;
    m_task.clear();
    m_reads.clear();
    m_writes.clear();
    m_destinations.clear();
    m_places.clear();
    m_verdicts.clear();
    m_noteChanged = false;
    m_changedKeys.clear();
    m_changed.clear();
}

Place ChangeGuard::folderPlace(iPC &connection, const QString &folderPath)
{
    // Each connection's own place is resolved at most once per run; the folder is then resolved
    // within it.
    auto place = m_places.constFind(&connection);
    if (place == m_places.constEnd())
        place = m_places.insert(&connection, Place::of(connection));
    return place->folder(connection, folderPath);
}

ChangeGuard::Verdict ChangeGuard::verdict(iPC &connection, const Place &folder)
{
    if (m_mode == Mode::Sync)
        return syncVerdict(connection, folder);
    // In delete mode the root is taken from the last read through this connection. Every read made
    // by read() has a root, so a connection that has no read finds no match and nothing is
    // refused.
    const cRoot *root = nullptr;
    if (m_mode == Mode::Delete)
        for (const Read &read : std::as_const(m_reads))
            if (read.connection == &connection)
                root = read.root;
    // The first matching read wins, and its index picks the location that the message names.
    for (qsizetype i = 0; i < m_reads.size(); ++i) {
        const Read &read = m_reads[i];
        if (read.connection != &connection && (m_mode != Mode::Delete || read.root == root) &&
            folder.within(read.place))
            return {m_mode == Mode::Delete ? Rule::OwnRoot : Rule::Read, i};
    }
    // No rule is broken: Rule::None with index -1.
    return {};
}

ChangeGuard::Verdict ChangeGuard::syncVerdict(iPC &connection, const Place &folder)
{
    // The root the change is made for: through one of its locations, or into a backup folder or
    // an alternate destination of its own.
    const cRoot *root = nullptr;
    qint32 side = 0;
    // If the connection appears in several reads, the last one sets root and side.
    for (const Read &read : std::as_const(m_reads))
        if (read.connection == &connection) {
            root = read.root;
            side = read.side;
        }
    // A destination is a connection that has no read but is listed among the run's backup folders
    // or alternate destinations.
    const bool destination = !root && m_destinations.contains(&connection);
    if (destination)
        root = m_destinations.value(&connection);
    // Its own root's other locations first: the run lists them all.
    for (qsizetype i = 0; i < m_reads.size(); ++i) {
        const Read &read = m_reads[i];
        // With no root found, the root test is dropped and every other read location counts.
        if (read.connection == &connection || (root && read.root != root) || !folder.within(read.place))
            continue;
        // A location of the root itself refuses outright; a backup folder or alternate destination
        // inside it refuses only when the ignore list doesn't keep the folder out of that
        // location's listing.
        if (!destination)
            return {Rule::Read, i};
        if (!keptOut(*m_engine, read, folder))
            return {Rule::Listing, i};
    }
    // This kind, set against each other root's write kind, decides whether the two places may
    // overlap; a change with no known root writes as Side.
    const Write::Kind kind = root ? kindOf(*root, connection, side) : Write::Kind::Side;
    for (qsizetype i = 0; i < m_writes.size(); ++i)
        if (m_writes[i].root != root && folder.within(m_writes[i].place) &&
            !Write::shareable(kind, m_writes[i].kind))
            return {Rule::Written, i, kind};
    // Last, another root's location that a later sync acts on by its current listing refuses,
    // unless the ignore list keeps the change out of that listing.
    for (qsizetype i = 0; i < m_reads.size(); ++i) {
        const Read &read = m_reads[i];
        if (read.root != root && !read.syncTask.isEmpty() && folder.within(read.place) &&
            !keptOut(*m_engine, read, folder))
            return {Rule::ListedBefore, i};
    }
    return {};
}

QString ChangeGuard::refusal(iPC &connection, const QString &path, qint32 side, bool folder)
{
    // Outside a run, for side 0 (a place the user named), or when nothing is read, nothing is
    // refused.
    if (!m_engine || (side != 1 && side != 2) || m_reads.isEmpty())
        return QString();
    // A file lies where its folder lies: the folder is told once.
    const QString parent = EnginePath::parent(path, FtpLocation::Scheme);
    // Files are judged by their parent folder, so two files in one folder through one connection
    // share one key and one resolve.
    const QPair<const iPC *, QString> key(&connection, folder ? path : parent);
    auto found = m_verdicts.constFind(key);
    const bool met = found != m_verdicts.constEnd();
    std::optional<Place> place;
    if (!met) {
        place = folderPlace(connection, key.second);
        found = m_verdicts.insert(key, verdict(connection, *place));
    }
    const Verdict &verdict = *found;
    // An allowed folder change notes the folder's parent, whose place changed() resolves because
    // only the folder itself was resolved here.
    if (verdict.rule == Rule::None) {
        // A file's folder is noted when it is first met, where its verdict was just resolved.
        if (m_noteChanged && folder)
            changed(connection, parent, std::nullopt);
        else if (m_noteChanged && !met)
            changed(connection, parent, std::move(place));
        return QString();
    }
    // Each rule takes its message's location from the read or write at the verdict's index.
    const QString changed = ShownPath::of(path);
    switch (verdict.rule) {
    case Rule::None:
        break;
    case Rule::Read:
        return m_engine->Localize(QStringLiteral("Refused to change %1: it lies inside %2, which this run reads."),
                                  {changed, m_reads[verdict.index].shown});
    case Rule::OwnRoot:
        return m_engine->Localize(QStringLiteral("Refused to change %1: it lies inside %2, another location of "
                                                 "its root."),
                                  {changed, m_reads[verdict.index].shown});
    case Rule::Listing:
        return outsideListing(*m_engine, changed, m_reads[verdict.index].shown);
    case Rule::Written:
        return writtenTwice(*m_engine, changed, verdict.kind, m_task, m_writes[verdict.index]);
    case Rule::ListedBefore:
        return listingLeftBehind(*m_engine, changed, m_task, m_reads[verdict.index]);
    }
    return QString();
}

void ChangeGuard::changed(iPC &connection, const QString &folderPath, std::optional<Place> place)
{
    // Each connection and folder pair is noted at most once; a place that resolves empty is not
    // collected.
    const QPair<const iPC *, QString> key(&connection, folderPath);
    if (m_changedKeys.contains(key))
        return;
    m_changedKeys.insert(key);
    if (!place)
        place = folderPlace(connection, folderPath);
    if (!place->isEmpty())
        m_changed.append(std::move(*place));
}

bool ChangeGuard::keptOut(cInterface &engine, const Read &read, const Place &inner)
{
    QStringList names;
    // Example: relative R with names a and b between the location and inner asks the ignore list
    // about R\a\b. It gives false with no root, no ignore list, an inner not below the location,
    // or no names between them.
    if (!read.root || !engine.Ignore || !inner.below(read.place, names) || names.isEmpty())
        return false;
    return engine.Ignore->KeepsOut(*read.root, read.relative + u'\\' + names.join(u'\\'));
}

QString ChangeGuard::outsideListing(cInterface &engine, const QString &changed, const QString &location)
{
    return engine.Localize(QStringLiteral("Refused to change %1: it lies inside %2, a side of its root, and the "
                                          "ignore list doesn't keep it out of that side's listing."),
                           {changed, location});
}

QString ChangeGuard::writtenTwice(cInterface &engine, const QString &changed, Write::Kind kind, const QString &task,
                                  const Write &other)
{
    // The wording depends on whether the other write belongs to the same task.
    QString words =
        other.task == task
            ? engine.Localize(QStringLiteral("Refused to change %1 in task '%2': it is or lies inside %3, which "
                                             "another root of the task changes as well."),
                              {changed, task, other.shown})
            : engine.Localize(QStringLiteral("Refused to change %1 in task '%2': it is or lies inside %3, which "
                                             "task '%4' changes as well."),
                              {changed, task, other.shown, other.task});
    // Two sides: what one root deletes or copies back there, the other one puts there.
    const auto side = [](Write::Kind each) { return each == Write::Kind::Side || each == Write::Kind::Receiving; };
    // The hint is added only when both writes are of the Side or Receiving kind.
    if (side(kind) && side(other.kind))
        words += u' ' + engine.Localize(QStringLiteral("Roots may copy into one folder together only where none "
                                                       "of them deletes orphans there or syncs it both ways."));
    return words;
}

QString ChangeGuard::listingLeftBehind(cInterface &engine, const QString &changed, const QString &task,
                                       const Read &read)
{
    // What is missing: a compare of the root between the change and the root's sync.
    if (read.syncTask == task)
        return engine.Localize(QStringLiteral("Refused to change %1 in task '%2': root '%3' of the same sync "
                                              "reads %4 and would be synced by its listing from before the "
                                              "change. Root '%3' belongs in a sync task of its own, after a "
                                              "compare of it that follows task '%2'."),
                               {changed, task, read.rootName, read.shown});
    // A root of another task: the compare must fall between the two tasks.
    return engine.Localize(QStringLiteral("Refused to change %1 in task '%2': root '%3' reads %4, and task '%5' "
                                          "would sync that root by its listing from before the change. A "
                                          "compare of root '%3' belongs after task '%2' and before task '%5'."),
                           {changed, task, read.rootName, read.shown, read.syncTask});
}

} // namespace zaltor
