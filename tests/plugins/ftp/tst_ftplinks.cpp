#include "tests/plugins/ftp/FtpEngine.h"

#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QFileInfo>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QString User = QStringLiteral("bob");
const QString Password = QStringLiteral("secret");

DateTime day(int dayOfMonth)
{
    return DateTime::fromParts(2024, 6, dayOfMonth, 12, 0, 0);
}

// Every road that deletes a folder, or files in it, on a server.
enum class Road {
    // The delete window, on the folder that holds the link, on the link, and on the files the
    // link shows.
    DeleteHolder,
    DeleteLink,
    DeleteFilesBehind,
    // The delete window on the files the link shows and on the link, together.
    DeleteFilesAndLink,
    // A move of the folder that holds the link, from the server.
    MoveHolder,
    // A sync that deletes the orphans of the server's side, the server as target and as source.
    SyncServerTarget,
    SyncServerSource,
};

// How the server shows and removes the link, which its MLSD shows as the folder it leads to.
enum class Server {
    // Stock pyftpdlib: LIST shows the link, and DELE removes it.
    Stock,
    // DELE refuses the link.
    DeleKeepsLinks,
    // LIST too shows the link as the folder it leads to: only DELE tells it.
    ListFollowsLinks,
    // The reply of the first DELE the server carries out is lost with the connection.
    DeleReplyLost,
    // DELE of the link answers 250 and leaves it.
    DeleSaysDone,
};

} // namespace

// "remote/tree/other -> ../../away" on a server whose MLSD (and LIST, on some servers) shows the
// link as the folder it leads to: whichever road deletes a folder or files there, nothing of "away"
// is deleted through the link. Each folder is asked with a DELE of its own name before anything in
// it goes: the link goes where the server removes it so, also where the reply is lost, and is left
// out where the server won't, or says it did but still lists it.
class TestFtpLinks : public QObject
{
    Q_OBJECT

private slots:
    // Each row's server may get a port an earlier row's had: no listing it cached stands for it.
    void init()
    {
        removeListingCaches();
    }

