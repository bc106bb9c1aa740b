#include "tests/plugins/ftp/FtpEngine.h"

#include "contract/cFileStream.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "platform/FtpTimeFrame.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFileInfo>

#include <ctime>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QString User = QStringLiteral("bob");
const QString Password = QStringLiteral("pa$$ word");

DateTime day(int dayOfMonth, int hour = 12)
{
    return DateTime::fromParts(2024, 6, dayOfMonth, hour, 0, 0);
}

// A server of the home folder that lists with LIST alone in this machine's time, so recent files
// show to the minute, and gives MDTM in UTC (the stamps are read in the frame they tell); an engine
// logged in to the folder of the test's row below the home, by a name begun with prefix.
struct MinuteServer
{
    FtpServer server;
    FtpEngine engine;
    QString folder;
    QString location;

    bool start(const QString &home, const QString &prefix)
    {
        folder = prefix + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        server.addUser(User, Password, home);
        server.setFaults({.noMlsd = true, .localTimes = true, .utcMdtm = true});
        if (!server.start())
            return false;
        location = QStringLiteral("ftp://%1:%2/%3").arg(server.host()).arg(server.port()).arg(folder);
        removeListingCaches();
        engine.storeServer(location, [](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
        });
        return true;
    }
};

// A time in a recent minute, which LIST shows without its seconds.
DateTime inRecentMinute()
{
    return FtpTimeFrame::minuteOf(DateTime::currentDateTime().addDays(-3)).addSeconds(40);
}

} // namespace

// A local folder and a folder on a real FTP server, compared and synchronised through the engine.
class TestFtpSync : public QObject
{
    Q_OBJECT

    TreeFixture m_home;
    FtpServer m_server;

    QString url() const
    {
        return QStringLiteral("ftp://%1:%2/remote").arg(m_server.host()).arg(m_server.port());
    }

