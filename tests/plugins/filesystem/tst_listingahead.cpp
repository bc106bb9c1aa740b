// The file-system plug-in reading folders ahead of a walk on threads of its own: what the engine
// is handed must be what it would have read on demand, and a change made on the disk during a
// compare must show at the latest in the next update.

#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "plugins/filesystem/FolderReader.h"
#include "plugins/filesystem/ListingAhead.h"
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WithoutPermissionOverride.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zaltor;
using zaltor::test::day;
using zaltor::test::FsEngine;
using zaltor::test::ModelEngine;
using zaltor::test::TestSide;
using zaltor::test::TreeFixture;
using zaltor::test::WithoutPermissionOverride;

namespace {

QByteArray raw(const QString &path)
{
    return QFile::encodeName(path);
}

using zaltor::test::describe;

QString describe(const cpFolder &folder)
{
    return QStringLiteral("folder %1 | %2 | %3 | %4 | %5 | %6")
        .arg(folder.Path, folder.Name, folder.DateModified.toStoredText())
        .arg(folder.Attributes)
        .arg(folder.Deleted)
        .arg(folder.LeftOut);
}

// Lists the folder and everything below it as the compare does (files, subfolders, then each
// subfolder the listing did not leave out), one line for each answer and each record, with the
// lines logged on the way between.
void walk(const iPCPtr &plugin, const QString &folder, test::RecordingHost &host, QStringList &seen)
{
    const auto logged = [&] {
        for (const test::RecordingHost::LogLine &line : host.log)
            seen << QStringLiteral("log %1 %2").arg(line.logType).arg(line.message);
        host.log.clear();
    };
    const cpFilesPtr files = plugin->GetFiles(folder);
    logged();
    seen << QStringLiteral("files of %1: %2").arg(folder).arg(files ? files->count() : -1);
    if (files)
        for (const cpFilePtr &file : *files)
            seen << QStringLiteral("file ") + describe(*file);
    const cpFoldersPtr folders = plugin->GetFolders(folder);
    logged();
    seen << QStringLiteral("folders of %1: %2").arg(folder).arg(folders ? folders->count() : -1);
    if (!folders)
        return;
    for (const cpFolderPtr &child : *folders)
        seen << describe(*child);
    for (const cpFolderPtr &child : *folders)
        if (!child->LeftOut)
            walk(plugin, child->Path, host, seen);
}

// Every file and folder below a side's folder as the compare tree holds it, one side of it.
void treeSide(const cFolderPtr &folder, qint32 side, const QString &prefix, QStringList &found)
{
    for (const cFilePtr &file : folder->Files())
        if (file->Exists() & side)
            found << prefix + file->Name;
    for (const cFolderPtr &child : folder->Folders())
        if (child->Exists & side) {
            found << prefix + child->Name + u'/';
            treeSide(child, side, prefix + child->Name + u'/', found);
        }
}

// The same on the disk.
void diskSide(const QString &folder, const QString &prefix, QStringList &found)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        found << prefix + name;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found << prefix + name + u'/';
        diskSide(dir.filePath(name), prefix + name + u'/', found);
    }
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Both sides of the compared tree are what the disk holds.
bool treeIsDisk(const cRootPtr &root, ModelEngine &engine, QString &difference)
{
    for (const qint32 side : {1, 2}) {
        QStringList tree, disk;
        treeSide(root->RootFolder, side, QString(), tree);
        diskSide(side == 1 ? engine.source.path() : engine.target.path(), QString(), disk);
        if (sorted(tree) != sorted(disk)) {
            difference = QStringLiteral("side %1: tree %2, disk %3")
                             .arg(side)
                             .arg(sorted(tree).join(u' '), sorted(disk).join(u' '));
            return false;
        }
    }
    return true;
}

cJobTaskPtr compareTask(ModelEngine &engine, const cRootPtr &root, qint32 options)
{
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCompare, &folders, nullptr);
    task->CompareOptions = options;
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    return task;
}

