#include "tests/plugins/ftp/FtpEngine.h"

#include "engine/model/cRoot.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/VsftpdServer.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <ctime>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QString User = QStringLiteral("bob");
const QString Password = QStringLiteral("secret");

// The ways of the servers people run, played by the test server.
enum Server {
    // MLSD, MLST and MFMT in UTC, links named as links in MLSD but followed by MLST: ProFTPD.
    Mlsd,
    // vsftpd as Debian ships it: LIST and MDTM in local time, the two-word MDTM sets times, and
    // LIST of a link's path shows nothing while the link's folder is the current one.
    VsftpdLocal,
    // vsftpd's own default: the same in UTC.
    VsftpdUtc,
    // LIST in local time and MDTM in UTC, no way to set a file's time, and LIST of a file's path
    // lists nothing, so no stored file tells the listings' time zone: only the listings do.
    NoTimes,
    ScriptedCount,
    // vsftpd itself where it is installed, with Debian's use_localtime=YES and its own default NO.
    RealVsftpdLocal = ScriptedCount,
    RealVsftpdUtc,
    ServerCount
};

const char *const ServerNames[ServerCount] = {"MLSD",          "vsftpd, local time",      "vsftpd, UTC",
                                              "no file times", "real vsftpd, local time", "real vsftpd, UTC"};

// LIST and MDTM in one frame, as vsftpd gives them: nothing read-only tells which.
bool framesAgree(int server)
{
    return server == VsftpdLocal || server == VsftpdUtc || server == RealVsftpdLocal || server == RealVsftpdUtc;
}

// Both in UTC: until a file is stored there, the server's times read as this machine's local time,
// the zone's offset older than they are (the documented limit that time shifting covers).
bool listsInUtc(int server)
{
    return server == VsftpdUtc || server == RealVsftpdUtc;
}

// Older than half a year, so LIST shows their day alone; MDTM gives their seconds.
const DateTime OldTime = DateTime::fromParts(2020, 3, 4, 10, 20, 33);
const DateTime OtherOldTime = DateTime::fromParts(2019, 11, 30, 23, 59, 2);
const DateTime OutsideTime = DateTime::fromParts(2021, 2, 3, 4, 5, 6);

