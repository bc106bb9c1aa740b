#include "plugins/ftp/cqFTP.h"

#include "contract/EnginePath.h"

#include "contract/Error.h"
#include "contract/Numbers.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpLocation.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zaltor {

namespace {

// "ftp://"
constexpr qsizetype SchemeLength = 6;

// The port of a proxy text that names none.
constexpr int StandardSocksPort = 1080;

// Numbers of our own failures, with WinINet's meanings.
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorNotSupported = 50;

bool isConnectionLoss(int code)
{
    return code == FtpSession::ErrorConnectionAborted || code == FtpSession::ErrorConnectionReset ||
           code == FtpSession::ErrorDropped;
}

// A name no file here could take (a UTF-16 unit is three UTF-8 bytes at most).
bool tooLong(const QString &name)
{
    constexpr qsizetype NameLimit = 255;
    return name.size() * 3 > NameLimit && name.toUtf8().size() > NameLimit;
}

QString joinRemote(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// How far a file's listed time lies ahead of its MDTM stamp, where that is a zone's offset from UTC
// other than none: the listing's offset, were the stamp UTC.
bool listedAhead(DateTime listed, DateTime stamp, qint64 &offset)
{
    return FtpTimeFrame::zoneOffset(FtpTimeFrame::minuteOf(stamp).secondsTo(FtpTimeFrame::minuteOf(listed)), offset) &&
           offset != 0;
}

// The last element of an engine path; the server part for a location without a path.
QString lastName(const QString &path)
{
    return EnginePath::lastName(path, FtpLocation::Scheme);
}

} // namespace

void cqFTP::setTimeouts(int connectMs, int replyMs, int dataMs)
{
    m_session.setConnectTimeout(connectMs);
    m_session.setReplyTimeout(replyMs);
    m_session.setDataTimeout(dataMs);
}

bool cqFTP::fail(int code, const QString &text)
{
    m_lastCode = code;
    m_lastError = text;
    return false;
}

bool cqFTP::failSession()
{
    return fail(m_session.lastError(), m_session.lastErrorText());
}

// Paths reach the server inside command lines: one holding a control character is refused before
// anything is sent.
bool cqFTP::refusePath(const QString &path)
{
    if (FileSystemEx::IsValidPathName(path))
        return false;
    fail(FtpSession::ErrorInvalidName, GetErrorText(FtpSession::ErrorInvalidName));
    return true;
}

QString cqFTP::GetErrorText(int code) const
{
    if (code == m_session.lastError())
        return m_session.lastErrorText();
    QString text = FtpSession::errorMessage(code);
    if (code == ErrorInvalidHandle)
        text = QStringLiteral("The handle is invalid.");
    else if (code == ErrorNotSupported)
        text = QStringLiteral("The request is not supported.");
    else if (text.isEmpty())
        text = QStringLiteral("Error description not available.");
    return text + QStringLiteral(" (") + QString::number(code) + u')';
}

QString cqFTP::GetRemotePath(const QString &location) const
{
    if (location.size() <= m_baseLocation.size())
        return QStringLiteral("/");
    QString remote = location.mid(m_baseLocation.size());
    remote.replace(u'\\', u'/');
    return remote;
}

// Parent and last element of a path below the base location; false for the base location itself.
bool cqFTP::splitPath(const QString &path, QString &parent, QString &name) const
{
    const qsizetype cut = EnginePath::lastSeparator(path, FtpLocation::Scheme);
    if (cut < std::max(m_baseLocation.size(), SchemeLength) || cut + 1 >= path.size())
        return false;
    parent = path.left(cut);
    name = path.mid(cut + 1);
    return true;
}

bool cqFTP::Connect(const QString &url, const QString &userName, const QString &password, const QString &port,
                    const QString &proxy, bool noCache)
{
    m_session.disconnect();
    m_link = Link::Closed;
    m_openFile = 0;
    m_currentDirectory.clear();
    // What was learnt of the server outlives a dropped connection made again.
    if (!m_reconnecting)
        m_learnt = Learnt();
    if (!m_reconnecting) {
        m_aliases.clear();
        m_deletion.clear();
    }
    NoCache = noCache;
    m_location = url;
    const qsizetype slash = url.indexOf(u'/', SchemeLength);
    m_baseLocation = slash < 0 ? url : url.left(slash);
    m_server = m_baseLocation.mid(SchemeLength);
    m_userName = userName;
    m_password = password;
    m_proxy = proxy;
    m_port.clear();
    // A port in the location ("ftp://host:2121") counts unless the port text names one.
    QString host;
    int portNumber = 0; // the standard port
    FtpLocation::splitHost(m_server, host, portNumber);
    if (isNumeric(port)) {
        m_port = port;
        bool inRange = false;
        portNumber = toInt32(port, &inRange);
        if (!inRange)
            portNumber = -1; // refused by the session like any port outside 1..65535
    }

    if (refusePath(url))
        return false;
    // A proxy text that names no proxy fails: going straight to the server would bypass it.
    QString proxyHost;
    int proxyPort = StandardSocksPort;
    if (!proxy.isEmpty()) {
        FtpLocation::splitHost(proxy, proxyHost, proxyPort);
        if (proxyHost.isEmpty() || proxyPort < 1)
            return fail(FtpSession::ErrorProxyRequest, GetErrorText(FtpSession::ErrorProxyRequest));
    }
    m_session.setProxy(proxyHost, quint16(proxyPort));
    if (!m_session.connect(host, portNumber, userName, password))
        return failSession();
    const QString remote = GetRemotePath(url);
    if (!m_session.setCurrentDirectory(remote)) {
        failSession();
        m_session.disconnect();
        return false;
    }
    m_currentDirectory = remote;
    m_link = Link::Open;
    return true;
}

void cqFTP::Disconnect()
{
    m_session.disconnect();
    m_link = Link::Closed;
    m_openFile = 0;
}

// Makes a lost connection again; true tells the caller to repeat its command.
bool cqFTP::Reconnect(int code)
{
    const QString text = GetErrorText(code);
    if (!isConnectionLoss(code) || m_link == Link::Closed)
        return fail(code, text);
    // Connect stores these again, so it takes copies.
    const QString url = m_location, userName = m_userName, password = m_password, port = m_port,
                  proxy = m_proxy;
    const QScopedValueRollback<bool> again(m_reconnecting, true);
    if (Connect(url, userName, password, port, proxy, NoCache))
        return true;
    m_link = Link::Lost;
    return fail(code, QStringLiteral("Unable to reconnect to the server: ") + text);
}

bool cqFTP::deleteOnce(const QString &remote, bool &lost)
{
    lost = false;
    if (m_link == Link::Lost && !Reconnect(FtpSession::ErrorDropped))
        return false;
    if (m_session.deleteFile(remote))
        return true;
    const int code = m_session.lastError();
    const QString text = m_session.lastErrorText();
    if (!Reconnect(code))
        return false;
    lost = true;
    return fail(code, text);
}

QString cqFTP::GetStatus() const
{
    const int code = m_session.lastError();
    if (code == FtpSession::NoError)
        return QStringLiteral("OK");
    return QString::number(code) + u' ' +
           (code == FtpSession::ErrorExtended ? m_session.lastResponse() : FtpSession::errorMessage(code));
}

QString cqFTP::GetCurrentDirectory()
{
    QString folder;
    if (!retried([&] { return m_session.currentDirectory(folder); }))
        return QString();
    return m_baseLocation + folder;
}

bool cqFTP::ListDirectory(const QString &path, cpFilesPtr &files, cpFoldersPtr &folders)
{
    files.reset();
    folders.reset();
    if (refusePath(path))
        return false;
    bool listed = false;
    if (!NoCache) {
        useCache([&](cCache &cache) { listed = cache.GetItems(path, folders, files); });
        if (listed) {
            // The cache writes the location part its own way; records carry the path as asked.
            const QString prefix = path + u'\\';
            for (const cpFilePtr &file : *files)
                file->Path = prefix + file->Name;
            for (const cpFolderPtr &folder : *folders)
                folder->Path = prefix + folder->Name;
        } else {
            files.reset();
            folders.reset();
        }
    }
    if (!listed && !listLive(path, files, folders))
        return false;
    // The names left out are marked among the files, where the cache keeps them; the subfolders
    // name them too, so that whichever list the host reads holds the other side's element.
    for (const cpFilePtr &file : *files)
        if (file->LeftOut && !folders->contains(file->Name)) {
            auto folder = std::make_shared<cpFolder>();
            folder->Path = file->Path;
            folder->Name = file->Name;
            folder->LeftOut = true;
            folders->add(folder->Name, folder);
        }
    return true;
}

// Before path is listed live: the folders above it, from the location down, are kept with what
// tells a folder shown again (FolderAliases), and unique gets path's own "unique" fact. A folder
// this connection has not listed on the way is listed now, and the location is asked for its
// unique; one the server refuses ends the trace where it is. False only when the connection
// failed.
bool cqFTP::traceAliases(const QString &path, QByteArray &unique)
{
    unique = m_aliases.uniqueOf(path);
    m_aliases.keepAbove(path);
    QStringList above;
    QString parent, name;
    for (QString at = path; at.size() > m_location.size() && splitPath(at, parent, name); at = parent)
        above.prepend(parent);
    const bool uniques = m_session.usesMlsd() && (m_session.features() & FtpSession::FeatureUnique) &&
                         m_learnt.uniques != Learnt::Uniques::Shared;
    const auto uniqueOf = [&](const QString &folder, QByteArray &found) {
        if (found.isEmpty())
            found = m_aliases.uniqueOf(folder);
        if (!found.isEmpty() || !uniques || folder != m_location)
            return true;
        FtpEntry entry;
        bool described = false;
        if (!retried([&] { return m_session.entry(GetRemotePath(folder), entry, described); }))
            return m_lastCode == FtpSession::ErrorExtended;
        found = entry.unique;
        return true;
    };
    for (const QString &folder : std::as_const(above)) {
        if (m_aliases.holds(folder))
            continue;
        QByteArray folderUnique;
        if (!uniqueOf(folder, folderUnique))
            return false;
        QList<FtpEntry> entries;
        if (!listAsShown(GetRemotePath(folder), entries))
            return m_lastCode == FtpSession::ErrorExtended;
        addLevel(folder, folderUnique, FolderAliases::digest(entries), entries);
    }
    return uniqueOf(path, unique);
}

// The listing as the server gives it, its times as listed.
bool cqFTP::listAsShown(const QString &remote, QList<FtpEntry> &entries)
{
    return inFolder(remote, [&] {
        entries.clear();
        return m_session.list(remote, entries);
    });
}

void cqFTP::addLevel(const QString &path, const QByteArray &unique, size_t digest, const QList<FtpEntry> &entries)
{
    QHash<QString, QByteArray> subfolders = FolderAliases::subfolders(entries);
    Learnt &learnt = m_learnt;
    const auto note = [&](const QByteArray &seen) {
        if (seen.isEmpty() || learnt.uniques != Learnt::Uniques::Untold)
            return;
        if (learnt.firstUnique.isEmpty())
            learnt.firstUnique = seen;
        else if (seen != learnt.firstUnique)
            learnt.uniques = Learnt::Uniques::Apart;
    };
    note(unique);
    for (auto found = subfolders.cbegin(); found != subfolders.cend() && learnt.uniques == Learnt::Uniques::Untold;
         ++found)
        note(found.value());
    m_aliases.add(path, unique, digest, std::move(subfolders));
}

// Whether path, which lists as the kept level above does (listed: seen already) or has its unique,
// is that folder shown again: going down the names that lead from above to path, again and again,
// each folder lists as the one as many levels up does, for that many listings, as deep as a server
// path may go, or as deep as the server lists. A real folder differs or ends on the way. False
// only when the connection failed.
bool cqFTP::repeatsAbove(const QString &path, const QString &above, bool listed, qsizetype listings, bool &repeats)
{
    repeats = false;
    const QStringList names = path.sliced(above.size() + 1).split(u'\\');
    // The levels from above down to path's parent, each as it lists.
    QList<size_t> digests;
    QString level = above;
    for (const QString &name : names) {
        const std::optional<size_t> digest = m_aliases.listingOf(level);
        if (!digest)
            return true;
        digests.append(*digest);
        level += u'\\' + name;
    }
    const qsizetype period = names.size();
    QString at = path;
    for (qsizetype step = 0;; ++step) {
        if (step > 0)
            at += u'\\' + names[(step - 1) % period];
        const QString remote = GetRemotePath(at);
        if (remote.count(u'/') > MaxPathDepth || remote.toUtf8().size() > MaxPathBytes || listings == 0) {
            repeats = true;
            return true;
        }
        if (step == 0 && listed)
            continue;
        --listings;
        QList<FtpEntry> entries;
        if (!listAsShown(remote, entries)) {
            repeats = m_lastCode == FtpSession::ErrorExtended;
            return repeats;
        }
        if (entries.isEmpty() || FolderAliases::digest(entries) != digests[step % period])
            return true;
    }
}

// Whether the folder at path, whose listing has that digest, is a folder above it shown again.
bool cqFTP::listedAsAbove(const QString &path, size_t digest, bool &repeats)
{
    repeats = false;
    for (const qsizetype level : m_aliases.listedAs(digest)) {
        if (!repeatsAbove(path, m_aliases.pathAt(level), true, RepeatLevels, repeats))
            return false;
        if (repeats)
            break;
    }
    return true;
}

// Whether the subfolder path that has the unique of a folder above it is that folder shown again.
// Once uniques told two folders apart, the subfolder and the level below it listing as that folder
// and the level below it confirm it; until then the listings tell alone. A subfolder that lists
// otherwise shows that the server gives different folders one unique: from then on the fact is not
// asked.
bool cqFTP::shownAgain(const QString &path, const QByteArray &unique, bool &repeats)
{
    repeats = false;
    const qsizetype level =
        unique.isEmpty() || m_learnt.uniques == Learnt::Uniques::Shared ? -1 : m_aliases.levelOf(unique);
    if (level < 0)
        return true;
    const qsizetype listings = m_learnt.uniques == Learnt::Uniques::Apart ? 2 : RepeatLevels;
    if (!repeatsAbove(path, m_aliases.pathAt(level), false, listings, repeats))
        return false;
    if (!repeats)
        m_learnt.uniques = Learnt::Uniques::Shared;
    return true;
}

bool cqFTP::listLive(const QString &path, cpFilesPtr &files, cpFoldersPtr &folders)
{
    files.reset();
    folders.reset();
    QByteArray unique;
    if (!traceAliases(path, unique))
        return false;
    Listing listing;
    if (!readListing(path, listing))
        return false;
    addLevel(path, unique, listing.digest, listing.entries);
    // What LIST showed of its folders is asked again when a delete needs it.
    m_deletion.listed(path);
    return takeListing(path, listing, files, folders);
}

// The folder's listing with its entries resolved; a folder that lists as one above it does, and
// is that folder shown again, fails with ErrorFolderLeftOut.
bool cqFTP::readListing(const QString &path, Listing &listing)
{
    const QString remote = GetRemotePath(path);
    bool suspect = false;
    // The folder's cached records, read when the listing first holds an old file.
    cpFilesPtr cachedFiles;
    bool cacheRead = false;
    const DateTime now = listing.read = DateTime::currentDateTime();
    const auto cached = [&](const QString &name) {
        if (!cacheRead) {
            cacheRead = true;
            useCache([&](cCache &cache) { cache.GetFiles(path, cachedFiles); });
        }
        const cpFilePtr *found = cachedFiles ? cachedFiles->find(name) : nullptr;
        return found ? *found : cpFilePtr();
    };
    QList<FtpEntry> &entries = listing.entries;
    const bool listed = retried([&] {
        entries.clear();
        listing.unreadable.clear();
        m_currentDirectory.clear();
        if (!m_session.list(remote, entries, &listing.unreadable))
            return false;
        m_currentDirectory = remote;
        listing.digest = FolderAliases::digest(entries);
        // Its times are asked only once it is known to be no folder above it shown again. An empty
        // folder repeats nothing.
        suspect = !entries.isEmpty() && !m_aliases.listedAs(listing.digest).isEmpty();
        return suspect || resolveEntries(remote, entries, cached, now);
    });
    if (!listed || !suspect)
        return listed;
    bool repeats = false;
    if (!listedAsAbove(path, listing.digest, repeats))
        return false;
    if (repeats)
        return fail(ErrorFolderLeftOut, QStringLiteral("The server lists the folder as a folder above it."));
    const QList<FtpEntry> shown = entries;
    return retried([&] {
        entries = shown;
        return resolveEntries(remote, entries, cached, now);
    });
}

// The records of the listing's entries, which the cache learns; the entries are left empty.
bool cqFTP::takeListing(const QString &path, Listing &listing, cpFilesPtr &files, cpFoldersPtr &folders)
{
    const QString remote = GetRemotePath(path);
    const DateTime latest = listing.read.addDays(1);
    // An entry's server path: its levels and the bytes its name may take.
    const bool rooted = remote.endsWith(u'/');
    const bool tooDeep = remote.count(u'/') + (rooted ? 0 : 1) > MaxPathDepth;
    const qsizetype nameRoom = MaxPathBytes - remote.toUtf8().size() - (rooted ? 0 : 1);
    const auto pathTooLong = [&](const QString &name) {
        return tooDeep || (name.size() * 3 > nameRoom && name.toUtf8().size() > nameRoom);
    };

    auto listedFiles = std::make_shared<cpFiles>(KeyCompare::Exact);
    auto listedFolders = std::make_shared<cpFolders>(KeyCompare::Exact);
    listedFiles->reserve(listing.entries.size());
    const QString prefix = path + u'\\';
    for (const QString &name : std::as_const(listing.unreadable))
        refuse(prefix + name, UnreadableName);
    // A name listed again, however often, is told once: by kind and name, the entries left out.
    QHash<std::pair<bool, QString>, qsizetype> repeated;
    QList<std::pair<bool, QString>> repeatedOrder;
    const auto repeat = [&](bool folder, const QString &name) {
        qsizetype &count = repeated[{folder, name}];
        if (count++ == 0)
            repeatedOrder.append({folder, name});
    };
    // Names the listing holds but leaves out: marked, so the other side's element of the name is
    // never taken for an orphan. A name that can't be valid has no element on the other side.
    QStringList leftOut;
    for (const FtpEntry &entry : std::as_const(listing.entries)) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        const QString entryPath = prefix + entry.name;
        if (!FileSystemEx::IsValidFileName(entry.name)) {
            refuse(entryPath, InvalidName);
        } else if (tooLong(entry.name)) {
            refuse(entryPath, TooLongName);
            leftOut.append(entry.name);
        } else if (pathTooLong(entry.name)) {
            refuse(entryPath, PathTooLong);
            leftOut.append(entry.name);
        } else if (entry.type == FtpEntry::Directory) {
            if (listedFolders->contains(entry.name)) {
                repeat(true, entry.name);
                continue;
            }
            // A link to this folder or one above it would show it again without end.
            bool repeats = false;
            if (!shownAgain(entryPath, entry.unique, repeats))
                return false;
            if (repeats) {
                refuse(entryPath, FolderShownAgain);
                leftOut.append(entry.name);
                continue;
            }
            auto folder = std::make_shared<cpFolder>();
            folder->Build(entryPath, entry.name, entry.modified);
            listedFolders->add(entry.name, folder);
        } else if (entry.type == FtpEntry::Link || entry.size < 0) {
            refuse(entryPath, UnresolvedEntry);
            leftOut.append(entry.name);
        } else if (latest < entry.modified) {
            refuse(entryPath, FutureTime);
            leftOut.append(entry.name);
        } else if (listedFiles->contains(entry.name)) {
            repeat(false, entry.name);
        } else {
            auto file = std::make_shared<cpFile>();
            file->Build(entryPath, entry.name, entry.size, entry.modified, entry.throughLink ? LinkAttribute : 0);
            file->TimeToMinute = entry.toMinute;
            keptTime(*file);
            listedFiles->add(entry.name, file);
        }
    }
    // Let go before the cache takes its copy: clear() would keep the room.
    listing.entries = QList<FtpEntry>();
    // A name also listed as a file or a folder is held by that element.
    for (const QString &name : std::as_const(leftOut)) {
        if (listedFiles->contains(name) || listedFolders->contains(name))
            continue;
        auto file = std::make_shared<cpFile>();
        file->Path = prefix + name;
        file->Name = name;
        file->LeftOut = true;
        listedFiles->add(name, file);
    }
    for (const auto &key : std::as_const(repeatedOrder))
        refuse(prefix + key.second, DuplicateName, repeated.value(key));
    useCache([&](cCache &cache) {
        cache.SetFiles(path, *listedFiles);
        cache.SetFolders(path, *listedFolders);
    });
    files = std::move(listedFiles);
    folders = std::move(listedFolders);
    return true;
}

