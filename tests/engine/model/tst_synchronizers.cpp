/*
 * Checks how a root's two synchronisers are built, counted, prepared, saved and reloaded.
 * differences fills both sides with one file per kind of difference and lists the tree. Each test
 * then calls CreateSyncRoots, reads the per-side totals from RootState, switches options on the
 * synchronisers and calls PrepareForSync. It then checks which connections end up in the front's
 * registry. Settings come either from an IniFile project store, under keys built by key, or from a
 * SyncTaskSettings task, and both routes must give back what went in.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/CFolderState.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/storage/IniFile.h"
#include "tests/support/TestMain.h"

#include <limits>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Every kind of difference, listed. Sizes tell the files apart in the sums.
//   new.txt      source only                 10
//   old.txt      target only                    20
//   changed.txt  newer on source             30 40
//   back.txt     newer on target              5  6
//   same.txt     equal                        7  7
//   undef.txt    equal dates, other sizes     8  9
//   srcdir/x.txt in a folder on the source   50
//   tgtdir/y.txt in a folder on the target      60
cRootPtr differences(ModelEngine &engine)
{
    TestSide &s = engine.source;
    TestSide &t = engine.target;
    // The days keep the pairs apart: changed.txt is newer on the source (day 2 against 1) and
    // back.txt is newer on the target (day 3 against 1). same.txt and undef.txt share day 1 and
    // differ in size only for undef.txt.
    s.createFile(QStringLiteral("new.txt"), QByteArray(10, 'n'), day(1));
    t.createFile(QStringLiteral("old.txt"), QByteArray(20, 'o'), day(1));
    s.createFile(QStringLiteral("changed.txt"), QByteArray(30, 'c'), day(2));
    t.createFile(QStringLiteral("changed.txt"), QByteArray(40, 'c'), day(1));
    s.createFile(QStringLiteral("back.txt"), QByteArray(5, 'b'), day(1));
    t.createFile(QStringLiteral("back.txt"), QByteArray(6, 'b'), day(3));
    s.createFile(QStringLiteral("same.txt"), QByteArray(7, 's'), day(1));
    t.createFile(QStringLiteral("same.txt"), QByteArray(7, 's'), day(1));
    s.createFile(QStringLiteral("undef.txt"), QByteArray(8, 'u'), day(1));
    t.createFile(QStringLiteral("undef.txt"), QByteArray(9, 'u'), day(1));
    // Each of these files sits in a folder that exists on one side only, so srcdir and tgtdir are
    // orphan folders holding one file each.
    s.createFile(QStringLiteral("srcdir/x.txt"), QByteArray(50, 'x'), day(1));
    t.createFile(QStringLiteral("tgtdir/y.txt"), QByteArray(60, 'y'), day(1));
    const cRootPtr root = engine.root();
    // The root folder is listed before it is returned, so the totals read after CreateSyncRoots
    // are taken over the files made above.
    ModelEngine::list(root->RootFolder);
    return root;
}

// Builds the store path of one synchroniser setting of root r1000, on the source side by default:
// key("Options", "TargetSync") gives Roots\r1000\TargetSync\Options.
QString key(const QString &name, const QString &side = QStringLiteral("SourceSync"))
{
    return QStringLiteral("Roots\\r1000\\") + side + u'\\' + name;
}

} // namespace

// Each private slot is one test and builds its own ModelEngine, so no state passes between them.
class TestSynchronizers : public QObject
{
    Q_OBJECT

private slots:
    // Totals taken by CreateSyncRoots over the differences tree. Source sync files are new 10 +
    // changed 30 + x 50 = 90, and its orphans new 10 + x 50 = 60. Target sync files are old 20 +
    // back 6 + y 60 = 86, and its orphans old 20 + y 60 = 80.
    void statistics()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.settings->DefaultBackupPath = QStringLiteral("/backups");
        const cRootPtr root = differences(engine);
        // With neither a task nor a store, both synchronisers start with every option off, as the
        // checks below show.
        QVERIFY(root->CreateSyncRoots(nullptr, nullptr));
        const CFolderState &source = *root->SourceSynchonizer->RootState;
        const CFolderState &target = *root->TargetSynchronizer->RootState;

        QCOMPARE(source.FilesCount, 6);
        QCOMPARE(source.OrphanFilesCount, 2); // new, x
        QCOMPARE(source.OrphanFilesSize, 60);
        QCOMPARE(source.OrphanFolderFilesCount, 1);
        QCOMPARE(source.OrphanFolderFilesSize, 50);
        QCOMPARE(source.OrphanFoldersCount, 1);
        QCOMPARE(source.SyncFilesCount, 3); // new, changed, x
        QCOMPARE(source.SyncFilesSize, 90);
        QCOMPARE(source.OverwriteFilesCount, 1); // back, from the target
        QCOMPARE(source.OverwriteFilesSize, 5);
        QCOMPARE(source.UndefinedFilesCount, 1);
        QCOMPARE(source.MatchingCount, 1);
        // The create and overwrite pairs split SyncFilesCount: 2 creations (new, x) plus 1
        // overwrite (changed, 30 bytes) make the 3.
        QCOMPARE(source.SyncFilesCreateCount(), 2);
        QCOMPARE(source.SyncFilesOverwriteCount(), 1);
        QCOMPARE(source.SyncFilesOverwriteSize(), 30);

        QCOMPARE(target.OrphanFilesCount, 2); // old, y
        QCOMPARE(target.OrphanFilesSize, 80);
        QCOMPARE(target.OrphanFolderFilesSize, 60);
        QCOMPARE(target.OrphanFoldersCount, 1);
        QCOMPARE(target.SyncFilesCount, 3); // old, back, y
        QCOMPARE(target.SyncFilesSize, 86);
        QCOMPARE(target.OverwriteFilesCount, 1); // changed
        QCOMPARE(target.OverwriteFilesSize, 40);

        // The synchronisers before any sync: options off, the other side as destination.
        const cRootSynchronizerPtr sync = root->SourceSynchonizer;
        QCOMPARE(sync->Root, root.get());
        // The source synchroniser's destination is a separate plugin, b1000, at the target's
        // location rather than the root's own target connection; prepare shows a PrepareForSync
        // with work to do replacing it.
        QCOMPARE(sync->SyncDirection, 1);
        QCOMPARE(sync->SourcePlugin, root->SourcePlugin);
        QCOMPARE(sync->TargetPlugin->Properties().ID, QStringLiteral("b1000"));
        QCOMPARE(sync->TargetPlugin->Properties().Description, QStringLiteral("Target sync"));
        QCOMPARE(sync->TargetPlugin->Location(), root->TargetPlugin->Location());
        QCOMPARE(sync->BackupPlugin->Properties().ID, QStringLiteral("d1000"));
        // The backup place starts at the DefaultBackupPath set at the top of the test.
        QCOMPARE(sync->BackupPlugin->InitialLocation(), engine.settings->DefaultBackupPath);
        QCOMPARE(root->TargetSynchronizer->TargetPlugin->Properties().ID, QStringLiteral("a1000"));
        QCOMPARE(root->TargetSynchronizer->TargetPlugin->Properties().Description,
                 QStringLiteral("Source sync"));
        QCOMPARE(root->TargetSynchronizer->BackupPlugin->Properties().ID, QStringLiteral("c1000"));
        QVERIFY(!sync->TargetPlugin->Connected());
        QVERIFY(!sync->BackupPlugin->Connected());
        QVERIFY(!sync->TargetIsAlternative());
        QVERIFY(!sync->Connected());

        // Nothing to do: nothing connected, nothing to move.
        const iPCPtr destination = sync->TargetPlugin;
        // With no options on, preparing still succeeds, and the b1000 destination is not swapped
        // for the root's connection.
        QVERIFY(sync->PrepareForSync(true));
        QCOMPARE(sync->TargetPlugin, destination);
        QCOMPARE(sync->FullFilesCount, 0);
    }

    // Prepares the synchronisers against real folders and checks which connections they take,
    // register in the front and release again.
    void prepare()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        TestSide backups;
        TestSide alternative;
        engine.settings->DefaultBackupPath = backups.path();
        const cRootPtr root = differences(engine);
        cInterface &front = engine.front;
        QVERIFY(root->CreateSyncRoots(nullptr, nullptr));

        // Create, overwrite, delete orphans and back up on the source side.
        const cRootSynchronizerPtr sync = root->SourceSynchonizer;
        sync->SyncCreateEnabled = true;
        sync->SyncOverwriteEnabled = true;
        sync->DeleteOrphans = true;
        sync->BackupEnabled = true;
        // The destination points where the root's target does, so PrepareForSync takes the root's
        // own TargetPlugin instead; it also connects the backup plugin and registers it as d1000.
        QVERIFY(sync->PrepareForSync(true));
        QCOMPARE(sync->TargetPlugin, root->TargetPlugin);
        QVERIFY(sync->BackupPlugin->Connected());
        QCOMPARE(front.Plugin(QStringLiteral("d1000")), sync->BackupPlugin);
        // Backups: back.txt overwritten here, new.txt and x.txt deleted here; creations: new and x;
        // overwrites: changed.
        QCOMPARE(sync->FullFilesCount, 3 + 2 + 1);
        // Sizes: backups back 5 + new 10 + x 50 = 65, creations new 10 + x 50 = 60, and the
        // overwrite of changed is 30, giving 155.
        QCOMPARE(sync->FullFilesSize, (5 + 60) + 60 + 30);
        QVERIFY(sync->Connected());
        // Prepared again, the totals start over.
        QVERIFY(sync->PrepareForSync(false));
        // With false the backup group counts 2 instead of 3, giving 5; totals carried over from
        // the first call would have given 11.
        QCOMPARE(sync->FullFilesCount, 2 + 2 + 1);

        // The target side writes to an alternative destination.
        const cRootSynchronizerPtr back = root->TargetSynchronizer;
        // Only creations are on for the target side, so the total is old 20 + y 60 = 80 over 2
        // files.
        back->SyncCreateEnabled = true;
        back->UseAltDestPath = true;
        back->TargetPlugin =
            front.GetNewPlugin(QString(), alternative.path(), QStringLiteral("a1000"), QString());
        QVERIFY(back->TargetIsAlternative());
        const iPCPtr destination = back->TargetPlugin;
        QVERIFY(back->PrepareForSync(false));
        // An alternative destination is kept as the same object, connected and registered in the
        // front under its own ID.
        QCOMPARE(back->TargetPlugin, destination);
        QVERIFY(destination->Connected());
        QCOMPARE(front.Plugin(QStringLiteral("a1000")), destination);
        QCOMPARE(back->FullFilesCount, 2);
        QCOMPARE(back->FullFilesSize, 80);
        QVERIFY(!back->BackupPlugin->Connected()); // backups off: never touched

        // An alternative destination that is the other side itself is the other side's connection.
        back->TargetPlugin =
            front.GetNewPlugin(QString(), root->SourcePlugin->Location(), QStringLiteral("a1000"), QString());
        QVERIFY(!back->TargetIsAlternative());
        QVERIFY(back->PrepareForSync(false));
        // Here PrepareForSync replaced the plugin made just above with the source side's
        // connection.
        QCOMPARE(back->TargetPlugin, root->SourcePlugin);
        // Locations compare exactly: another case is another folder here.
        back->TargetPlugin = front.GetNewPlugin(QString(), root->SourcePlugin->Location().toUpper(),
                                                QStringLiteral("a1000"), QString());
        QVERIFY(back->TargetIsAlternative());
        // Direction 3 makes TargetIsAlternative false even for a differently spelled folder;
        // direction 2 is set again for the rest of the test.
        back->SyncDirection = 3;
        QVERIFY(!back->TargetIsAlternative());
        back->SyncDirection = 2;

        // Unreachable places stop the preparation.
        back->TargetPlugin = front.GetNewPlugin(QString(), QStringLiteral("relative/place"),
                                                QStringLiteral("a1000"), QString());
        QVERIFY(!back->PrepareForSync(false));
        // The first failure comes from the destination while UseAltDestPath is on. With the switch
        // off and backups on, the backup place makes the second call fail instead.
        back->UseAltDestPath = false;
        back->BackupEnabled = true;
        back->BackupPlugin = front.GetNewPlugin(QString(), QStringLiteral("relative/backup"),
                                                QStringLiteral("c1000"), QString());
        QVERIFY(!back->PrepareForSync(false));

        // Connecting and disconnecting directly, outside the registry.
        sync->setConnected(false);
        QVERIFY(!sync->BackupPlugin->Connected());
        QVERIFY(!root->TargetPlugin->Connected());
        sync->setConnected(true);
        QVERIFY(sync->Connected());

        // Removing the root closes the places its synchronisers connected.
        const iPCPtr backup = sync->BackupPlugin;
        // destination still holds the alternative place connected earlier, although back no longer
        // points at it.
        QVERIFY(backup->Connected() && destination->Connected());
        front.RemoveRoot(root.get());
        QVERIFY(!backup->Connected());
        QVERIFY(!destination->Connected());
        // Both IDs are gone from the front as well, so the lookups return nothing.
        QVERIFY(!front.Plugin(QStringLiteral("d1000")));
        QVERIFY(!front.Plugin(QStringLiteral("a1000")));
    }

    // Each result call adds one to a count and the given size to a total: creations 10 + 5 = 15
    // over 2 files. A count already at the qint32 maximum makes the next add throw Error rather
    // than wrap around.
    void results()
    {
        cRootSynchronizer sync;
        sync.AddSyncCreatedFile(10);
        sync.AddSyncCreatedFile(5);
        sync.AddSyncOverwrittenFile(7);
        sync.AddDeletedFile(3);
        sync.AddBackupedFile(2);
        QCOMPARE(sync.SyncCreatedCount, 2);
        QCOMPARE(sync.SyncCreatedSize, 15);
        QCOMPARE(sync.SyncOverwrittenSize, 7);
        QCOMPARE(sync.DeletedCount, 1);
        QCOMPARE(sync.BackupedSize, 2);
        sync.BackupedCount = std::numeric_limits<qint32>::max();
        QVERIFY_THROWS_EXCEPTION(Error, sync.AddBackupedFile(1));
    }

    void emptyBackupPathTakesTheDefault_data()
    {
        // Where the synchronisers take their settings from: the project store, or a task of a
        // window's sync, of a job's run or of the job editor, with its behaviour.
        QTest::addColumn<bool>("store");
        QTest::addColumn<qint32>("behaviour");
        QTest::newRow("the project store") << true << 0;
        QTest::newRow("a window's task") << false << 0;
        QTest::newRow("a job's task") << false << qint32(TaskJobMode);
        QTest::newRow("the job editor's task") << false << qint32(TaskJobMode | TaskVirtual);
    }

    // In the task rows backups are on with no backup path given, and in the store row the store is
    // empty. Either way both backup plugins must start at DefaultBackupPath.
    void emptyBackupPathTakesTheDefault()
    {
        QFETCH(bool, store);
        QFETCH(qint32, behaviour);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.settings->DefaultBackupPath = QStringLiteral("/backups");
        const cRootPtr root = differences(engine);
        IniFile ini;
        SyncTaskSettings task;
        task.Behaviour = behaviour;
        task.SourceSyncOptions = SyncBackupFiles;
        task.TargetSyncOptions = SyncBackupFiles;
        // Each row passes exactly one source of settings; the other argument stays null.
        QVERIFY(store ? root->CreateSyncRoots(nullptr, &ini) : root->CreateSyncRoots(&task, nullptr));
        for (const cRootSynchronizerPtr &sync : {root->SourceSynchonizer, root->TargetSynchronizer})
            QCOMPARE(sync->BackupPlugin->InitialLocation(), QStringLiteral("/backups"));
    }

    // Round trip through an IniFile. An empty store gives options 0 and default places; changed
    // settings are then saved under key paths, written to a file, loaded and read back.
    void projectStore()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        TestSide alternative;
        TestSide backups;
        engine.settings->DefaultBackupPath = QStringLiteral("/backups");
        const cRootPtr root = engine.root();
        IniFile ini;
        QVERIFY(root->CreateSyncRoots(nullptr, &ini));
        QVERIFY(!root->SyncDisabled);
        const cRootSynchronizerPtr sync = root->SourceSynchonizer;
        // From the empty store: options 0, destination at the root's target, backups at the
        // default path.
        QCOMPARE(sync->syncOptions(), 0);
        QCOMPARE(sync->TargetPlugin->InitialLocation(), root->TargetPlugin->Location());
        QCOMPARE(sync->BackupPlugin->InitialLocation(), engine.settings->DefaultBackupPath);

        sync->SyncCreateEnabled = true;
        sync->BackupEnabled = true;
        sync->UseAltDestPath = true;
        sync->TargetPlugin =
            engine.front.GetNewPlugin(QString(), alternative.path(), QStringLiteral("b1000"), QString());
        const cRootSynchronizerPtr back = root->TargetSynchronizer;
        back->SyncOverwriteEnabled = true;
        back->DeleteOrphans = true;
        back->DeleteOrphanFolders = true;
        back->BackupPlugin =
            engine.front.GetNewPlugin(QString(), backups.path(), QStringLiteral("c1000"), QString());
        // SyncDisabled belongs to the root, so it is saved at Roots\r1000\SyncDisabled beside the
        // synchroniser sections.
        root->SyncDisabled = true;
        QVERIFY(root->SaveSettings(&ini));

        // SyncCreate and SyncOverwrite are stored as their own keys next to the combined Options
        // value; the source side has overwrite off.
        QCOMPARE(ini.Item(key("SyncCreate")), QStringLiteral("1"));
        QCOMPARE(ini.Item(key("SyncOverwrite")), QStringLiteral("0"));
        QCOMPARE(ini.Item(key("Options")), QStringLiteral("49"));
        // The source side stores its alternative destination and the target side its backup path,
        // each as the plain folder path.
        QCOMPARE(ini.Item(key("AltDestPath")), alternative.path());
        QCOMPARE(ini.Item(key("Options", "TargetSync")), QStringLiteral("14"));
        QCOMPARE(ini.Item(key("BackupPath", "TargetSync")), backups.path());
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SyncDisabled")), QStringLiteral("1"));

        // Through a file and back.
        TreeFixture folder;
        // Saving needs a file name, so the project file is placed in a fixture folder.
        ini.File = folder.absolute(QStringLiteral("project.zlp"));
        QVERIFY(ini.Save());
        IniFile loaded;
        QVERIFY(loaded.Load(ini.File));
        // SyncDisabled is cleared first, so a true value after loading can only come from the
        // file.
        root->SyncDisabled = false;
        QVERIFY(root->CreateSyncRoots(nullptr, &loaded));
        QVERIFY(root->SyncDisabled);
        QCOMPARE(root->SourceSynchonizer->syncOptions(), 49);
        QCOMPARE(root->SourceSynchonizer->TargetPlugin->InitialLocation(), alternative.path());
        QVERIFY(root->SourceSynchonizer->TargetIsAlternative());
        // The source's backup place was never changed, so it reloads as the default path.
        QCOMPARE(root->SourceSynchonizer->BackupPlugin->InitialLocation(),
                 engine.settings->DefaultBackupPath);
        QCOMPARE(root->TargetSynchronizer->syncOptions(), 14);
        QCOMPARE(root->TargetSynchronizer->BackupPlugin->InitialLocation(), backups.path());
        // Without UseAltDestPath the target synchroniser writes to the source side's location.
        QCOMPARE(root->TargetSynchronizer->TargetPlugin->InitialLocation(), root->SourcePlugin->Location());

        // A stored destination counts only while its switch is on.
        loaded.setItem(key("UseAltDestPath"), QStringLiteral("0"));
        QVERIFY(root->CreateSyncRoots(nullptr, &loaded));
        QCOMPARE(root->SourceSynchonizer->TargetPlugin->InitialLocation(), root->TargetPlugin->Location());
        // A missing switch reads as off.
        IniFile empty;
        // Created again from an empty store, the root's SyncDisabled goes back to false after
        // being true.
        QVERIFY(root->CreateSyncRoots(nullptr, &empty));
        QVERIFY(!root->SyncDisabled);
    }

    // Settings taken from a task with a selection of folders and files, counted within this root
    // alone, then written back into a task, and finally a virtual task that skips counting.
    void taskSettings()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        TestSide alternative;
        const cRootPtr root = differences(engine);
        TestSide elsewhere;
        elsewhere.createFile(QStringLiteral("z.txt"), "zzz", day(1));
        TestSide empty;
        // A second root, whose z.txt is added to the selection to show that another root's files
        // are left out.
        const cRootPtr other = engine.front.GetNewRoot(elsewhere.path(), empty.path(), true, RootDisplay);
        other->RootFolder->GetFiles();

        SyncTaskSettings task;
        task.SourceSyncOptions = SyncCreateFiles | SyncBackupFiles;
        task.SourceAltDestDestination = alternative.path(); // without its bit: not used
        task.SourceBackupDestination = QStringLiteral("/backup/here");
        task.TargetSyncOptions = SyncOverwriteFiles | SyncUseAltDestPath;
        task.TargetAltDestDestination = alternative.path();
        // The selection covers srcdir (holding x.txt) and changed.txt of r1000.
        task.Folders.add(engine.front.GetFolder(QStringLiteral("r1000\\srcdir")));
        task.Files.add(engine.front.GetFile(QStringLiteral("r1000\\changed.txt")));
        task.Files.add(other->RootFolder->File(QStringLiteral("z.txt"))); // another root's
        QVERIFY(root->CreateSyncRoots(&task, nullptr));

        const cRootSynchronizerPtr sync = root->SourceSynchonizer;
        QCOMPARE(sync->syncOptions(), SyncCreateFiles | SyncBackupFiles);
        QCOMPARE(sync->TargetPlugin->InitialLocation(), root->TargetPlugin->Location());
        QCOMPARE(sync->BackupPlugin->InitialLocation(), QStringLiteral("/backup/here"));
        QCOMPARE(root->TargetSynchronizer->TargetPlugin->InitialLocation(), alternative.path());
        // Only the selection of this root is counted.
        QCOMPARE(sync->RootState->SyncFilesCount, 2); // x, changed
        QCOMPARE(sync->RootState->OrphanFilesCount, 1);
        // On the target side the selection holds changed.txt alone, which is the one file to
        // overwrite there.
        QCOMPARE(root->TargetSynchronizer->RootState->OverwriteFilesCount, 1);
        QCOMPARE(root->TargetSynchronizer->RootState->FilesCount, 1);

        // Written back into a task.
        SyncTaskSettings written;
        // SaveSettings fills the task from the synchronisers. SourceAltDestDestination comes back
        // as the root's target location, not the unused alternative path the task carried.
        QVERIFY(root->SaveSettings(nullptr, &written));
        QCOMPARE(written.SourceSyncOptions, SyncCreateFiles | SyncBackupFiles);
        QCOMPARE(written.SourceBackupDestination, QStringLiteral("/backup/here"));
        QCOMPARE(written.SourceAltDestDestination, root->TargetPlugin->Location());
        QCOMPARE(written.TargetSyncOptions, SyncOverwriteFiles | SyncUseAltDestPath);
        QCOMPARE(written.TargetAltDestDestination, alternative.path());

        // A virtual task counts nothing but still makes both synchronisers.
        task.Behaviour = TaskVirtual;
        QVERIFY(root->CreateSyncRoots(&task, nullptr));
        // CreateSyncRoots makes new synchronisers each time, so sync still holds the previous
        // source synchroniser.
        QVERIFY(root->SourceSynchonizer != sync);
        QCOMPARE(root->SourceSynchonizer->RootState->FilesCount, 0);
        QCOMPARE(root->TargetSynchronizer->RootState->FilesCount, 0);
        QCOMPARE(root->SourceSynchonizer->syncOptions(), SyncCreateFiles | SyncBackupFiles);
    }
};

// The moc include below supplies the Q_OBJECT code for a class declared in a .cpp file.
ZALTOR_TEST_MAIN(TestSynchronizers)
#include "tst_synchronizers.moc"
