#include "tests/plugins/ftp/FtpEngine.h"

#include "engine/model/cRoot.h"
#include "engine/operations/cDeleteInterface.h"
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
    // A move of the folder that holds the link, from the server.
    MoveHolder,
    // A sync that deletes the orphans of the server's side, the server as target and as source.
    SyncServerTarget,
    SyncServerSource,
};

} // namespace

// "remote/tree/other -> ../../away" on a server whose MLSD shows the link as the folder it leads
// to: whichever road deletes a folder or files there, nothing of "away" is deleted through the link.
// The link itself goes where the server removes it by its own name (DELE), and is left out where
// it won't.
class TestFtpLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        removeListingCaches();
    }

    void deleteRoads_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("deleKeepsLinks");
        // What the server holds after the road: the link, the folder that holds it.
        QTest::addColumn<bool>("linkStays");
        QTest::addColumn<bool>("treeStays");
        // The log line that tells what became of the link, before the link's address.
        QTest::addColumn<QString>("told");
        const QString removed = QStringLiteral("Removed %1, a link the server showed as a folder");
        const QString kept = QStringLiteral("Left out, the server shows it as a folder but it is a link, which "
                                            "the server won't remove; nothing is deleted through it: %1");
        const QString behind = QStringLiteral("Left out, it lies behind %1, which the server shows as a folder "
                                              "but is a link; nothing is deleted through a link: ");
        const struct
        {
            const char *name;
            Road road;
        } roads[] = {
            {"delete window, the folder holding the link", Road::DeleteHolder},
            {"delete window, the link", Road::DeleteLink},
            {"delete window, the files behind the link", Road::DeleteFilesBehind},
            {"move of the folder holding the link", Road::MoveHolder},
            {"sync deleting orphans, server as target", Road::SyncServerTarget},
            {"sync deleting orphans, server as source", Road::SyncServerSource},
        };
        for (const auto &road : roads)
            for (const bool keeps : {false, true}) {
                // A move removes its folder only once all it held went: the files behind the link
                // stay, and so do the link and its folder.
                const bool filesOnly = road.road == Road::DeleteFilesBehind || road.road == Road::MoveHolder;
                const bool removable = !keeps && !filesOnly;
                QTest::addRow("%s, %s", road.name, keeps ? "DELE keeps links" : "stock")
                    << int(road.road) << keeps << !removable
                    << (!removable || road.road == Road::DeleteLink)
                    << (filesOnly ? behind : removable ? removed : kept);
            }
    }

    void deleteRoads()
    {
        QFETCH(int, road);
        QFETCH(bool, deleKeepsLinks);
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

        FtpServer server;
        server.addUser(User, Password, served.path());
        server.setFaults({.deleKeepsLinks = deleKeepsLinks});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString location = QStringLiteral("ftp://%1:%2/remote").arg(server.host()).arg(server.port());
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

        const auto remove = [&](const cFolder::FolderList &folders, const cFolder::FileList &files) {
            cDeleteInterface operation;
            operation.Interface = &engine.front;
            operation.Files = std::make_shared<cFolder::FileList>(files);
            operation.Folders = std::make_shared<cFolder::FolderList>(folders);
            operation.Direction = serverSide;
            operation.Initialize();
            operation.Delete();
        };
        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        switch (Road(road)) {
        case Road::DeleteHolder:
            folders.add(tree->Path(), tree);
            remove(folders, files);
            break;
        case Road::DeleteLink:
            folders.add(other->Path(), other);
            remove(folders, files);
            break;
        case Road::DeleteFilesBehind:
            for (const cFilePtr &file : other->Files())
                files.add(file->Path(), file);
            remove(folders, files);
            break;
        case Road::MoveHolder: {
            folders.add(tree->Path(), tree);
            const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCopy, &folders, &files);
            task->ErrorHandlingMode = TaskErrorHandlingIgnore;
            task->CopyOptions = CopyRecursive | CopyMove;
            cSyncInterface sync;
            sync.Interface = &engine.front;
            sync.CopySelection(task, 1, root->RootFolder, 2, nullptr);
            // What the link showed was copied all the same.
            QCOMPARE(TreeFixture::contents(local.path()),
                     QStringLiteral("top.txt=top tree/ tree/other/ tree/other/a.txt=alpha tree/other/b.txt=beta"));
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

        QCOMPARE(TreeFixture::contents(served.absolute(QStringLiteral("away"))), awayBefore);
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
