#pragma once

#include "contract/DateTime.h"
#include "platform/FtpTimeFrame.h"
#include "tests/support/ScriptServer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>

namespace zaltor::test {

// A real FTP server (pyftpdlib, run by ftpserver.py beside this file) on 127.0.0.1 and a free
// port, with chosen users and optional faults. It reports times in UTC, as servers do. The
// destructor stops it.
class FtpServer
{
public:
    // pyftpdlib's permission letters: e change folder, l list, r read, a append, d delete,
    // f rename, m make folder, w write, M change mode, T set time.
    static constexpr const char *FullPermissions = "elradfmwMT";
    static constexpr const char *ReadPermissions = "elr";

    struct Faults
    {
        // Closes the control connection, without a reply, on the command that follows dropAfter
        // commands of the word dropCommand (of any word when it is empty); -1: never.
        int dropAfter = -1;
        QString dropCommand{};
        // Answers every RMD with 550.
        bool refuseRmd = false;
        // Answers stallCommand only after stallMs milliseconds.
        QString stallCommand{};
        int stallMs = 0;
        // Knows neither MLSD nor MLST, so listings take LIST.
        bool noMlsd = false;
        // Knows MLSD but not MLST, though FEAT names MLST.
        bool noMlst = false;
        // Does not know FEAT.
        bool noFeat = false;
        // Does not know EPSV, so clients take PASV.
        bool noEpsv = false;
        // Names this address in PASV replies instead of its own.
        QString passiveAddress{};
        // Refuses (553) to rename onto an existing file instead of replacing it.
        bool noRenameOver = false;
        // Answers every finished upload with 552 instead of 226 (the data stays as received).
        bool refuseUploads = false;
        // Cuts off the first upload that brings this many bytes: what came stays, and every
        // connection closes; -1: never.
        qint64 dropUploadAfter = -1;
        // Once an upload was cut off, every new connection is closed at once while this file
        // exists.
        QString awayWhile{};
        // Keeps that many bytes fewer than each upload brought and answers 226 all the same (a
        // full quota, a broken disk, a proxy that cuts).
        qint64 shortUploads = 0;
        // SIZE of a file kept short answers the bytes its upload brought; listings tell what was
        // kept.
        bool sizeCoversShort = false;
        // Carries out the command of the word loseReplyCommand and, where it succeeded, closes the
        // control connection before its reply, the first loseReplyTimes times (-1: every time).
        QString loseReplyCommand{};
        int loseReplyTimes = -1;