// Once per connection, as LIST listings show regular files with hour and minute: such a file's
// MDTM stamp tells how far the stamps lie from LIST's times and, where nothing told it yet, the
// listings' frame where the two differ: the stamp is then taken as UTC, as the standard has it.
// Where they agree, the server gives both in one frame, UTC or its local time, which nothing
// read-only tells apart: listed times stay taken as local time. A stamp neither in the listing's
// frame nor UTC, which would move the times read, is taken only where the next timed file's stamp,
// in this listing or a later one, lies as far off its listed time: one file's stamp may just be
// wrong. Until then times are read as that one stamp tells (resolveEntries). Where the listing
// shows files but none with its time of day, or the server gives no stamps, or they tell nothing,
// OnListingFrame hears it.
bool cqFTP::learnFrame(const QString &remoteFolder, const QList<FtpEntry> &entries)
{
    FtpTimeFrame &frame = m_learnt.frame;
    Learnt::Teller &moving = m_learnt.moving;
    const auto tell = [&](FrameNews news) {
        if (OnListingFrame)
            OnListingFrame(news);
    };
    // Nothing more is asked on this connection.
    const auto settle = [&](FrameNews news) {
        settleStamps();
        if (!frame.knowsListing())
            tell(news);
        return true;
    };
    if (!(m_session.features() & FtpSession::FeatureMdtm))
        return settle(FrameWithoutStamps);
    for (const FtpEntry &entry : entries) {
        if (entry.type != FtpEntry::File || entry.size < 0 || entry.dateOnly ||
            !FileSystemEx::IsValidFileName(entry.name))
            continue;
        const QString remote = joinRemote(remoteFolder, entry.name);
        // Listed as it was when its stamp moved the times: it tells nothing new.
        if (remote == moving.remote && entry.size == moving.size && entry.modified == moving.listed)
            continue;
        DateTime stamp;
        const bool answered = m_session.modificationStamp(remote, stamp);
        if (!answered && m_session.lastError() != FtpSession::ErrorExtended)
            return false;
        if (!answered) {
            settle(moving.remote.isEmpty() ? FrameWithoutStamps : FrameUntold);
            keepStamp(remote, entry.size, frame.fromListing(entry.modified), DateTime());
            return true;
        }
        qint64 ahead = 0;
        const bool differ = listedAhead(entry.modified, stamp, ahead);
        // Neither in the listing's frame nor UTC, a stamp moves the times read.
        const bool moves = differ && !frame.utcStamp(stamp, entry.modified);
        if (moves && moving.remote.isEmpty()) {
            moving = {remote, entry.size, entry.modified, stamp};
            if (!frame.knowsListing())
                m_learnt.frameTeller = remote;
            continue;
        }
        qint64 movingAhead = 0;
        if (!moving.remote.isEmpty() &&
            (!moves || !listedAhead(moving.listed, moving.stamp, movingAhead) || ahead != movingAhead))
            return settle(FrameUntold);
        if (!frame.knowsListing()) {
            const bool alone = moving.remote.isEmpty();
            if (differ && frame.learnClock(entry.modified, stamp))
                forgetTimes(true);
            if (frame.knowsListing() && alone)
                m_learnt.frameTeller = remote;
            tell(frame.knowsListing() ? FrameLearnt : FrameUntold);
        }
        if (frame.learnStampOffset(stamp, entry.modified))
            forgetTimes();
        settleStamps();
        // Asked already, the stamp gives the file's time to the second.
        keepStamp(remote, entry.size, frame.fromListing(entry.modified), frame.fromStamp(stamp));
        return true;
    }
    if (!moving.remote.isEmpty()) {
        if (!frame.knowsListing())
            tell(FramePending);
        return true;
    }
    // Folders alone read no file's time on an assumption.
    if (!frame.knowsListing() &&
        std::any_of(entries.cbegin(), entries.cend(), [](const FtpEntry &entry) { return entry.type == FtpEntry::File; }))
        tell(FrameWithoutTimedFile);
    return true;
}

