#include "tests/plugins/ftp/FtpEngine.h"

#include "engine/model/TickClock.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QRegularExpression>
#include <QScopeGuard>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QString User = QStringLiteral("bob");
const QString Password = QStringLiteral("secret");
constexpr int Files = 10;

DateTime day(int dayOfMonth)
{
    return DateTime::fromParts(2024, 6, dayOfMonth, 12, 0, 0);
}

QString oldFile(int number)
{
    return QStringLiteral("remote/old/f%1.txt").arg(number, 2, 10, QLatin1Char('0'));
}

// Every road that empties a folder on a server to remove it.
enum class Road {
    // A sync that deletes the orphans of the server's side, the server as target and as source.
    SyncServerTarget,
    SyncServerSource,
    // A move of the folder from the server.
    MoveFromServer,
    // The delete window on the folder.
    DeleteWindow,
};

// Time that moves only with the server's deletes: stepMs for each DELE it received.
class DeleteClock : public TickClock
{
public:
    DeleteClock(const FtpServer &server, qint64 stepMs)
        : m_server(server)
        , m_stepMs(stepMs)
    {}

    qint64 ticks() const override
    {
        return m_stepMs * m_server.commands().filter(QRegularExpression(QStringLiteral("^DELE "))).size();
    }
    void wait(qint32) override {}

private:
    const FtpServer &m_server;
    const qint64 m_stepMs;
};

// What the server was asked of the folder at remote: its listings (MLSD or LIST in it, after CWD),
// and the looks at single files in it (MLST, or LIST of the file's path).
struct Asked
{
    qsizetype listings = 0;
    qsizetype looks = 0;

    Asked(const QStringList &commands, const QString &remote)
    {
        QString current;
        for (const QString &command : commands) {
            if (command.startsWith(QStringLiteral("CWD ")))
                current = command.sliced(4);
            else if ((command == u"MLSD" || command == u"LIST") && current == remote)
                ++listings;
            else if (command.startsWith(QStringLiteral("MLST ") + remote + u'/') ||
                     command.startsWith(QStringLiteral("LIST ") + remote + u'/'))
                ++looks;
        }
    }
};

} // namespace

// A folder of many files on a server, emptied to be removed: the files are looked at in one
// listing of the folder made just before they are deleted, not one by one, and the folder is
// listed again where its deletes took longer than two seconds since; a file whose turn comes over
// two seconds after the one before is looked at alone. A file changed since the listing the run
// goes by is left as it is, on servers with MLSD and with LIST alone.
class TestFtpEmptying : public QObject
{
    Q_OBJECT

    // The server's folder "remote" holds "keep.txt", also on the local side, and the folder "old"
    // with Files files only the server has, listed into the tree; the faults say which of them
    // someone rewrites as the server gets a DELE.
    struct Served
    {
        TreeFixture served;
        TreeFixture local;
        FtpServer ftp;
        FtpEngine engine;
        cRootPtr root;
        QString location;

        bool start(FtpServer::Faults faults, bool serverSource)
        {
            removeListingCaches();
            served.createFile(QStringLiteral("remote/keep.txt"), "keep", day(1));
            local.createFile(QStringLiteral("keep.txt"), "keep", day(1));
            for (int number = 1; number <= Files; ++number)
                served.createFile(oldFile(number), "old " + QByteArray::number(number), day(1));
            ftp.addUser(User, Password, served.path());
            ftp.setFaults(faults);
            if (!ftp.start() || !engine.loaded)
                return false;
            location = QStringLiteral("ftp://%1:%2/remote").arg(ftp.host()).arg(ftp.port());
            engine.storeServer(location, [](ftp::Connection &connection) {
                connection.UserName = User;
                connection.Password = Password;
            });
            root = serverSource ? engine.front.GetNewRoot(location, local.path(), true, RootDisplay)
                                : engine.front.GetNewRoot(local.path(), location, true, RootDisplay);
            if (!root || !root->RootFolder)
                return false;
            listTree(root->RootFolder);
            // Only what the run asks counts.
            ftp.clearCommands();
            return root->RootFolder->Folder(QStringLiteral("old")) != nullptr;
        }

        void run(Road road)
        {
            const cFolderPtr old = root->RootFolder->Folder(QStringLiteral("old"));
            cFolder::FolderList folders(KeyCompare::Exact);
            cFolder::FileList files(KeyCompare::Exact);
            folders.add(old->Path(), old);
            switch (road) {
            case Road::SyncServerTarget:
                synchronised(engine, root, SyncCreateFiles | SyncOverwriteFiles,
                             SyncDeleteOrphanFiles | SyncDeleteOrphanFolders);
                break;
            case Road::SyncServerSource:
                synchronised(engine, root, SyncDeleteOrphanFiles | SyncDeleteOrphanFolders, 0);
                break;
            case Road::MoveFromServer:
                moveToTarget(engine, folders, files, root);
                break;
            case Road::DeleteWindow:
                deleteOnSide(engine, folders, files, 2);
                break;
            }
        }

