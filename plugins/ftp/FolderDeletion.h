#pragma once

#include "contract/cpFolder.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace zaltor {

class cqFTP;

// The delete road of one FTP connection (cqFTP): how a folder on the server is told from a link
// shown as a folder, asked, emptied and removed. Nothing is deleted through a link: many servers
// show a link to a folder as the folder it leads to (MLSD, and some LIST too), and RMD refuses it.
// So before a folder is emptied it is asked with a DELE of its own name, which removes a link and
// never what it leads to, and which a folder refuses: only a folder that refused it with a reply
// (5xx), and that its parent's LIST shows as a folder, is emptied. A reply lost with the
// connection is looked after in the parent's listing before anything else is done, and a link is
// called removed only once that listing lacks its name. What LIST showed, the paths whose deletes
// were left out and the folders in which something was deleted are kept while the connection is
// made again.
class FolderDeletion
{
public:
    // Why a delete was left out: what it deletes lies behind a link the server shows as a folder
    // (BehindLink), or behind a folder LIST does not show (BehindUntold); the folder to remove is
    // such a link, which the server won't remove (IsLink), or one LIST does not show (IsUntold);
    // it still holds what was left out (HoldsLeftOut); the server took the DELE of its name but
    // still lists it (StillListed).
    enum class Refusal { BehindLink, BehindUntold, IsLink, IsUntold, HoldsLeftOut, StillListed };

    explicit FolderDeletion(cqFTP &ftp)
        : m_ftp(ftp)
    {}
    FolderDeletion(const FolderDeletion &) = delete;
    FolderDeletion &operator=(const FolderDeletion &) = delete;

    // Forgets what the server showed: another server, or the same one anew.
    void clear();
    // The folder at path was listed again: what LIST shows of its folders is asked again.
    void listed(const QString &path) { m_kinds.remove(path); }
    // The connection deleted the file or folder at path.
    void deleted(const QString &path);

    // Removes the folder with all it holds (cqFTP::DeleteDirectory).
    bool deleteFolder(cpFolder &folder);
    // Removes the folder only where it is empty, or a link in its place (cqFTP::RemoveDirectory).
    bool removeEmpty(cpFolder &folder);
    // Before the folder is emptied by others to be removed: a link in its place goes now
    // (cqFTP::RemoveIfLink).
    bool removeIfLink(cpFolder &folder);
    // Whether a delete of path goes through folders alone (cqFTP::RequireFolders).
    bool requireFolders(const QString &path);

    Refusal refusal() const { return m_refusal; }
    const QString &refusedPath() const { return m_refusedPath; }

private:
    // What a name below the location is, as its parent's LIST shows it: a folder, a link, a file,
    // or untold (LIST does not show it, or can't be read).
    enum class Kind { Folder, Link, File, Untold };

    bool removeFolder(cpFolder &folder);
    bool deleteTree(cpFolder &folder);
    // Whether the folder may be emptied: a folder that refuses the DELE of its name and LIST shows
    // as a folder; removed where a link in its place went.
    bool mayEmpty(cpFolder &folder, bool &removed);
    // The DELE of the folder's own name; true with removed false where the server refused it for
    // good (5xx), as a folder does.
    bool ask(cpFolder &folder, bool &removed);
    // Whether the listing of path's folder, as the server lists, holds its name.
    bool shown(const QString &path, bool &there);
    void linkRemoved(cpFolder &folder);
    bool kindOf(const QString &path, Kind &kind);
    // After RMD of the folder and DELE of its name were refused: fails as told, from what it is.
    bool refuseRemoval(const QString &path, Kind kind, const QString &refused);
    bool refuseKind(Kind kind, const QString &path);
    // Fails with cqFTP::ErrorLinkLeftOut, naming path; element (path where empty) is what was left
    // out.
    bool refuse(Refusal reason, const QString &path, const QString &element = QString());

    cqFTP &m_ftp;
    // What LIST showed of the names in a folder (and of the names asked for that it lacks), by the
    // folder's path, until it is listed again.
    QHash<QString, QHash<QString, Kind>> m_kinds;
    // The paths whose deletes were left out.
    QSet<QString> m_leftOut;
    // The folders in which the connection deleted something.
    QSet<QString> m_deletedIn;
    Refusal m_refusal = Refusal::BehindLink;
    QString m_refusedPath;
};

} // namespace zaltor
