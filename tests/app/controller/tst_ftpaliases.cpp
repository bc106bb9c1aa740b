#include "app/controller/ProgramStart.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFile>

#include <cstring>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The target is made the same as the source, its own files and folders deleted.
constexpr qint32 Mirror = 15;
// Only what the source has is copied; the target's own files stay.
constexpr qint32 Update = 3;

// How the server shows a folder more than once.
enum class Alias {
    // "data/loop -> .", which MLSD describes as the folder it leads to.
    Loop,
    // "data/old/up -> ..", in a folder that holds nothing else.
    UpLink,
    // Every folder below the first level lists as its parent: "data/sub" as "data", and so on.
    AsParent,
    // No alias: a real tree deeper than a server path may be.
    Deep,
};

// What the listings tell of a folder's identity: MLSD's "unique" fact, given as it is or once
// asked for, or nothing (MLSD without it, or LIST).
enum class Unique { Given, OnRequest, None, ListOnly };

// The log's words for a folder the server shows above it again, for one that it lists as a folder
// above it, and for a path deeper than a server path may be.
const char *const ShownAgain = "Left out, the server shows a folder above it again under this name: ";
const char *const ListedAbove = "Left out, the server lists this folder as a folder above it, entry for entry: ";
const char *const TooLong = "Left out, its path on the server is longer than 256 levels or 4095 bytes: ";

// Levels of "data/d/d/...", deeper than the deepest server path listed.
constexpr int DeepLevels = 260;

} // namespace

// Servers that show one folder under more than one path, or under no end of them: whatever the
// road (a compare, a download, an upload mirror), the run ends, lists every real file once,
// deletes nothing through an alias, and says what it left out (6).
class TestFtpAliases : public QObject
{
    Q_OBJECT

private slots:
    void folderShownTwice_data();
    void folderShownTwice();
};

void TestFtpAliases::folderShownTwice_data()
{
    QTest::addColumn<int>("alias");
    QTest::addColumn<int>("unique");
    QTest::addColumn<QString>("road");
    // The log line that names what was left out, up to the server's address.
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("path");
    const struct
    {
        const char *name;
        Alias alias;
        Unique unique;
        const char *leftOut;
        const char *path;
    } servers[] = {
        {"loop, unique given", Alias::Loop, Unique::Given, ShownAgain, "/data/loop"},
        {"loop, unique on request", Alias::Loop, Unique::OnRequest, ShownAgain, "/data/loop"},
        {"loop, no unique", Alias::Loop, Unique::None, ListedAbove, "/data/loop"},
        {"link up, unique given", Alias::UpLink, Unique::Given, ShownAgain, "/data/old/up"},
        {"link up, no unique", Alias::UpLink, Unique::None, ListedAbove, "/data/old/up"},
        {"lists as parent, unique given", Alias::AsParent, Unique::Given, ListedAbove, "/data/sub"},
        {"lists as parent, no unique", Alias::AsParent, Unique::None, ListedAbove, "/data/sub"},
        {"lists as parent, LIST", Alias::AsParent, Unique::ListOnly, ListedAbove, "/data/sub"},
    };
    // The link up stands in a folder the upload's source lacks, which the mirror can't remove
    // while the link is in it; that its contents are never reached is the compare's and the
    // download's part.
    for (const auto &server : servers)
        for (const char *road : {"compare", "download", "upload"})
            if (server.alias != Alias::UpLink || std::strcmp(road, "upload") != 0)
                QTest::addRow("%s, %s", server.name, road)
                    << int(server.alias) << int(server.unique) << QString::fromLatin1(road)
                    << QString::fromLatin1(server.leftOut) << QString::fromLatin1(server.path);
    // A tree deeper than a server path may be is left out below that depth; the upload has no such
    // tree to list.
    QString deepest = QStringLiteral("/data");
    for (int level = 1; level < 256; ++level)
        deepest += QStringLiteral("/d");
    for (const char *road : {"compare", "download"})
        QTest::addRow("deep tree, %s", road) << int(Alias::Deep) << int(Unique::Given) << QString::fromLatin1(road)
                                             << QString::fromLatin1(TooLong) << deepest + QStringLiteral("/d");
}

