#pragma once

#include "engine/model/cSelection.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zaltor {

class cInterface;
class iPC;

// What a run may change. Every delete, overwrite and move that a run makes on one side of its
// roots is refused when, with links resolved, it lies inside a location the run reads from the
// other side (the other side of any of its roots or mapped folders): a mapped folder, a second root
// or a link that leads one side into the other would otherwise have the run delete or overwrite
// what it reads, the only copy among it. The locations are resolved once when the run begins, and
// each connection once the first time the run changes something through it; the check of a path
// is then a comparison of names.
class ChangeGuard
{
public:
    // The run over roots begins: it reads their locations and those of their mapped folders on
    // the sides given (1 source, 2 target, 3 both).
    void begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides);
    // The run has ended; nothing is refused until the next begins.
    void end();
    // Why the run may not change the element at path (in the engine's form) through connection,
    // meant for side (1 source, 2 target): "Refused to change ...", naming the path and the
    // location it lies in; empty when it may. A place outside the tree that the user named (side
    // 0) is the user's: only the same-file and into-itself rules of a copy hold there.
    QString refusal(iPC &connection, const QString &path, qint32 side);

private:
    // Where a connection's paths meet the locations read from one side.
    struct Meeting
    {
        // The location read that holds the whole connection; empty when none does.
        QString whole;
        // The locations read that lie below the connection's location: each as a path of the
        // connection (the connection's location as it is given, then the names), and as read.
        QList<QPair<QString, QString>> below;
    };
    Meeting meeting(iPC &connection, qint32 side) const;

    cInterface *m_engine = nullptr;
    // The locations read from the source (0) and from the target (1), resolved.
    QList<QString> m_reads[2];
    QHash<QPair<const iPC *, qint32>, Meeting> m_meetings;
};

} // namespace zaltor
