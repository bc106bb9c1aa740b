#pragma once

#include "contract/Error.h"
#include "contract/iPC.h"
#include "engine/model/cCache.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpSession.h"
#include "platform/FtpTimeFrame.h"
#include "plugins/ftp/FolderAliases.h"
#include "plugins/ftp/FolderDeletion.h"

#include <QHash>
#include <QString>

#include <functional>

namespace zaltor {

// The FTP plug-in's own client: one FTP connection to the server of a location. It lists folders
// into records (through the listing cache), streams files, and deletes, renames and creates
// remote items. A connection the server dropped is made again once per operation, which then
// repeats; a second failure ends the operation.
//
// Paths are engine paths: the location ("ftp://host/dir"), then "\" and one name per level. The
// server path is what follows the base location ("ftp://host"), with "/" separators.
//
// Times are local dates. MLSD gives UTC. LIST gives the server's wall clock, taken as local time
// until something tells its zone: the first file stored there, by the server's clock, or the first
// listing that shows a file with its time of day where that file's MDTM answer differs from it
// (taken as UTC, as the standard has it; a zone other than this machine's only where the next such
// file's answer agrees, in that listing or a later one, and for this connection alone; until then
// times are read as that file's answer tells). Zones run from UTC-12 to UTC+14: no other frame is
// taken. Where the two agree nothing read-only
// tells the zone: servers give both in one frame, UTC or local (vsftpd either way). MDTM answers
// are brought into LIST's frame as one file's answer beside its LIST time shows (FtpTimeFrame),
// two files' where that is neither LIST's frame nor UTC. LIST shows older files with their day
// alone: MDTM gives their time, asked once while their day and size stay. Newer ones it shows to
// the minute (cpFile::TimeToMinute): MDTM gives their time where the host asks for it
// (ExactTimes), kept while their minute and size stay.
//
// No file is written in the future: a time more than a day ahead of this machine's clock is no
// file's, and a file left with no other time is left out. An MDTM answer is a file's time only
// from 14 hours before its listed time (a listed day: that whole day) to 12 hours after it, and
// not more than 12 hours ahead of the clock (a UTC stamp read as UTC-12's time); the listed time
// stands for any other. An answer ahead of the clock is taken at the clock, so no copy of the file
// is written in the future.
//
// The client never shows or logs anything: a failure leaves "text (code)" in LastError() and
// answers false, 0 or none. Listed entries that can't be named back to the server are left out
// and handed to OnEntryRefused for the caller to log.
class cqFTP
{
public:
    // Why a listed entry was left out.
    enum EntryRefusal {
        InvalidName,    // empty, or holding "/", "\" or a control character
        TooLongName,    // longer than a name may be here (255 bytes)
        UnreadableName, // not valid UTF-8; shown as far as it decodes
        DuplicateName,  // more entries of the same kind under one name (told once, with how many)
        UnresolvedEntry, // a link to something other than a file, or a file without a size
        FutureTime,     // a file whose only time lies more than a day ahead of the clock
        FolderShownAgain, // a folder that is one above it (its "unique" fact, and listings below it)
        PathTooLong,    // a server path of more than MaxPathDepth levels or MaxPathBytes bytes
        ListedAsAbove   // a folder the server lists as a folder above it, entry for entry, and the
                        // folders below it as those below that one (RepeatLevels)
    };
    // Beyond these a server path is no file's: a server that shows folders without end ends there.
    static constexpr qsizetype MaxPathDepth = 256;
    static constexpr qsizetype MaxPathBytes = 4095;
    // A folder that lists as one above it does, and the folders below it as those below that one,
    // for this many levels more, is that folder shown again: real folders that list alike end
    // sooner, and servers give out following their own links (at 32 or 40 links) later.
    static constexpr qsizetype RepeatLevels = 16;
    // The number of a listing's failure that leaves its folder out (ListedAsAbove).
    static constexpr int ErrorFolderLeftOut = 12900;
    // The number of a delete left out so as not to go through a link (LinkRefusal says why).
    static constexpr int ErrorLinkLeftOut = 12901;
    // Why a delete was left out (FolderDeletion says).
    using LinkRefusal = FolderDeletion::Refusal;