    // Compares the local folder with the server's, as a new engine would.
    std::unique_ptr<FtpEngine> compared(TreeFixture &local, bool tempCopy, cRootPtr &root)
    {
        removeListingCaches();
        auto engine = std::make_unique<FtpEngine>();
        engine->storeServer(url(), [tempCopy](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
            connection.UseTempCopy = tempCopy;
        });
        root = engine->front.GetNewRoot(local.path(), url(), true, RootDisplay);
        if (root && root->RootFolder)
            listTree(root->RootFolder);
        return engine;
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_server.addUser(User, Password, m_home.path());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void sync_data()
    {
        QTest::addColumn<bool>("tempCopy");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("backups");
        QTest::newRow("both ways, through temporary names")
            << true << false
            << "changed.txt=newer here down.txt=newer there fresh/ fresh/there.txt=made there orphan/ "
               "orphan/o.txt=orphan same.txt=same up/ up/new.txt=new here"
            << "changed.txt=older there";
        QTest::newRow("mirrored to the server, written directly")
            << false << true
            << "changed.txt=newer here down.txt=older here same.txt=same up/ up/new.txt=new here"
            << "changed.txt=older there down.txt=newer there fresh/ fresh/there.txt=made there orphan/ "
               "orphan/o.txt=orphan";
    }

    void sync()
    {
        // New, changed and orphan files on both sides, synchronised both ways or mirrored onto the
        // server with backups of what it loses; then a fresh compare finds nothing left to do.
        QFETCH(bool, tempCopy);
        QFETCH(bool, mirror);
        const QString remote = m_home.path() + QStringLiteral("/remote");
        QDir(remote).removeRecursively();
        TreeFixture local;
        TreeFixture backups;
        QVERIFY(local.createFile("same.txt", "same", day(1)));
        QVERIFY(m_home.createFile("remote/same.txt", "same", day(1)));
        QVERIFY(local.createFile("up/new.txt", "new here", day(2)));
        QVERIFY(local.createFile("changed.txt", "newer here", day(5)));
        QVERIFY(m_home.createFile("remote/changed.txt", "older there", day(4)));
        QVERIFY(local.createFile("down.txt", "older here", day(1)));
        QVERIFY(m_home.createFile("remote/down.txt", "newer there", day(3)));
        QVERIFY(m_home.createFile("remote/fresh/there.txt", "made there", day(3)));
        QVERIFY(m_home.createFile("remote/orphan/o.txt", "orphan", day(3)));

        cRootPtr root;
        std::unique_ptr<FtpEngine> engine = compared(local, tempCopy, root);
        QVERIFY(engine->loaded);
        QVERIFY(root && root->RootFolder);
        cFolder::FolderList folders(KeyCompare::Exact);
        folders.add(root->RootFolder);
        const cJobTaskPtr task =
            cJobTask::GetNewTask(engine->front, TaskSync, &folders, nullptr, TaskJobMode);
        task->dcTaskRootKeys.add(root->Key(), QString());
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        task->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
        task->TargetBackupDestination = backups.path();
        if (mirror) {
            task->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders | SyncBackupFiles;
            const cFilePtr down = root->RootFolder->File(QStringLiteral("down.txt"));
            down->setCopyDirection(DirectionSourceToTarget);
            down->setTagged(true);
        } else {
            task->TargetSyncOptions = SyncCreateFiles | SyncOverwriteFiles | SyncBackupFiles;
        }
        QVERIFY(task->InitializeSyncSettings(nullptr));
        cSyncInterface sync;
        sync.Interface = &engine->front;
        QVERIFY(sync.SyncSelection(task));
        QCOMPARE(task->ErrorID, qint32(TaskErrorNone));
        QTEST(TreeFixture::contents(remote), "result");
        QTEST(TreeFixture::contents(local.path()), "result");
        QTEST(TreeFixture::contents(backups.path()), "backups");
        engine.reset();

        std::unique_ptr<FtpEngine> again = compared(local, tempCopy, root);
        QStringList left;
        pending(root->RootFolder, left);
        QCOMPARE(left, QStringList());
    }

    void leftOutNamesKept_data()
    {
        // The server lists a link in place of the target's folder "sub", and an entry it can't
        // resolve (a link to nothing, a file without its size) in place of its file "gone.txt".
        QTest::addColumn<bool>("mlsd");
        QTest::addColumn<QString>("goneLine");
        QTest::newRow("LIST") << false << "lrwxrwxrwx   1 owner group 7 Jan 01  2020 gone.txt -> nowhere";
        QTest::newRow("MLSD naming links") << true << "modify=20200101000000;type=OS.unix=symlink; gone.txt";
        QTest::newRow("MLSD, a file without its size") << true << "modify=20200101000000;type=file; gone.txt";
    }

    void leftOutNamesKept()
    {
        // A mirror from the server keeps the target's elements of the names the server's listing
        // leaves out, also when the next run takes the listing from the cache.
        QFETCH(bool, mlsd);
        QFETCH(QString, goneLine);
        const QString home = m_home.path() + QStringLiteral("/leftout");
        QDir(home).removeRecursively();
        QVERIFY(m_home.createFile("leftout/elsewhere/far.txt", "far", day(1)));
        QVERIFY(m_home.createFile("leftout/remote/same.txt", "same", day(1)));
        QVERIFY(m_home.createFile("leftout/remote/new.txt", "new", day(2)));
        QVERIFY(QFile::link(home + QStringLiteral("/elsewhere"), home + QStringLiteral("/remote/sub")));
        FtpServer server;
        server.addUser(User, Password, m_home.path());
        FtpServer::Faults faults = mlsd ? FtpServer::Faults{.linkFacts = true} : FtpServer::Faults::listOnly();
        faults.extraListingLines = {goneLine};
        server.setFaults(faults);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString location =
            QStringLiteral("ftp://%1:%2/leftout/remote").arg(server.host()).arg(server.port());
        TreeFixture local;
        QVERIFY(local.createFile("same.txt", "same", day(1)));
        QVERIFY(local.createFile("sub/inside.txt", "inside", day(1)));
        QVERIFY(local.createFile("gone.txt", "gone", day(1)));
        const QString kept = "gone.txt=gone new.txt=new same.txt=same sub/ sub/inside.txt=inside";
        removeListingCaches();
        for (const char *run : {"listed by the server", "listed from the cache"}) {
            FtpEngine engine;
            engine.storeServer(location, [](ftp::Connection &connection) {
                connection.UserName = User;
                connection.Password = Password;
            });
            const cRootPtr root = engine.front.GetNewRoot(location, local.path(), true, RootDisplay);
            QVERIFY2(root && root->RootFolder, qPrintable(engine.host.messages().join(u'\n')));
            listTree(root->RootFolder);
            cFolder::FolderList folders(KeyCompare::Exact);
            folders.add(root->RootFolder);
            const cJobTaskPtr task =
                cJobTask::GetNewTask(engine.front, TaskSync, &folders, nullptr, TaskJobMode);
            task->dcTaskRootKeys.add(root->Key(), QString());
            task->ErrorHandlingMode = TaskErrorHandlingIgnore;
            task->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
            task->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
            QVERIFY2(task->InitializeSyncSettings(nullptr), run);
            cSyncInterface sync;
            sync.Interface = &engine.front;
            // The folder left as it is makes the run answer that not all of it was done.
            QVERIFY2(!sync.SyncSelection(task), run);
            QCOMPARE(TreeFixture::contents(local.path()), kept);
            for (const QString &name : {QStringLiteral("sub"), QStringLiteral("gone.txt")})
                QVERIFY2(std::any_of(engine.front.LeftOut.cbegin(), engine.front.LeftOut.cend(),
                                     [&](const QString &path) { return path.endsWith(u'\\' + name); }),
                         qPrintable(QStringLiteral("%1: %2 not counted left out in %3")
                                        .arg(QLatin1String(run), name,
                                             QStringList(engine.front.LeftOut.values()).join(u' '))));
        }
    }

    void futureServerTimes_data()
    {
        QTest::addColumn<bool>("mlsd");
        QTest::addColumn<QString>("serverAfter");
        // The listed day stands for MDTM's answer: the newer local copies go up.
        QTest::newRow("LIST, MDTM ahead") << false << "notes.txt=newer notes here report.txt=newer here";
        // No other time is listed: the files are left out, both sides as they were.
        QTest::newRow("MLSD, modify ahead") << true << "notes.txt=older notes there report.txt=older there";
    }

    void futureServerTimes()
    {
        // A two-way sync with a server that gives times of the year 9999 for files older than their
        // local copies: no such time is taken, no local file is overwritten, and the log says once
        // why (LIST) or names each file left out (MLSD). A new compare sends nothing here either.
        QFETCH(bool, mlsd);
        QFETCH(QString, serverAfter);
        const QString home = m_home.path() + QStringLiteral("/future");
        QDir(home).removeRecursively();
        QVERIFY(m_home.createFile("future/remote/report.txt", "older there", day(1)));
        QVERIFY(m_home.createFile("future/remote/notes.txt", "older notes there", day(2)));
        TreeFixture local;
        QVERIFY(local.createFile("report.txt", "newer here", day(5)));
        QVERIFY(local.createFile("notes.txt", "newer notes here", day(6)));
        const QString localBefore = TreeFixture::contents(local.path());
        FtpServer server;
        server.addUser(User, Password, m_home.path());
        server.setFaults({.noMlsd = !mlsd, .futureTimes = {"report.txt", "notes.txt"}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString location = QStringLiteral("ftp://%1:%2/future/remote").arg(server.host()).arg(server.port());
        removeListingCaches();
        for (const bool again : {false, true}) {
            FtpEngine engine;
            engine.storeServer(location, [](ftp::Connection &connection) {
                connection.UserName = User;
                connection.Password = Password;
            });
            const cRootPtr root = engine.front.GetNewRoot(local.path(), location, true, RootDisplay);
            QVERIFY2(root && root->RootFolder, qPrintable(engine.host.messages().join(u'\n')));
            listTree(root->RootFolder);
            for (const QString name : {"report.txt", "notes.txt"})
                QVERIFY(root->RootFolder->File(name)->CopyDirection() != DirectionTargetToSource);
            if (again)
                break;
            synchronised(engine, root, SyncCreateFiles | SyncOverwriteFiles, SyncCreateFiles | SyncOverwriteFiles);
            QCOMPARE(TreeFixture::contents(local.path()), localBefore);
            QCOMPARE(TreeFixture::contents(home + QStringLiteral("/remote")), serverAfter);
            const QStringList ahead = engine.host.messages(LogAlerts).filter(QStringLiteral("ahead"));
            const QStringList leftOut = engine.host.messages(LogErrors).filter(QStringLiteral("Left out"));
            QCOMPARE(ahead.size(), mlsd ? 0 : 1);
            QCOMPARE(leftOut.size(), mlsd ? 2 : 0);
        }
    }

    void minuteRoads_data()
    {
        QTest::addColumn<QString>("road");
        // The server's file is of the same size and was written 35 seconds before the local one,
        // in the same minute; otherwise it is the same.
        QTest::addColumn<bool>("edited");
        for (const char *road : {"listed", "listed again", "its changes listed", "the file compared again"})
            for (const bool edited : {false, true})
                QTest::addRow("%s, %s", road, edited ? "edited earlier in the minute" : "the same")
                    << QString::fromLatin1(road) << edited;
    }

    void minuteRoads()
    {
        // A server that lists with LIST alone shows recent files to the minute, in which the local
        // copies' times lie. Every road by which the compare reads the server's files asks their
        // seconds before their state is decided (the first file's come with the listing's time
        // zone, the other's are asked): the same file is equal, one edited earlier in the minute is
        // older than the local copy.
        QFETCH(QString, road);
        QFETCH(bool, edited);
        const DateTime written = inRecentMinute();
        const DateTime there = edited ? written.addSeconds(-35) : written;
        const QStringList names{QStringLiteral("a.txt"), QStringLiteral("m.txt")};
        TreeFixture local;
        for (const QString &name : names)
            QVERIFY(local.createFile(name, "local", written));
        MinuteServer served;
        QVERIFY2(served.start(m_home.path(), QStringLiteral("minutes/")), qPrintable(served.server.errorString()));
        const QString &folder = served.folder;
        FtpEngine &engine = served.engine;
        QVERIFY(m_home.createDir(folder));
        const auto put = [&] {
            for (const QString &name : names)
                if (!m_home.createFile(folder + u'/' + name, edited ? "their" : "local", there))
                    return false;
            return true;
        };
        if (road == u"listed")
            QVERIFY(put());
        const cRootPtr root = engine.front.GetNewRoot(local.path(), served.location, true, RootDisplay);
        QVERIFY2(root && root->RootFolder, qPrintable(engine.host.messages().join(u'\n')));
        listTree(root->RootFolder);
        if (road != u"listed") {
            QCOMPARE(root->RootFolder->File(names.first())->Exists(), 1);
            QVERIFY(put());
            root->RootFolder->ClearCache(false, false);
            if (road == u"listed again")
                root->RootFolder->GetFiles(CompareUpdate);
            else if (road == u"its changes listed")
                root->RootFolder->ListChanges(true, false);
            else
                for (const QString &name : names)
                    QVERIFY(root->RootFolder->File(name)->Recompare());
        }
        for (const QString &name : names) {
            const cFilePtr file = root->RootFolder->File(name);
            QVERIFY(file);
            QCOMPARE(file->Exists(), 3);
            QCOMPARE(file->TargetDate, there);
            QCOMPARE(file->ListedToMinute(), 0);
            QCOMPARE(file->CopyDirection(), edited ? DirectionSourceToTarget : DirectionNone);
        }
        QVERIFY(engine.host.messages(LogErrors).isEmpty());
    }

    void minuteListedFetched_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("synchronised down") << false;
        QTest::newRow("moved down") << true;
    }

    void minuteListedFetched()
    {
        // Files a server lists to the minute are fetched with the seconds their stamps give, which
        // the tree shows on both sides; a move then deletes each from the server, as listed.
        QFETCH(bool, move);
        const DateTime written = inRecentMinute();
        const QStringList names{QStringLiteral("a.txt"), QStringLiteral("m.txt")};
        TreeFixture local;
        MinuteServer served;
        QVERIFY2(served.start(m_home.path(), QStringLiteral("fetched/")), qPrintable(served.server.errorString()));
        const QString &folder = served.folder;
        FtpEngine &engine = served.engine;
        for (const QString &name : names)
            QVERIFY(m_home.createFile(folder + u'/' + name, "theirs", written));
        const cRootPtr root = engine.front.GetNewRoot(served.location, local.path(), true, RootDisplay);
        QVERIFY2(root && root->RootFolder, qPrintable(engine.host.messages().join(u'\n')));
        listTree(root->RootFolder);
        if (move) {
            cFolder::FolderList folders(KeyCompare::Exact);
            cFolder::FileList files(KeyCompare::Exact);
            for (const QString &name : names)
                files.add(name, root->RootFolder->File(name));
            moveToTarget(engine, folders, files, root);
        } else {
            QVERIFY(synchronised(engine, root, SyncCreateFiles, 0));
        }
        for (const QString &name : names) {
            QCOMPARE(DateTime::fromQDateTime(QFileInfo(local.absolute(name)).lastModified()), written);
            QCOMPARE(m_home.exists(folder + u'/' + name), !move);
            const cFilePtr file = root->RootFolder->File(name);
            QVERIFY(file);
            QCOMPARE(file->Exists(), move ? 2 : 3);
            QCOMPARE(file->TargetDate, written);
            QCOMPARE(file->ListedToMinute(), 0);
        }
        QVERIFY2(engine.host.messages(LogErrors).isEmpty(), qPrintable(engine.host.messages().join(u'\n')));
    }
};

ZALTOR_TEST_MAIN(TestFtpSync)
#include "tst_ftpsync.moc"