void TestFtpAliases::folderShownTwice()
{
    QFETCH(int, alias);
    QFETCH(int, unique);
    QFETCH(QString, road);
    QFETCH(QString, leftOut);
    QFETCH(QString, path);
    TreeFixture served;
    TreeFixture local;
    QVERIFY(served.createFile(QStringLiteral("data/a.txt"), "alpha", day(1)));
    QVERIFY(served.createFile(QStringLiteral("data/b.txt"), "beta", day(1)));
    QString deepFolder = QStringLiteral("data");
    switch (Alias(alias)) {
    case Alias::Loop:
        QVERIFY(QFile::link(QStringLiteral("."), served.absolute(QStringLiteral("data/loop"))));
        break;
    case Alias::UpLink:
        QVERIFY(served.createDir(QStringLiteral("data/old")));
        QVERIFY(QFile::link(QStringLiteral(".."), served.absolute(QStringLiteral("data/old/up"))));
        break;
    case Alias::AsParent:
        QVERIFY(served.createDir(QStringLiteral("data/sub")));
        break;
    case Alias::Deep:
        for (int level = 0; level < DeepLevels; ++level)
            deepFolder += QStringLiteral("/d");
        QVERIFY(served.createFile(deepFolder + QStringLiteral("/deep.txt"), "deep", day(1)));
        break;
    }
    const QString servedBefore = TreeFixture::contents(served.absolute(QStringLiteral("data")));
    const bool upload = road == u"upload";
    if (upload) {
        QVERIFY(local.createFile(QStringLiteral("a.txt"), "alpha", day(1)));
        QVERIFY(local.createFile(QStringLiteral("b.txt"), "beta", day(1)));
    }
    const QString localBefore = TreeFixture::contents(local.path());

    FtpServer server;
    server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
    server.setFaults({.noMlsd = Unique(unique) == Unique::ListOnly,
                      .noUnique = Unique(unique) == Unique::None,
                      .uniqueOnRequest = Unique(unique) == Unique::OnRequest,
                      .listsAsParent = Alias(alias) == Alias::AsParent});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
    const QString remote = address + QStringLiteral("/data");
    ProgramRun run;
    QVERIFY(run.setSettings({{anonymousLogin(address), QStringLiteral("1")}}));
    MirrorProject project;
    if (upload) {
        project.targetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
        QVERIFY(project.write(local.path(), remote, Mirror));
    } else {
        QVERIFY(project.write(remote, local.path(), road == u"download" ? Update : 0));
    }

    QString localAfter = localBefore;
    if (road == u"download")
        localAfter = QStringLiteral("a.txt=alpha b.txt=beta");
    // The second run reads what the first left in the listing cache.
    for (const int pass : {1, 2}) {
        QVERIFY(QDir(run.userFolder() + QStringLiteral("/logs")).removeRecursively());
        // A run that walks down an endless tree is stopped, so that it fails rather than hangs.
        run.start(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        if (!run.process.waitForFinished(60000))
            run.process.kill();
        run.wait();
        const QString log = run.log();
        QVERIFY2(run.status == ProgramStart::ExitLeftOut,
                 qPrintable(QStringLiteral("run %1: %2 ").arg(pass).arg(run.status) + run.errors + log));
        // Nothing on the server was deleted or written through the alias.
        QCOMPARE(TreeFixture::contents(served.absolute(QStringLiteral("data"))), servedBefore);
        if (Alias(alias) == Alias::Deep && road == u"download") {
            // The levels the server lists are copied, not those below.
            QVERIFY(local.exists(QStringLiteral("a.txt")));
            QVERIFY(!QFile::exists(local.absolute(deepFolder.mid(5) + QStringLiteral("/deep.txt"))));
        } else {
            QCOMPARE(TreeFixture::contents(local.path()), localAfter);
        }
        QVERIFY2(log.contains(leftOut + address + path + QStringLiteral("\r\n")), qPrintable(log));
    }
    QVERIFY(project.ran());
}

ZALTOR_TEST_MAIN(TestFtpAliases)
#include "tst_ftpaliases.moc"
