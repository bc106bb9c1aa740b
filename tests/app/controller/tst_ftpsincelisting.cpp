#include "app/controller/ProgramStart.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"


using namespace zaltor;
using namespace zaltor::test;

namespace {

// Creates and overwrites, from each side to the other.
constexpr qint32 BothWays = SyncCreateFiles | SyncOverwriteFiles;

// A job run against the test server, which serves "served" to anonymous users; the job's root is
// the local folder "mine" and the server's folder "docs".
struct ServedRun
{
    TreeFixture mine;
    TreeFixture served;
    FtpServer server;
    MirrorProject project;
    ProgramRun run;

    bool start(const FtpServer::Faults &faults)
    {
        server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
        server.setFaults(faults);
        return server.start() && run.setSettings({{anonymousLogin(address()), QStringLiteral("1")}});
    }
    QString address() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(server.port()); }
    bool write(qint32 targetSyncOptions)
    {
        project.targetSyncOptions = targetSyncOptions;
        return project.write(mine.path(), address() + QStringLiteral("/docs"), BothWays);
    }
    bool runJob()
    {
        run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        return run.finished;
    }
    QString outcome() const { return QString::number(run.status) + u' ' + run.errors + run.log(); }
};

} // namespace

class TestFtpSinceListing : public QObject
{
    Q_OBJECT

private slots:
    void newFileOntoTakenName_data();
    void newFileOntoTakenName();
};

void TestFtpSinceListing::newFileOntoTakenName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("temporaryCopy");
    // The name is taken while the new file's copy is written; otherwise before the run, after the
    // run before it listed the folder for the cache.
    QTest::addColumn<bool>("whileWritten");
    for (const char *folder : {"", "sub/"}) {
        const char *where = *folder ? "a subfolder" : "the location's folder";
        QTest::addRow("since the cached listing, in %s, through a temporary copy", where)
            << QString::fromLatin1(folder) << true << false;
        QTest::addRow("since the cached listing, in %s, written directly", where)
            << QString::fromLatin1(folder) << false << false;
        QTest::addRow("while the copy is written, in %s", where) << QString::fromLatin1(folder) << true << true;
    }
}

// A file the local side has alone goes to the server as a new file; a file that someone put in its
// name on the server since the server was listed (newer than the local one) is not overwritten:
// the server is asked just before the new file takes the name, whatever the listing said. The
// file is left out, logged, and the job ends with status 6.
void TestFtpSinceListing::newFileOntoTakenName()
{
    QFETCH(QString, folder);
    QFETCH(bool, temporaryCopy);
    QFETCH(bool, whileWritten);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("a.txt"), "a", day(1)));
    QVERIFY(job.mine.createFile(QStringLiteral("sub/a.txt"), "a", day(1)));
    QVERIFY(job.served.createDir(QStringLiteral("docs")));
    QVERIFY2(job.start({.appearOnUpload = whileWritten ? QStringList{QStringLiteral("b.txt")} : QStringList()}),
             qPrintable(job.server.errorString()));
    QVERIFY(job.run.setSettings(
        {{QStringLiteral("Plugins\\File Transfer Protocol\\UseTempCopy"), temporaryCopy ? "1" : "0"}}));
    const QString b = folder + QStringLiteral("b.txt");
    const QString served = QStringLiteral("docs/") + b;
    if (whileWritten) {
        QVERIFY(job.mine.createFile(b, "mine", day(1)));
    } else {
        // Both ways, from listings the run keeps for the next one.
        job.project.compareOptions = CompareRecursive | CompareTagFiles;
        QVERIFY(job.write(BothWays));
        QVERIFY(job.runJob());
        QVERIFY2(job.run.status == ProgramStart::ExitDone, qPrintable(job.outcome()));
        QCOMPARE(job.served.readFile(QStringLiteral("docs/sub/a.txt")), QByteArray("a"));
        QVERIFY(job.mine.createFile(b, "mine", day(1)));
        QVERIFY(job.served.createFile(served, "theirs", day(5)));
    }
    QVERIFY(job.write(BothWays));
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    QVERIFY2(log.contains(QStringLiteral("Left out, a file of that name appeared meanwhile and is left as it is: ") +
                          job.address() + u'/' + served),
             qPrintable(log));
    QCOMPARE(job.served.readFile(served), QByteArray("theirs"));
    QCOMPARE(job.mine.readFile(b), QByteArray("mine"));
    // Nothing of the copy stays beside it.
    QVERIFY(!job.served.exists(served + QStringLiteral(".zlt")));
    QVERIFY(job.project.ran());
}

ZALTOR_TEST_MAIN(TestFtpSinceListing)
#include "tst_ftpsincelisting.moc"
