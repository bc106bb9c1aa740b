#include "plugins/ftp/FolderDeletion.h"

#include "plugins/ftp/cqFTP.h"

#include <algorithm>

namespace zaltor {

namespace {

// Whether path is folder or lies below it; engine paths join their levels with "\".
bool within(const QString &path, const QString &folder)
{
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'\\');
}

} // namespace

void FolderDeletion::clear()
{
    m_kinds.clear();
    m_leftOut.clear();
    m_deletedIn.clear();
}

void FolderDeletion::deleted(const QString &path)
{
    QString parent, name;
    if (m_ftp.splitPath(path, parent, name))
        m_deletedIn.insert(parent);
}

bool FolderDeletion::removeFolder(cpFolder &folder)
{
    const QString remote = m_ftp.GetRemotePath(folder.Path);
    // Some servers refuse to remove the current folder.
    const bool removed =
        m_ftp.retried([&] { return m_ftp.leaveFolder() && m_ftp.m_session.removeDirectory(remote); });
    if (!removed)
        return false;
    folder.Deleted = true;
    m_ftp.useCache([&](cCache &cache) { cache.UpdateFolder(folder); });
    deleted(folder.Path);
    return true;
}

bool FolderDeletion::deleteFolder(cpFolder &folder)
{
    if (removeFolder(folder))
        return true;
    // A refusal usually means the folder holds something; or it is a link, which RMD never
    // removes.
    return m_ftp.m_lastCode == FtpSession::ErrorExtended && deleteTree(folder);
}

bool FolderDeletion::removeEmpty(cpFolder &folder)
{
    if (removeFolder(folder))
        return true;
    if (m_ftp.m_lastCode != FtpSession::ErrorExtended)
        return false;
    const QString refused = m_ftp.m_lastError;
    Kind kind = Kind::Untold;
    if (!kindOf(folder.Path, kind))
        return false;
    // A file in its place is no link: DELE would remove it.
    if (kind == Kind::File)
        return m_ftp.fail(FtpSession::ErrorExtended, refused);
    bool removed = false;
    if (!ask(folder, removed))
        return false;
    return removed || refuseRemoval(folder.Path, kind, refused);
}

bool FolderDeletion::removeIfLink(cpFolder &folder)
{
    // The location is what the user named, wherever it leads.
    if (folder.Path.size() <= m_ftp.m_location.size())
        return true;
    bool removed = false;
    return mayEmpty(folder, removed);
}

// One pass: fresh listings (the cache may miss what makes the folder refuse), sub-folders first,
// then the files, then the folder. What the server refuses ends it. Each folder is asked before
// anything in it goes.
bool FolderDeletion::deleteTree(cpFolder &folder)
{
    bool removed = false;
    if (!mayEmpty(folder, removed))
        return false;
    if (removed)
        return true;
    cpFilesPtr files;
    cpFoldersPtr folders;
    if (!m_ftp.listLive(folder.Path, files, folders))
        return false;
    for (const cpFolderPtr &subfolder : *folders) {
        if (!deleteTree(*subfolder))
            return false;
    }
    for (const cpFilePtr &file : *files) {
        // What the listing left out is not ours to delete: the server then refuses the folder.
        if (file->LeftOut)
            continue;
        if (!m_ftp.DeleteFile(file.get()))
            return false;
    }
    return removeFolder(folder);
}

// Asked, then emptied: the order that keeps what a link leads to.
bool FolderDeletion::mayEmpty(cpFolder &folder, bool &removed)
{
    removed = false;
    Kind kind = Kind::Untold;
    if (!kindOf(folder.Path, kind))
        return false;
    if (kind == Kind::File)
        return m_ftp.fail(FtpSession::ErrorExtended,
                          QStringLiteral("The server lists a file under the folder's name; nothing is deleted."));
    if (!ask(folder, removed))
        return false;
    return removed || kind == Kind::Folder || refuseKind(kind, folder.Path);
}

// A link to a folder is removed by a DELE of its own name, as rsync removes a link and never what
// it leads to; a folder refuses DELE. The DELE is sent once: where its reply is lost with the
// connection, the parent's listing tells whether the name went, and the name is asked again only
// where it is still there.
bool FolderDeletion::ask(cpFolder &folder, bool &removed)
{
    removed = false;
    const QString remote = m_ftp.GetRemotePath(folder.Path);
    for (bool again = false;; again = true) {
        bool lost = false;
        const bool taken = m_ftp.deleteOnce(remote, lost);
        if (!taken && !lost) {
            // Only a refusal for good tells a folder; one for now (4xx) tells nothing.
            return m_ftp.m_lastCode == FtpSession::ErrorExtended && m_ftp.m_session.lastResponse().startsWith(u'5');
        }
        if (!taken && again)
            return false;
        bool there = false;
        if (!shown(folder.Path, there))
            return false;
        if (!there)
            break;
        // A server that took the name's DELE yet still lists it did something else than remove a
        // link: nothing more is done there.
        if (taken)
            return refuse(Refusal::StillListed, folder.Path);
    }
    removed = true;
    linkRemoved(folder);
    return true;
}