    enum AccessMode : quint32 { GenericRead = 0x80000000u, GenericWrite = 0x40000000u };
    // The attribute of a file record where the server lists a link that leads to a file; the
    // listing cache keeps it with the record.
    static constexpr qint32 LinkAttribute = FileSystemEx::AttributeReparsePoint;
    enum TransferMode { TransferBinary = 0, TransferAscii = 1 };

    // The location's listing cache; listings work without one.
    cCachePtr Cache;
    // True: listings are not taken from the cache (they are still written to it).
    bool NoCache = false;
    // What the LIST listings of a connection told of the listings' time zone, where no stored file
    // told it before: learnt from a file's MDTM stamp, taken as UTC (ListingFrame() gives it; a
    // zone other than this machine's needs a second file that agrees), or not, as the server gives
    // no stamps, its stamps tell nothing (they agree with the listing, or two files disagree) or a
    // listing showed files without their time of day; or not yet, as one file's stamp tells a zone
    // that no second file confirmed so far (ListingFrameTeller() names that file), in which frame
    // times are read meanwhile.
    enum FrameNews { FrameLearnt, FrameWithoutStamps, FrameUntold, FrameWithoutTimedFile, FramePending };
    std::function<void(FrameNews news)> OnListingFrame;
    // Told of each MDTM answer that the listed time replaced, as it lies ahead of the file's listed
    // time or of the clock, or before the listed time; remote is the file's server path.
    std::function<void(const QString &remote, bool ahead)> OnStampRefused;
    // Told of every entry a live listing leaves out; path is the listed folder, "\" and the name,
    // count how many entries of that name were left out for that reason.
    std::function<void(const QString &path, EntryRefusal reason, qsizetype count)> OnEntryRefused;
    // Told of each link a folder's deletion removed in place of a folder (path: the link's), and
    // whether this connection deleted something in it before, which went from where it leads.
    std::function<void(const QString &path, bool emptiedBefore)> OnLinkRemoved;

    cqFTP() = default;
    cqFTP(const cqFTP &) = delete;
    cqFTP &operator=(const cqFTP &) = delete;

    // Milliseconds to wait for a connection, for each reply and for data to move.
    void setTimeouts(int connectMs, int replyMs, int dataMs);

    // Logs in to the server of url and makes url's folder current. A numeric port text names the
    // port (1 to 65535; 0 is the standard port); any other text means the port of url's server
    // part ("ftp://host:2121"), else the standard port. An empty user logs in anonymously. A proxy
    // text ("name:port", "name" for port 1080) names a SOCKS5 proxy that every connection goes
    // through; one that names no proxy fails.
    bool Connect(const QString &url, const QString &userName, const QString &password, const QString &port,
                 const QString &proxy = QString(), bool noCache = false);
    void Disconnect();
    // From a successful Connect to Disconnect, also while a dropped connection waits for the next
    // operation to make it again; false once making it again failed (the next operation still
    // tries once).
    bool Connected() const { return m_link == Link::Open; }

    const QString &Server() const { return m_server; }
    const QString &UserName() const { return m_userName; }
    const QString &Password() const { return m_password; }
    const QString &Port() const { return m_port; }
    const QString &Proxy() const { return m_proxy; }
    const QString &LastError() const { return m_lastError; }
    // The number of the last failure: FtpSession's error numbers, ErrorExtended when the server
    // refused.
    int LastErrorCode() const { return m_lastCode; }
    // The FtpSession::Feature bits the server named when connecting.
    int Features() const { return m_session.features(); }
    const QString &BaseLocation() const { return m_baseLocation; }
    const QString &Location() const { return m_location; }

