/*
 * Gathers a root's locations and checks pairs of them for nesting. of lists the two sides first
 * and the mapped folders after, resolving each Place once. firstNesting relies on that order when
 * it attributes a within-root conflict to a mapped folder. reason decides through Place::nests and
 * words the message by the sides of the pair.
 */
#include "engine/model/RootNesting.h"

#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpLocation.h"

namespace zaltor {

namespace {

QString shown(iPC &connection)
{
    // Credentials are stripped before a location goes into a message, and the result is turned
    // into a local path.
    return FileSystemEx::localPath(FtpLocation::withoutCredentials(connection.Location()));
}

} // namespace

RootNesting::Location RootNesting::location(iPC &connection, qint32 side, bool mapped)
{
    // Any side other than 1 is stored as 2, the target.
    return {&connection, side == 1 ? 1 : 2, mapped, Place::of(connection)};
}

QList<RootNesting::Location> RootNesting::of(const cRoot &root)
{
    QList<Location> locations;
    for (const qint32 side : {1, 2})
        if (const iPCPtr plugin = root.Plugin(side))
            locations.append(location(*plugin, side, false));
    if (root.VirtualFolders)
        for (const cVirtualFolderPtr &mapped : *root.VirtualFolders)
            if (mapped->Plugin)
                locations.append(location(*mapped->Plugin, mapped->Direction, true));
    return locations;
}

QString RootNesting::reason(cInterface &engine, const Location &a, const Location &b)
{
    if (!a.place.nests(b.place))
        return QString();
    // Source and target are sorted out so that the message names the source first, in either
    // argument order.
    if (a.side != b.side) {
        const Location &source = a.side == 1 ? a : b;
        const Location &target = a.side == 1 ? b : a;
        return engine.Localize(
            QStringLiteral("The source %1 and the target %2 are one folder or lie one inside the "
                           "other: a sync would delete one side as orphans of the other, or copy "
                           "the root into itself. Choose two locations apart."),
            {shown(*source.connection), shown(*target.connection)});
    }
    return engine.Localize(QStringLiteral("The locations %1 and %2 are one folder or lie one inside the other: "
                                          "a run would change through one what it reads through the other. "
                                          "Choose locations apart."),
                           {shown(*a.connection), shown(*b.connection)});
}

QString RootNesting::firstNesting(cInterface &engine, const QList<Location> &first, const QList<Location> &second)
{
    // Passing one list twice means pairs within a single root. Starting j at i + 1 checks each
    // pair once and never a location against itself, e.g. three locations give (0,1), (0,2) and
    // (1,2).
    const bool oneList = &first == &second;
    for (qsizetype i = 0; i < first.size(); ++i)
        for (qsizetype j = oneList ? i + 1 : 0; j < second.size(); ++j) {
            const Location &a = first[i];
            const Location &b = second[j];
            const QString nesting = reason(engine, a, b);
            if (nesting.isEmpty())
                continue;
            // Within one root its sides come first: a pair that holds a mapped folder names it.
            return oneList && b.mapped ? mappedReason(engine, *b.connection, nesting) : nesting;
        }
    // No pair nests, so the root may keep all its locations.
    return QString();
}

QString RootNesting::mappedReason(cInterface &engine, iPC &mapped, const QString &nesting)
{
    // The mapped folder is shown by its own location, with credentials removed, and the nesting
    // reason is embedded as the explanation.
    return engine.Localize(QStringLiteral("The mapped folder %1 can't be part of this root: %2"),
                           {ShownPath::of(FtpLocation::withoutCredentials(mapped.Location())), nesting});
}

} // namespace zaltor