void cqFTP::settleStamps()
{
    m_learnt.stampOffsetTried = true;
    m_learnt.moving = Learnt::Teller();
}

// Brings the entries' times into local time and settles what a listing leaves open. A link, and a
// file listed without its size, is asked for its size: one that has a size is a file (with the
// time of what it points to), any other stays unresolved. Links to folders are never followed, so
// a folder's deletion can't reach beyond it. A file LIST shows with its day alone (an old one) is
// asked for its time where the server offers MDTM, unless the cache holds it, or this connection
// asked it already, for that day and size.
bool cqFTP::resolveEntries(const QString &remoteFolder, QList<FtpEntry> &entries, const CachedFile &cached,
                           DateTime now)
{
    const bool mlsd = m_session.usesMlsd();
    const bool askOldTimes = !mlsd && (m_session.features() & FtpSession::FeatureMdtm);
    const auto unresolved = [](const FtpEntry &entry) {
        return entry.type == FtpEntry::Link || (entry.type == FtpEntry::File && entry.size < 0);
    };
    const auto needsStamp = [&](const FtpEntry &entry) {
        return (unresolved(entry) || (askOldTimes && entry.type == FtpEntry::File && entry.dateOnly)) &&
               FileSystemEx::IsValidFileName(entry.name);
    };
    // Learnt early, the frame leaves fewer times read on an assumption.
    if (!mlsd && !m_learnt.stampOffsetTried &&
        (!m_learnt.frame.knowsListing() || askOldTimes ||
         std::any_of(entries.cbegin(), entries.cend(), needsStamp)) &&
        !learnFrame(remoteFolder, entries))
        return false;
    const FtpTimeFrame frame = readingFrame();
    // The listed time, where MDTM has none to give.
    const auto listedTime = [&](FtpEntry &entry) {
        if (mlsd)
            return;
        entry.modified = frame.fromListing(entry.modified);
        entry.toMinute = !entry.dateOnly;
    };
    // The time MDTM gives, else the listed one; false when the connection failed. Whatever zones
    // the server and this machine are in, an answer lies from the eastmost zone's offset before the
    // file's listed minute (or day) to the westmost zone's after it, and no more than the westmost
    // zone's offset ahead of the clock (a UTC stamp read as that zone's time): any other is no time
    // of its file, and the listed one stands. An answer ahead of the clock is taken at the clock, so
    // no copy is dated in the future. A link is listed with its own time, which says nothing of its
    // file's.
    const DateTime aheadLimit = now.addSeconds(FtpTimeFrame::WestmostOffset);
    // Whether the server answered the last question, with a time taken or refused.
    bool answered = false;
    const auto askTime = [&](FtpEntry &entry, const QString &remote, bool link) {
        DateTime stamp;
        answered = m_session.modificationStamp(remote, stamp);
        if (!answered) {
            listedTime(entry);
            return m_session.lastError() == FtpSession::ErrorExtended;
        }
        const DateTime time = mlsd ? FtpTimeFrame::fromUtc(stamp) : frame.fromStamp(stamp);
        m_learnt.stampsRead = true;
        listedTime(entry);
        const qint64 listedSpan = entry.dateOnly ? DateTime::SecondsPerDay : 60;
        const DateTime listedLimit = entry.modified.addSeconds(listedSpan + FtpTimeFrame::WestmostOffset);
        const bool ahead = aheadLimit < time || (!link && listedLimit < time);
        if (ahead || (!link && time < entry.modified.addSeconds(-FtpTimeFrame::EastmostOffset))) {
            if (OnStampRefused)
                OnStampRefused(remote, ahead);
        } else {
            entry.modified = std::min(time, now);
            entry.toMinute = false;
        }
        return true;
    };
    for (FtpEntry &entry : entries) {
        if (!needsStamp(entry)) {
            listedTime(entry);
            if (entry.toMinute && entry.type == FtpEntry::File && !m_learnt.minuteTimes.isEmpty())
                stampedTime(entry, joinRemote(remoteFolder, entry.name));
            continue;
        }
        const QString remote = joinRemote(remoteFolder, entry.name);
        if (unresolved(entry)) {
            qint64 size = 0;
            if (!m_session.fileSize(remote, size)) {
                if (m_session.lastError() != FtpSession::ErrorExtended)
                    return false;
                entry.type = FtpEntry::Link;
                listedTime(entry);
                continue;
            }
            entry.throughLink = entry.type == FtpEntry::Link;
            entry.type = FtpEntry::File;
            entry.size = size;
            if (!askTime(entry, remote, entry.throughLink))
                return false;
            continue;
        }
        // An old file is asked once: later listings take its time (the listed one, where its answer
        // was refused) while its day and size stay.
        const DateTime day = entry.modified;
        const cpFilePtr known = cached(entry.name);
        const auto asked = m_learnt.oldTimes.constFind(remote);
        if (known && !known->Deleted && !known->LeftOut && known->Size == entry.size &&
            frame.keepsCachedTime(known->DateModified, day))
            entry.modified = known->DateModified;
        else if (asked != m_learnt.oldTimes.cend() && asked->size == entry.size && asked->listed == day)
            entry.modified = asked->time;
        else if (!askTime(entry, remote, false))
            return false;
        else if (!answered)
            continue;
        m_learnt.oldTimes.insert(remote, {entry.size, day, entry.modified});
    }
    return true;
}

