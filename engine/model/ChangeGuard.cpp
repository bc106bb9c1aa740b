#include "engine/model/ChangeGuard.h"

#include "contract/EnginePath.h"
#include "contract/ShownPath.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "platform/FtpLocation.h"

namespace zaltor {

void ChangeGuard::begin(cInterface &engine, const cSelection::RootList &roots, qint32 sides)
{
    end();
    m_engine = &engine;
    read(roots, sides);
}

void ChangeGuard::beginDelete(cInterface &engine, const cSelection::RootList &roots)
{
    end();
    m_engine = &engine;
    m_ownRoot = true;
    read(roots, 3);
}

void ChangeGuard::read(const cSelection::RootList &roots, qint32 sides)
{
    const auto add = [this, sides](const cRoot &root, const iPCPtr &connection, qint32 side) {
        if (!connection || !(sides & (side == 1 ? 1 : 2)))
            return;
        for (const Read &known : std::as_const(m_reads))
            if (known.connection == connection.get())
                return;
        Read read{connection.get(), &root, Place::of(*connection),
                  ShownPath::of(FtpLocation::withoutCredentials(connection->Location()))};
        m_places.insert(connection.get(), read.place);
        m_reads.append(std::move(read));
    };
    for (const std::shared_ptr<cRoot> &root : roots) {
        add(*root, root->SourcePlugin, 1);
        add(*root, root->TargetPlugin, 2);
        if (root->VirtualFolders)
            for (const cVirtualFolderPtr &mapped : *root->VirtualFolders)
                add(*root, mapped->Plugin, mapped->Direction);
    }
}

void ChangeGuard::end()
{
    m_engine = nullptr;
    m_ownRoot = false;
    m_reads.clear();
    m_places.clear();
    m_verdicts.clear();
}

qsizetype ChangeGuard::holder(iPC &connection, const QString &folderPath)
{
    auto place = m_places.constFind(&connection);
    if (place == m_places.constEnd())
        place = m_places.insert(&connection, Place::of(connection));
    const Place folder = place->folder(connection, folderPath);
    const cRoot *root = nullptr;
    if (m_ownRoot)
        for (const Read &read : std::as_const(m_reads))
            if (read.connection == &connection)
                root = read.root;
    for (qsizetype i = 0; i < m_reads.size(); ++i) {
        const Read &read = m_reads[i];
        if (read.connection != &connection && (!m_ownRoot || read.root == root) && folder.within(read.place))
            return i;
    }
    return -1;
}

QString ChangeGuard::refusal(iPC &connection, const QString &path, qint32 side, bool folder)
{
    if (!m_engine || (side != 1 && side != 2) || m_reads.isEmpty())
        return QString();
    // A file lies where its folder lies: the folder is told once.
    const QPair<const iPC *, QString> key(&connection, folder ? path : EnginePath::parent(path, FtpLocation::Scheme));
    auto verdict = m_verdicts.constFind(key);
    if (verdict == m_verdicts.constEnd())
        verdict = m_verdicts.insert(key, holder(connection, key.second));
    if (*verdict < 0)
        return QString();
    const QVariantList values{ShownPath::of(path), m_reads[*verdict].shown};
    return m_ownRoot ? m_engine->Localize(QStringLiteral("Refused to change %1: it lies inside %2, another "
                                                         "location of its root."),
                                          values)
                     : m_engine->Localize(QStringLiteral("Refused to change %1: it lies inside %2, which this "
                                                         "run reads."),
                                          values);
}

} // namespace zaltor
