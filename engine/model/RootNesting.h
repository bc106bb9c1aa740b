#pragma once

#include "engine/model/Place.h"

#include <QList>
#include <QString>

namespace zaltor {

class cInterface;
class cRoot;
class iPC;

// Whether two locations of one root (its two sides and every mapped folder of either side) are one
// place or lie one inside the other. Such locations make no separate trees: a mirror deletes the
// inner one as orphans of the outer one, a copy puts one more nested copy of the inner one into
// itself on every run, and a change made through one alters what is read through the other. Places
// are compared by what the system says they are (see Place), never by their spelling.
class RootNesting
{
public:
    // One location of a root: its connection, its side (1 source, 2 target), whether it is a
    // mapped folder, and its place.
    struct Location
    {
        iPC *connection = nullptr;
        qint32 side = 0;
        bool mapped = false;
        Place place;
    };
    static Location location(iPC &connection, qint32 side, bool mapped);
    // The root's locations: its two sides, then every mapped folder of either side, each place
    // resolved once.
    static QList<Location> of(const cRoot &root);

    // Why two locations can't both be part of one root: a source and a target as "The source ...
    // and the target ... are one folder or lie one inside the other ...", a pair on one side as two
    // locations. Empty when they lie apart or can't be told apart (locations of different kinds, an
    // empty or relative location).
    static QString reason(cInterface &engine, const Location &a, const Location &b);
    // The first pair of locations of first and of second (or, with second the same list, two of
    // first) that nest, as reason() tells it; empty when none does.
    static QString firstNesting(cInterface &engine, const QList<Location> &first, const QList<Location> &second);
    // nesting (a reason above) as the reason why the mapped folder can't be part of its root.
    static QString mappedReason(cInterface &engine, iPC &mapped, const QString &nesting);
};

} // namespace zaltor