        // Other servers' ways. LIST, MLSD and MDTM in the server's local time (vsftpd as Debian
        // ships it); without it all are UTC (vsftpd's own default).
        bool localTimes = false;
        // Does not know MFMT (vsftpd).
        bool noMfmt = false;
        // Does not know SIZE, and FEAT does not name it.
        bool noSize = false;
        // The reply every SIZE gets instead of the size ("213 abc").
        QString sizeReply{};
        // The reply every MDTM that asks a file's time gets instead of the time.
        QString mdtmReply{};
        // Commands (MLSD, MLST, LIST) answered with 550 once an upload began.
        QStringList refuseAfterUpload{};
        // Sets a file's time with "MDTM <stamp> <path>", in the frame of its MDTM answers (vsftpd).
        bool mdtmSet = false;
        // Answers the two-word MDTM as mdtmSet does, but leaves the time as it is.
        bool mdtmSetIgnored = false;
        // MDTM in UTC also with localTimes, as the standard has it.
        bool utcMdtm = false;
        // The server's local time lies that many seconds ahead of UTC (a zone without daylight
        // saving); unset: the zone the tests run in.
        std::optional<qint64> zoneOffset{};
        // MLSD and MLST name links as links, with their own size and time (ProFTPD).
        bool linkFacts = false;
        // Names UTF8 in FEAT but refuses OPTS UTF8 ON with 504 (Pure-FTPd).
        bool refuseUtf8Option = false;
        // MLST describes what a link points to as a file, also with linkFacts (ProFTPD).
        bool mlstFollowsLinks = false;
        // LIST of a link's path lists nothing while the link's folder is the current one (vsftpd).
        bool linksHiddenInCwd = false;
        // DELE of a link to a folder is refused, as by servers that take a path for what it leads
        // to.
        bool deleKeepsLinks = false;
        // DELE of a link to a folder answers 250 and leaves the link where it is.
        bool deleSaysDone = false;
        // LIST leaves out names that begin with ".", also when asked with "-a".
        bool listHidesDotNames = false;
        // LIST shows what a link leads to: a link to a folder lists as that folder, as MLSD shows it.
        bool listFollowsLinks = false;
        // LIST of a file's path lists nothing: the server lists folders only.
        bool listsNoFile = false;
        // Files whose MDTM answers and MLSD or MLST modify facts say 9999-12-31 23:59:59 (UTC),
        // whatever their time; LIST shows their time as it is.
        QStringList futureTimes{};
        // Files that LIST shows with their day alone, as servers show files older than six months.
        QStringList listedByDay{};
        // Files whose MDTM answers say the stamp given (UTC), whatever their time: a broken
        // server's epoch, or earlier.
        QMap<QString, QString> pastStamps{};
        // Files whose MDTM answers lie that many seconds ahead of their time.
        QMap<QString, qint64> aheadStamps{};
        // Files whose MDTM answers lie that many seconds off their time, either way, as for one
        // file of a server whose clock was moved.
        QMap<QString, qint64> offStamps{};
        // Names of files that someone else puts in a folder as an upload to it begins (each
        // holding "theirs", where its name holds nothing).
        QStringList appearOnUpload{};
        // Names of files that someone else rewrites (to "their edit") as an upload to their folder
        // begins, where they hold a file other than the upload's.
        QStringList editOnUpload{};
        // Paths below the user's home of files that someone else rewrites (to "their edit"), where
        // they hold a file other than the one to delete, as the DELE that follows editAfterDeletes
        // others arrives, before it is carried out.
        QStringList editOnDelete{};
        int editAfterDeletes = 0;
        // Paths in commands take "\" for "/", as servers on Windows do.
        bool backslashSeparators = false;
        // MLSD and MLST give no "unique" fact, and FEAT names none.
        bool noUnique = false;
        // FEAT names the "unique" fact, but MLSD and MLST give it only once OPTS MLST asked for it.
        bool uniqueOnRequest = false;
        // Every folder below the first level is taken for the folder it is in: it lists as its
        // parent, however deep.
        bool listsAsParent = false;
        // The "unique" fact of folders is no object's: "path" makes it from the path listed,
        // "random" anew at each listing, "same" one for every folder; empty: the folder's own.
        QString madeUnique{};

        // Hostile servers, each sending for ten seconds at most (an endless listing for a minute).
        // The greeting: text without a line end, "220-" lines without end, or one "220-" line
        // every trickleMs milliseconds.
        enum class Greeting { Normal, EndlessLine, EndlessContinuation, Trickle };
        Greeting greeting = Greeting::Normal;
        int trickleMs = 0;
        // Listings that send one line (or listingTrickleBytes of lines) every listingTrickleMs
        // milliseconds and never end, or one line without end.
        int listingTrickleMs = 0;
        int listingTrickleBytes = 0;
        bool endlessListingLine = false;
        // Listings sent as fast as they go, without end: one file's line again and again, or long
        // lines that describe nothing (up to 320 MB).
        enum class EndlessListing { None, Entries, Junk };
        EndlessListing endlessListing = EndlessListing::None;
        // Lines LIST and MLSD send after the folder's own, for names no file system here could
        // hold.
        QStringList extraListingLines{};
        // LIST and MLSD of the folders named cutListingFolder (of every folder when it is empty)
        // send their data cut short and answer 226 all the same: the data connection ends inside
        // the last line, or is reset after the first half of the lines.
        enum class CutListing { None, MidLine, Reset };
        CutListing cutListing = CutListing::None;
        QString cutListingFolder{};

        // The setups several tests use.
        // Knows neither MLSD nor MLST: listings take LIST.
        static Faults listOnly() { return {.noMlsd = true}; }
        // Knows MLSD but not MLST.
        static Faults withoutMlst() { return {.noMlst = true}; }
        // As vsftpd ships in Debian: LIST and MDTM in local time, no MLSD, MLST or MFMT, and the
        // two-word MDTM that sets a time.
        static Faults vsftpd() { return {.noMlsd = true, .localTimes = true, .noMfmt = true, .mdtmSet = true}; }
        // Closes the control connection on the second command of that word of each connection,
        // answers MKD only after five seconds and refuses RMD.
        static Faults breaking(const QString &command)
        {
            return {.dropAfter = 1,
                    .dropCommand = command,
                    .refuseRmd = true,
                    .stallCommand = QStringLiteral("MKD"),
                    .stallMs = 5000};
        }
        // Closes the control connection on every command of that word.
        static Faults dropping(const QString &command) { return {.dropAfter = 0, .dropCommand = command}; }
        // Gives no file's size: does not know SIZE where reply is empty, else answers every SIZE
        // with reply.
        static Faults withoutSize(const QString &reply) { return {.noSize = reply.isEmpty(), .sizeReply = reply}; }
    };