    // "OK" after a command that succeeded; else the error number, a blank and the server's reply.
    QString GetStatus() const;
    // The base location followed by the server's current folder; empty on failure.
    QString GetCurrentDirectory();

    // Both lists of the folder, from the cache when it holds them and NoCache is off, else from
    // the server (and then stored in the cache). Keys are the names, compared exactly. On failure
    // both are none.
    bool ListDirectory(const QString &path, cpFilesPtr &files, cpFoldersPtr &folders);
    // The record as the cache holds it, else from the parent folder's listing; a Deleted record
    // when the listing lacks it; none when the listing fails. With NoCache the server is asked
    // for the one file (in the form and time frame of its listings), or lists the folder where it
    // can't describe one file alone; the cache learns the answer.
    cpFilePtr GetFile(const QString &path);
    // The same for a folder. The location itself needs no listing.
    cpFolderPtr GetFolder(const QString &path);

    // Deletes the record's file, or filePath without a record. A deleted record is marked Deleted
    // and removed from the cache.
    bool DeleteFile(cpFile *file, const QString &filePath = QString());
    // Removes the folder; one the server refuses to remove (not empty) is emptied in one pass of
    // fresh listings, depth first, and removed again. The first failure ends the deletion.
    // Nothing is deleted through a link (FolderDeletion): each folder is asked with a DELE of its
    // own name before it is emptied, which removes a link in its place. One that is a link the
    // server won't remove, or can't be told from one, fails with ErrorLinkLeftOut.
    bool DeleteDirectory(cpFolder &folder);
    // Removes the folder only: one that still holds something stays, and the call fails. A link
    // in its place goes as DeleteDirectory removes one; one that is left out, or a folder holding
    // what a delete of this connection left out, fails with ErrorLinkLeftOut.
    bool RemoveDirectory(cpFolder &folder);
    // Before the folder is emptied to be removed, elsewhere: it is asked as DeleteDirectory asks
    // it. A link in its place goes (the record is then Deleted); a folder stays, to be emptied;
    // what may not be emptied fails, with ErrorLinkLeftOut where it can't be told from a link.
    bool RemoveIfLink(cpFolder &folder);
    // Whether a delete of path goes through folders alone: each folder below the location down to
    // path's parent is one as its parent's LIST shows it (asked once, until the parent is listed
    // again), not a link. LIST listings show links as links and leave them out, so this asks only
    // where listings take MLSD. Fails with ErrorLinkLeftOut otherwise.
    bool RequireFolders(const QString &path);
    // Why the last ErrorLinkLeftOut, and the link or folder it names.
    LinkRefusal LinkRefused() const { return m_deletion.refusal(); }
    const QString &LinkRefusedPath() const { return m_deletion.refusedPath(); }
    // Renames within the parent folder. With a record, the cache drops the old name and learns the
    // new one, and the record is marked Deleted.
    bool RenameFile(cpFile *file, const QString &newName, const QString &filePath = QString());
    bool RenameFolder(cpFolder *folder, const QString &newName, const QString &folderPath = QString());
    // Why the last rename failed: the server refused the new name (RNTO) while it had the old one;
    // or it may have renamed all the same, as the connection was lost once it was told the new name
    // (and, made again, the old name held nothing, or it was lost again); or for another reason.
    enum class RenameFailure { Other, NewNameRefused, MaybeRenamed };
    RenameFailure LastRenameFailure() const { return m_renameFailure; }
    // Makes the record's folder and any missing parent below the location; a folder that exists
    // already counts as made. The record's Deleted becomes false.
    bool CreateFolder(cpFolder &folder);

