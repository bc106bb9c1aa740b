#pragma once

#include "contract/cpFolder.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace zaltor {

class cqFTP;

// The delete road of one FTP connection (cqFTP): how a folder on the server is told from a link
// shown as a folder, asked, emptied and removed. Nothing is deleted through a link: many servers'
// MLSD describes a link to a folder as the folder it leads to, and RMD refuses it. A DELE of its
// own name removes such a link and never what it leads to, and a folder refuses it; a folder is
// emptied only where its parent's LIST shows it as a folder. What LIST showed, and the paths whose
// deletes were left out, are kept while the connection is made again.
class FolderDeletion
{
public:
    // Why a delete was left out: what it deletes lies behind a link the server shows as a folder
    // (BehindLink), or behind a folder LIST does not show (BehindUntold); the folder to remove is
    // such a link, which the server won't remove (IsLink), or one LIST does not show (IsUntold);
    // it still holds what was left out (HoldsLeftOut).
    enum class Refusal { BehindLink, BehindUntold, IsLink, IsUntold, HoldsLeftOut };

    explicit FolderDeletion(cqFTP &ftp)
        : m_ftp(ftp)
    {}
    FolderDeletion(const FolderDeletion &) = delete;
    FolderDeletion &operator=(const FolderDeletion &) = delete;

    // Forgets what the server showed: another server, or the same one anew.
    void clear();
    // The folder at path was listed again: what LIST shows of its folders is asked again.
    void listed(const QString &path) { m_kinds.remove(path); }

    // Removes the folder with all it holds (cqFTP::DeleteDirectory).
    bool deleteFolder(cpFolder &folder);
    // Removes the folder only where it is empty, or a link in its place (cqFTP::RemoveDirectory).
    bool removeEmpty(cpFolder &folder);
    // Whether a delete of path goes through folders alone (cqFTP::RequireFolders).
    bool requireFolders(const QString &path);

    Refusal refusal() const { return m_refusal; }
    const QString &refusedPath() const { return m_refusedPath; }

private:
    // What a folder below the location is, as its parent's LIST shows it: a folder, a link, or
    // untold (LIST does not show it, or can't be read).
    enum class Kind { Folder, Link, Untold };

    bool removeFolder(cpFolder &folder);
    bool deleteTree(cpFolder &folder);
    bool kindOf(const QString &path, Kind &kind);
    bool deleteIfLink(cpFolder &folder, bool &removed);
    // After RMD and DELE of the folder were refused: fails as told, from what it is.
    bool refuseRemoval(const QString &path, const QString &refused);
    bool refuseKind(Kind kind, const QString &path);
    // Fails with cqFTP::ErrorLinkLeftOut, naming path; element (path where empty) is what was left
    // out.
    bool refuse(Refusal reason, const QString &path, const QString &element = QString());

    cqFTP &m_ftp;
    // What LIST showed of the folders in a folder (and of the names asked for that it lacks), by
    // the folder's path, until it is listed again.
    QHash<QString, QHash<QString, Kind>> m_kinds;
    // The paths whose deletes were left out.
    QSet<QString> m_leftOut;
    Refusal m_refusal = Refusal::BehindLink;
    QString m_refusedPath;
};

} // namespace zaltor