// While one file's stamp moves the times and no second file said yet whether all stamps do, times
// are read in the frame it tells: listed with its time of day there is only that file, whose own
// stamp gives that time, and other files' stamps are read as UTC, as the standard has them.
FtpTimeFrame cqFTP::readingFrame() const
{
    const Learnt::Teller &moving = m_learnt.moving;
    if (m_session.usesMlsd() || moving.remote.isEmpty() || m_learnt.frame.knowsListing())
        return m_learnt.frame;
    FtpTimeFrame tentative = m_learnt.frame;
    tentative.learnClock(moving.listed, moving.stamp);
    tentative.learnStampOffset(moving.stamp, moving.listed);
    return tentative;
}

void cqFTP::refuse(const QString &path, EntryRefusal reason, qsizetype count) const
{
    if (OnEntryRefused)
        OnEntryRefused(path, reason, count);
}

cpFilePtr cqFTP::GetFile(const QString &path)
{
    if (refusePath(path))
        return nullptr;
    QString parent, name;
    if (splitPath(path, parent, name)) {
        cpFilesPtr files;
        cpFoldersPtr folders;
        if (NoCache) {
            cpFilePtr described;
            if (!describeFile(path, parent, name, described))
                return nullptr;
            if (described)
                return described;
            if (!listLive(parent, files, folders))
                return nullptr;
        } else {
            cpFilePtr cached;
            useCache([&](cCache &cache) { cached = cache.GetFile(path); });
            if (cached && !cached->LeftOut)
                return cached;
            if (!cached && !ListDirectory(parent, files, folders))
                return nullptr;
        }
        // A name the listing left out holds no file, as a link to a folder holds none locally.
        if (const cpFilePtr *found = files ? files->find(name) : nullptr; found && !(*found)->LeftOut)
            return *found;
    }
    auto missing = std::make_shared<cpFile>();
    missing->Build(path, lastName(path), 0, DateTime(), 0, true);
    return missing;
}