    // The file's size as the server counts it now (in binary mode). untold: see FtpSession::fileSize.
    bool GetFileSize(const QString &filePath, qint64 &size, bool *untold = nullptr);
    // The file's MDTM stamp as the server gives it, to be compared with another of its stamps;
    // false with ErrorExtended where the server gives none.
    bool GetFileStamp(const QString &filePath, DateTime &stamp);
    // Whether the server may still set file times: it offers MFMT, or MDTM and the two-word form
    // of MDTM has not failed on this connection.
    bool KeepsTimes() const;
    // Sets the file's modification time (a local date): with MFMT, in UTC; else with the two-word
    // MDTM, in the frame of the server's own MDTM answers. After one failure of the latter the
    // connection stops trying it.
    bool SetFileTime(const QString &filePath, DateTime modified);
    // Right after the file was stored, before its time is set: once per connection, its LIST time
    // against this machine's UTC clock tells whether LIST gives local time or another zone's (MLSD
    // gives UTC). Where that changes the frame, the location's cached listings, made in the old
    // one, are dropped. False when the frame is still unknown after that first file.
    bool CheckClock(const QString &filePath);
    // The listing frame a stored file or a listing told, as a setting's text: "local", or the
    // seconds LIST is ahead of UTC; empty while it is unknown.
    QString ListingFrame() const;
    // Whether the frame was measured against this machine's clock by a file stored just now: only
    // such a frame holds for later connections. One read from listings holds for this one.
    bool ListingFrameMeasured() const { return m_learnt.frameMeasured; }
    // The server path of the file that told the frame, or that tells one no second file confirmed.
    const QString &ListingFrameTeller() const { return m_learnt.frameTeller; }
    // Whether a frame learnt since made times read before read differently now.
    bool Reframed() const { return m_learnt.reframed; }
    // Starts from a frame a setting's text gives, before anything was listed; true when it reads
    // times otherwise than the frame it replaces.
    bool SetListingFrame(const QString &frame);
    // Takes the frame another connection to the server learnt: times listed before are read again.
    void FollowListingFrame(const QString &frame);
    // For a file whose time the server did not take: while the server lists it as it does now
    // (size and time), this connection lists it with kept, and the cache learns that time.
    void KeepTime(const cpFile &listed, DateTime kept);
    // Files LIST gave to the minute (TimeToMinute), from the listings of this connection: each
    // gets its MDTM stamp, where that lies in its listed minute, and keeps it while the server lists
    // it as it does now; the cache learns it. The others stay as they are. The stamps tell nothing
    // of the time frame. False where the connection failed.
    bool ExactTimes(const QList<cpFile *> &files);
    // A file LIST gave to the minute, about to be copied: its MDTM stamp (another connection's
    // answer, zero for none) becomes its time as ExactTimes takes it, where that lies in its listed
    // minute, at the clock where it lies ahead; elsewhere the listed minute stands.
    void TakeStamp(cpFile &file, DateTime stamp);
    // What the folder's listing holds under the path's name: the cached listing, else the server's
    // now. Listings mark links (LIST's "l", MLSD's symlink type); a question about the one entry
    // can't tell them (ProFTPD's MLST follows a link, vsftpd's LIST shows none in the current
    // folder). Missing also where the listing leaves the entry out: a link to a folder, or to
    // nothing.
    enum class Listed { Missing, File, Link };
    bool ListedAs(const QString &path, Listed &listed);
    // A file just written is no link any more, whatever the cached record said.
    void Written(cpFile &file);
    // The cache learns a record of a file this connection wrote, as the server lists it now.
    void Learn(const cpFile &file);
    // The cache forgets a name that holds nothing the host may see (a temporary copy).
    void Forget(const QString &filePath);

    // One open file at a time; the handle is 0 on failure.
    qintptr OpenFileStream(const QString &filePath, quint32 accessMode, qint32 transferMode);
    // Moves all bufferSize bytes, fewer only at the end of a read. A transfer is never repeated.
    bool WriteFileStream(qintptr hFile, const char *buffer, qint32 bufferSize, qint32 &writtenBytes);
    bool ReadFileStream(qintptr hFile, char *buffer, qint32 bufferSize, qint32 &bytesRead);
    // A read closed before its end is aborted, so the connection stays in step (or, when it
    // can't, is made again by the next operation).
    bool CloseFileStream(qintptr hFile);

private:
    // Open: connected, or dropped without knowing it yet. Lost: making it again failed; the next
    // operation tries once more. Closed: never connected, failed to connect, or disconnected.
    enum class Link { Closed, Open, Lost };