    // The ways of a server to give no size (for Faults::withoutSize): it does not know SIZE, refuses
    // it, or answers it with no size of a file (no number, a negative one, one beyond 64 bits).
    static QStringList untoldSizes()
    {
        return {QString(), QStringLiteral("550 Could not get file size."), QStringLiteral("213 abc"),
                QStringLiteral("213 -1"), QStringLiteral("213 18446744073709551615")};
    }
    // A row name for one of them.
    static QByteArray untoldSizeName(const QString &reply)
    {
        return reply.isEmpty() ? QByteArrayLiteral("SIZE unknown") : "SIZE answered '" + reply.toUtf8() + '\'';
    }
    // A _data table over them, in the column "sizeReply".
    static void untoldSizeRows();
    // The ways of a server that names SIZE and MDTM in FEAT to refuse both for the files it holds:
    // as not implemented, or as if they were missing; name is a row name for it.
    struct LookRefusal
    {
        const char *name;
        QString size, mdtm;
    };
    static QList<LookRefusal> refusedLooks()
    {
        const QString notImplemented = QStringLiteral("502 Command not implemented.");
        return {{"SIZE and MDTM answered 502", notImplemented, notImplemented},
                {"SIZE and MDTM answered 550", QStringLiteral("550 Could not get file size."),
                 QStringLiteral("550 Could not get file modification time.")}};
    }

    FtpServer()
        : m_script(QStringLiteral("ftpserver.py"))
    {}

    void addUser(const QString &name, const QString &password, const QString &home,
                 const QString &permissions = QString::fromLatin1(FullPermissions));
    // Lets "anonymous" in with any password.
    void allowAnonymous(const QString &home,
                        const QString &permissions = QString::fromLatin1(ReadPermissions));
    void setFaults(const Faults &faults) { m_faults = faults; }

    // A server to start with one user, in that home, with those faults.
    struct Setup
    {
        FtpServer &server;
        QString home;
        Faults faults;
    };
    // Starts each server with the user; false at the first one that does not start, with its
    // errorString() in error.
    static bool startEach(const QString &user, const QString &password, std::initializer_list<Setup> setups,
                          QString &error);

    // A _data table over the three ways of asking for one entry: MLST, LIST of its path, and a
    // server that knows MLSD but not MLST. The column "kind" numbers them 0 to 2 (a test keeps its
    // servers in that order); the bool column named alone says whether the server can describe
    // the entry by itself, which the last cannot: LIST would give another time frame than its
    // MLSD listings.
    static void singleEntryKinds(const char *alone);

    // Starts the server and returns once it listens; false with errorString() otherwise.
    bool start();
    void stop() { m_script.stop(); }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_script.port(); }
    QString errorString() const { return m_script.errorString(); }

    // The command lines the server received since it started or clearCommands(), in order; PASS
    // without its argument. Each is in before the server answers it.
    QStringList commands() const;
    void clearCommands();

private:
    QString commandLog() const;

    struct User
    {
        QString name, password, home, permissions;
    };

    QList<User> m_users;
    QString m_anonymousHome, m_anonymousPermissions;
    Faults m_faults;
    QTemporaryDir m_logFolder;
    ScriptServer m_script;
};

// The wall-clock time in UTC of a local date, to the minute: what the server's LIST shows.
inline DateTime utcMinute(DateTime local)
{
    return FtpTimeFrame::minuteOf(FtpTimeFrame::toUtc(local));
}

// Ten days ago at 37 seconds past the minute: recent, so that LIST shows the time of day, and with
// seconds that only MLSD carries.
inline DateTime recentListingTime()
{
    const DateTime now = DateTime::currentDateTime();
    return DateTime::fromParts(now.year(), now.month(), now.day(), now.hour(), now.minute(), 37).addDays(-10);
}

} // namespace zaltor::test