// Asks the server for the one file, so that the cost does not grow with its folder. True with no
// record where the server can't describe the file alone, or refuses: its folder's listing tells.
bool cqFTP::describeFile(const QString &path, const QString &parent, const QString &name, cpFilePtr &file)
{
    file.reset();
    const QString remote = GetRemotePath(path);
    const QString remoteFolder = GetRemotePath(parent);
    QList<FtpEntry> entries;
    bool found = false;
    const auto cached = [&](const QString &) {
        cpFilePtr known;
        useCache([&](cCache &cache) { known = cache.GetFile(path); });
        return known;
    };
    const DateTime now = DateTime::currentDateTime();
    const DateTime latest = now.addDays(1);
    const bool described = retried([&] {
        entries = {FtpEntry()};
        return askEntry(remote, entries.front(), found) &&
               (!found || resolveEntries(remoteFolder, entries, cached, now));
    });
    if (!described)
        return m_lastCode == FtpSession::ErrorExtended;
    // What stays a link, a file without its size or one without a time, is left to the listing.
    const FtpEntry &entry = entries.front();
    if (found && entry.type == FtpEntry::File && entry.size >= 0 && !(latest < entry.modified)) {
        // A link the listing showed stays one: MLST may describe it as the file it leads to.
        const cpFilePtr known = cached(name);
        const bool link = entry.throughLink || (known && !known->Deleted && (known->Attributes & LinkAttribute));
        file = std::make_shared<cpFile>();
        file->Build(path, name, entry.size, entry.modified, link ? LinkAttribute : 0);
        file->TimeToMinute = entry.toMinute;
        keptTime(*file);
        useCache([&](cCache &cache) { cache.UpdateFile(*file); });
    }
    return true;
}

