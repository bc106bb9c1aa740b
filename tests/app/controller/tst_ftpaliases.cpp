#include "app/controller/ProgramStart.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QDirIterator>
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
    // No alias: a real tree deeper than a server path may be, each level named by its depth, so
    // that none lists as the one above it.
    Deep,
};

// What the listings tell of a folder's identity: MLSD's "unique" fact, given as it is or once
// asked for, or nothing (MLSD without it, or LIST); or a unique that is no folder's own: made from
// the path listed, anew at each listing, or one for every folder.
enum class Unique { Given, OnRequest, None, ListOnly, FromPath, Random, Same };

// The server's switches for a kind of unique.
FtpServer::Faults uniqueFaults(Unique unique)
{
    const char *const made[] = {"", "", "", "", "path", "random", "same"};
    return {.noMlsd = unique == Unique::ListOnly,
            .noUnique = unique == Unique::None,
            .uniqueOnRequest = unique == Unique::OnRequest,
            .madeUnique = QString::fromLatin1(made[int(unique)])};
}

// The log's words for a folder the server shows above it again, for one that it lists as a folder
// above it, and for a path deeper than a server path may be.
const char *const ShownAgain = "Left out, the server shows a folder above it again under this name: ";
const char *const ListedAbove = "Left out, the server lists this folder as a folder above it, entry for entry: ";
const char *const TooLong = "Left out, its path on the server is longer than 256 levels or 4095 bytes: ";

// A download that also deletes the folders the source alone holds, once emptied.
const char *const OrphansRoad = "download deleting the source's orphan folders";

// Levels of "data/d1/d2/...", deeper than the deepest server path listed.
constexpr int DeepLevels = 260;

// The folder at that level of the deep tree, below "data".
QString deepLevel(int level)
{
    QString path;
    for (int at = 1; at <= level; ++at)
        path += QStringLiteral("/d%1").arg(at);
    return path;
}


// A server on the folder served, a run of the program that logs in to it anonymously, and job 1
// over its folder "data" and the local folder along the road: an upload mirror that deletes the
// server's orphans too, a download (on the orphans road, one that also deletes the folders the
// source alone holds, once emptied), or a compare.
struct RoadJob
{
    FtpServer server;
    ProgramRun run;
    MirrorProject project;
    QString address;