// A tree wide enough that workers read many folders ahead: folders f00 to f11, each with
// subfolders s0 to s2 of a dozen files.
void wideTree(TreeFixture &tree)
{
    for (int folder = 0; folder < 12; ++folder)
        for (int sub = 0; sub < 3; ++sub)
            for (int file = 0; file < 12; ++file)
                QVERIFY(tree.createFile(QStringLiteral("f%1/s%2/n%3.txt")
                                            .arg(folder, 2, 10, QLatin1Char('0'))
                                            .arg(sub)
                                            .arg(file),
                                        QByteArray(file, 'x'), day(1 + file)));
}

// A connection to a wide tree of its own.
struct WideConnection
{
    WideConnection()
    {
        wideTree(tree);
        plugin = engine.connected(tree.path());
    }
    QString below(const QString &name) const { return plugin->Location() + u'\\' + name; }

    TreeFixture tree;
    FsEngine engine;
    iPCPtr plugin;
};

// A root over two wide trees, its compare giving a progress signal at every folder.
struct WideCompare
{
    WideCompare()
    {
        wideTree(engine.source);
        wideTree(engine.target);
        root = engine.root();
        compare = &cCompareInterface::of(engine.front);
        compare->UpdateInterval = -1;
    }
    cJobTaskPtr task(qint32 options) { return compareTask(engine, root, options); }
    // The name of the folder the compare is at; empty when none.
    QString current() const
    {
        return compare->Progress->CurrentFolder.get() ? compare->Progress->CurrentFolder.get()->Name
                                                      : QString();
    }

    ModelEngine engine;
    cRootPtr root;
    cCompareInterface *compare = nullptr;
};

// A walk over forty folders t00 to t39 of one file each, t00 with six subfolders, and the reading
// ahead of one connection to them, the budget being 16 readings.
struct AheadOfWalk
{
    static constexpr int Folders = 40;
    static QString top(int folder) { return QStringLiteral("t%1").arg(folder, 2, 10, QLatin1Char('0')); }

    AheadOfWalk()
    {
        for (int folder = 0; folder < Folders; ++folder)
            QVERIFY(tree.createFile(top(folder) + QStringLiteral("/n.txt")));
        for (int sub = 0; sub < 6; ++sub)
            QVERIFY(tree.createFile(QStringLiteral("t00/u%1/n.txt").arg(sub)));
        reader.setLocation(location);
        ahead.begin();
    }
    QString below(const QString &name) const { return location + u'\\' + name; }
    // Whether both parts of the folder's listing were read ahead; the workers then make every
    // reading they may start.
    bool readAhead(const QString &name)
    {
        const bool files = ahead.takeFiles(below(name)).has_value();
        const bool folders = ahead.takeFolders(below(name)).has_value();
        ahead.settle();
        return files && folders;
    }

    TreeFixture tree;
    const QString location = tree.path();
    fs::FolderReader reader{[](const QString &text, const QVariantList &) { return text; },
                            [](const QString &, qint32) {}};
    fs::ListingAhead ahead{reader};
};

} // namespace

class TestListingAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ::umask(022);
        FsEngine engine;
        QVERIFY(engine.loaded);
    }

    // Records, failures and log lines, in the order the walk asks, as without reading ahead.
    void sameAsOnDemand()
    {
        TreeFixture tree;
        wideTree(tree);
        for (const char *folder : {"f01", "f05/s1", "f11/s2"}) {
            const QString at = tree.absolute(QString::fromLatin1(folder));
            QVERIFY(tree.createFile(QString::fromLatin1(folder) + QStringLiteral("/a\\b.txt")));
            QVERIFY(QDir().mkpath(at + QStringLiteral("/tab\there")));
            QVERIFY(::mkfifo(raw(at + QStringLiteral("/pipe")).constData(), 0644) == 0);
            QVERIFY(::symlink("nowhere", raw(at + QStringLiteral("/broken")).constData()) == 0);
            QVERIFY(::symlink("..", raw(at + QStringLiteral("/up")).constData()) == 0);
        }
        QVERIFY(tree.createDir(QStringLiteral("f03/empty")));

        QStringList onDemand, ahead;
        {
            FsEngine engine;
            const iPCPtr plugin = engine.connected(tree.path());
            QVERIFY(plugin);
            walk(plugin, plugin->Location(), engine.host, onDemand);
        }
        for (int round = 0; round < 3; ++round) {
            FsEngine engine;
            const iPCPtr plugin = engine.connected(tree.path());
            QVERIFY(plugin);
            plugin->BeginWalk();
            walk(plugin, plugin->Location(), engine.host, ahead);
            plugin->EndWalk();
            QCOMPARE(ahead, onDemand);
            ahead.clear();
        }
        QCOMPARE(onDemand.filter(QStringLiteral("log ")).size(), 3 * 5);
    }

    // A folder that fails to list fails the same when it was read ahead, with the same line.
    void failureReadAhead()
    {
        TreeFixture tree;
        wideTree(tree);
        // A link standing where a subfolder was listed: read ahead, the folder is read as it was
        // then; on demand, it fails. The link takes the folder's place in one step.
        QStringList onDemand, ahead;
        for (const bool reading : {false, true}) {
            QVERIFY(QDir(tree.absolute(QStringLiteral("f04"))).removeRecursively() &&
                    tree.createDir(QStringLiteral("f04/s0")));
            QVERIFY(::symlink("f05", raw(tree.absolute(QStringLiteral("swap"))).constData()) == 0);
            FsEngine engine;
            const iPCPtr plugin = engine.connected(tree.path());
            QVERIFY(plugin);
            if (reading)
                plugin->BeginWalk();
            QVERIFY(plugin->GetFolders(plugin->Location()));
            QVERIFY(::renameat2(AT_FDCWD, raw(tree.absolute(QStringLiteral("swap"))).constData(), AT_FDCWD,
                                raw(tree.absolute(QStringLiteral("f04"))).constData(), RENAME_EXCHANGE) == 0);
            const QString f04 = plugin->Location() + QStringLiteral("\\f04");
            const cpFilesPtr files = plugin->GetFiles(f04);
            const cpFoldersPtr folders = plugin->GetFolders(f04);
            QStringList &seen = reading ? ahead : onDemand;
            seen << QStringLiteral("%1 %2").arg(files ? files->count() : -1).arg(folders ? folders->count() : -1);
            for (const test::RecordingHost::LogLine &line : engine.host.log)
                seen << line.message;
            if (reading)
                plugin->EndWalk();
            QVERIFY(::unlink(raw(tree.absolute(QStringLiteral("f04"))).constData()) == 0);
            QVERIFY(QDir(tree.absolute(QStringLiteral("swap"))).removeRecursively());
        }
        QCOMPARE(onDemand.size(), 3);
        QCOMPARE(onDemand.at(0), QStringLiteral("-1 -1"));
        QVERIFY(onDemand.at(1).startsWith(QStringLiteral("FS(s1000) Error getting files for: ") + tree.path()));
        QVERIFY(onDemand.at(1).endsWith(QStringLiteral("It is a symbolic link, which is not followed")));
        // Read ahead, each part shows the folder as it was when read: as it was listed, or failed
        // as on demand.
        QVERIFY2(ahead == onDemand || ahead == QStringList{QStringLiteral("0 1")} ||
                     (ahead.size() == 2 && ahead.at(0) == u"0 -1" && ahead.at(1) == onDemand.at(2)),
                 qPrintable(ahead.join(u'\n')));
    }

    // Nothing read in one walk is handed out in the next, nor after it.
    void nothingKeptBetweenWalks()
    {
        WideConnection wide;
        const iPCPtr plugin = wide.plugin;
        QVERIFY(plugin);
        TreeFixture &tree = wide.tree;
        const QString f07 = wide.below(QStringLiteral("f07"));
        plugin->BeginWalk();
        QVERIFY(plugin->GetFolders(plugin->Location()));
        plugin->EndWalk();
        QVERIFY(tree.createFile(QStringLiteral("f07/late.txt"), "late"));
        QVERIFY(tree.createDir(QStringLiteral("f07/later")));
        // Outside a walk and in the next walk alike, the folder is read now.
        QVERIFY(plugin->GetFiles(f07)->contains(QStringLiteral("late.txt")));
        plugin->BeginWalk();
        QVERIFY(plugin->GetFiles(f07)->contains(QStringLiteral("late.txt")));
        QVERIFY(plugin->GetFolders(f07)->contains(QStringLiteral("later")));
        plugin->EndWalk();

        // Listed again in a new walk after a change, the subfolders are read after the change.
        plugin->BeginWalk();
        QVERIFY(plugin->GetFolders(plugin->Location()));
        QVERIFY(plugin->GetFiles(f07)->contains(QStringLiteral("late.txt")));
        plugin->EndWalk();
        QVERIFY(wide.engine.host.log.isEmpty());
    }

    // A reading ahead is handed out once; the next listing of the folder reads it again.
    void handedOutOnce()
    {
        WideConnection wide;
        const iPCPtr plugin = wide.plugin;
        QVERIFY(plugin);
        const QString f02 = wide.below(QStringLiteral("f02"));
        plugin->BeginWalk();
        QVERIFY(plugin->GetFolders(plugin->Location()));
        QCOMPARE(plugin->GetFolders(f02)->count(), 3);
        QVERIFY(wide.tree.createDir(QStringLiteral("f02/s3")));
        QCOMPARE(plugin->GetFolders(f02)->count(), 4);
        plugin->EndWalk();
    }

    // Closing the connection while its workers read: they stop, and it lists again once made.
    void disconnectWhileReading_data()
    {
        QTest::addColumn<bool>("release");
        QTest::newRow("disconnected") << false;
        QTest::newRow("released") << true;
    }

    void disconnectWhileReading()
    {
        QFETCH(bool, release);
        WideConnection wide;
        iPCPtr &plugin = wide.plugin;
        QVERIFY(plugin);
        plugin->BeginWalk();
        QCOMPARE(plugin->GetFolders(plugin->Location())->count(), 12);
        if (release) {
            plugin.reset();
            return;
        }
        plugin->Disconnect();
        QVERIFY(!plugin->Connected());
        bool refused = false;
        try {
            plugin->GetFiles(wide.below(QStringLiteral("f00")));
        } catch (const Error &) {
            refused = true;
        }
        QVERIFY(refused);
        plugin->EndWalk();
        QVERIFY(wide.tree.createFile(QStringLiteral("f00/new.txt")));
        QVERIFY(plugin->Connect(BoolFalse));
        QCOMPARE(plugin->GetFiles(wide.below(QStringLiteral("f00")))->count(), 1);
        QVERIFY(wide.engine.host.log.isEmpty());
    }

    // A compare during which files come and folders go: what it missed the next update finds, and
    // then the tree is exactly the disk.
    void changedDuringCompare_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("file added ahead and not yet reached") << QStringLiteral("add");
        QTest::newRow("subfolder removed ahead") << QStringLiteral("remove");
        QTest::newRow("subfolder added ahead") << QStringLiteral("folder");
    }

    void changedDuringCompare()
    {
        QFETCH(QString, change);
        WideCompare wide;
        ModelEngine &engine = wide.engine;
        QVERIFY(engine.loaded);
        bool changed = false;
        QObject::connect(wide.compare, &cCompareInterface::OnUpdate, wide.compare, [&] {
            // The walk has listed the top folders and reached f00: f09 was given to the workers
            // (or was compared already), f00's own subfolders were not listed yet.
            if (changed || wide.current() != u"f00")
                return;
            changed = true;
            if (change == u"add") {
                QVERIFY(engine.source.createFile(QStringLiteral("f09/added.txt"), "a", day(3)));
                QVERIFY(engine.target.createFile(QStringLiteral("f00/s1/added.txt"), "a", day(3)));
            } else if (change == u"remove") {
                QVERIFY(engine.source.removeDir(QStringLiteral("f09")));
            } else {
                QVERIFY(engine.target.createFile(QStringLiteral("f09/new/inside.txt"), "i", day(3)));
            }
        });
        const cJobTaskPtr task = wide.task(CompareRecursive);
        wide.compare->CompareSelection(task);
        QVERIFY(changed);
        QCOMPARE(task->State, qint32(TaskCompleted));
        if (change == u"add") {
            // Not reached when the file came: the compare saw it.
            const cFolderPtr s1 = wide.root->RootFolder->Folder(QStringLiteral("f00"))->Folder(QStringLiteral("s1"));
            QCOMPARE(s1->File(QStringLiteral("added.txt"))->Exists(), 2);
        }
        // A folder removed before a worker got to it is gone when it is listed, and the compare
        // says so by its name; whether a worker read it first depends on the workers' timing.
        const QStringList errors = engine.host.messages(LogErrors);
        const bool goneSaid = change == u"remove" && errors.size() == 1 && errors[0].contains(u"f09") &&
                              errors[0].contains(u"No such file or directory");
        QVERIFY2(errors.isEmpty() || goneSaid, qPrintable(engine.host.messages().join(u'\n')));
        engine.host.log.clear();

        const cJobTaskPtr update = wide.task(CompareRecursive | CompareUpdate);
        wide.compare->CompareSelection(update);
        QCOMPARE(update->State, qint32(TaskCompleted));
        QString difference;
        QVERIFY2(treeIsDisk(wide.root, engine, difference), qPrintable(difference));
        QVERIFY(engine.host.messages(LogErrors).isEmpty());
    }

    // A folder whose own listing failed (the source's folder could not be read) is left out; every
    // road that reads lists anew reads it again, and where it can be read now the hold goes and the
    // tree is exactly the disk: a compare with Update, and the refresh of the folder's lists as the
    // file list and the menu ask it. Where it still can't be read it stays left out, said again by
    // each listing that failed.
    // A compare without Update keeps the list as it was, the folder left out.
    void failedListingReadAgain_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("readable");
        QTest::newRow("compare with Update") << QStringLiteral("update") << true;
        QTest::newRow("the folder's lists refreshed") << QStringLiteral("refresh") << true;
        QTest::newRow("the folder's lists refreshed, still unreadable") << QStringLiteral("refresh") << false;
        QTest::newRow("compare without Update") << QStringLiteral("compare") << true;
    }

    void failedListingReadAgain()
    {
        QFETCH(QString, road);
        QFETCH(bool, readable);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        for (TestSide *side : {&engine.source, &engine.target})
            for (const char *file : {"f/a.txt", "f/s/b.txt", "g/c.txt"})
                QVERIFY(side->createFile(QString::fromLatin1(file), "x", day(2)));
        const cRootPtr root = engine.root();
        root->RootFolder->GetFolders();
        const cFolderPtr folder = root->RootFolder->Folder(QStringLiteral("f"));
        QVERIFY(folder);
        const QString unreadable = engine.source.absolute(QStringLiteral("f"));
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
        const auto readableAgain = [&] {
            QFile::setPermissions(unreadable,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        const auto restore = qScopeGuard(readableAgain);
        {
            // This thread lists the folder: it reads nothing ahead on others.
            const WithoutPermissionOverride restricted;
            if (!restricted.usable())
                QSKIP("The test can't take away its power to read every folder");
            folder->GetFiles();
        }
        QVERIFY(folder->Held());
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        engine.host.log.clear();
        if (readable)
            readableAgain();

        if (road == u"refresh") {
            const WithoutPermissionOverride restricted;
            folder->GetFolders(CompareUpdate, false);
            folder->GetFiles(CompareUpdate);
        } else {
            cCompareInterface &compare = cCompareInterface::of(engine.front);
            const cJobTaskPtr task =
                compareTask(engine, root, CompareRecursive | (road == u"update" ? CompareUpdate : 0));
            compare.CompareSelection(task);
            QCOMPARE(task->State, qint32(TaskCompleted));
        }
        const QStringList errors = engine.host.messages(LogErrors);
        if (!readable) {
            QVERIFY(folder->Held());
            // Each listing that failed again says so.
            QVERIFY2(!errors.isEmpty() && errors.filter(unreadable).size() == errors.size(),
                     qPrintable(errors.join(u'\n')));
            QCOMPARE(folder->CountFiles() + folder->CountFolders(), 0);
            return;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(folder->Held(), road == u"compare");
        if (road == u"compare")
            return;
        QString difference;
        QVERIFY2(treeIsDisk(root, engine, difference), qPrintable(difference));
    }

    // Cancelled in the middle, the compare leaves nothing read ahead behind: the next compare reads
    // what the disk holds then.
    void canceledCompare()
    {
        WideCompare wide;
        ModelEngine &engine = wide.engine;
        QVERIFY(engine.loaded);
        cJobTaskPtr task = wide.task(CompareRecursive);
        const QMetaObject::Connection canceling =
            QObject::connect(wide.compare, &cCompareInterface::OnUpdate, wide.compare, [&] {
                if (wide.current() == u"s1")
                    task->State |= TaskCanceled;
            });
        wide.compare->CompareSelection(task);
        QObject::disconnect(canceling);
        QVERIFY(task->State & TaskCanceled);
        QVERIFY(engine.host.messages(LogAlerts).contains(QStringLiteral("Compare canceled.")));
        // Folders the canceled walk never took were read ahead of it; they change now.
        cFolderPtr untaken;
        for (const cFolderPtr &folder : wide.root->RootFolder->Folders())
            if (folder->CountFiles() < 0)
                untaken = folder;
        QVERIFY(untaken);
        QVERIFY(engine.source.createFile(untaken->Name + QStringLiteral("/s0/n0.txt"), "changed", day(9)));
        QVERIFY(engine.target.createFile(untaken->Name + QStringLiteral("/fresh.txt"), "f", day(9)));

        task = wide.task(CompareRecursive);
        wide.compare->CompareSelection(task);
        QCOMPARE(task->State, qint32(TaskCompleted));
        QCOMPARE(untaken->File(QStringLiteral("fresh.txt"))->Exists(), 2);
        const cFilePtr n0 = untaken->Folder(QStringLiteral("s0"))->File(QStringLiteral("n0.txt"));
        QCOMPARE(n0->SourceSize, qint64(7));
        QCOMPARE(n0->CopyDirection(), qint32(DirectionSourceToTarget));
        QString difference;
        QVERIFY2(treeIsDisk(wide.root, engine, difference), qPrintable(difference));
    }

    // The connection closed in the middle of a compare: the compare ends with the side's failure
    // instead of its listings, and the workers are gone.
    void disconnectedDuringCompare()
    {
        WideCompare wide;
        ModelEngine &engine = wide.engine;
        QVERIFY(engine.loaded);
        bool closed = false;
        QObject::connect(wide.compare, &cCompareInterface::OnUpdate, wide.compare, [&] {
            if (!closed && wide.current() == u"f02") {
                closed = true;
                wide.root->SourcePlugin->Disconnect();
            }
        });
        wide.compare->CompareSelection(wide.task(CompareRecursive));
        QVERIFY(closed);
        // The folders left are left out as unreadable, never listed as empty.
        const QStringList errors = engine.host.messages(LogErrors);
        QVERIFY(!errors.isEmpty());
        for (const QString &line : errors)
            QVERIFY2(line.startsWith(QStringLiteral("Location not connected, folder left out: ")), qPrintable(line));

        const cRootPtr again = engine.root();
        QVERIFY(again->Connected());
        const cJobTaskPtr fresh = compareTask(engine, again, CompareRecursive);
        wide.compare->CompareSelection(fresh);
        QCOMPARE(fresh->State, qint32(TaskCompleted));
        QString difference;
        QVERIFY2(treeIsDisk(again, engine, difference), qPrintable(difference));
    }

    // Readings made for the upper folders, while nothing nearer waited, must not keep the folders
    // the walk reaches first from being read ahead: they make room and are read again later.
    void nearestReadFirst()
    {
        AheadOfWalk walk;
        // Folders are listed in name order, whatever order the file system keeps, so the walk is.
        const cpFoldersPtr top = walk.reader.folders(walk.location);
        QStringList names;
        for (const cpFolderPtr &folder : *top)
            names << folder->Name;
        QCOMPARE(names, sorted(names));

        walk.ahead.listed(walk.location, *top);
        walk.ahead.settle();
        QVERIFY(walk.readAhead(QStringLiteral("t00")));
        walk.ahead.listed(walk.below(QStringLiteral("t00")), *walk.reader.folders(walk.below(QStringLiteral("t00"))));
        walk.ahead.settle();
        for (int sub = 0; sub < 6; ++sub)
            QVERIFY2(walk.readAhead(QStringLiteral("t00\\u%1").arg(sub)), qPrintable(QString::number(sub)));
        for (int folder = 1; folder < AheadOfWalk::Folders; ++folder)
            QVERIFY2(walk.readAhead(AheadOfWalk::top(folder)), qPrintable(QString::number(folder)));
    }

    // Subfolders the host knew before the walk are read ahead as those it is handed. Their own
    // subfolders it knew as well, so it takes only their files: the part it leaves must not hold
    // the budget once the walk has gone on, or the folders after the sixteenth are all read on
    // demand.
    void knownFoldersReadAhead()
    {
        AheadOfWalk walk;
        QStringList known;
        for (int folder = 0; folder < AheadOfWalk::Folders; ++folder)
            known << walk.below(AheadOfWalk::top(folder));
        walk.ahead.listed(walk.location, known);
        walk.ahead.settle();
        for (int folder = 0; folder < AheadOfWalk::Folders; ++folder) {
            const std::optional<fs::FileListing> files = walk.ahead.takeFiles(known[folder]);
            QVERIFY2(files && files->records && files->records->count() == 1, qPrintable(known[folder]));
            walk.ahead.settle();
        }
    }

    // A folder's files asked for outside a walk are read on a worker, the host is told when they
    // are made, and its next listing of that folder takes them, once. A listing of another folder,
    // a walk's beginning or the host's change of mind drops them: the folder is read afresh then.
    // The host is told also of a reading the connection's end stopped.
    void requestedReading()
    {
        AheadOfWalk walk;
        const QString folder = walk.below(AheadOfWalk::top(1));
        const auto requested = [&] {
            QSemaphore made;
            walk.ahead.request(folder, [&made] { made.release(); });
            made.acquire();
        };
        requested();
        QVERIFY(walk.tree.createFile(AheadOfWalk::top(1) + QStringLiteral("/late.txt")));
        const std::optional<fs::FileListing> taken = walk.ahead.takeFiles(folder);
        QVERIFY(taken && taken->records && taken->records->count() == 1);
        QVERIFY(!walk.ahead.takeFiles(folder));
        for (int way = 0; way < 3; ++way) {
            requested();
            if (way == 0)
                walk.ahead.takeFolders(walk.below(AheadOfWalk::top(2)));
            else if (way == 1)
                walk.ahead.begin();
            else
                walk.ahead.forgetRequest(folder);
            QVERIFY2(!walk.ahead.takeFiles(folder), qPrintable(QString::number(way)));
        }
        QSemaphore made;
        walk.ahead.request(folder, [&made] { made.release(); });
        walk.ahead.stop();
        QVERIFY(made.tryAcquire());
    }

    // Folders the walk passes over (left out by a filter, or asked later than their listing order
    // has them) must not hold the budget: they are read on demand if asked at all.
    void passedOverDropped()
    {
        AheadOfWalk walk;
        walk.ahead.listed(walk.location, *walk.reader.folders(walk.location));
        walk.ahead.settle();
        // t00 to t15 were read, t20 was not; it is read on demand, and the walk goes on from it.
        QVERIFY(!walk.readAhead(AheadOfWalk::top(20)));
        for (int folder = 21; folder < AheadOfWalk::Folders; ++folder)
            QVERIFY2(walk.readAhead(AheadOfWalk::top(folder)), qPrintable(QString::number(folder)));
        QVERIFY(!walk.readAhead(AheadOfWalk::top(3)));
        QCOMPARE(walk.reader.files(walk.below(AheadOfWalk::top(3)))->count(), 1);
    }
};

ZALTOR_TEST_MAIN(TestListingAhead)
#include "tst_listingahead.moc"
