/*
 * Integration tests for FtpSession against in-process FTP servers, each started with its own fault
 * profile, and against a SOCKS proxy for the proxy cases. initTestCase runs first: it fixes the
 * local time zone and starts the shared servers, which the slots then log into through login().
 * Each slot creates the files it needs in a TreeFixture folder and drives the session through
 * connecting, folder commands, listings, transfers and file times. It then checks return values,
 * lastError, lastResponse and lastErrorText, and the files on disk. readAll and writeAll wrap the
 * open, read or write, closeTransfer sequence that a transfer needs.
 */
#include "contract/DateTime.h"
#include "platform/FtpSession.h"
#include "platform/FtpTimeFrame.h"
#include "tests/support/FtpServer.h"
#include "tests/support/SocksProxy.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFileInfo>
#include <QTcpServer>

#include <ctime>

using namespace zaltor;
using zaltor::test::FtpServer;
using zaltor::test::pattern;
using zaltor::test::recentListingTime;
using zaltor::test::SocksProxy;
using zaltor::test::TreeFixture;
using zaltor::test::utcMinute;

// Lets DateTime serve as a QTest column type, as times_data uses it.
Q_DECLARE_METATYPE(zaltor::DateTime)

namespace {

// Size in bytes of one transfer block and of every local buffer. The transfer rows are chosen
// around multiples of it.
constexpr qint64 Block = 1024;

// Exact-name linear search. The pointer refers into entries and stays valid only while that list
// is unchanged; nullptr when nothing matches.
const FtpEntry *findEntry(const QList<FtpEntry> &entries, const QString &name)
{
    for (const FtpEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// One value per FtpSession call that refusedArguments feeds a forbidden name. RenameFrom and
// RenameTo both go through rename, with the bad name as source or as target.
enum class Operation { Cwd, Dele, Rmd, Mkd, RenameFrom, RenameTo, Retr, Stor, List, Size, Mdtm, Mfmt };

} // namespace

// Registered so that QTest::addColumn<Operation> and QFETCH can carry the enum in data rows.
Q_DECLARE_METATYPE(Operation)

class TestFtpSession : public QObject
{
    Q_OBJECT

    TreeFixture m_home;
    // Folder that m_server gives anonymous logins, through allowAnonymous in initTestCase.
    TreeFixture m_public;
    // Home of alice on m_faultyServer only; the fault tests create their files here.
    TreeFixture m_faultHome;
    // Full-featured server started without faults: login expects MLSD, UTF8, MFMT, MDTM, SIZE,
    // EPSV and unique storing from it.
    FtpServer m_server;
    // Knows neither FEAT, MLSD nor EPSV: listings go through LIST, data connections through PASV,
    // whose replies name an address that cannot be reached.
    FtpServer m_plainServer;
    // Drops the connection on the second CWD, answers MKD late and refuses RMD.
    FtpServer m_faultyServer;
    // Knows MLSD but not MLST.
    FtpServer m_noMlstServer;
    // As vsftpd ships in Debian: LIST and MDTM in local time, no MLSD, MLST or MFMT, and the
    // two-word MDTM that sets a time.
    FtpServer m_vsftpdServer;
    // Names UTF8 but refuses to be told to use it, as Pure-FTPd does.
    FtpServer m_utf8RefusingServer;

    // Logs in with the user every shared server was started with.
    static bool login(FtpSession &session, const FtpServer &server)
    {
        if (session.connect(server.host(), server.port(), "alice", "secret"))
            return true;
        // The session's error text goes to the log, so a failing QVERIFY(login(...)) shows the
        // reason.
        qWarning("%s", qPrintable(session.lastErrorText()));
        return false;
    }

    // Reads a whole file in blocks; every block but the last must be full.
    QByteArray readAll(FtpSession &session, const QString &path, FtpSession::TransferType type)
    {
        QByteArray data;
        // Each failing step returns a marker string instead of data, so the caller's QCOMPARE
        // fails and names the step.
        if (!session.openRead(path, type)) {
            qWarning("%s", qPrintable(session.lastErrorText()));
            return "<open failed>";
        }
        char buffer[Block];
        qint64 count = Block;
        // Stops at the first short read. A file whose size is a multiple of Block needs one extra
        // read that returns 0 bytes; e.g. 2048 bytes take reads of 1024, 1024 and 0.
        while (count == Block) {
            if (!session.read(buffer, Block, count))
                return "<read failed>";
            data.append(buffer, count);
        }
        // The transfer has to be closed before the session takes another command.
        if (!session.closeTransfer())
            return "<close failed>";
        return data;
    }

    bool writeAll(FtpSession &session, const QString &path, const QByteArray &data,
                  FtpSession::TransferType type)
    {
        if (!session.openWrite(path, type))
            return false;
        // Sends Block-sized pieces and fails on any short write; e.g. 2053 bytes go out as 1024,
        // 1024 and 5. Empty data skips the loop, and the file is only opened and closed.
        for (qint64 at = 0; at < data.size(); at += Block) {
            const qint64 size = qMin(Block, data.size() - at);
            qint64 written = 0;
            if (!session.write(data.constData() + at, size, written) || written != size)
                return false;
        }
        return session.closeTransfer();
    }

private slots:
    void initTestCase()
    {
        // The server keeps UTC; a local zone with daylight saving shows every conversion.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read the new TZ. DateTime::zoneChanged then passes the zone on
        // to DateTime, before any server starts or any time is compared.
        tzset();
        DateTime::zoneChanged();
        m_server.allowAnonymous(m_public.path());
        QString error;
        // Starts every listed server with the same user and password, each on its home folder and
        // with its faults. On failure, error holds the reason, which QVERIFY2 prints.
        QVERIFY2(FtpServer::startEach(
                     "alice", "secret",
                     {{m_server, m_home.path(), {}},
                      {m_plainServer, m_home.path(),
                       {.noMlsd = true, .noFeat = true, .noEpsv = true, .passiveAddress = "203.0.113.1"}},
                      {m_faultyServer, m_faultHome.path(), FtpServer::Faults::breaking("CWD")},
                      {m_noMlstServer, m_home.path(), FtpServer::Faults::withoutMlst()},
                      {m_vsftpdServer, m_home.path(), FtpServer::Faults::vsftpd()},
                      {m_utf8RefusingServer, m_home.path(), {.refuseUtf8Option = true}}},
                     error),
                 qPrintable(error));
    }

    // error is 0 for a login that should succeed, otherwise the code lastError must report. An
    // empty user and "anonymous" both log in anonymously, and an unknown user fails the same way
    // as a wrong password.
    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("error");
        QTest::newRow("user") << "alice"
                              << "secret" << 0;
        QTest::newRow("anonymous") << ""
                                   << "" << 0;
        QTest::newRow("anonymous with address") << "anonymous"
                                                << "me@example.org" << 0;
        QTest::newRow("wrong password") << "alice"
                                        << "wrong" << int(FtpSession::ErrorIncorrectPassword);
        QTest::newRow("unknown user") << "bob"
                                      << "secret" << int(FtpSession::ErrorIncorrectPassword);
    }

    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, error);
        FtpSession session;
        QCOMPARE(session.connect(m_server.host(), m_server.port(), user, password), error == 0);
        QCOMPARE(session.lastError(), error);
        QCOMPARE(session.isConnected(), error == 0);
        if (error) {
            // A refused login keeps the server's 530 line in lastResponse. Its error text is the
            // standard message for the code, followed by the code in parentheses.
            QVERIFY(session.lastResponse().startsWith("530 "));
            QCOMPARE(session.lastErrorText(), FtpSession::errorMessage(error) + QString(" (%1)").arg(error));
            return;
        }
        // The exact set m_server advertises, as the session records it during login.
        QCOMPARE(session.features(), FtpSession::FeatureMlsd | FtpSession::FeatureUtf8 |
                                         FtpSession::FeatureMfmt | FtpSession::FeatureMdtm |
                                         FtpSession::FeatureSize | FtpSession::FeatureEpsv |
                                         FtpSession::FeatureUnique);
        QString folder;
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/");
    }

    void connectFailures()
    {
        // A listener on an ephemeral port, closed at the end of the block, leaves a port with
        // nothing behind it, so the connect below is refused.
        int freePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        FtpSession session;
        QVERIFY(!session.connect("127.0.0.1", freePort, "alice", "secret"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorCannotConnect));
        // The address and port tried, and the system's reason.
        QCOMPARE(session.lastErrorText(),
                 QString("A connection with 127.0.0.1:%1 could not be established: Connection refused").arg(freePort));
        QVERIFY(!session.isConnected());
        // 70000 is above the largest TCP port, 65535, so connect fails as an invalid parameter.
        QVERIFY(!session.connect(m_server.host(), 70000, "alice", "secret"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorInvalidParameter));
        // CR LF in the user name would put a second command on the control connection; connect
        // refuses it as an invalid parameter.
        QVERIFY(!session.connect(m_server.host(), m_server.port(), "alice\r\nDELE x", "secret"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorInvalidParameter));
        // A session never connected takes no command.
        QString folder;
        // The refused connects above left no connection, so commands fail with
        // ErrorIncorrectHandleState.
        QVERIFY(!session.currentDirectory(folder));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorIncorrectHandleState));
    }

    void folders()
    {
        QVERIFY(m_home.createDir("folders/sub"));
        // A name with double quotes checks that currentDirectory reads a path back intact from a
        // reply that quotes it.
        QVERIFY(m_home.createDir("folders/say \"hi\""));
        QVERIFY(m_home.createFile("folders/full/f.txt", "x"));
        FtpSession session;
        QVERIFY(login(session, m_server));

        QString folder;
        QVERIFY(session.setCurrentDirectory("/folders/sub"));
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/folders/sub");
        // A relative path, resolved by the server against the current folder "/folders/sub".
        QVERIFY(session.setCurrentDirectory("../say \"hi\""));
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/folders/say \"hi\"");

        QVERIFY(!session.setCurrentDirectory("/folders/missing"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(session.lastResponse().startsWith("550 "));
        // For a server refusal (ErrorExtended), the error text is the server's reply line followed
        // by the code.
        QCOMPARE(session.lastErrorText(), session.lastResponse() + " (12003)");

        QVERIFY(session.createDirectory("/folders/new"));
        QVERIFY(QFileInfo(m_home.absolute("folders/new")).isDir());
        // A second MKD of the same path is refused because the folder already exists.
        QVERIFY(!session.createDirectory("/folders/new"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(session.rename("/folders/new", "/folders/renamed"));
        QVERIFY(!m_home.exists("folders/new"));
        QVERIFY(m_home.exists("folders/renamed"));
        QVERIFY(session.removeDirectory("/folders/renamed"));
        QVERIFY(!m_home.exists("folders/renamed"));

        // A folder with contents is refused as a whole; its contents stay.
        QVERIFY(!session.removeDirectory("/folders/full"));
        // The refusal leaves f.txt in place, so the server did not remove anything partly.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(m_home.exists("folders/full/f.txt"));
        QVERIFY(!session.removeDirectory("/folders/missing"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        // None of the refusals above drops the connection.
        QVERIFY(session.isConnected());
    }

    void listing_data()
    {
        QTest::addColumn<bool>("mlsd");
        QTest::newRow("MLSD") << true;
        QTest::newRow("LIST") << false;
    }

    void listing()
    {
        // The MLSD row lists through m_server. The LIST row uses m_plainServer, which lacks FEAT,
        // MLSD and EPSV, so the same folder is also read through LIST and PASV.
        QFETCH(bool, mlsd);
        const DateTime recent = test::recentListingTime();
        // An old date: LIST writes such entries with a year instead of a time of day, so only the
        // date survives there.
        const DateTime old = DateTime::fromParts(2020, 6, 15, 8, 30, 0);
        const QString unicode = QString::fromUtf8("ünï €.txt");
        QVERIFY(m_home.createFile("listing/a.txt", "12345", recent));
        // A leading blank and a double blank, which a LIST parser that split on whitespace would
        // lose.
        QVERIFY(m_home.createFile("listing/ lead  blank.txt", "1", recent));
        QVERIFY(m_home.createFile("listing/" + unicode, "12", recent));
        QVERIFY(m_home.createFile("listing/old.txt", "123", old));
        QVERIFY(m_home.createDir("listing/sub"));
        // Clears a link left by an earlier row, since QFile::link does not replace an existing
        // file.
        QFile::remove(m_home.absolute("listing/link"));
        // A relative symbolic link to a.txt in the same folder.
        QVERIFY(QFile::link("a.txt", m_home.absolute("listing/link")));
        FtpSession session;
        QVERIFY(login(session, mlsd ? m_server : m_plainServer));
        QCOMPARE(bool(session.features() & FtpSession::FeatureMlsd), mlsd);
        // Without the MLSD feature the session falls back to LIST.
        QCOMPARE(session.usesMlsd(), mlsd);

        QList<FtpEntry> entries;
        QStringList unreadable;
        // unreadable collects listing lines the session could not parse. Empty means every line
        // became an entry.
        QVERIFY2(session.list("/listing", entries, &unreadable), qPrintable(session.lastErrorText()));
        QVERIFY(unreadable.isEmpty());
        QCOMPARE(entries.size(), 6); // no "." or ".."
        QString folder;
        // list leaves the session in the listed folder.
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/listing");

        const FtpEntry *a = findEntry(entries, "a.txt");
        QVERIFY(a);
        QCOMPARE(a->type, FtpEntry::File);
        QCOMPARE(a->size, 5);
        // MLSD gives UTC to the second; LIST the server's own wall clock to the minute.
        QCOMPARE(a->modified, mlsd ? recent : utcMinute(recent));
        const FtpEntry *oldFile = findEntry(entries, "old.txt");
        QVERIFY(oldFile);
        // On LIST, old.txt keeps only its day: midnight of 2020-06-15 instead of 08:30.
        QCOMPARE(oldFile->modified, mlsd ? old : DateTime::fromParts(2020, 6, 15));
        QVERIFY(findEntry(entries, " lead  blank.txt"));
        QVERIFY(findEntry(entries, unicode));
        const FtpEntry *sub = findEntry(entries, "sub");
        QVERIFY(sub);
        QCOMPARE(sub->type, FtpEntry::Directory);
        const FtpEntry *link = findEntry(entries, "link");
        QVERIFY(link);
        // MLSD describes what a link points to; LIST the link itself.
        QCOMPARE(link->type, mlsd ? FtpEntry::File : FtpEntry::Link);
        QCOMPARE(link->linkTarget, mlsd ? QString() : QString("a.txt"));

        // An empty path lists the current folder.
        QList<FtpEntry> again;
        // e.g. after the call above, the current folder is "/listing", so this lists the same six
        // entries.
        QVERIFY(session.list(QString(), again));
        QCOMPARE(again.size(), entries.size());
        // A missing folder is refused by the server, which gives ErrorExtended.
        QVERIFY(!session.list("/listing/missing", again));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
    }

    void singleEntry_data() { FtpServer::singleEntryKinds("described"); }

    // One file described as the folder's listing describes it, time frame included.
    void singleEntry()
    {
        // kind picks a server from the array below, and described says whether entry is expected
        // to find the file.
        QFETCH(int, kind);
        QFETCH(bool, described);
        // 0 is the full server, 1 the LIST-only server, 2 the server with MLSD but no MLST.
        const FtpServer *servers[] = {&m_server, &m_plainServer, &m_noMlstServer};
        QVERIFY(m_home.createFile("single/a file.txt", "12345", recentListingTime()));
        QVERIFY(m_home.createFile("single/other.txt", "x"));
        QVERIFY(m_home.createFile("single/sub/only.txt", "y"));
        FtpSession session;
        QVERIFY(login(session, *servers[kind]));
        QList<FtpEntry> listed;
        QVERIFY(session.list("/single", listed));
        // The listing's own entry is the reference: entry must report the same modified time as
        // list.
        const FtpEntry *expected = findEntry(listed, "a file.txt");
        QVERIFY(expected);

        FtpEntry entry;
        bool found = false;
        QVERIFY2(session.entry("/single/a file.txt", entry, found), qPrintable(session.lastErrorText()));
        QCOMPARE(found, described);
        if (described) {
            QCOMPARE(entry.name, "a file.txt");
            QCOMPARE(entry.type, FtpEntry::File);
            QCOMPARE(entry.size, qint64(5));
            QCOMPARE(entry.modified, expected->modified);
        }
        // A missing file is refused where the server is asked at all.
        QCOMPARE(session.entry("/single/missing.txt", entry, found), !described);
        // Where the server is not asked, entry returns true and reports the miss only through
        // found.
        if (described)
            QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(!found);
        // LIST of a folder names what it holds; MLST names the folder itself.
        QVERIFY(session.entry("/single/sub", entry, found));
        // Only the MLST server (kind 0) describes the folder itself. Through LIST the folder's
        // name is not among its own contents, so found stays false.
        QCOMPARE(found, kind == 0);
        if (found)
            QCOMPARE(entry.type, FtpEntry::Directory);
        QVERIFY(session.isConnected());
    }

    void transfers_data()
    {
        // Sizes around Block: nothing, exactly one block, whole blocks only, and two blocks plus
        // 977 bytes, so the last block is short.
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one block") << Block;
        QTest::newRow("exact blocks") << 3 * Block;
        QTest::newRow("short last block") << 2 * Block + 977;
    }

    void transfers()
    {
        QFETCH(qint64, size);
        // pattern gives size bytes of test content. The file name carries the size, so every row
        // writes its own file.
        const QByteArray data = pattern(size);
        const QString path = QString("/transfers/file%1.bin").arg(size);
        QVERIFY(m_home.createDir("transfers"));
        FtpSession session;
        QVERIFY(login(session, m_server));

        QVERIFY(session.openWrite(path, FtpSession::Binary));
        // isTransferOpen stays true until closeTransfer.
        QVERIFY(session.isTransferOpen());
        // One transfer at a time, and no other command in between.
        QVERIFY(!session.setCurrentDirectory("/"));
        // While a write transfer is open, folder commands and a second open fail with
        // ErrorTransferInProgress.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorTransferInProgress));
        QVERIFY(!session.openRead(path, FtpSession::Binary));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorTransferInProgress));
        char buffer[Block];
        qint64 count = 0;
        // Reading from a write transfer is a wrong-state error, not a transfer in progress.
        QVERIFY(!session.read(buffer, Block, count));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorIncorrectHandleState));
        for (qint64 at = 0; at < size; at += Block) {
            const qint64 length = qMin(Block, size - at);
            QVERIFY(session.write(data.constData() + at, length, count));
            QCOMPARE(count, length);
        }
        QVERIFY2(session.closeTransfer(), qPrintable(session.lastErrorText()));
        QVERIFY(!session.isTransferOpen());
        // mid(1) drops the leading slash to get the path inside m_home.
        QCOMPARE(m_home.readFile(path.mid(1)), data);

        qint64 listed = -1;
        QVERIFY(session.fileSize(path, listed));
        QCOMPARE(listed, size);

        QVERIFY(session.openRead(path, FtpSession::Binary));
        QByteArray read;
        for (qint64 at = 0; at < size; at += Block) {
            const qint64 length = qMin(Block, size - at);
            // Asks for exactly the bytes left, so every read is full and the end is not yet
            // reached.
            QVERIFY(session.read(buffer, length, count));
            QCOMPARE(count, length);
            read.append(buffer, count);
        }
        // Past the end a read gives nothing.
        QVERIFY(session.read(buffer, Block, count));
        // e.g. for 2048 bytes, two reads of 1024 and then this read returns 0 bytes with success.
        QCOMPARE(count, 0);
        QVERIFY2(session.closeTransfer(), qPrintable(session.lastErrorText()));
        QCOMPARE(read, data);
        // A second close has no transfer to close.
        QVERIFY(!session.closeTransfer());
        QCOMPARE(session.lastError(), int(FtpSession::ErrorIncorrectHandleState));
    }

    void earlyClose_data()
    {
        QTest::addColumn<qint64>("readBytes");
        QTest::newRow("after one block") << Block;
        // Reads all 300 full blocks but never the empty read that would report the end.
        QTest::newRow("after every byte, before the end") << 300 * Block;
    }

    void earlyClose()
    {
        QFETCH(qint64, readBytes);
        // 300 blocks, well beyond one read, so data is still on the way when the transfer is
        // closed early.
        QVERIFY(m_home.createFile("early/big.bin", pattern(300 * Block)));
        QVERIFY(m_home.createFile("early/small.bin", "1234567"));
        FtpSession session;
        QVERIFY(login(session, m_server));
        QVERIFY(session.openRead("/early/big.bin", FtpSession::Binary));
        char buffer[Block];
        for (qint64 at = 0; at < readBytes; at += Block) {
            qint64 count = 0;
            QVERIFY(session.read(buffer, Block, count));
            QCOMPARE(count, Block);
        }
        // The early close must succeed and leave the replies to the cut transfer consumed.
        QVERIFY2(session.closeTransfer(), qPrintable(session.lastErrorText()));
        // The connection is still in step: each reply answers its own command.
        qint64 size = 0;
        // If a reply from the cut transfer were still pending, SIZE would read it instead of its
        // own answer.
        QVERIFY(session.fileSize("/early/small.bin", size));
        QCOMPARE(size, 7);
        QString folder;
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/");
        // A whole new transfer after the early close works and gives the small file's bytes.
        QCOMPARE(readAll(session, "/early/small.bin", FtpSession::Binary), QByteArray("1234567"));
    }

    void refusedTransfers()
    {
        QVERIFY(m_public.createFile("readme.txt", "public"));
        FtpSession session;
        // Empty user and password log in anonymously, to m_public.
        QVERIFY(session.connect(m_server.host(), m_server.port(), "", ""));
        QVERIFY(!session.openRead("/missing.txt", FtpSession::Binary));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(session.lastResponse().startsWith("550 "));
        QVERIFY(!session.isTransferOpen());
        // Anonymous users may read but not write.
        QVERIFY(!session.openWrite("/upload.txt", FtpSession::Binary));
        // The server refuses the anonymous upload, and no file appears.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(!m_public.exists("upload.txt"));
        // Reading in the same session still works after both refusals.
        QCOMPARE(readAll(session, "/readme.txt", FtpSession::Binary), QByteArray("public"));
    }

    void renameAndDelete()
    {
        QVERIFY(m_home.createFile("files/a.txt", "a"));
        FtpSession session;
        QVERIFY(login(session, m_server));
        QVERIFY(session.rename("/files/a.txt", "/files/b.txt"));
        QVERIFY(!m_home.exists("files/a.txt"));
        QCOMPARE(m_home.readFile("files/b.txt"), QByteArray("a"));
        // a.txt was already renamed, so RNFR is refused.
        QVERIFY(!session.rename("/files/a.txt", "/files/c.txt"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(session.deleteFile("/files/b.txt"));
        QVERIFY(!m_home.exists("files/b.txt"));
        // A second delete of the same file is refused with the server's 550 line.
        QVERIFY(!session.deleteFile("/files/b.txt"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(session.lastResponse().startsWith("550 "));
    }

    void times_data()
    {
        QTest::addColumn<DateTime>("time");
        // Rows in summer time, in winter time, and on the night the zone leaves daylight saving,
        // where local and UTC differ by one hour less after the change.
        QTest::newRow("summer") << DateTime::fromParts(2021, 7, 15, 14, 30, 5);
        QTest::newRow("winter") << DateTime::fromParts(2021, 1, 15, 8, 0, 59);
        QTest::newRow("night of the change") << DateTime::fromParts(2021, 10, 31, 1, 59, 59);
    }

    void times()
    {
        QFETCH(DateTime, time);
        QVERIFY(m_home.createFile("times/set.txt", "s"));
        QVERIFY(m_home.createFile("times/disk.txt", "d", time));
        FtpSession session;
        QVERIFY(login(session, m_server));

        // MDTM answers as the server writes it, UTC here; MFMT takes UTC.
        DateTime read;
        // The file on disk has the local time, and m_server answers MDTM in UTC, so the expected
        // value is time converted by FtpTimeFrame::toUtc.
        QVERIFY(session.modificationStamp("/times/disk.txt", read));
        QCOMPARE(read, FtpTimeFrame::toUtc(time));

        // setModificationTime takes a local time and must send it to MFMT as UTC.
        QVERIFY2(session.setModificationTime("/times/set.txt", time), qPrintable(session.lastErrorText()));
        // The file's local time matches the input, so the UTC conversion and the server's
        // conversion back cancel out.
        QCOMPARE(DateTime::fromQDateTime(QFileInfo(m_home.absolute("times/set.txt")).lastModified()), time);
        QVERIFY(session.modificationStamp("/times/set.txt", read));
        QCOMPARE(read, FtpTimeFrame::toUtc(time));

        QVERIFY(!session.modificationStamp("/times/missing.txt", read));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        // An invalid DateTime is refused as an invalid parameter.
        QVERIFY(!session.setModificationTime("/times/set.txt", DateTime()));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorInvalidParameter));
    }

    void timeStamps()
    {
        // vsftpd sets a time with two words of MDTM, in the frame of its answers: local time here.
        const DateTime time = DateTime::fromParts(2021, 7, 15, 14, 30, 5);
        QVERIFY(m_home.createFile("stamps/set.txt", "s"));
        FtpSession session;
        QVERIFY(login(session, m_vsftpdServer));
        // The masked features are only MDTM, without MFMT, so setModificationStamp has only the
        // two-word MDTM.
        QCOMPARE(session.features() & (FtpSession::FeatureMfmt | FtpSession::FeatureMdtm),
                 int(FtpSession::FeatureMdtm));
        QVERIFY(!session.usesMlsd());
        QVERIFY2(session.setModificationStamp("/stamps/set.txt", time), qPrintable(session.lastErrorText()));
        // The server's reply to setting a time is a 213 like a plain MDTM answer.
        QCOMPARE(session.lastResponse(), "213 File modification time set.");
        QCOMPARE(DateTime::fromQDateTime(QFileInfo(m_home.absolute("stamps/set.txt")).lastModified()), time);
        DateTime read;
        QVERIFY(session.modificationStamp("/stamps/set.txt", read));
        // Read back unchanged: this server answers MDTM in the same local frame the time was set
        // in.
        QCOMPARE(read, time);
        QVERIFY(!session.setModificationStamp("/stamps/missing.txt", time));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));

        // Other servers take both words for one name: a refusal, or the time of a file of that
        // name, which is no success either.
        const DateTime other = DateTime::fromParts(2022, 1, 2, 3, 4, 5);
        // A second session on m_server, whose MDTM treats everything after the command as one
        // name.
        FtpSession plain;
        QVERIFY(login(plain, m_server));
        // With no file of that combined name, the server answers 550.
        QVERIFY(!plain.setModificationStamp("/stamps/set.txt", other));
        QCOMPARE(plain.lastError(), int(FtpSession::ErrorExtended));
        QVERIFY(plain.lastResponse().startsWith("550 "));
        // The decoy lies under a folder named after other's stamp in the form the two-word MDTM
        // sends, followed by a blank. The server finds this file and answers 213 with its time.
        QVERIFY(m_home.createFile("20220102030405 /stamps/set.txt", "decoy", time));
        // A 213 carrying a time is still a failure for setModificationStamp, reported as
        // ErrorExtended.
        QVERIFY(!plain.setModificationStamp("/stamps/set.txt", other));
        QCOMPARE(plain.lastError(), int(FtpSession::ErrorExtended));
        // The decoy's 2021 time comes back, not the 2022 that was meant to be set.
        QVERIFY2(plain.lastResponse().startsWith("213 2021"), qPrintable(plain.lastResponse()));
        // The real file keeps the time set earlier, so nothing was changed.
        QCOMPARE(DateTime::fromQDateTime(QFileInfo(m_home.absolute("stamps/set.txt")).lastModified()), time);
        // An invalid DateTime is refused as an invalid parameter on this path too.
        QVERIFY(!plain.setModificationStamp("/stamps/set.txt", DateTime()));
        QCOMPARE(plain.lastError(), int(FtpSession::ErrorInvalidParameter));
    }

    void refusedUtf8Option()
    {
        // Pure-FTPd answers OPTS UTF8 ON with 504 though it names UTF8: no reason to fail.
        m_utf8RefusingServer.clearCommands();
        // Commands were cleared just before, so the check below sees this login's commands only.
        FtpSession session;
        QVERIFY(login(session, m_utf8RefusingServer));
        QVERIFY(session.features() & FtpSession::FeatureUtf8);
        // The session sends OPTS UTF8 ON, takes the 504 refusal, and still logs in.
        QVERIFY(m_utf8RefusingServer.commands().contains("OPTS UTF8 ON"));
        const QString name = QString::fromUtf8("ünï.txt");
        QVERIFY(m_home.createFile("utf8refused/" + name, "u"));
        QList<FtpEntry> entries;
        QVERIFY2(session.list("/utf8refused", entries), qPrintable(session.lastErrorText()));
        QCOMPARE(entries.size(), 1);
        // The name with non-ASCII letters comes back intact from the listing.
        QCOMPARE(entries.first().name, name);
    }

    void utf8Names()
    {
        const QString name = QString::fromUtf8("ünïcödé €.txt");
        // Non-Latin script and a symbol, so the rename and the listing carry multi-byte UTF-8 both
        // ways.
        const QString renamed = QString::fromUtf8("日本語 ✓.txt");
        QVERIFY(m_home.createDir("utf8"));
        FtpSession session;
        QVERIFY(login(session, m_server));
        // Store, rename and list all carry UTF-8 names; the checks on disk show the server saw the
        // same bytes.
        QVERIFY(writeAll(session, "/utf8/" + name, "text", FtpSession::Binary));
        QCOMPARE(m_home.readFile("utf8/" + name), QByteArray("text"));
        QVERIFY(session.rename("/utf8/" + name, "/utf8/" + renamed));
        QList<FtpEntry> entries;
        QVERIFY(session.list("/utf8", entries));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().name, renamed);
        QVERIFY(m_home.exists("utf8/" + renamed));
    }

    void asciiLineEnds()
    {
        // One CR LF line end and one bare LF line end in the same file.
        QVERIFY(m_home.createFile("ascii/mixed.txt", "one\r\ntwo\nthree"));
        // The server sends 1023 bytes, then CR LF: the CR ends the first block's raw bytes.
        const QByteArray boundary = QByteArray(1023, 'x') + "\ny\n";
        // The file on disk has only LF line ends. The server sends each one as CR LF in ASCII
        // mode.
        QVERIFY(m_home.createFile("ascii/boundary.txt", boundary));
        FtpSession session;
        QVERIFY(login(session, m_server));

        // In ASCII mode CR LF comes back as LF; binary mode delivers the stored bytes unchanged.
        QCOMPARE(readAll(session, "/ascii/mixed.txt", FtpSession::Ascii), QByteArray("one\ntwo\nthree"));
        QCOMPARE(readAll(session, "/ascii/mixed.txt", FtpSession::Binary), QByteArray("one\r\ntwo\nthree"));
        // The expected text has no CR, so a CR arriving as the last byte of one read must be
        // matched with the LF that arrives in the next.
        QCOMPARE(readAll(session, "/ascii/boundary.txt", FtpSession::Ascii), boundary);

        // Each LF goes out as CR LF, which the server stores as its own line end; a CR of the
        // text stays a CR.
        QVERIFY(writeAll(session, "/ascii/up.txt", "x\r\ny\nz", FtpSession::Ascii));
        // e.g. "x\r\ny\nz" goes out as "x\r\r\ny\r\nz", and the server stores "x\r\ny\nz" again.
        QCOMPARE(m_home.readFile("ascii/up.txt"), QByteArray("x\r\ny\nz"));
        // In binary mode the same bytes pass unchanged.
        QVERIFY(writeAll(session, "/ascii/up.bin", "x\r\ny\nz", FtpSession::Binary));
        QCOMPARE(m_home.readFile("ascii/up.bin"), QByteArray("x\r\ny\nz"));
        qint64 size = 0;
        QVERIFY(session.fileSize("/ascii/up.bin", size)); // SIZE goes back to binary mode
        // 6 bytes: x, CR, LF, y, LF, z.
        QCOMPARE(size, 6);
    }

    void refusedArguments_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        // Three ways to end a name and smuggle a second command: CR LF, a bare LF, and a NUL
        // character. Every one names victim.txt.
        const QString injected[] = {"x\r\nDELE victim.txt", "x\nDELE victim.txt",
                                    QString("victim.txt") + QChar(0) + "DELE victim.txt"};
        const char *kinds[] = {"CR LF", "LF", "NUL"};
        const std::pair<Operation, const char *> operations[] = {
            {Operation::Cwd, "CWD"},   {Operation::Dele, "DELE"},       {Operation::Rmd, "RMD"},
            {Operation::Mkd, "MKD"},   {Operation::RenameFrom, "RNFR"}, {Operation::RenameTo, "RNTO"},
            {Operation::Retr, "RETR"}, {Operation::Stor, "STOR"},       {Operation::List, "LIST"},
            {Operation::Size, "SIZE"}, {Operation::Mdtm, "MDTM"},       {Operation::Mfmt, "MFMT"}};
        // Crosses every operation with every injection: 12 × 3 = 36 rows, named e.g. "DELE CR LF".
        for (const auto &[operation, name] : operations) {
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s %s", name, kinds[i]) << operation << injected[i];
        }
    }

    void refusedArguments()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        // Recreated for every row with fixed content. If a smuggled DELE reached the server, the
        // content check below would fail.
        QVERIFY(m_home.createFile("victim.txt", "keep"));
        FtpSession session;
        QVERIFY(login(session, m_server));
        QList<FtpEntry> entries;
        qint64 size = 0;
        DateTime time;
        // Starts as true, so an operation that left done unset would fail the check below.
        bool done = true;
        switch (operation) {
        case Operation::Cwd:
            done = session.setCurrentDirectory(path);
            break;
        case Operation::Dele:
            done = session.deleteFile(path);
            break;
        case Operation::Rmd:
            done = session.removeDirectory(path);
            break;
        case Operation::Mkd:
            done = session.createDirectory(path);
            break;
        case Operation::RenameFrom:
            done = session.rename(path, "/renamed.txt");
            break;
        case Operation::RenameTo:
            done = session.rename("/victim.txt", path);
            break;
        case Operation::Retr:
            done = session.openRead(path, FtpSession::Binary);
            break;
        case Operation::Stor:
            done = session.openWrite(path, FtpSession::Binary);
            break;
        case Operation::List:
            done = session.list(path, entries);
            break;
        case Operation::Size:
            done = session.fileSize(path, size);
            break;
        case Operation::Mdtm:
            done = session.modificationStamp(path, time);
            break;
        case Operation::Mfmt:
            done = session.setModificationTime(path, DateTime::fromParts(2020, 1, 1));
            break;
        }
        QVERIFY(!done);
        // ErrorInvalidName, the code for a name, unlike connect's ErrorInvalidParameter.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorInvalidName));
        QCOMPARE(m_home.readFile("victim.txt"), QByteArray("keep"));
        QVERIFY(!session.isTransferOpen());
        QString folder;
        // The session is still connected and still in "/", so no command half ran.
        QVERIFY(session.currentDirectory(folder));
        QCOMPARE(folder, "/");
    }

    void lostConnection()
    {
        FtpSession session;
        QVERIFY(login(session, m_faultyServer));
        // m_faultyServer answers the first CWD; the second is where it drops the connection.
        QVERIFY(session.setCurrentDirectory("/"));
        // The server closes the connection instead of answering.
        QVERIFY(!session.setCurrentDirectory("/"));
        // A dropped connection in the middle of a command gives ErrorConnectionAborted.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorConnectionAborted));
        QCOMPARE(session.lastErrorText(),
                 QString("The connection with the server was terminated abnormally (12030)"));
        QVERIFY(!session.isConnected());
        QString folder;
        QVERIFY(!session.currentDirectory(folder));
        // Once the connection is lost, later commands fail with ErrorDropped until connect is
        // called again.
        QCOMPARE(session.lastError(), int(FtpSession::ErrorDropped));
        // A new connection works again.
        QVERIFY(login(session, m_faultyServer));
        // The second CWD on the new connection succeeds, since the faulty server counts per
        // connection.
        QVERIFY(session.setCurrentDirectory("/"));
    }

    void stalledReply()
    {
        FtpSession session;
        // Reply timeout in milliseconds; the error text shows it in seconds, "0.3 s".
        session.setReplyTimeout(300);
        QVERIFY(login(session, m_faultyServer));
        // m_faultyServer answers MKD after more than 300 ms, so the reply times out.
        QVERIFY(!session.createDirectory("/late"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorTimeout));
        QCOMPARE(session.lastErrorText(),
                 QString("The operation timed out: the server's reply did not end within 0.3 s (12002)"));
        // A reply may still come: the connection is out of step and is given up.
        QVERIFY(!session.isConnected());
        // After the timeout the session has given up the connection, so the next command gets
        // ErrorDropped.
        QString folder;
        QVERIFY(!session.currentDirectory(folder));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorDropped));
    }

    void hostileServer_data()
    {
        using Greeting = FtpServer::Faults::Greeting;
        using Endless = FtpServer::Faults::EndlessListing;
        // greeting is the fault in the server's first reply. The listing columns set how the
        // listing's data is paced and whether it runs without end.
        QTest::addColumn<int>("greeting");
        QTest::addColumn<int>("listingTrickleMs");
        QTest::addColumn<int>("listingTrickleBytes");
        QTest::addColumn<bool>("endlessListingLine");
        QTest::addColumn<int>("endlessListing");
        // The data timeout.
        QTest::addColumn<int>("timeoutMs");
        // The exact lastErrorText expected: a limit or a timeout, followed by the code.
        QTest::addColumn<QString>("error");
        // Prefix shared by the rows that fail on a size limit instead of a timeout.
        const QString parse = "The server response could not be parsed: ";
        // A greeting line past the 8192-byte limit fails at once, well before the reply timeout.
        QTest::newRow("endless line") << int(Greeting::EndlessLine) << 0 << 0 << false << int(Endless::None) << 400
                                      << parse + "a control line longer than 8192 bytes (12152)";
        QTest::newRow("endless continuation") << int(Greeting::EndlessContinuation) << 0 << 0 << false
                                              << int(Endless::None) << 400
                                              << parse + "a reply of more than 500 lines (12152)";
        QTest::newRow("trickled reply")
            << int(Greeting::Trickle) << 0 << 0 << false << int(Endless::None) << 400
            << "The operation timed out: the server's reply did not end within 0.4 s (12002)";
        // Listing data paced at 40 ms per piece; the session reports that too little arrived
        // within the 0.4 s data timeout.
        QTest::newRow("trickled listing")
            << int(Greeting::Normal) << 40 << 0 << false << int(Endless::None) << 400
            << "The operation timed out: the listing brought less than 4096 bytes within 0.4 s (12002)";
        // Enough in each data timeout, and never the end: the whole listing has its deadline too.
        QTest::newRow("listing trickled for ever")
            << int(Greeting::Normal) << 20 << 16384 << false << int(Endless::None) << 250
            << "The operation timed out: the listing did not end within 5 s (12002)";
        QTest::newRow("endless listing line") << int(Greeting::Normal) << 0 << 0 << true << int(Endless::None)
                                              << 400 << parse + "a listing line longer than 8192 bytes (12152)";
        // A million entries, or a quarter of a gigabyte, take their time to read on a busy machine
        // (or under the sanitizers).
        QTest::newRow("endless listing") << int(Greeting::Normal) << 0 << 0 << false << int(Endless::Entries)
                                         << 3000 << parse + "a listing of more than 1000000 entries (12152)";
        // Junk of unlimited length: the 256 MB cap stops it, as the entry count does for the row
        // before.
        QTest::newRow("endless junk listing") << int(Greeting::Normal) << 0 << 0 << false << int(Endless::Junk)
                                              << 3000 << parse + "a listing of more than 256 MB (12152)";
    }

    // A server that sends without end, or trickles, is given up: at the reply timeout for a whole
    // reply, when a listing stops moving within the data timeout or goes on past twenty of them,
    // or as soon as a line, a reply or a listing goes far beyond what servers send.
    void hostileServer()
    {
        QFETCH(int, greeting);
        QFETCH(int, listingTrickleMs);
        QFETCH(int, listingTrickleBytes);
        QFETCH(bool, endlessListingLine);
        QFETCH(int, endlessListing);
        QFETCH(int, timeoutMs);
        QFETCH(QString, error);
        // A server of its own per row, since each row sets different faults.
        FtpServer server;
        server.addUser("alice", "secret", m_home.path());
        FtpServer::Faults faults;
        faults.greeting = FtpServer::Faults::Greeting(greeting);
        // Pace of the trickled greeting; with trickling the whole reply does not end within the
        // 400 ms reply timeout.
        faults.trickleMs = 40;
        faults.listingTrickleMs = listingTrickleMs;
        faults.listingTrickleBytes = listingTrickleBytes;
        faults.endlessListingLine = endlessListingLine;
        faults.endlessListing = FtpServer::Faults::EndlessListing(endlessListing);
        server.setFaults(faults);
        QVERIFY2(server.start(), qPrintable(server.errorString()));

        FtpSession session;
        // Reply timeout fixed at 400 ms; the data timeout comes from the row.
        session.setReplyTimeout(400);
        // e.g. 250 ms in the "for ever" row: twenty data timeouts give the 5 s whole-listing
        // deadline in its error text.
        session.setDataTimeout(timeoutMs);
        // Greeting faults make connect fail; the other rows log in normally and fail in list.
        if (faults.greeting != FtpServer::Faults::Greeting::Normal) {
            QVERIFY(!session.connect(server.host(), server.port(), "alice", "secret"));
        } else {
            QVERIFY(login(session, server));
            QList<FtpEntry> entries;
            QVERIFY(!session.list("/", entries));
        }
        QCOMPARE(session.lastErrorText(), error);
        // Every row ends with the connection given up.
        QVERIFY(!session.isConnected());
    }

    void cutListing_data()
    {
        QTest::addColumn<bool>("mlsd");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("error");
        for (const bool mlsd : {true, false}) {
            // Each cut kind once for MLSD and once for LIST, four rows.
            const char *const command = mlsd ? "MLSD" : "LIST";
            QTest::addRow("%s, ended inside a line", command)
                << mlsd << int(FtpServer::Faults::CutListing::MidLine)
                << "The connection with the server was terminated abnormally: the listing ended inside a "
                   "line (12030)";
            QTest::addRow("%s, reset after whole lines", command)
                << mlsd << int(FtpServer::Faults::CutListing::Reset)
                << "The connection with the server was reset: the listing's data connection broke off (12031)";
        }
    }

    // A listing cut short fails, though the server answers 226 after it: its data ends inside a
    // line, or its data connection is reset. The session stays in step.
    void cutListing()
    {
        QFETCH(bool, mlsd);
        QFETCH(int, cut);
        QFETCH(QString, error);
        // Four files give whole lines before the cut. The server cuts only the "cut" folder.
        for (const char *name : {"first chapter.txt", "second chapter.txt", "third chapter.txt", "fourth chapter.txt"})
            QVERIFY(m_home.createFile(QStringLiteral("cut/") + name, "text"));
        FtpServer server;
        server.addUser("alice", "secret", m_home.path());
        // noMlsd in the LIST rows sends the listing through LIST; the cut applies only to the
        // "cut" folder, so the root listing below is whole.
        server.setFaults({.noMlsd = !mlsd,
                          .cutListing = FtpServer::Faults::CutListing(cut),
                          .cutListingFolder = QStringLiteral("cut")});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        FtpSession session;
        QVERIFY(login(session, server));
        QList<FtpEntry> entries;
        QVERIFY(!session.list("/cut", entries));
        QCOMPARE(session.lastErrorText(), error);
        // Unlike a timeout, a cut listing keeps the control connection.
        QVERIFY(session.isConnected());
        QList<FtpEntry> root;
        // The next listing succeeds on the same connection, so the session read the 226 of the cut
        // one.
        QVERIFY2(session.list("/", root), qPrintable(session.lastErrorText()));
        QVERIFY(findEntry(root, "cut"));
    }

    void refusedRemoval()
    {
        QVERIFY(m_faultHome.createDir("empty"));
        FtpSession session;
        QVERIFY(login(session, m_faultyServer));
        // m_faultyServer refuses every RMD, even of an empty folder.
        QVERIFY(!session.removeDirectory("/empty"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorExtended));
        // The error text carries the server's own 550 line.
        QCOMPARE(session.lastErrorText(), QString("550 Directory not removed. (12003)"));
        QVERIFY(m_faultHome.exists("empty"));
    }

    void throughProxy_data()
    {
        // plain picks m_plainServer (PASV) instead of m_server (EPSV); host is the name the
        // session gives connect.
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("host");
        QTest::newRow("EPSV") << false << "127.0.0.1";
        // The proxy resolves the name, for the data connections too.
        QTest::newRow("EPSV, host name") << false << "localhost";
        // PASV names an address nobody can reach; the data goes to the server as it was named.
        QTest::newRow("PASV") << true << "localhost";
    }

    // The control connection and every data connection go through the proxy, to the server as
    // the caller named it.
    void throughProxy()
    {
        QFETCH(bool, plain);
        QFETCH(QString, host);
        // Both servers serve m_home.
        const FtpServer &server = plain ? m_plainServer : m_server;
        QVERIFY(m_home.createFile("proxied/old.txt", "old"));
        SocksProxy proxy;
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        FtpSession session;
        // Every connection of the session, control and data, now goes through the proxy.
        session.setProxy(proxy.host(), quint16(proxy.port()));
        // host goes through the proxy as given. For "localhost" the proxy resolves it, and it
        // still reaches the server.
        QVERIFY2(session.connect(host, server.port(), "alice", "secret"),
                 qPrintable(session.lastErrorText()));
        QList<FtpEntry> entries;
        QVERIFY2(session.list("/proxied", entries), qPrintable(session.lastErrorText()));
        QVERIFY(findEntry(entries, "old.txt"));
        const QByteArray data = pattern(2 * Block + 5);
        QVERIFY2(writeAll(session, "/proxied/new.bin", data, FtpSession::Binary),
                 qPrintable(session.lastErrorText()));
        QCOMPARE(m_home.readFile("proxied/new.bin"), data);
        QCOMPARE(readAll(session, "/proxied/old.txt", FtpSession::Binary), QByteArray("old"));

        const QStringList requests = proxy.requests();
        // One CONNECT per connection: control, the listing, the upload and the download.
        QCOMPARE(requests.size(), 4); // control, listing, upload, download
        // The first request names the server as the caller gave it, with the server's port.
        QCOMPARE(requests.first(), QString("%1 %2").arg(host).arg(server.port()));
        // Every request names the host as given, for the PASV row too.
        for (const QString &request : requests)
            QVERIFY2(request.startsWith(host + ' '), qPrintable(request));
    }

    // A proxy that refuses or isn't there fails the connection, which never goes around it.
    void proxyFailures()
    {
        SocksProxy proxy;
        // The proxy refuses every request, so connect must fail instead of going around it.
        proxy.setRefusing(true);
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        FtpSession session;
        session.setProxy(proxy.host(), quint16(proxy.port()));
        // The proxy refuses, so the session reports ErrorProxyRequest.
        QVERIFY(!session.connect(m_server.host(), m_server.port(), "alice", "secret"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorProxyRequest));
        QCOMPARE(session.lastErrorText(), QString("The request to the proxy was invalid (12033)"));
        // (Qt asks once more before it gives up.)
        const QStringList requests = proxy.requests();
        QVERIFY(!requests.isEmpty());
        // Every retry went to the same server and port, through the proxy.
        for (const QString &request : requests)
            QCOMPARE(request, QString("127.0.0.1 %1").arg(m_server.port()));
        QVERIFY(!session.isConnected());

        // Keeps the port of the stopped proxy, where nothing listens any more.
        const int gone = proxy.port();
        proxy.stop();
        session.setProxy("127.0.0.1", quint16(gone));
        QVERIFY(!session.connect(m_server.host(), m_server.port(), "alice", "secret"));
        QCOMPARE(session.lastError(), int(FtpSession::ErrorProxyUnreachable));
        // Nothing listening at the proxy's address gives ErrorProxyUnreachable.
        QCOMPARE(session.lastErrorText(), QString("The designated proxy server cannot be reached (12165)"));

        // Without a proxy the session connects directly again.
        session.setProxy(QString(), 0);
        // An empty proxy host and port 0 turn the proxy off, and login succeeds directly.
        QVERIFY(login(session, m_server));
    }
};

ZALTOR_TEST_MAIN(TestFtpSession)
#include "tst_ftpsession.moc"