    // False, with the reason in error, when the server, the settings or the project fail.
    bool prepare(const QString &served, const FtpServer::Faults &faults, const QString &road, const QString &local,
                 QString &error)
    {
        server.allowAnonymous(served, QString::fromLatin1(FtpServer::FullPermissions));
        server.setFaults(faults);
        if (!server.start()) {
            error = server.errorString();
            return false;
        }
        address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        const QString remote = address + QStringLiteral("/data");
        error = QStringLiteral("settings or project not written");
        if (!run.setSettings({{anonymousLogin(address), QStringLiteral("1")}}))
            return false;
        if (road == u"upload") {
            project.targetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
            return project.write(local, remote, Mirror);
        }
        const qint32 options =
            road == u"download" ? Update : road == u"compare" ? 0 : Update | SyncDeleteOrphanFolders;
        return project.write(remote, local, options);
    }
};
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
    void realFolderListsAsAbove_data();
    void realFolderListsAsAbove();
    void compareListsOnce_data();
    void compareListsOnce();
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
        {"loop, unique from the path", Alias::Loop, Unique::FromPath, ListedAbove, "/data/loop"},
        {"loop, unique at random", Alias::Loop, Unique::Random, ListedAbove, "/data/loop"},
        {"link up, unique given", Alias::UpLink, Unique::Given, ShownAgain, "/data/old/up"},
        {"link up, no unique", Alias::UpLink, Unique::None, ListedAbove, "/data/old/up"},
        {"lists as parent, unique given", Alias::AsParent, Unique::Given, ListedAbove, "/data/sub"},
        {"lists as parent, no unique", Alias::AsParent, Unique::None, ListedAbove, "/data/sub"},
        {"lists as parent, LIST", Alias::AsParent, Unique::ListOnly, ListedAbove, "/data/sub"},
    };
    // The link up stands in a folder the upload's source lacks, which the mirror can't remove
    // while the link is in it; that its contents are never reached is the compare's and the
    // download's part. That folder, on the server alone, holds a name left out: a download that
    // deletes the source's orphan folders leaves it.
    for (const auto &server : servers)
        for (const char *road : {"compare", "download", "upload", OrphansRoad})
            if ((server.alias != Alias::UpLink || std::strcmp(road, "upload") != 0) &&
                (server.alias == Alias::UpLink || std::strcmp(road, OrphansRoad) != 0))
                QTest::addRow("%s, %s", server.name, road)
                    << int(server.alias) << int(server.unique) << QString::fromLatin1(road)
                    << QString::fromLatin1(server.leftOut) << QString::fromLatin1(server.path);
    // A tree deeper than a server path may be is left out below that depth; the upload has no such
    // tree to list.
    const QString deepest = QStringLiteral("/data") + deepLevel(256);
    for (const char *road : {"compare", "download", OrphansRoad})
        QTest::addRow("deep tree, %s", road) << int(Alias::Deep) << int(Unique::Given) << QString::fromLatin1(road)
                                             << QString::fromLatin1(TooLong) << deepest;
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
        deepFolder += deepLevel(DeepLevels);
        QVERIFY(served.createFile(deepFolder + QStringLiteral("/deep.txt"), "deep", day(1)));
        break;
    }
    const QString servedBefore = TreeFixture::contents(served.absolute(QStringLiteral("data")));
    const bool upload = road == u"upload";
    if (upload) {
        QVERIFY(local.createFile(QStringLiteral("a.txt"), "alpha", day(1)));
        QVERIFY(local.createFile(QStringLiteral("b.txt"), "beta", day(1)));
    }
    // A target that holds something: the sync takes an empty one for a disk not mounted.
    const bool orphans = road == QLatin1String(OrphansRoad);
    if (orphans)
        QVERIFY(local.createFile(QStringLiteral("keep.txt"), "keep", day(1)));
    const QString localBefore = TreeFixture::contents(local.path());

    FtpServer::Faults faults = uniqueFaults(Unique(unique));
    faults.listsAsParent = Alias(alias) == Alias::AsParent;
    RoadJob job;
    QString error;
    QVERIFY2(job.prepare(served.path(), faults, road, local.path(), error), qPrintable(error));
    ProgramRun &run = job.run;
    const QString &address = job.address;

    const bool download = road != u"compare" && !upload;
    QString localAfter = localBefore;
    if (download)
        localAfter = QStringLiteral("a.txt=alpha b.txt=beta") + (orphans ? QStringLiteral(" keep.txt=keep") : QString());
    // The second run reads what the first left in the listing cache.
    for (const int pass : {1, 2}) {
        QVERIFY(QDir(run.userFolder() + QStringLiteral("/logs")).removeRecursively());
        // A run that walks down an endless tree is stopped, so that it fails rather than hangs.
        run.start(job.project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        if (!run.process.waitForFinished(60000))
            run.process.kill();
        run.wait();
        const QString log = run.log();
        QVERIFY2(run.status == ProgramStart::ExitLeftOut,
                 qPrintable(QStringLiteral("run %1: %2 ").arg(pass).arg(run.status) + run.errors + log));
        // Nothing on the server was deleted or written through the alias.
        QCOMPARE(TreeFixture::contents(served.absolute(QStringLiteral("data"))), servedBefore);
        if (Alias(alias) == Alias::Deep && download) {
            // The levels the server lists are copied, not those below.
            QVERIFY(local.exists(QStringLiteral("a.txt")));
            QVERIFY(!QFile::exists(local.absolute(deepFolder.mid(5) + QStringLiteral("/deep.txt"))));
        } else {
            QCOMPARE(TreeFixture::contents(local.path()), localAfter);
        }
        QVERIFY2(log.contains(leftOut + address + path + QStringLiteral("\r\n")), qPrintable(log));
    }
    QVERIFY(job.project.ran());
}