    template <typename Call> bool retried(Call &&call);
    // Runs call, a request that leaves the session in the folder remote where it succeeds (a
    // listing or a change of folder), as retried does; where it fails, the session's folder is
    // not known.
    template <typename Call> bool inFolder(const QString &remote, Call &&call);
    bool Reconnect(int code);
    // DELE, sent once: where the connection was lost, it is made again, and lost tells that the
    // server may have carried it out or not.
    bool deleteOnce(const QString &remote, bool &lost);
    bool fail(int code, const QString &text);
    bool failSession();
    bool refusePath(const QString &path);
    QString GetErrorText(int code) const;
    QString GetRemotePath(const QString &location) const;
    bool splitPath(const QString &path, QString &parent, QString &name) const;
    bool renameItem(const QString &oldPath, const QString &newName, QString &parent);

    // The cached record of a file of the folder being listed, by name; none when there is none.
    using CachedFile = std::function<cpFilePtr(const QString &name)>;

    // A folder's listing as the server gives it: the entries, the names that are not valid UTF-8,
    // the digest of what it shows (FolderAliases), and when it was read.
    struct Listing
    {
        QList<FtpEntry> entries;
        QStringList unreadable;
        size_t digest = 0;
        DateTime read;
    };

    bool listLive(const QString &path, cpFilesPtr &files, cpFoldersPtr &folders);
    bool readListing(const QString &path, Listing &listing);
    bool takeListing(const QString &path, Listing &listing, cpFilesPtr &files, cpFoldersPtr &folders);
    bool traceAliases(const QString &path, QByteArray &unique);
    bool listAsShown(const QString &remote, QList<FtpEntry> &entries);
    // Keeps path's level, with the digest of its listing as shown, and notes whether its unique and
    // its subfolders' tell folders apart.
    void addLevel(const QString &path, const QByteArray &unique, size_t digest, const QList<FtpEntry> &entries);
    bool repeatsAbove(const QString &path, const QString &above, bool listed, qsizetype listings, bool &repeats);
    bool listedAsAbove(const QString &path, size_t digest, bool &repeats);
    bool shownAgain(const QString &path, const QByteArray &unique, bool &repeats);
    bool describeFile(const QString &path, const QString &parent, const QString &name, cpFilePtr &file);
    bool askEntry(const QString &remote, FtpEntry &entry, bool &found);
    bool leaveFolder();
    bool resolveEntries(const QString &remoteFolder, QList<FtpEntry> &entries, const CachedFile &cached,
                        DateTime now);
    bool learnFrame(const QString &remoteFolder, const QList<FtpEntry> &entries);
    // The stamps' frame is learnt, or can't be: nothing more is asked of it on this connection.
    void settleStamps();
    FtpTimeFrame readingFrame() const;
    void forgetTimes(bool listings = false);
    void keptTime(cpFile &file);
    // The time MDTM gave a file LIST shows to the minute, while it lists as it did then.
    void stampedTime(FtpEntry &entry, const QString &remote);
    // Keeps what a file's stamp (time: read in the listing's frame, zero where none came) told of
    // the minute listed (listed: as read in that frame). One that lies elsewhere is in another frame,
    // or the file changed since it was listed: false says the minute stands.
    bool keepStamp(const QString &remote, qint64 size, DateTime listed, DateTime time);
    // The file takes the time of its stamp, and the cache learns it.
    void takeExact(cpFile &file, DateTime time);
    void refuse(const QString &path, EntryRefusal reason, qsizetype count = 1) const;
    bool existsLive(const QString &folderPath, cpFolderPtr &found);
    cpFolderPtr MakeDirectory(const QString &path, bool createParents);
    template <typename Use> void useCache(Use &&use);

