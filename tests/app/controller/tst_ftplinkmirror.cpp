#include "app/controller/ProgramStart.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The target is made the same as the source, its own files and folders deleted.
constexpr qint32 Mirror = 15;

// Where the folder the link leads to lies.
enum class Layout {
    // "data/tree/other -> ../keep": inside the location, which the local side mirrors too.
    Inside,
    // "data/tree/other -> ../../keep": outside the location, its files nowhere else.
    Outside,
    // The same with the location one level up: keep lies inside it, and the local side holds it.
    OneLevelUp,
};

// How the server shows the link, whose MLSD describes it as the folder it leads to.
enum class Server {
    // Stock pyftpdlib: its LIST shows the link, and DELE removes it.
    Stock,
    // DELE refuses the link; LIST shows it.
    DeleKeepsLinks,
    // DELE refuses the link, and LIST leaves out its name (".other"): nothing tells it.
    Untold,
    // LIST too shows the link as the folder it leads to: only DELE tells it, and removes it.
    ListFollowsLinks,
    // The same on a server without MLSD.
    ListOnlyFollowsLinks,
    // The reply of the DELE that removes the link is lost with the connection.
    DeleReplyLost,
    // DELE of the link answers 250 and leaves it.
    DeleSaysDone,
};

const char *const Removed = "Removed %1, a link the server showed as a folder; what it leads to stays as it is";
const char *const KeptLink = "Left out, the server shows it as a folder but it is a link, which the server won't "
                             "remove; nothing is deleted through it: %1";
const char *const StillListed = "Left out, the server took the removal of it by its own name, as of a link, but "
                                "still lists it; nothing in it is deleted: %1";
const char *const UntoldLink = "Left out, the server does not tell whether it is a folder or a link, so it is not "
                               "emptied: %1";

} // namespace

// A server whose MLSD (or LIST, or both) shows a link to a folder as that folder, under a name the
// local side of an upload mirror lacks: the folder is asked with a DELE of its own name before
// anything in it is deleted, so nothing of what the link leads to is; the link goes where the
// server removes it so, and what can't be told is left out (6).
class TestFtpLinkMirror : public QObject
{
    Q_OBJECT

private slots:
    void linkShownAsFolder_data();
    void linkShownAsFolder();
};

void TestFtpLinkMirror::linkShownAsFolder_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("lacksTree");
    QTest::addColumn<int>("server");
    const struct
    {
        const char *name;
        Layout layout;
    } layouts[] = {{"inside", Layout::Inside}, {"outside", Layout::Outside}, {"one level up", Layout::OneLevelUp}};
    const struct
    {
        const char *name;
        Server server;
    } servers[] = {{"stock", Server::Stock},
                   {"DELE keeps links", Server::DeleKeepsLinks},
                   {"untold", Server::Untold},
                   {"LIST follows links", Server::ListFollowsLinks},
                   {"LIST only, following links", Server::ListOnlyFollowsLinks},
                   {"DELE reply lost", Server::DeleReplyLost},
                   {"DELE says done", Server::DeleSaysDone}};
    for (const auto &layout : layouts)
        for (const bool lacksTree : {false, true})
            for (const auto &server : servers)
                QTest::addRow("%s, lacks %s, %s", layout.name, lacksTree ? "tree" : "other", server.name)
                    << int(layout.layout) << lacksTree << int(server.server);
}