    void deleteRoads_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("server");
        // What the server holds after the road: the link, the folder that holds it.
        QTest::addColumn<bool>("linkStays");
        QTest::addColumn<bool>("treeStays");
        // What the link leads to stays as it is.
        QTest::addColumn<bool>("awayStays");
        // The log line that tells what became of the link, before the link's address.
        QTest::addColumn<QString>("told");
        const QString removed = QStringLiteral("Removed %1, a link the server showed as a folder; what it leads to "
                                               "stays as it is");
        const QString kept = QStringLiteral("Left out, the server shows it as a folder but it is a link, which "
                                            "the server won't remove; nothing is deleted through it: %1");
        const QString stillListed = QStringLiteral("Left out, the server took the removal of it by its own name, "
                                                   "as of a link, but still lists it; nothing in it is deleted: %1");
        const QString behind = QStringLiteral("Left out, it lies behind %1, which the server shows as a folder "
                                              "but is a link; nothing is deleted through a link: ");
        const QString emptied = QStringLiteral("Removed %1, a link the server showed as a folder, after elements in "
                                               "it were deleted: they were deleted where it leads");
        const struct
        {
            const char *name;
            Road road;
        } roads[] = {
            {"delete window, the folder holding the link", Road::DeleteHolder},
            {"delete window, the link", Road::DeleteLink},
            {"delete window, the files behind the link", Road::DeleteFilesBehind},
            {"delete window, the files behind the link and the link", Road::DeleteFilesAndLink},
            {"move of the folder holding the link", Road::MoveHolder},
            {"sync deleting orphans, server as target", Road::SyncServerTarget},
            {"sync deleting orphans, server as source", Road::SyncServerSource},
        };
        const struct
        {
            const char *name;
            Server server;
        } servers[] = {{"stock", Server::Stock},
                       {"DELE keeps links", Server::DeleKeepsLinks},
                       {"LIST follows links", Server::ListFollowsLinks},
                       {"DELE reply lost", Server::DeleReplyLost},
                       {"DELE says done", Server::DeleSaysDone}};
        for (const auto &road : roads)
            for (const auto &server : servers) {
                // Files the user chose are deleted where LIST shows no link on their way: nothing
                // tells one there but a DELE of the folder, which the user did not ask for.
                const bool filesOnly = road.road == Road::DeleteFilesBehind;
                if (filesOnly && server.server != Server::Stock && server.server != Server::DeleKeepsLinks)
                    continue;
                // Files the user chose, and the link, on a server whose LIST shows it as a folder:
                // the files go, and the log says that they went from where the link leads.
                if (road.road == Road::DeleteFilesAndLink) {
                    if (server.server == Server::ListFollowsLinks)
                        QTest::addRow("%s, %s", road.name, server.name) << int(road.road) << int(server.server)
                                                                        << false << true << false << emptied;
                    continue;
                }
                // The delete window asked the folder before it emptied it already.
                const bool window = road.road == Road::DeleteHolder || road.road == Road::DeleteLink;
                if (window && server.server == Server::ListFollowsLinks)
                    continue;
                const bool removable = !filesOnly && server.server != Server::DeleKeepsLinks &&
                                       server.server != Server::DeleSaysDone;
                QTest::addRow("%s, %s", road.name, server.name)
                    << int(road.road) << int(server.server) << !removable
                    << (!removable || road.road == Road::DeleteLink) << true
                    << (filesOnly                                  ? behind
                        : removable                                ? removed
                        : server.server == Server::DeleKeepsLinks ? kept
                                                                   : stillListed);
            }
    }

    void deleteRoads()
    {
        QFETCH(int, road);
        QFETCH(int, server);
        QFETCH(bool, awayStays);
        QFETCH(bool, linkStays);
        QFETCH(bool, treeStays);
        QFETCH(QString, told);
        TreeFixture served;
        QVERIFY(served.createFile(QStringLiteral("away/a.txt"), "alpha", day(1)));
        QVERIFY(served.createFile(QStringLiteral("away/b.txt"), "beta", day(1)));
        QVERIFY(served.createFile(QStringLiteral("remote/top.txt"), "top", day(1)));
        QVERIFY(served.createDir(QStringLiteral("remote/tree")));
        const QString link = served.absolute(QStringLiteral("remote/tree/other"));
        QVERIFY(QFile::link(QStringLiteral("../../away"), link));
        const QString awayBefore = TreeFixture::contents(served.absolute(QStringLiteral("away")));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("top.txt"), "top", day(1)));

        FtpServer ftp;
        ftp.addUser(User, Password, served.path());
        const bool loses = Server(server) == Server::DeleReplyLost;
        ftp.setFaults({.loseReplyCommand = loses ? QStringLiteral("DELE") : QString(),
                       .loseReplyTimes = 1,
                       .deleKeepsLinks = Server(server) == Server::DeleKeepsLinks,
                       .deleSaysDone = Server(server) == Server::DeleSaysDone,
                       .listFollowsLinks = Server(server) == Server::ListFollowsLinks});
        QVERIFY2(ftp.start(), qPrintable(ftp.errorString()));
        const QString location = QStringLiteral("ftp://%1:%2/remote").arg(ftp.host()).arg(ftp.port());
        FtpEngine engine;
        QVERIFY(engine.loaded);
        engine.storeServer(location, [](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
        });
        // The server is the source where the road reads it.
        const bool serverSource = Road(road) == Road::MoveHolder || Road(road) == Road::SyncServerSource;
        const qint32 serverSide = serverSource ? 1 : 2;
        const cRootPtr root = serverSource ? engine.front.GetNewRoot(location, local.path(), true, RootDisplay)
                                           : engine.front.GetNewRoot(local.path(), location, true, RootDisplay);
        QVERIFY2(root && root->RootFolder, qPrintable(engine.host.messages().join(u'\n')));
        listTree(root->RootFolder);
        const cFolderPtr tree = root->RootFolder->Folder(QStringLiteral("tree"));
        QVERIFY(tree);
        const cFolderPtr other = tree->Folder(QStringLiteral("other"));
        QVERIFY(other);
        // The server shows the link as a folder with away's files.
        QCOMPARE(other->CountFiles(), 2);

        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        switch (Road(road)) {
        case Road::DeleteHolder:
            folders.add(tree->Path(), tree);
            deleteOnSide(engine, folders, files, serverSide);
            break;
        case Road::DeleteLink:
            folders.add(other->Path(), other);
            deleteOnSide(engine, folders, files, serverSide);
            break;
        case Road::DeleteFilesBehind:
        case Road::DeleteFilesAndLink:
            for (const cFilePtr &file : other->Files())
                files.add(file->Path(), file);
            if (Road(road) == Road::DeleteFilesAndLink)
                folders.add(other->Path(), other);
            deleteOnSide(engine, folders, files, serverSide);
            break;
        case Road::MoveHolder: {
            folders.add(tree->Path(), tree);
            moveToTarget(engine, folders, files, root);
            // The link was asked before anything of what it showed was moved: nothing of it is.
            QCOMPARE(TreeFixture::contents(local.path()), QStringLiteral("top.txt=top tree/"));
            break;
        }
        case Road::SyncServerTarget:
            synchronised(engine, root, SyncCreateFiles | SyncOverwriteFiles,
                         SyncDeleteOrphanFiles | SyncDeleteOrphanFolders);
            break;
        case Road::SyncServerSource:
            synchronised(engine, root, SyncDeleteOrphanFiles | SyncDeleteOrphanFolders, 0);
            break;
        }

        QCOMPARE(TreeFixture::contents(served.absolute(QStringLiteral("away"))) == awayBefore, awayStays);
        QCOMPARE(QFileInfo(link).isSymLink(), linkStays);
        QCOMPARE(QFileInfo::exists(served.absolute(QStringLiteral("remote/tree"))), treeStays);
        const QString linkShown = location + QStringLiteral("/tree/other");
        const QString line = told.arg(linkShown);
        const QStringList messages = engine.host.messages();
        QVERIFY2(std::any_of(messages.cbegin(), messages.cend(),
                             [&](const QString &message) { return message.contains(line); }),
                 qPrintable(messages.join(u'\n')));
    }
};

ZALTOR_TEST_MAIN(TestFtpLinks)
#include "tst_ftplinks.moc"