    // A time the server does not list, kept while it lists the file as it did: size and time (or
    // day) as listed.
    struct KeptTime
    {
        qint64 size;
        DateTime listed;
        DateTime time;
    };

    // What this connection learnt of the server; a dropped connection made again keeps it.
    struct Learnt
    {
        // A timed file whose stamp lies a zone's offset off its listed time, neither in the listings'
        // frame nor UTC, as it was listed when its stamp was asked; none (an empty remote) once a
        // second file said whether all stamps do.
        struct Teller
        {
            QString remote;
            qint64 size = -1;
            DateTime listed;
            DateTime stamp;
        };

        FtpTimeFrame frame;
        bool stampOffsetTried = false;
        Teller moving;
        // Times were read from MDTM answers.
        bool stampsRead = false;
        bool clockChecked = false;
        // The listing frame was measured against the clock (CheckClock), and by which file.
        bool frameMeasured = false;
        QString frameTeller;
        bool stampSetConfirmed = false;
        bool stampSetRefused = false;
        // A frame learnt after times were read put them off (forgetTimes).
        bool reframed = false;
        // Times the server did not take, by record path.
        QHash<QString, KeptTime> keptTimes;
        // Times MDTM gave for files LIST shows with their day alone, by server path; they outlive
        // a cleared cache.
        QHash<QString, KeptTime> oldTimes;
        // Times MDTM gave for files LIST shows to the minute, by server path: zero where it gave
        // none that lies in that minute.
        QHash<QString, KeptTime> minuteTimes;
        // What the folders' "unique" facts told: nothing yet (one unique seen, in firstUnique),
        // that two folders have different ones, or that folders which list differently share
        // one, which makes the fact tell nothing on this server.
        enum class Uniques { Untold, Apart, Shared };
        Uniques uniques = Uniques::Untold;
        QByteArray firstUnique;
    };

    FtpSession m_session;
    Learnt m_learnt;
    // The folders along the path listed last, to tell a folder shown again; kept as Learnt is.
    FolderAliases m_aliases;
    // The delete road; what it learnt is kept as Learnt is.
    friend class FolderDeletion;
    FolderDeletion m_deletion{*this};
    bool m_reconnecting = false;
    Link m_link = Link::Closed;
    QString m_location;
    QString m_baseLocation;
    QString m_server;
    QString m_userName;
    QString m_password;
    QString m_port;
    QString m_proxy;
    // The server folder last made current; empty when unknown.
    QString m_currentDirectory;
    QString m_lastError;
    int m_lastCode = 0;
    qintptr m_openFile = 0;
    RenameFailure m_renameFailure = RenameFailure::Other;
    qintptr m_lastHandle = 0;
};

// Runs call, which fails with the session's error. A lost connection is made again and call
// repeated once; a second failure is the result.
template <typename Call> bool cqFTP::retried(Call &&call)
{
    if (m_link == Link::Lost) {
        if (!Reconnect(FtpSession::ErrorDropped))
            return false;
    } else {
        if (call())
            return true;
        if (!Reconnect(m_session.lastError()))
            return false;
    }
    return call() || failSession();
}

template <typename Call> bool cqFTP::inFolder(const QString &remote, Call &&call)
{
    return retried([&] {
        m_currentDirectory.clear();
        if (!call())
            return false;
        m_currentDirectory = remote;
        return true;
    });
}

// The cache only saves listings: when it cannot follow a change, it must not answer for the
// server any more.
template <typename Use> void cqFTP::useCache(Use &&use)
{
    if (!Cache)
        return;
    try {
        use(*Cache);
    } catch (const Error &) {
        try {
            Cache->Clear();
        } catch (const Error &) {
            Cache.reset();
        }
    }
}

} // namespace zaltor