void TestFtpLinkMirror::linkShownAsFolder()
{
    QFETCH(int, layout);
    QFETCH(bool, lacksTree);
    QFETCH(int, server);
    TreeFixture served;
    TreeFixture local;
    const bool inside = Layout(layout) == Layout::Inside;
    const QString keep = inside ? QStringLiteral("data/keep") : QStringLiteral("keep");
    const QString linkName = Server(server) == Server::Untold ? QStringLiteral(".other") : QStringLiteral("other");
    const QString link = QStringLiteral("data/tree/") + linkName;
    QVERIFY(served.createFile(keep + QStringLiteral("/a.txt"), "alpha", day(1)));
    QVERIFY(served.createFile(keep + QStringLiteral("/b.txt"), "beta", day(1)));
    QVERIFY(served.createFile(QStringLiteral("data/top.txt"), "top", day(1)));
    QVERIFY(served.createDir(QStringLiteral("data/tree")));
    QVERIFY(QFile::link(inside ? QStringLiteral("../keep") : QStringLiteral("../../keep"), served.absolute(link)));
    const QString keepBefore = TreeFixture::contents(served.absolute(keep));

    // The local side mirrors what the location holds but the link: keep where it lies inside.
    const bool levelUp = Layout(layout) == Layout::OneLevelUp;
    const QString below = levelUp ? QStringLiteral("data/") : QString();
    QVERIFY(local.createFile(below + QStringLiteral("top.txt"), "top", day(1)));
    if (!lacksTree)
        QVERIFY(local.createDir(below + QStringLiteral("tree")));
    if (inside || levelUp) {
        QVERIFY(local.createFile(QStringLiteral("keep/a.txt"), "alpha", day(1)));
        QVERIFY(local.createFile(QStringLiteral("keep/b.txt"), "beta", day(1)));
    }

    FtpServer ftp;
    ftp.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
    const bool follows = Server(server) == Server::ListFollowsLinks || Server(server) == Server::ListOnlyFollowsLinks;
    const bool loses = Server(server) == Server::DeleReplyLost;
    ftp.setFaults({.noMlsd = Server(server) == Server::ListOnlyFollowsLinks,
                   .loseReplyCommand = loses ? QStringLiteral("DELE") : QString(),
                   .loseReplyTimes = 1,
                   .deleKeepsLinks = Server(server) == Server::DeleKeepsLinks || Server(server) == Server::Untold,
                   .deleSaysDone = Server(server) == Server::DeleSaysDone,
                   .listHidesDotNames = Server(server) == Server::Untold,
                   .listFollowsLinks = follows});
    QVERIFY2(ftp.start(), qPrintable(ftp.errorString()));
    const QString address = QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port());
    ProgramRun run;
    QVERIFY(run.setSettings({{anonymousLogin(address), QStringLiteral("1")}}));
    MirrorProject project;
    project.targetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
    QVERIFY(project.write(local.path(), levelUp ? address : address + QStringLiteral("/data"), Mirror));

    const bool removable = Server(server) == Server::Stock || follows || loses;
    const QString linkShown = address + u'/' + link;
    const QString told = QString::fromLatin1(removable                                 ? Removed
                                             : Server(server) == Server::Untold       ? UntoldLink
                                             : Server(server) == Server::DeleSaysDone ? StillListed
                                                                                       : KeptLink)
                             .arg(linkShown);
    // The link goes before anything it shows is deleted, and the next run finds nothing left to do.
    for (const int pass : {1, 2}) {
        QVERIFY(QDir(run.userFolder() + QStringLiteral("/logs")).removeRecursively());
        run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        const QString log = run.log();
        const int expected = removable ? ProgramStart::ExitDone : ProgramStart::ExitLeftOut;
        QVERIFY2(run.status == expected,
                 qPrintable(QStringLiteral("run %1: %2 ").arg(pass).arg(run.status) + run.errors + log));
        QCOMPARE(TreeFixture::contents(served.absolute(keep)), keepBefore);
        QCOMPARE(QFileInfo(served.absolute(link)).isSymLink(), !removable);
        QCOMPARE(QFileInfo::exists(served.absolute(QStringLiteral("data/tree"))), !lacksTree || !removable);
        if (pass == 1 || !removable)
            QVERIFY2(log.contains(told + QStringLiteral("\r\n")), qPrintable(log));
    }
    QVERIFY(project.ran());
}

ZALTOR_TEST_MAIN(TestFtpLinkMirror)
#include "tst_ftplinkmirror.moc"