DateTime fileTime(const QString &path)
{
    return DateTime::fromUnixTime(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

// This machine's offset to UTC now.
qint64 zoneOffset()
{
    const DateTime now = DateTime::currentDateTime();
    return FtpTimeFrame::toUtc(now).secondsTo(now);
}

} // namespace

// A local tree against the same tree on each kind of server, through the engine: the compare sees
// what the user sees, uploads keep their source's time, and no write goes through a link.
class TestFtpServers : public QObject
{
    Q_OBJECT

    TreeFixture m_homes[ServerCount];
    FtpServer m_servers[ScriptedCount];
    VsftpdServer m_vsftpd[ServerCount - ScriptedCount];
    // Why vsftpd doesn't run here; empty where it does.
    QString m_noVsftpd;

    bool isReal(int server) const { return server >= ScriptedCount; }

    QString url(int server, const QString &folder) const
    {
        const int port = isReal(server) ? m_vsftpd[server - ScriptedCount].port() : m_servers[server].port();
        return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(port).arg(folder);
    }

    // The test server, which logs the commands it gets; none for a real one.
    FtpServer *scripted(int server) { return isReal(server) ? nullptr : &m_servers[server]; }

    // What a real server is to change must be its sessions' own.
    bool handOver(int server, const QString &folder)
    {
        return !isReal(server) || VsftpdServer::handOver(m_homes[server].absolute(folder));
    }

    // A new engine without listing caches, logging in to the server; with settings, those an
    // earlier run left.
    std::unique_ptr<FtpEngine> newEngine(int server, bool tempCopy = true,
                                         std::shared_ptr<cSettings> settings = std::make_shared<cSettings>())
    {
        removeListingCaches();
        auto engine = std::make_unique<FtpEngine>(std::move(settings));
        const bool anonymous = isReal(server);
        engine->storeServer(url(server, QString()), [tempCopy, anonymous](ftp::Connection &connection) {
            connection.UserName = anonymous ? QStringLiteral("anonymous") : User;
            connection.Password = Password;
            connection.UseTempCopy = tempCopy;
        });
        return engine;
    }

    // LIST has minutes only: the documented limit that time shifting covers, on every server
    // that lists without MLSD.
    static void allowListedMinutes(FtpEngine &engine, int server)
    {
        if (server == Mlsd)
            return;
        engine.front.Project->TimeShiftingType = ShiftingIgnoreDifferencies;
        engine.front.Project->TimeShiftingSeconds = 60;
    }

    static cRootPtr compared(FtpEngine &engine, const TreeFixture &local, const QString &location)
    {
        const cRootPtr root = engine.front.GetNewRoot(local.path(), location, true, RootDisplay);
        if (root && root->RootFolder)
            listTree(root->RootFolder);
        return root;
    }

    // Compares the root again as the user does, every folder listed anew.
    static void recompare(FtpEngine &engine, const cRootPtr &root)
    {
        cFolder::FolderList folders(KeyCompare::Exact);
        folders.add(root->RootFolder);
        const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCompare, &folders, nullptr);
        task->CompareOptions = CompareRecursive | CompareRecompare;
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        cCompareInterface::of(engine.front).CompareSelection(task);
    }

    // Creates and overwrites on the server what the compare sends there, and with bothWays on the
    // local side what it sends there.
    static bool upload(FtpEngine &engine, const cRootPtr &root, bool bothWays = false)
    {
        const qint32 both = SyncCreateFiles | SyncOverwriteFiles;
        return synchronised(engine, root, both, bothWays ? both : 0);
    }

    static QStringList left(const cRootPtr &root)
    {
        QStringList paths;
        pending(root->RootFolder, paths);
        return paths;
    }

    void serverRows()
    {
        QTest::addColumn<int>("server");
        for (int server = 0; server < ServerCount; ++server)
            QTest::newRow(ServerNames[server]) << server;
    }

private slots:
    void initTestCase()
    {
        // A zone three quarters of an hour off the full hour, without daylight saving; the second
        // run takes another, the one the real servers were seen to fail in.
        const QByteArray zone = qgetenv("ZALTOR_TEST_ZONE");
        qputenv("TZ", zone.isEmpty() ? QByteArray("Asia/Kathmandu") : zone);
        tzset();
        if (zone.isEmpty())
            QCOMPARE(zoneOffset(), 5 * 3600 + 45 * 60);
        QVERIFY2(zoneOffset() != 0, "the test's zone must not be UTC");
        FtpServer::Faults faults[ScriptedCount];
        faults[Mlsd].linkFacts = true;
        faults[Mlsd].mlstFollowsLinks = true;
        for (const int server : {VsftpdLocal, VsftpdUtc, NoTimes}) {
            faults[server].noMlsd = true;
            faults[server].noMfmt = true;
        }
        faults[VsftpdLocal].mdtmSet = faults[VsftpdUtc].mdtmSet = true;
        faults[VsftpdLocal].linksHiddenInCwd = faults[VsftpdUtc].linksHiddenInCwd = true;
        faults[VsftpdLocal].localTimes = faults[NoTimes].localTimes = true;
        faults[NoTimes].listsNoFile = true;
        faults[NoTimes].utcMdtm = true;
        for (int server = 0; server < ScriptedCount; ++server) {
            m_servers[server].addUser(User, Password, m_homes[server].path());
            m_servers[server].setFaults(faults[server]);
            QVERIFY2(m_servers[server].start(), qPrintable(m_servers[server].errorString()));
        }
        m_noVsftpd = VsftpdServer::unavailable();
        if (!m_noVsftpd.isEmpty())
            return;
        for (const int server : {RealVsftpdLocal, RealVsftpdUtc}) {
            // Its sessions may read the home folder but not write to it.
            QCOMPARE(::chmod(QFile::encodeName(m_homes[server].path()).constData(), 0755), 0);
            VsftpdServer &vsftpd = m_vsftpd[server - ScriptedCount];
            QVERIFY2(vsftpd.start(m_homes[server].path(), server == RealVsftpdLocal),
                     qPrintable(vsftpd.errorString()));
        }
    }

    void identicalTree_data() { serverRows(); }

    // A tree with recent and old files (also files named like options of LIST) and a link leading
    // out of the location, against an identical local copy, compared where nothing was stored
    // before: nothing to do, the first time and when compared again; the second compare asks
    // nothing about old or recent files. Where LIST and MDTM disagree, the first listing tells the
    // listings' time zone; where they agree (vsftpd either way), the log says once that it can't be
    // told, and the server's times read as listed: right in local time, the zone's offset older in
    // UTC, with no time shift to make up for it.
    void identicalTree()
    {
        QFETCH(int, server);
        if (isReal(server) && !m_noVsftpd.isEmpty())
            QSKIP(qPrintable(m_noVsftpd));
        TreeFixture &home = m_homes[server];
        TreeFixture local;
        const DateTime recent = FtpTimeFrame::minuteOf(recentListingTime());
        // The archive holds old files alone: nothing there tells how MDTM relates to LIST.
        for (const auto &[name, time] : {std::pair{"archive/a.txt", OldTime},
                                         {"recent.txt", recent},
                                         {"-d dir", recent},
                                         {"-la", OldTime},
                                         {"old.txt", OldTime},
                                         {"sub/deep.txt", recent},
                                         {"sub/old two.txt", OtherOldTime}}) {
            QVERIFY(home.createFile(QStringLiteral("identical/loc/") + name, name, time));
            QVERIFY(local.createFile(name, name, time));
        }
        QVERIFY(home.createFile("identical/outside.txt", "outside", OutsideTime));
        QVERIFY(QFile::link("../outside.txt", home.absolute("identical/loc/link.txt")));
        QVERIFY(local.createFile("link.txt", "outside", OutsideTime));
        QVERIFY(handOver(server, QStringLiteral("identical")));

        std::unique_ptr<FtpEngine> engine = newEngine(server);
        QVERIFY(engine->loaded);
        FtpServer *const script = scripted(server);
        if (script)
            script->clearCommands();
        const cRootPtr root = compared(*engine, local, url(server, QStringLiteral("identical/loc")));
        QVERIFY(root && root->RootFolder);
        QCOMPARE(root->RootFolder->File(QStringLiteral("link.txt"))->TargetSize, qint64(7));
        const QStringList alerts = engine->host.messages(LogAlerts);
        if (framesAgree(server)) {
            QCOMPARE(alerts.size(), 1);
            QVERIFY2(alerts.first().contains(QStringLiteral("can't be told")) &&
                         alerts.first().contains(QStringLiteral("time shifting corrects")),
                     qPrintable(alerts.first()));
        } else {
            QCOMPARE(alerts, QStringList());
        }
        // Nothing to do, or every file, where the server's times read the offset older.
        QStringList expected;
        if (listsInUtc(server)) {
            expected = left(root);
            QCOMPARE(expected.size(), 8);
            for (const cFilePtr &file : {root->RootFolder->File(QStringLiteral("recent.txt")),
                                         root->RootFolder->File(QStringLiteral("old.txt")),
                                         root->RootFolder->File(QStringLiteral("link.txt"))})
                QCOMPARE(file->TargetDate, FtpTimeFrame::toUtc(file->SourceDate));
        }
        QCOMPARE(left(root), expected);
        // One question per old file at most.
        if (script) {
            const QStringList first = script->commands();
            QVERIFY(first.count(QStringLiteral("MDTM /identical/loc/old.txt")) <= 1);
            QVERIFY(first.count(QStringLiteral("MDTM /identical/loc/sub/old two.txt")) <= 1);
            script->clearCommands();
        }

        recompare(*engine, root);
        QCOMPARE(left(root), expected);
        // Only the link is looked at once more, for what it points to now.
        for (const QString &command : script ? script->commands() : QStringList()) {
            if (command.startsWith(QStringLiteral("MDTM")) || command.startsWith(QStringLiteral("SIZE")))
                QVERIFY2(command.endsWith(QStringLiteral("/link.txt")), qPrintable(command));
        }
        QVERIFY(engine->host.messages(LogErrors).isEmpty());
        QCOMPARE(engine->host.messages(LogAlerts), alerts);
    }

    void uploadThenCompare_data() { serverRows(); }

    // New, changed and old files go up into an existing and a new folder; the compare right
    // after finds nothing to do, also where LIST shows the recent ones to the minute (their
    // seconds are asked), and each file on the server has its source's time where the server can
    // take it. Only the new folder is made.
    void uploadThenCompare()
    {
        QFETCH(int, server);
        if (isReal(server) && !m_noVsftpd.isEmpty())
            QSKIP(qPrintable(m_noVsftpd));
        TreeFixture &home = m_homes[server];
        TreeFixture local;
        const DateTime recent = recentListingTime();
        QVERIFY(local.createFile("new.txt", "new", recent));
        QVERIFY(local.createFile("old new.txt", "old but new here", OldTime));
        QVERIFY(local.createFile("changed.txt", "changed here", recent));
        QVERIFY(home.createFile("upload/loc/changed.txt", "before", OtherOldTime));
        QVERIFY(local.createFile("archive.txt", "the same", OtherOldTime));
        QVERIFY(home.createFile("upload/loc/archive.txt", "the same", OtherOldTime));
        QVERIFY(local.createFile("sub/deep new.txt", "deep", recent.addDays(-1)));
        QVERIFY(home.createFile("upload/loc/sub/kept.txt", "kept", OutsideTime));
        QVERIFY(local.createFile("sub/kept.txt", "kept", OutsideTime));
        QVERIFY(local.createFile("fresh/made.txt", "made", recent));
        // Named like an option of LIST: read back and timed as any other.
        QVERIFY(local.createFile("-la new", "option", recent));
        QVERIFY(handOver(server, QStringLiteral("upload")));

        std::unique_ptr<FtpEngine> engine = newEngine(server);
        QVERIFY(engine->loaded);
        const cRootPtr root = compared(*engine, local, url(server, QStringLiteral("upload/loc")));
        QVERIFY(root && root->RootFolder);
        FtpServer *const script = scripted(server);
        if (script)
            script->clearCommands();
        QVERIFY(upload(*engine, root));
        QCOMPARE(TreeFixture::contents(home.absolute("upload/loc")), TreeFixture::contents(local.path()));
        if (script)
            QCOMPARE(script->commands().filter(QRegularExpression("^MKD ")),
                     QStringList{"MKD /upload/loc/fresh"});

        recompare(*engine, root);
        QCOMPARE(left(root), QStringList());
        QVERIFY(engine->host.messages(LogErrors).isEmpty());
        // The first listing shows old files alone, which don't tell the listings' time zone: the
        // log says so once.
        QCOMPARE(engine->host.messages(LogAlerts).filter(QStringLiteral("time zone of the listings")).size(),
                 server == Mlsd ? 0 : 1);
        const QStringList alerts = engine->host.messages(LogAlerts).filter(QStringLiteral("file times"));
        if (server == NoTimes) {
            // Told once, and the server's files show when they came.
            QCOMPARE(alerts.size(), 1);
            QVERIFY(fileTime(home.absolute("upload/loc/new.txt")) > recent.addDays(1));
            return;
        }
        QCOMPARE(alerts, QStringList());
        for (const QString name : {"new.txt", "old new.txt", "changed.txt", "sub/deep new.txt", "-la new"})
            QCOMPARE(fileTime(home.absolute("upload/loc/" + QString(name))), fileTime(local.absolute(name)));

        // The next run, with the settings this one left, sees the same from its first listing: the
        // frame the stored files told holds for it too.
        engine = newEngine(server, true, engine->front.Settings);
        const cRootPtr again = compared(*engine, local, url(server, QStringLiteral("upload/loc")));
        QVERIFY(again && again->RootFolder);
        QCOMPARE(left(again), QStringList());
    }

    void twoWaySync_data() { serverRows(); }

    // A two-way sync with a server where nothing was stored before: a local edit made half an hour
    // after the server's copy (within the offset of the test's zone) goes up, identical files stay
    // as they are here, a new one goes up. Once files were stored there, every folder of the
    // server reads right, also through another root on it, listed before: a compare finds nothing
    // to do, in this run and the next.
    void twoWaySync()
    {
        QFETCH(int, server);
        if (isReal(server) && !m_noVsftpd.isEmpty())
            QSKIP(qPrintable(m_noVsftpd));
        TreeFixture &home = m_homes[server];
        TreeFixture local;
        TreeFixture otherLocal;
        const DateTime stored = FtpTimeFrame::minuteOf(recentListingTime());
        QVERIFY(home.createFile("twoway/loc/report.txt", "the server's copy", stored));
        QVERIFY(local.createFile("report.txt", "edited here", stored.addSeconds(30 * 60)));
        QVERIFY(local.createFile("new.txt", "new here", stored));
        for (const char *name : {"sub/same.txt", "sub/deeper/same too.txt"}) {
            QVERIFY(home.createFile(QStringLiteral("twoway/loc/") + name, name, stored));
            QVERIFY(local.createFile(QLatin1String(name), name, stored));
        }
        QVERIFY(home.createFile("twoway/other/sub/other.txt", "other", stored));
        QVERIFY(otherLocal.createFile("sub/other.txt", "other", stored));
        QVERIFY(handOver(server, QStringLiteral("twoway")));

        std::unique_ptr<FtpEngine> engine;
        cRootPtr root, other;
        for (const bool nextRun : {false, true}) {
            engine = newEngine(server, true, engine ? engine->front.Settings : std::make_shared<cSettings>());
            QVERIFY(engine->loaded);
            allowListedMinutes(*engine, server);
            root = compared(*engine, local, url(server, QStringLiteral("twoway/loc")));
            other = compared(*engine, otherLocal, url(server, QStringLiteral("twoway/other")));
            QVERIFY(root && root->RootFolder && other && other->RootFolder);
            if (nextRun)
                break;
            QVERIFY(upload(*engine, root, true));
            QCOMPARE(local.readFile("report.txt"), QByteArray("edited here"));
            QCOMPARE(home.readFile("twoway/loc/report.txt"), QByteArray("edited here"));
            QCOMPARE(home.readFile("twoway/loc/new.txt"), QByteArray("new here"));
            for (const char *name : {"sub/same.txt", "sub/deeper/same too.txt"})
                QCOMPARE(fileTime(local.absolute(QLatin1String(name))), stored);
            recompare(*engine, root);
            QCOMPARE(left(root), QStringList());
            recompare(*engine, other);
            QCOMPARE(left(other), QStringList());
            // Stored there, the files show when they came: a new run reads them so.
            if (server == NoTimes)
                return;
        }
        QCOMPARE(left(root), QStringList());
        QCOMPARE(left(other), QStringList());
        QVERIFY(engine->host.messages(LogErrors).isEmpty());
    }

    void overwriteLink_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("tempCopy");
        for (int server = 0; server < ServerCount; ++server) {
            for (const bool tempCopy : {true, false}) {
                const QByteArray tag =
                    QByteArray(ServerNames[server]) + (tempCopy ? ", temporary copy" : ", directly");
                QTest::newRow(tag.constData()) << server << tempCopy;
            }
        }
    }

    // A file the server lists as a link is replaced by the new file; what it points to, outside
    // the location, stays as it was. A link to nothing, which the listing leaves out, is kept with
    // the new file of its name, as a local one is. A plain file is overwritten, never deleted
    // first: written directly, it keeps its mode.
    void overwriteLink()
    {
        QFETCH(int, server);
        QFETCH(bool, tempCopy);
        if (isReal(server) && !m_noVsftpd.isEmpty())
            QSKIP(qPrintable(m_noVsftpd));
        TreeFixture &home = m_homes[server];
        const QString folder = tempCopy ? QStringLiteral("link-temporary") : QStringLiteral("link-direct");
        QVERIFY(home.createFile(folder + "/outside.txt", "outside", OutsideTime));
        QVERIFY(home.createDir(folder + "/loc"));
        QVERIFY(QFile::link("../outside.txt", home.absolute(folder + "/loc/link.txt")));
        QVERIFY(QFile::link("../nothing.txt", home.absolute(folder + "/loc/dangling.txt")));
        QVERIFY(home.createFile(folder + "/loc/plain.txt", "plain before", OutsideTime));
        QVERIFY(QFile::setPermissions(home.absolute(folder + "/loc/plain.txt"),
                                      QFile::ReadOwner | QFile::WriteOwner));
        TreeFixture local;
        QVERIFY(local.createFile("link.txt", "written here", recentListingTime()));
        QVERIFY(local.createFile("dangling.txt", "new here", recentListingTime()));
        QVERIFY(local.createFile("plain.txt", "plain after", recentListingTime()));
        QVERIFY(handOver(server, folder));

        std::unique_ptr<FtpEngine> engine = newEngine(server, tempCopy);
        QVERIFY(engine->loaded);
        const cRootPtr root = compared(*engine, local, url(server, folder + "/loc"));
        QVERIFY(root && root->RootFolder);
        QCOMPARE(root->RootFolder->File(QStringLiteral("link.txt"))->CopyDirection(),
                 DirectionSourceToTarget);
        FtpServer *const script = scripted(server);
        if (script)
            script->clearCommands();
        QVERIFY(upload(*engine, root));

        QCOMPARE(home.readFile(folder + "/outside.txt"), QByteArray("outside"));
        QCOMPARE(fileTime(home.absolute(folder + "/outside.txt")), OutsideTime);
        QVERIFY(!QFileInfo::exists(home.absolute(folder + "/nothing.txt")));
        QVERIFY(!QFileInfo(home.absolute(folder + "/loc/link.txt")).isSymLink());
        QVERIFY(QFileInfo(home.absolute(folder + "/loc/dangling.txt")).isSymLink());
        QCOMPARE(TreeFixture::contents(home.absolute(folder + "/loc")),
                 QStringLiteral("link.txt=written here plain.txt=plain after"));
        if (script)
            QCOMPARE(script->commands().filter(QStringLiteral("DELE /") + folder + "/loc/plain.txt"),
                     QStringList());
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(home.absolute(folder + "/loc/plain.txt")).constData(), &status), 0);
        if (!tempCopy)
            QCOMPARE(status.st_mode & 07777, mode_t(0600));
    }
};

ZALTOR_TEST_MAIN(TestFtpServers)
#include "tst_ftpservers.moc"