        QString left() const { return TreeFixture::contents(served.absolute(QStringLiteral("remote/old"))); }
        Asked asked() const { return Asked(ftp.commands(), QStringLiteral("/remote/old")); }
        // Whether the log says that the file changed since it was listed.
        bool toldChanged(int number) const
        {
            const QString line = QStringLiteral("Left out, the file changed after it was listed and was left as "
                                                "it is: ") +
                                 location + oldFile(number).sliced(6);
            const QStringList messages = engine.host.messages();
            return std::any_of(messages.cbegin(), messages.cend(),
                               [&](const QString &message) { return message.contains(line); });
        }
        QString log() const { return engine.host.messages().join(u'\n'); }
    };

private slots:
    void emptiedFromOneListing_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("listOnly");
        const struct
        {
            const char *name;
            Road road;
        } roads[] = {
            {"sync deleting orphans, server as target", Road::SyncServerTarget},
            {"sync deleting orphans, server as source", Road::SyncServerSource},
            {"move from the server", Road::MoveFromServer},
            {"delete window", Road::DeleteWindow},
        };
        for (const auto &road : roads)
            for (const bool listOnly : {false, true})
                QTest::addRow("%s, %s", road.name, listOnly ? "LIST" : "MLSD") << int(road.road) << listOnly;
    }

    void emptiedFromOneListing()
    {
        // f07.txt is rewritten after the compare listed it, as the run asks the folder whether it
        // is a link (a DELE of its name), before anything in it goes. The run lists the folder once
        // and looks at no file alone; the file changed is left as it is and logged, the others go.
        // The delete window deletes the folder with whatever it holds now, as it was asked.
        QFETCH(int, road);
        QFETCH(bool, listOnly);
        Served at;
        FtpServer::Faults faults;
        faults.noMlsd = listOnly;
        faults.editOnDelete = {oldFile(7)};
        const bool serverSource = Road(road) == Road::SyncServerSource || Road(road) == Road::MoveFromServer;
        QVERIFY2(at.start(faults, serverSource), qPrintable(at.ftp.errorString()));
        FakeClock clock(0);
        at.engine.front.Clock = &clock;
        const auto restore = qScopeGuard([&] { at.engine.front.Clock = &TickClock::system(); });
        at.run(Road(road));

        const Asked asked = at.asked();
        QCOMPARE(asked.looks, 0);
        QCOMPARE(asked.listings, 1);
        if (Road(road) == Road::DeleteWindow) {
            QVERIFY(!at.served.exists(QStringLiteral("remote/old")));
            return;
        }
        QCOMPARE(at.left(), QStringLiteral("f07.txt=their edit"));
        QVERIFY2(at.toldChanged(7), qPrintable(at.log()));
        if (Road(road) == Road::MoveFromServer)
            QCOMPARE(at.local.readFile(QStringLiteral("old/f01.txt")), QByteArray("old 1"));
    }

    void listedAgainAfterTwoSeconds_data()
    {
        QTest::addColumn<bool>("listOnly");
        QTest::addColumn<int>("stepMs");
        // All but the file deleted first are rewritten as it goes.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("listings");
        QTest::addColumn<int>("looks");
        for (const bool listOnly : {false, true}) {
            const char *server = listOnly ? "LIST" : "MLSD";
            // Every third delete lies more than two seconds after the listing before it.
            QTest::addRow("%s, deletes a second apart", server) << listOnly << 1000 << false << 4 << 0;
            // Each file's turn comes over two seconds after the one before: a new listing would
            // serve it alone, so each one after the first is looked at alone.
            QTest::addRow("%s, deletes over two seconds apart", server) << listOnly << 2001 << false << 1 << Files - 1;
            // The second file is looked at alone and left out, so the clock stands: the third is
            // looked at in a new listing, which serves the rest. Each rewritten file is left out.
            QTest::addRow("%s, deletes over two seconds apart, files rewritten", server)
                << listOnly << 2001 << true << 2 << 1;
        }
    }

    void listedAgainAfterTwoSeconds()
    {
        QFETCH(bool, listOnly);
        QFETCH(int, stepMs);
        QFETCH(bool, edited);
        QFETCH(int, listings);
        QFETCH(int, looks);
        Served at;
        FtpServer::Faults faults;
        faults.noMlsd = listOnly;
        if (edited) {
            for (int number = 1; number <= Files; ++number)
                faults.editOnDelete.append(oldFile(number));
            // The folder's own DELE, then the first file's.
            faults.editAfterDeletes = 1;
        }
        QVERIFY2(at.start(faults, false), qPrintable(at.ftp.errorString()));
        DeleteClock clock(at.ftp, stepMs);
        at.engine.front.Clock = &clock;
        const auto restore = qScopeGuard([&] { at.engine.front.Clock = &TickClock::system(); });
        at.run(Road::SyncServerTarget);

        const Asked asked = at.asked();
        QCOMPARE(asked.looks, qsizetype(looks));
        QCOMPARE(asked.listings, qsizetype(listings));
        if (!edited) {
            QVERIFY(!at.served.exists(QStringLiteral("remote/old")));
            return;
        }
        int kept = 0;
        for (int number = 1; number <= Files; ++number) {
            if (!at.served.exists(oldFile(number)))
                continue;
            ++kept;
            QCOMPARE(at.served.readFile(oldFile(number)), QByteArray("their edit"));
            QVERIFY2(at.toldChanged(number), qPrintable(at.log()));
        }
        QCOMPARE(kept, Files - 1);
    }
};

ZALTOR_TEST_MAIN(TestFtpEmptying)
#include "tst_ftpemptying.moc"