// Real folders that list as a folder above them does (the same names, kinds, sizes and times), and
// a server that gives every folder one unique: whatever the road, every folder is synced, and
// nothing is left out.
void TestFtpAliases::realFolderListsAsAbove_data()
{
    QTest::addColumn<int>("unique");
    // The server's folder "data" holds these: "name/" a folder, "name=content" a file; every
    // folder has the same time, so that a folder lists as its parent does.
    QTest::addColumn<QStringList>("tree");
    // The folder in which the upload's source holds a new file.
    QTest::addColumn<QString>("inner");
    // What a download brings: the files, and the folders that hold them.
    QTest::addColumn<QString>("downloaded");
    QTest::addColumn<QString>("road");
    const QStringList same{QStringLiteral("x/"), QStringLiteral("x/x/"), QStringLiteral("x/x/f.txt=f")};
    const QStringList twice{QStringLiteral("f.txt=f"), QStringLiteral("a/f.txt=f"), QStringLiteral("a/a/f.txt=f")};
    const QStringList deep{QStringLiteral("deep/x/x/x/")};
    const QStringList plain{QStringLiteral("a.txt=alpha"), QStringLiteral("sub/c.txt=gamma")};
    const struct
    {
        const char *name;
        Unique unique;
        QStringList tree;
        const char *inner;
        const char *downloaded;
    } trees[] = {
        {"x/x/f.txt, LIST", Unique::ListOnly, same, "x/x", "x/ x/x/ x/x/f.txt=f"},
        {"x/x/f.txt, MLSD without unique", Unique::None, same, "x/x", "x/ x/x/ x/x/f.txt=f"},
        {"a/a with the file of a, LIST", Unique::ListOnly, twice, "a/a", "a/ a/a/ a/a/f.txt=f a/f.txt=f f.txt=f"},
        {"deep/x/x/x, LIST", Unique::ListOnly, deep, "deep/x/x/x", ""},
        {"deep/x/x/x, MLSD without unique", Unique::None, deep, "deep/x/x/x", ""},
        {"every folder the same unique", Unique::Same, plain, "sub", "a.txt=alpha sub/ sub/c.txt=gamma"},
    };
    for (const auto &tree : trees)
        for (const char *road : {"compare", "download", "upload"})
            QTest::addRow("%s, %s", tree.name, road)
                << int(tree.unique) << tree.tree << QString::fromLatin1(tree.inner)
                << QString::fromLatin1(tree.downloaded) << QString::fromLatin1(road);
    // The source's folders, empty, are its orphans: each goes once the one in it went, and the
    // source keeps what holds files.
    QTest::addRow("deep/x/x/x, LIST, %s", OrphansRoad) << int(Unique::ListOnly) << deep
                                                        << QStringLiteral("deep/x/x/x") << QString()
                                                        << QString::fromLatin1(OrphansRoad);
}

