#include "engine/model/ChangeGuard.h"

#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/RootNesting.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

namespace zaltor {

void ChangeGuard::begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides)
{
    end();
    m_engine = &engine;
    const auto read = [this, sides](const iPCPtr &connection, qint32 side) {
        if (!connection || !(sides & (side == 1 ? 1 : 2)))
            return;
        const QString place = RootNesting::place(*connection);
        QList<QString> &reads = m_reads[side == 1 ? 0 : 1];
        if (!place.isEmpty() && !reads.contains(place))
            reads.append(place);
    };
    for (const std::shared_ptr<cRoot> &root : roots) {
        read(root->SourcePlugin, 1);
        read(root->TargetPlugin, 2);
        if (root->VirtualFolders)
            for (const cVirtualFolderPtr &mapped : *root->VirtualFolders)
                read(mapped->Plugin, mapped->Direction);
    }
}

void ChangeGuard::end()
{
    m_engine = nullptr;
    m_reads[0].clear();
    m_reads[1].clear();
    m_meetings.clear();
}

ChangeGuard::Meeting ChangeGuard::meeting(iPC &connection, qint32 side) const
{
    Meeting found;
    const QString place = RootNesting::place(connection);
    if (place.isEmpty())
        return found;
    const QString location = connection.Location();
    // The other side's locations: what this side must leave alone.
    for (const QString &read : m_reads[side == 1 ? 1 : 0]) {
        if (cInterface::LocationContains(read, place)) {
            found.whole = read;
            break;
        }
        if (const std::optional<QString> below = cInterface::pathBelow(place, read))
            found.below.append({location + *below, read});
    }
    return found;
}

QString ChangeGuard::refusal(iPC &connection, const QString &path, qint32 side)
{
    if (!m_engine || (side != 1 && side != 2) || m_reads[side == 1 ? 1 : 0].isEmpty())
        return QString();
    const QPair<const iPC *, qint32> key(&connection, side);
    auto found = m_meetings.constFind(key);
    if (found == m_meetings.constEnd())
        found = m_meetings.insert(key, meeting(connection, side));
    QString read = found->whole;
    for (qsizetype i = 0; read.isEmpty() && i < found->below.size(); ++i)
        if (cInterface::LocationContains(found->below[i].first, path))
            read = found->below[i].second;
    if (read.isEmpty())
        return QString();
    return m_engine->Localize(QStringLiteral("Refused to change %1: it lies inside %2, which this run reads "
                                             "from the other side."),
                              {ShownPath::of(path), read});
}

} // namespace zaltor