bool FolderDeletion::shown(const QString &path, bool &there)
{
    there = false;
    QString parent, name;
    if (!m_ftp.splitPath(path, parent, name))
        return true;
    QList<FtpEntry> entries;
    if (!m_ftp.listAsShown(m_ftp.GetRemotePath(parent), entries))
        return false;
    there = std::any_of(entries.cbegin(), entries.cend(), [&](const FtpEntry &entry) { return entry.name == name; });
    return true;
}

void FolderDeletion::linkRemoved(cpFolder &folder)
{
    folder.Deleted = true;
    m_ftp.useCache([&](cCache &cache) { cache.UpdateFolder(folder); });
    QString parent, name;
    if (m_ftp.splitPath(folder.Path, parent, name))
        if (const auto kinds = m_kinds.find(parent); kinds != m_kinds.end())
            kinds->remove(name);
    // What was left out behind it is gone from its folder; what was deleted in it before went
    // from where it leads.
    m_leftOut.removeIf([&](const QString &leftOut) { return within(leftOut, folder.Path); });
    const bool emptiedBefore = std::any_of(m_deletedIn.cbegin(), m_deletedIn.cend(),
                                           [&](const QString &emptied) { return within(emptied, folder.Path); });
    deleted(folder.Path);
    if (m_ftp.OnLinkRemoved)
        m_ftp.OnLinkRemoved(folder.Path, emptiedBefore);
}

bool FolderDeletion::refuseRemoval(const QString &path, Kind kind, const QString &refused)
{
    if (kind != Kind::Folder)
        return refuseKind(kind, path);
    // What was left out keeps its folder, and every folder above it.
    const QString inside = path + u'\\';
    if (std::any_of(m_leftOut.cbegin(), m_leftOut.cend(),
                    [&](const QString &leftOut) { return leftOut.startsWith(inside); }))
        return refuse(Refusal::HoldsLeftOut, path);
    return m_ftp.fail(FtpSession::ErrorExtended, refused);
}

// A folder LIST does not show is left out while it is there; one gone since fails as the server
// says.
bool FolderDeletion::refuseKind(Kind kind, const QString &path)
{
    if (kind == Kind::Link)
        return refuse(Refusal::IsLink, path);
    const QString remote = m_ftp.GetRemotePath(path);
    const bool there = m_ftp.inFolder(remote, [&] { return m_ftp.m_session.setCurrentDirectory(remote); });
    return there && refuse(Refusal::IsUntold, path);
}

bool FolderDeletion::refuse(Refusal reason, const QString &path, const QString &element)
{
    m_leftOut.insert(element.isEmpty() ? path : element);
    m_refusal = reason;
    m_refusedPath = path;
    return m_ftp.fail(cqFTP::ErrorLinkLeftOut, QStringLiteral("Left out, so that nothing is deleted through a link."));
}

bool FolderDeletion::requireFolders(const QString &path)
{
    if (!m_ftp.m_session.usesMlsd())
        return true;
    QStringList way;
    QString parent, name;
    for (QString at = path; m_ftp.splitPath(at, parent, name) && parent.size() > m_ftp.m_location.size();
         at = parent)
        way.prepend(parent);
    for (const QString &folder : std::as_const(way)) {
        Kind kind = Kind::Untold;
        if (!kindOf(folder, kind))
            return false;
        if (kind == Kind::Folder)
            continue;
        return refuse(kind == Kind::Link ? Refusal::BehindLink : Refusal::BehindUntold, folder, path);
    }
    return true;
}

// LIST of the parent, with hidden names asked for first, and without where that does not show the
// name (a server may take "-a" for a name). What it shows stands while the parent is not listed
// again; a name it lacks is asked once more, as it may be new since.
bool FolderDeletion::kindOf(const QString &path, Kind &kind)
{
    kind = Kind::Untold;
    QString parent, name;
    if (!m_ftp.splitPath(path, parent, name))
        return true;
    const auto known = m_kinds.constFind(parent);
    if (known != m_kinds.cend() && known->contains(name)) {
        kind = known->value(name);
        return true;
    }
    QHash<QString, Kind> listed;
    const QString remote = m_ftp.GetRemotePath(parent);
    for (const bool hidden : {true, false}) {
        QList<FtpEntry> entries;
        const bool answered = m_ftp.inFolder(remote, [&] {
            entries.clear();
            return m_ftp.m_session.listLinks(remote, hidden, entries);
        });
        if (!answered && m_ftp.m_lastCode != FtpSession::ErrorExtended)
            return false;
        for (const FtpEntry &entry : std::as_const(entries))
            listed.insert(entry.name, entry.type == FtpEntry::Directory ? Kind::Folder
                                      : entry.type == FtpEntry::Link    ? Kind::Link
                                                                        : Kind::File);
        if (listed.contains(name))
            break;
    }
    kind = listed.value(name, Kind::Untold);
    listed.insert(name, kind);
    m_kinds.insert(parent, std::move(listed));
    return true;
}

} // namespace zaltor
