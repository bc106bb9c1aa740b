#include "engine/model/Place.h"

#include "contract/cPluginProperties.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpLocation.h"
#include "platform/HostAddresses.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zaltor {

namespace {

const QString LocalKind = QStringLiteral("FSO");
const QString FtpKind = QStringLiteral("FTP");
constexpr int StandardFtpPort = 21;

// The names of a path: "/" and "\" separate alike, and a repeated or trailing one names nothing.
QStringList namesOf(QString path)
{
    return path.replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
}

bool startsWith(const QStringList &names, const QStringList &start)
{
    if (names.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (names[i] != start[i])
            return false;
    return true;
}

} // namespace

Place Place::of(iPC &connection)
{
    Place place;
    const QString location = connection.Location();
    const QString kind = connection.Properties().Compatible;
    if (kind == FtpKind) {
        const QString plain = FtpLocation::withoutCredentials(location);
        const QString server = FtpLocation::serverPart(plain);
        QString host;
        int port = StandardFtpPort;
        FtpLocation::splitHost(server.mid(FtpLocation::Scheme.size()), host, port);
        place.m_kind = Kind::Ftp;
        auto named = std::make_shared<Server>();
        named->host = host.toLower();
        named->port = port;
        place.m_server = std::move(named);
        place.descend(namesOf(plain.mid(server.size())));
        return place;
    }
    const QString path = FileSystemEx::localPath(location);
    if (kind != LocalKind || !QDir::isAbsolutePath(path))
        return place;
    place.m_kind = Kind::Local;
    // The longest part that exists is resolved by the file system (a link, then a ".." after it,
    // as the kernel walks them); the names below it are not made yet and are taken as written.
    QStringList names = namesOf(path);
    QStringList rest;
    while (!names.isEmpty() && !QFileInfo(u'/' + names.join(u'/')).isDir())
        rest.prepend(names.takeLast());
    const QString existing = u'/' + names.join(u'/');
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    place.m_names = namesOf(canonical.isEmpty() ? existing : canonical);
    place.m_missingKnown = place.descend(rest);
    // The file system names the nearest existing folder the same way; a ".." that leads above it
    // leaves a place those identities don't name.
    if (place.m_missingKnown) {
        place.m_holders = connection.FolderIdentities(location);
        if (!place.m_holders.isEmpty() && place.m_missing.isEmpty())
            place.m_mounted = connection.MountIdentities(location);
    }
    return place;
}

Place Place::folder(iPC &connection, const QString &folderPath) const
{
    const std::optional<QString> below = cInterface::pathBelow(connection.Location(), folderPath);
    if (isEmpty() || !below)
        return Place();
    Place place = *this;
    place.descend(namesOf(*below));
    if (m_kind == Kind::Local) {
        place.m_holders = connection.FolderIdentities(folderPath);
        place.m_missing.clear();
        place.m_missingKnown = false;
        place.m_mounted.clear();
    }
    return place;
}

bool Place::descend(const QStringList &names)
{
    bool below = true;
    for (const QString &name : names) {
        if (name == u".")
            continue;
        if (name == u"..") {
            // Above the top, ".." is the top itself, as the systems take it.
            if (!m_names.isEmpty())
                m_names.removeLast();
            if (m_missing.isEmpty())
                below = false;
            else
                m_missing.removeLast();
            continue;
        }
        m_names.append(name);
        m_missing.append(name);
    }
    return below;
}

const QStringList &Place::Server::addresses() const
{
    if (!m_resolved) {
        m_addresses = HostAddresses::of(host);
        m_resolved = true;
    }
    return m_addresses;
}

bool Place::sameServer(const Place &other) const
{
    if (m_server->port != other.m_server->port)
        return false;
    if (m_server->host == other.m_server->host)
        return true;
    for (const QString &address : m_server->addresses())
        if (other.m_server->addresses().contains(address))
            return true;
    return false;
}

bool Place::chainWithin(const QList<ElementIdentity> &chain, const Place &outer)
{
    // A place not made yet holds nothing.
    return !chain.isEmpty() && !outer.m_holders.isEmpty() && outer.m_missingKnown && outer.m_missing.isEmpty() &&
           chain.contains(outer.m_holders.constFirst());
}

bool Place::nests(const Place &other) const
{
    if (within(other) || other.within(*this))
        return true;
    const auto mountWithin = [](const Place &mounting, const Place &outer) {
        return std::any_of(mounting.m_mounted.begin(), mounting.m_mounted.end(),
                           [&outer](const QList<ElementIdentity> &shown) { return chainWithin(shown, outer); });
    };
    return m_kind == Kind::Local && other.m_kind == Kind::Local && (mountWithin(*this, other) || mountWithin(other, *this));
}

bool Place::within(const Place &outer) const
{
    if (isEmpty() || m_kind != outer.m_kind)
        return false;
    if (m_kind == Kind::Ftp)
        return sameServer(outer) && startsWith(m_names, outer.m_names);
    // Inside what a mount below outer shows: its folder is among those that hold this one.
    for (const QList<ElementIdentity> &shown : outer.m_mounted)
        if (!m_holders.isEmpty() && m_holders.contains(shown.constFirst()))
            return true;
    if (!m_holders.isEmpty() && !outer.m_holders.isEmpty() && outer.m_missingKnown) {
        if (outer.m_missing.isEmpty())
            return m_holders.contains(outer.m_holders.constFirst());
        // A place not made yet holds only what lies below the same existing folder by its names.
        if (m_missingKnown)
            return m_holders.constFirst() == outer.m_holders.constFirst() && startsWith(m_missing, outer.m_missing);
    }
    return startsWith(m_names, outer.m_names);
}

bool Place::below(const Place &outer, QStringList &names) const
{
    if (!within(outer) || !startsWith(m_names, outer.m_names))
        return false;
    names = m_names.mid(outer.m_names.size());
    return true;
}

} // namespace zaltor