void TestFtpAliases::realFolderListsAsAbove()
{
    QFETCH(int, unique);
    QFETCH(QStringList, tree);
    QFETCH(QString, inner);
    QFETCH(QString, downloaded);
    QFETCH(QString, road);
    TreeFixture served;
    TreeFixture local;
    const bool upload = road == u"upload";
    for (const QString &element : std::as_const(tree)) {
        const QString path = QStringLiteral("data/") + element.section(u'=', 0, 0);
        if (element.endsWith(u'/'))
            QVERIFY(served.createDir(path));
        else
            QVERIFY(served.createFile(path, element.section(u'=', 1).toUtf8(), day(1)));
        if (upload && !element.endsWith(u'/'))
            QVERIFY(local.createFile(path.mid(5), element.section(u'=', 1).toUtf8(), day(1)));
        else if (upload)
            QVERIFY(local.createDir(path.mid(5)));
    }
    QDirIterator folders(served.absolute(QStringLiteral("data")), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    QVERIFY(served.setTime(QStringLiteral("data"), day(2)));
    while (folders.hasNext())
        QVERIFY(served.setTime(QDir(served.path()).relativeFilePath(folders.next()), day(2)));
    if (upload)
        QVERIFY(local.createFile(inner + QStringLiteral("/new.txt"), "new", day(1)));
    const bool orphans = road == QLatin1String(OrphansRoad);
    if (orphans)
        QVERIFY(local.createFile(QStringLiteral("keep.txt"), "keep", day(1)));
    const QString servedBefore = TreeFixture::contents(served.absolute(QStringLiteral("data")));
    const QString localBefore = TreeFixture::contents(local.path());

    RoadJob job;
    QString error;
    QVERIFY2(job.prepare(served.path(), uniqueFaults(Unique(unique)), road, local.path(), error), qPrintable(error));
    ProgramRun &run = job.run;
    run.run(job.project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitDone, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
    QVERIFY2(!log.contains(QStringLiteral("Left out")), qPrintable(log));
    QVERIFY(job.project.ran());
    const QString servedAfter = TreeFixture::contents(served.absolute(QStringLiteral("data")));
    if (upload) {
        QCOMPARE(servedAfter, localBefore);
    } else if (orphans) {
        QCOMPARE(servedAfter, downloaded);
        QCOMPARE(TreeFixture::contents(local.path()), localBefore);
    } else {
        QCOMPARE(servedAfter, servedBefore);
        QCOMPARE(TreeFixture::contents(local.path()), road == u"compare" ? localBefore : downloaded);
    }
}

void TestFtpAliases::compareListsOnce_data()
{
    QTest::addColumn<int>("unique");
    QTest::addColumn<bool>("loop");
    QTest::newRow("MLSD") << int(Unique::Given) << false;
    QTest::newRow("LIST") << int(Unique::ListOnly) << false;
    QTest::newRow("MLSD, a loop left out") << int(Unique::Given) << true;
}

// A job that compares the server's folder, reading it anew, lists the location's own folder once,
// and tells once what it left out there.
void TestFtpAliases::compareListsOnce()
{
    QFETCH(int, unique);
    QFETCH(bool, loop);
    TreeFixture served;
    TreeFixture local;
    QVERIFY(served.createFile(QStringLiteral("data/a.txt"), "alpha", day(1)));
    QVERIFY(served.createFile(QStringLiteral("data/b.txt"), "beta", day(1)));
    if (loop)
        QVERIFY(QFile::link(QStringLiteral("."), served.absolute(QStringLiteral("data/loop"))));
    RoadJob job;
    QString error;
    QVERIFY2(job.prepare(served.path(), uniqueFaults(Unique(unique)), QStringLiteral("compare"), local.path(), error),
             qPrintable(error));
    job.run.run(job.project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    const QString log = job.run.log();
    QVERIFY2(job.run.status == (loop ? ProgramStart::ExitLeftOut : ProgramStart::ExitDone),
             qPrintable(QString::number(job.run.status) + u' ' + job.run.errors + log));
    QVERIFY(job.project.ran());
    // The listings sent while the location's folder was the current one.
    int listings = 0;
    QString current;
    for (const QString &command : job.server.commands()) {
        if (command.startsWith(QStringLiteral("CWD ")))
            current = command.mid(4);
        else if ((command == u"MLSD" || command == u"LIST") && current == u"/data")
            ++listings;
    }
    QCOMPARE(listings, 1);
    if (loop)
        QCOMPARE(log.count(QString::fromLatin1(ShownAgain) + job.address + QStringLiteral("/data/loop\r\n")), 1);
}

ZALTOR_TEST_MAIN(TestFtpAliases)
#include "tst_ftpaliases.moc"