// Where the question takes LIST, it is asked from the root: vsftpd lists a link as nothing while
// the link's folder is the current one.
bool cqFTP::askEntry(const QString &remote, FtpEntry &entry, bool &found)
{
    found = false;
    return (m_session.usesMlsd() || leaveFolder()) && m_session.entry(remote, entry, found);
}

// Makes the root the current folder; false only when the connection failed.
bool cqFTP::leaveFolder()
{
    if (m_currentDirectory == u"/")
        return true;
    if (m_session.setCurrentDirectory(QStringLiteral("/")))
        m_currentDirectory = QStringLiteral("/");
    return m_session.isConnected();
}

cpFolderPtr cqFTP::GetFolder(const QString &path)
{
    if (refusePath(path))
        return nullptr;
    auto folder = std::make_shared<cpFolder>();
    // The location was made current when connecting, so it exists.
    if (path == m_location) {
        folder->Build(path, lastName(path));
        return folder;
    }
    QString parent, name;
    if (splitPath(path, parent, name)) {
        cpFilesPtr files;
        cpFoldersPtr folders;
        if (!ListDirectory(parent, files, folders))
            return nullptr;
        // A name the listing left out holds no folder, as it holds no file.
        if (const cpFolderPtr *found = folders->find(name); found && !(*found)->LeftOut)
            return *found;
    }
    folder->Build(path, lastName(path), DateTime(), 0, true);
    return folder;
}

bool cqFTP::DeleteFile(cpFile *file, const QString &filePath)
{
    const QString path = file ? file->Path : filePath;
    if (refusePath(path))
        return false;
    const QString remote = GetRemotePath(path);
    if (!retried([&] { return m_session.deleteFile(remote); }))
        return false;
    m_deletion.deleted(path);
    if (file) {
        file->Deleted = true;
        useCache([&](cCache &cache) { cache.UpdateFile(*file); });
    }
    return true;
}

bool cqFTP::DeleteDirectory(cpFolder &folder)
{
    return !refusePath(folder.Path) && m_deletion.deleteFolder(folder);
}

bool cqFTP::RemoveDirectory(cpFolder &folder)
{
    return !refusePath(folder.Path) && m_deletion.removeEmpty(folder);
}

bool cqFTP::RemoveIfLink(cpFolder &folder)
{
    return !refusePath(folder.Path) && m_deletion.removeIfLink(folder);
}

bool cqFTP::RequireFolders(const QString &path)
{
    return !refusePath(path) && m_deletion.requireFolders(path);
}

bool cqFTP::renameItem(const QString &oldPath, const QString &newName, QString &parent)
{
    m_renameFailure = RenameFailure::Other;
    if (refusePath(oldPath))
        return false;
    // A name holding a separator or ".." would move the item elsewhere.
    QString name;
    if (!FileSystemEx::IsValidFileName(newName) || !splitPath(oldPath, parent, name))
        return fail(FtpSession::ErrorInvalidName, GetErrorText(FtpSession::ErrorInvalidName));
    const QString from = GetRemotePath(oldPath);
    const QString to = GetRemotePath(parent + u'\\' + newName);
    bool fromTaken = false;
    bool lostAfterFrom = false;
    if (retried([&] {
            if (m_session.rename(from, to, &fromTaken))
                return true;
            lostAfterFrom = lostAfterFrom || (fromTaken && isConnectionLoss(m_session.lastError()));
            return false;
        }))
        return true;
    if (lostAfterFrom && (!fromTaken || isConnectionLoss(m_lastCode)))
        m_renameFailure = RenameFailure::MaybeRenamed;
    else if (fromTaken && m_lastCode == FtpSession::ErrorExtended)
        m_renameFailure = RenameFailure::NewNameRefused;
    return false;
}

bool cqFTP::RenameFile(cpFile *file, const QString &newName, const QString &filePath)
{
    QString parent;
    const QString oldPath = file ? file->Path : filePath;
    if (!renameItem(oldPath, newName, parent))
        return false;
    // A rename keeps the file's time: the seconds its stamp gave hold under the new name.
    if (const auto stamped = m_learnt.minuteTimes.constFind(GetRemotePath(oldPath));
        stamped != m_learnt.minuteTimes.cend()) {
        const KeptTime kept = *stamped;
        m_learnt.minuteTimes.erase(stamped);
        m_learnt.minuteTimes.insert(GetRemotePath(parent + u'\\' + newName), kept);
    }
    if (file) {
        const cpFilePtr renamed = file->Clone();
        renamed->Name = newName;
        renamed->Path = parent + u'\\' + newName;
        file->Deleted = true;
        useCache([&](cCache &cache) {
            cache.UpdateFile(*file);
            cache.UpdateFile(*renamed);
        });
    }
    return true;
}

bool cqFTP::RenameFolder(cpFolder *folder, const QString &newName, const QString &folderPath)
{
    QString parent;
    if (!renameItem(folder ? folder->Path : folderPath, newName, parent))
        return false;
    if (folder) {
        const cpFolderPtr renamed = folder->Clone();
        renamed->Name = newName;
        renamed->Path = parent + u'\\' + newName;
        folder->Deleted = true;
        useCache([&](cCache &cache) {
            cache.UpdateFolder(*folder);
            cache.UpdateFolder(*renamed);
        });
    }
    return true;
}

bool cqFTP::CreateFolder(cpFolder &folder)
{
    if (refusePath(folder.Path) || !MakeDirectory(folder.Path, true))
        return false;
    folder.Deleted = false;
    return true;
}

// Whether the server lists the folder in its parent; false only when that listing fails for
// another reason than a refusal (a parent that can't be listed holds nothing).
bool cqFTP::existsLive(const QString &folderPath, cpFolderPtr &found)
{
    found.reset();
    QString parent, name;
    if (!splitPath(folderPath, parent, name))
        return true;
    cpFilesPtr files;
    cpFoldersPtr folders;
    if (!listLive(parent, files, folders))
        return m_lastCode == FtpSession::ErrorExtended;
    if (const cpFolderPtr *listed = folders->find(name))
        found = *listed;
    return true;
}

