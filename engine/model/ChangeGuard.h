#pragma once

#include "engine/model/Place.h"
#include "engine/model/cSelection.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace zaltor {

class cInterface;
class cRoot;
class cRootSynchronizer;
class iPC;

// What a run may change. Every delete, overwrite, move and write that a run makes (into its roots,
// their mapped folders, a backup folder or an alternate destination) is looked at where it is made:
// a mapped folder, a second root, a link or a bind mount that leads one location into another
// would otherwise have the run delete or overwrite what it reads, the only copy among it. Places
// are compared by what the system says they are (see Place): each location is resolved once when
// the run begins, each connection once, and each folder a change enters once; the check of a file
// is then a lookup by its folder.
class ChangeGuard
{
public:
    // A location a run reads: a side of a root or a mapped folder.
    struct Read
    {
        iPC *connection = nullptr;
        const cRoot *root = nullptr;
        // 1 source, 2 target.
        qint32 side = 0;
        Place place;
        // As the messages name it.
        QString shown;
        // Where it shows in its root's tree: the root's key, or the mapped folder's path.
        QString relative;
        // A sync's only: the task that syncs its root by the listing as it stands now, which no
        // other root's change may leave behind (empty where no sync does), and the root's name.
        QString syncTask;
        QString rootName;
    };
    // A place a sync of the run writes.
    struct Write
    {
        // What the sync does there. Roots of one run may share a side they only copy into
        // (Receiving), and a backup folder (Backups), where the run looks at each backup before it
        // writes it; no other place.
        enum class Kind { Side, Receiving, Backups, AlternateDestination };

        const cRoot *root = nullptr;
        Place place;
        QString shown;
        // The task whose sync writes it.
        QString task;
        Kind kind = Kind::Side;

        // Whether two roots may write places of these kinds that lie one inside the other.
        static bool shareable(Kind a, Kind b);
        // What a sync writes on the side that owner synchronises to.
        static Kind ofSide(const cRootSynchronizer *owner);
    };

    // A copy over roots begins: it reads their locations and those of their mapped folders on the
    // sides given (1 source, 2 target, 3 both), and changes nothing inside any of them but the one
    // it writes through.
    void begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides);
    // A delete begins: it reads nothing and deletes what was chosen, but an element of a root is
    // never deleted through one of its locations while it lies inside another location of that
    // same root (both sides, every mapped folder); other roots have no say.
    void beginDelete(cInterface &engine, const cSelection::RootList &roots);
    // The sync of task begins, over the locations of its roots and those of the other roots that
    // a later sync acts on by their listings as they are (reads), with what every sync of the run
    // writes (writes), and the backup folders and alternate destinations of its roots by their
    // connections (destinations). A change is refused where it lies inside another location of its
    // own root (a backup folder or an alternate destination only where the ignore list doesn't
    // keep it out of that location's listing), inside what another root's sync writes, or inside
    // what another root reads for a sync still to come.
    void beginSync(cInterface &engine, const QString &task, QList<Read> reads, QList<Write> writes,
                   const QHash<const iPC *, const cRoot *> &destinations);
    // The locations of root: its two sides, then every mapped folder, each place resolved.
    static QList<Read> locations(const cRoot &root);
    // The run has ended; nothing is refused until the next begins.
    void end();
    // Why the run may not change the element at path (in the engine's form) through connection,
    // meant for side (1 source, 2 target), a folder or a file: "Refused to change ...", naming the
    // path and the place it lies in; empty when it may. A place outside the tree that the user
    // named (side 0) is the user's: only the same-file and into-itself rules of a copy hold there.
    QString refusal(iPC &connection, const QString &path, qint32 side, bool folder);
    // A sync's, where a job's run asks for them: the folders whose lists the changes it was let
    // make may have changed (the folder of each changed file or folder), each once, in the order
    // met.
    void noteChangedFolders() { m_noteChanged = true; }
    const QList<Place> &changedFolders() const { return m_changed; }

    // Whether inner, inside the read location, is kept out of its listing: an ignored folder lies
    // on the way down to it.
    static bool keptOut(cInterface &engine, const Read &read, const Place &inner);
    // The words of a sync's refusals, for a change or for a place a sync would write (changed):
    // inside a location of its own root that the ignore list doesn't keep out of its listing;
    // inside what another task writes as well (the change being of that kind); where the root of
    // read reads, whose sync would go by its listing from before the change.
    static QString outsideListing(cInterface &engine, const QString &changed, const QString &location);
    static QString writtenTwice(cInterface &engine, const QString &changed, Write::Kind kind, const QString &task,
                                const Write &other);
    static QString listingLeftBehind(cInterface &engine, const QString &changed, const QString &task,
                                     const Read &read);

private:
    enum class Rule { None, Read, OwnRoot, Listing, Written, ListedBefore };
    struct Verdict
    {
        Rule rule = Rule::None;
        qsizetype index = -1;
        // Rule::Written: what the change writes.
        Write::Kind kind = Write::Kind::Side;
    };
    void read(const cSelection::RootList &roots, qint32 sides);
    Place folderPlace(iPC &connection, const QString &folderPath);
    // A sync was let change something in the folder at folderPath of connection, whose place is
    // resolved here unless given.
    void changed(iPC &connection, const QString &folderPath, std::optional<Place> place);
    // What the folder of connection at place lies in that the run may not change.
    Verdict verdict(iPC &connection, const Place &folder);
    Verdict syncVerdict(iPC &connection, const Place &folder);

    cInterface *m_engine = nullptr;
    QList<Read> m_reads;
    enum class Mode { Copy, Delete, Sync } m_mode = Mode::Copy;
    // A sync's.
    QString m_task;
    QList<Write> m_writes;
    QHash<const iPC *, const cRoot *> m_destinations;
    // Each connection's location, and each folder's verdict, once per run.
    QHash<const iPC *, Place> m_places;
    QHash<QPair<const iPC *, QString>, Verdict> m_verdicts;
    bool m_noteChanged = false;
    QSet<QPair<const iPC *, QString>> m_changedKeys;
    QList<Place> m_changed;
};

} // namespace zaltor
