#include "tests/plugins/ftp/FtpEngine.h"

#include "contract/cFileStream.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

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
};

ZALTOR_TEST_MAIN(TestFtpSync)
#include "tst_ftpsync.moc"