cpFolderPtr cqFTP::MakeDirectory(const QString &path, bool createParents)
{
    const QString remote = GetRemotePath(path);
    if (retried([&] { return m_session.createDirectory(remote); })) {
        auto folder = std::make_shared<cpFolder>();
        folder->Build(path, lastName(path), DateTime::currentDateTime());
        useCache([&](cCache &cache) { cache.UpdateFolder(*folder); });
        return folder;
    }
    // Only a refusal may mean that the folder exists or lacks its parent.
    if (!createParents || m_lastCode != FtpSession::ErrorExtended)
        return nullptr;
    const int refusedCode = m_lastCode;
    const QString refused = m_lastError;
    // Asked of the server: a cached folder that no longer exists would pass for made.
    cpFolderPtr existing;
    if (!existsLive(path, existing))
        return nullptr;
    if (existing)
        return existing;
    // Only the levels below the location are made; "\" joins them.
    const qsizetype cut = path.lastIndexOf(u'\\');
    if (cut < 0) {
        fail(refusedCode, refused);
        return nullptr;
    }
    if (!MakeDirectory(path.left(cut), true))
        return nullptr;
    return MakeDirectory(path, false);
}

bool cqFTP::GetFileSize(const QString &filePath, qint64 &size, bool *untold)
{
    if (untold)
        *untold = false;
    if (refusePath(filePath))
        return false;
    const QString remote = GetRemotePath(filePath);
    return retried([&] { return m_session.fileSize(remote, size, untold); });
}

bool cqFTP::GetFileStamp(const QString &filePath, DateTime &stamp)
{
    if (refusePath(filePath))
        return false;
    const QString remote = GetRemotePath(filePath);
    return retried([&] { return m_session.modificationStamp(remote, stamp); });
}

bool cqFTP::KeepsTimes() const
{
    const int features = m_session.features();
    return (features & FtpSession::FeatureMfmt) ||
           ((features & FtpSession::FeatureMdtm) && !m_learnt.stampSetRefused);
}

bool cqFTP::SetFileTime(const QString &filePath, DateTime modified)
{
    if (refusePath(filePath))
        return false;
    const QString remote = GetRemotePath(filePath);
    if (m_session.features() & FtpSession::FeatureMfmt)
        return retried([&] { return m_session.setModificationTime(remote, modified); });
    if (!KeepsTimes())
        return fail(ErrorNotSupported, GetErrorText(ErrorNotSupported));
    const DateTime stamp =
        m_session.usesMlsd() ? FtpTimeFrame::toUtc(modified) : m_learnt.frame.toStamp(modified);
    // The first time a connection sets a time this way, the time is read back: only then is the
    // server known to take the two words as a time and a path.
    bool set = retried([&] { return m_session.setModificationStamp(remote, stamp); });
    if (set && !m_learnt.stampSetConfirmed) {
        DateTime readBack;
        if (!retried([&] { return m_session.modificationStamp(remote, readBack); }))
            set = false;
        else if (readBack != stamp)
            set = fail(ErrorNotSupported, GetErrorText(ErrorNotSupported));
    }
    m_learnt.stampSetConfirmed = set;
    m_learnt.stampSetRefused = !set;
    return set;
}

bool cqFTP::CheckClock(const QString &filePath)
{
    if (m_learnt.clockChecked || m_session.usesMlsd() || refusePath(filePath))
        return true;
    m_learnt.clockChecked = true;
    const DateTime utcNow = FtpTimeFrame::toUtc(DateTime::currentDateTime());
    const QString remote = GetRemotePath(filePath);
    FtpEntry entry;
    bool found = false;
    if (!retried([&] { return askEntry(remote, entry, found); }) || !found ||
        entry.type != FtpEntry::File || entry.dateOnly)
        return m_learnt.frame.knowsListing();
    FtpTimeFrame &frame = m_learnt.frame;
    // Whether the clock tells a frame at all, whatever was known before.
    FtpTimeFrame measured;
    measured.learnClock(entry.modified, utcNow);
    if (measured.knowsListing()) {
        m_learnt.frameMeasured = true;
        m_learnt.frameTeller = remote;
    }
    const bool listingChanged = frame.learnClock(entry.modified, utcNow);
    if (listingChanged)
        forgetTimes(true);
    // The file is as good as any to tell how far MDTM lies from LIST; in a listing frame that
    // turned out wrong, what the stamps seemed to be is asked again.
    if ((!frame.knowsStampOffset() || listingChanged) && (m_session.features() & FtpSession::FeatureMdtm)) {
        DateTime stamp;
        if (retried([&] { return m_session.modificationStamp(remote, stamp); })) {
            settleStamps();
            if (frame.learnStampOffset(stamp, entry.modified))
                forgetTimes();
        }
    }
    return frame.knowsListing();
}

QString cqFTP::ListingFrame() const
{
    const FtpTimeFrame &frame = m_learnt.frame;
    if (!frame.knowsListing())
        return QString();
    return frame.fixedListing() ? QString::number(frame.listingOffset()) : QStringLiteral("local");
}

bool cqFTP::SetListingFrame(const QString &frame)
{
    FtpTimeFrame &known = m_learnt.frame;
    const bool wasFixed = known.fixedListing();
    const qint64 wasOffset = known.listingOffset();
    bool fixed = false;
    const qint64 offset = frame.toLongLong(&fixed);
    qint64 rounded = 0;
    if (frame == u"local")
        known.setListing(false, 0);
    else if (fixed && FtpTimeFrame::zoneOffset(offset, rounded) && rounded == offset)
        known.setListing(true, offset);
    return known.fixedListing() != wasFixed || known.listingOffset() != wasOffset;
}

void cqFTP::FollowListingFrame(const QString &frame)
{
    if (SetListingFrame(frame))
        forgetTimes(true);
}

// Times read in a frame that turned out wrong are off by the difference: the connection asks
// again, in every folder of the server. Only stamps were off unless the listing frame changed; then
// a stamp that seemed to move the times was judged in the old one.
void cqFTP::forgetTimes(bool listings)
{
    if (listings)
        m_learnt.moving = Learnt::Teller();
    if (!listings && !m_learnt.stampsRead)
        return;
    m_learnt.reframed = true;
    m_learnt.oldTimes.clear();
    m_learnt.minuteTimes.clear();
    useCache([&](cCache &cache) { cache.Clear(); });
}

void cqFTP::KeepTime(const cpFile &listed, DateTime kept)
{
    m_learnt.keptTimes.insert(listed.Path, {listed.Size, listed.DateModified, kept});
    const cpFilePtr record = listed.Clone();
    record->DateModified = kept;
    useCache([&](cCache &cache) { cache.UpdateFile(*record); });
}

