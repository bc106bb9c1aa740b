#pragma once

#include "contract/ElementIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zaltor {

class iPC;

// Where a location, or a folder below one, lies as the system tells it, so that two places are
// compared by what they are and never by how they are spelt. A local folder is known by the
// identities (device and inode) of itself and of every folder that holds it, so a link, ".." or a
// bind mount that leads to it tells the same; where the file system can't tell, by its path with
// the existing part resolved. What a mount below a location shows lies inside that location too.
// An FTP folder is known by its server's addresses and port and by its
// path with "." and ".." resolved.
class Place
{
public:
    // The connection's location; empty where no place can be told (another kind of location, a
    // relative path).
    static Place of(iPC &connection);
    // The folder at folderPath (the engine's form, inside the location of connection, whose place
    // this is), or the place it would be made at; empty for a path outside the location.
    Place folder(iPC &connection, const QString &folderPath) const;

    bool isEmpty() const { return m_kind == Kind::None; }
    // Whether this place is outer or lies inside it, also inside what a mount below outer shows.
    bool within(const Place &outer) const;
    // Whether one of the two places is the other or lies inside it, or what a mount below one of
    // them shows is, holds or lies inside the other.
    bool nests(const Place &other) const;
    // The names that lead from outer down to this place, when it lies inside outer by them (not
    // only through a bind mount); false where it doesn't.
    bool below(const Place &outer, QStringList &names) const;

private:
    enum class Kind { None, Local, Ftp };

    bool sameServer(const Place &other) const;
    // Whether the folder whose identities (itself first, then those that hold it) are given lies
    // inside the existing local place outer, as the file system tells.
    static bool chainWithin(const QList<ElementIdentity> &chain, const Place &outer);
    // Takes the names of a path below the place's own, "." and ".." resolved; false where ".."
    // leads above them.
    bool descend(const QStringList &names);

    Kind m_kind = Kind::None;
    // The path's names: a local path's with its existing part resolved, an FTP path's.
    QStringList m_names;
    // Local: the identities of the nearest existing folder and of every folder that holds it
    // (none where the file system can't tell).
    QList<ElementIdentity> m_holders;
    // Local: the names below that folder that are not made yet, when known (a location's).
    QStringList m_missing;
    bool m_missingKnown = false;
    // Local, a location's: the identities of what each mount below it shows, as m_holders holds
    // them.
    QList<QList<ElementIdentity>> m_mounted;
    // FTP: the server, shared by the places below it, so that its name is resolved once and only
    // where two places name it differently.
    struct Server
    {
        // In lower case.
        QString host;
        int port = 0;
        const QStringList &addresses() const;

    private:
        mutable bool m_resolved = false;
        mutable QStringList m_addresses;
    };
    std::shared_ptr<const Server> m_server;
};

} // namespace zaltor
