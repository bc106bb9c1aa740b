#pragma once

#include "engine/model/Place.h"
#include "engine/model/cSelection.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zaltor {

class cInterface;
class cRoot;
class iPC;

// What a run may change. Every delete, overwrite, move and write that a run makes (into its roots,
// their mapped folders, a backup folder or an alternate destination) is refused when the element
// is, or lies inside, a location the run reads other than the one it is changed through: a mapped
// folder, a second root, a link or a bind mount that leads one location into another would
// otherwise have the run delete or overwrite what it reads, the only copy among it. Places are
// compared by what the system says they are (see Place): each location is resolved once when the
// run begins, each connection once, and each folder a change enters once; the check of a file is
// then a lookup by its folder.
class ChangeGuard
{
public:
    // The run over roots begins: it reads their locations and those of their mapped folders on
    // the sides given (1 source, 2 target, 3 both).
    void begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides);
    // A delete begins: it reads nothing and deletes what was chosen, but an element of a root is
    // never deleted through one of its locations while it lies inside another location of that
    // same root (both sides, every mapped folder); other roots have no say.
    void beginDelete(cInterface &engine, const cSelection::RootList &roots);
    // The run has ended; nothing is refused until the next begins.
    void end();
    // Why the run may not change the element at path (in the engine's form) through connection,
    // meant for side (1 source, 2 target), a folder or a file: "Refused to change ...", naming the
    // path and the location it lies in; empty when it may. A place outside the tree that the user
    // named (side 0) is the user's: only the same-file and into-itself rules of a copy hold there.
    QString refusal(iPC &connection, const QString &path, qint32 side, bool folder);

private:
    // A location the run reads.
    struct Read
    {
        iPC *connection = nullptr;
        const cRoot *root = nullptr;
        Place place;
        // As the message names it.
        QString shown;
    };
    void read(const cSelection::RootList &roots, qint32 sides);
    // The read location that the folder at folderPath of connection is or lies in, other than
    // the connection's own; -1 where none.
    qsizetype holder(iPC &connection, const QString &folderPath);

    cInterface *m_engine = nullptr;
    QList<Read> m_reads;
    // Each element is compared only with the locations of its own root.
    bool m_ownRoot = false;
    // Each connection's location, and each folder's verdict, once per run.
    QHash<const iPC *, Place> m_places;
    QHash<QPair<const iPC *, QString>, qsizetype> m_verdicts;
};

} // namespace zaltor