void cqFTP::keptTime(cpFile &file)
{
    if (m_learnt.keptTimes.isEmpty())
        return;
    const auto found = m_learnt.keptTimes.constFind(file.Path);
    if (found == m_learnt.keptTimes.cend())
        return;
    if (found->size == file.Size && found->listed == file.DateModified) {
        file.DateModified = found->time;
        file.TimeToMinute = false;
    } else {
        m_learnt.keptTimes.erase(found); // changed since: the server's time counts again
    }
}

void cqFTP::stampedTime(FtpEntry &entry, const QString &remote)
{
    const auto found = m_learnt.minuteTimes.constFind(remote);
    if (found == m_learnt.minuteTimes.cend())
        return;
    if (found->size != entry.size || found->listed != entry.modified) {
        m_learnt.minuteTimes.erase(found);
    } else if (!found->time.isZero()) {
        entry.modified = found->time;
        entry.toMinute = false;
    }
}

bool cqFTP::keepStamp(const QString &remote, qint64 size, DateTime listed, DateTime time)
{
    const bool inMinute = !time.isZero() && FtpTimeFrame::minuteOf(time) == FtpTimeFrame::minuteOf(listed);
    m_learnt.minuteTimes.insert(remote, {size, listed, inMinute ? time : DateTime()});
    m_learnt.stampsRead = m_learnt.stampsRead || inMinute;
    return inMinute;
}

void cqFTP::takeExact(cpFile &file, DateTime time)
{
    file.DateModified = time;
    file.TimeToMinute = false;
    useCache([&](cCache &cache) { cache.UpdateFile(file); });
}

bool cqFTP::ExactTimes(const QList<cpFile *> &files)
{
    QList<cpFile *> asked;
    QStringList remotes;
    for (cpFile *file : files) {
        if (!file->TimeToMinute || file->Deleted || !FileSystemEx::IsValidPathName(file->Path))
            continue;
        // Asked already while it lists so (a record the cache kept from before): what came stands.
        const QString remote = GetRemotePath(file->Path);
        const auto known = m_learnt.minuteTimes.constFind(remote);
        if (known != m_learnt.minuteTimes.cend() && known->size == file->Size && known->listed == file->DateModified) {
            if (!known->time.isZero())
                takeExact(*file, known->time);
            continue;
        }
        asked.append(file);
        remotes.append(remote);
    }
    if (asked.isEmpty() || !(m_session.features() & FtpSession::FeatureMdtm))
        return true;
    QList<DateTime> stamps;
    if (!retried([&] { return m_session.modificationStamps(remotes, stamps); }))
        return false;
    const FtpTimeFrame frame = readingFrame();
    for (qsizetype i = 0; i < asked.size(); ++i) {
        cpFile &file = *asked[i];
        const DateTime time = stamps[i].isZero() ? DateTime() : frame.fromStamp(stamps[i]);
        if (keepStamp(remotes[i], file.Size, file.DateModified, time))
            takeExact(file, time);
    }
    return true;
}

void cqFTP::TakeStamp(cpFile &file, DateTime stamp)
{
    if (!file.TimeToMinute || stamp.isZero() || m_session.usesMlsd() || !FileSystemEx::IsValidPathName(file.Path))
        return;
    const DateTime time = std::min(readingFrame().fromStamp(stamp), DateTime::currentDateTime());
    if (keepStamp(GetRemotePath(file.Path), file.Size, file.DateModified, time))
        takeExact(file, time);
}

bool cqFTP::ListedAs(const QString &path, Listed &listed)
{
    listed = Listed::Missing;
    if (refusePath(path))
        return false;
    QString parent, name;
    if (!splitPath(path, parent, name))
        return true;
    cpFilePtr file;
    if (!NoCache)
        useCache([&](cCache &cache) { file = cache.GetFile(path); });
    if (!file) {
        cpFilesPtr files;
        cpFoldersPtr folders;
        // A folder the server won't list holds nothing this connection could know of.
        if (!listLive(parent, files, folders))
            return m_lastCode == FtpSession::ErrorExtended;
        if (const cpFilePtr *found = files->find(name))
            file = *found;
    }
    // A name left out counts as missing, as the name a listing lacks: it may hold a link.
    if (file && !file->Deleted && !file->LeftOut)
        listed = (file->Attributes & LinkAttribute) ? Listed::Link : Listed::File;
    return true;
}

void cqFTP::Written(cpFile &file)
{
    if (!(file.Attributes & LinkAttribute))
        return;
    file.Attributes &= ~LinkAttribute;
    useCache([&](cCache &cache) { cache.UpdateFile(file); });
}

void cqFTP::Learn(const cpFile &file)
{
    useCache([&](cCache &cache) { cache.UpdateFile(file); });
}

void cqFTP::Forget(const QString &filePath)
{
    cpFile gone;
    gone.Build(filePath, lastName(filePath), 0, DateTime(), 0, true);
    Learn(gone);
}

qintptr cqFTP::OpenFileStream(const QString &filePath, quint32 accessMode, qint32 transferMode)
{
    if (refusePath(filePath))
        return 0;
    if (accessMode != GenericRead && accessMode != GenericWrite) {
        fail(FtpSession::ErrorInvalidParameter, GetErrorText(FtpSession::ErrorInvalidParameter));
        return 0;
    }
    const QString remote = GetRemotePath(filePath);
    const FtpSession::TransferType type =
        transferMode == TransferAscii ? FtpSession::Ascii : FtpSession::Binary;
    const bool opened = retried([&] {
        return accessMode == GenericWrite ? m_session.openWrite(remote, type)
                                          : m_session.openRead(remote, type);
    });
    if (!opened)
        return 0;
    m_openFile = ++m_lastHandle;
    return m_openFile;
}

bool cqFTP::WriteFileStream(qintptr hFile, const char *buffer, qint32 bufferSize, qint32 &writtenBytes)
{
    writtenBytes = 0;
    if (hFile == 0 || hFile != m_openFile)
        return fail(ErrorInvalidHandle, GetErrorText(ErrorInvalidHandle));
    qint64 count = 0;
    const bool written = m_session.write(buffer, bufferSize, count);
    writtenBytes = qint32(count);
    return written || failSession();
}

bool cqFTP::ReadFileStream(qintptr hFile, char *buffer, qint32 bufferSize, qint32 &bytesRead)
{
    bytesRead = 0;
    if (hFile == 0 || hFile != m_openFile)
        return fail(ErrorInvalidHandle, GetErrorText(ErrorInvalidHandle));
    qint64 count = 0;
    const bool read = m_session.read(buffer, bufferSize, count);
    bytesRead = qint32(count);
    return read || failSession();
}

bool cqFTP::CloseFileStream(qintptr hFile)
{
    if (hFile == 0 || hFile != m_openFile)
        return fail(ErrorInvalidHandle, GetErrorText(ErrorInvalidHandle));
    m_openFile = 0;
    return m_session.closeTransfer() || failSession();
}

} // namespace zaltor
