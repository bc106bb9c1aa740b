#include "tests/support/ModelEngine.h"

#include "contract/cFileStream.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QHash>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QByteArray SourceData = "source";
const QByteArray TargetData = "target!";

// What one synchroniser did: created, overwritten, deleted, backed up, deleted folders.
QString counters(const cRootSynchronizer &s)
{
    return QStringLiteral("c%1o%2d%3b%4f%5")
        .arg(s.SyncCreatedCount)
        .arg(s.SyncOverwrittenCount)
        .arg(s.DeletedCount)
        .arg(s.BackupedCount)
        .arg(s.DeletedFoldersCount);
}

// The tagged files and those with something to copy, below a folder: what a sync would still do.
void pending(const cFolderPtr &folder, QStringList &paths)
{
    for (const cFilePtr &file : folder->Files())
        if (file->Tagged() || file->Exists() != 3 || file->CopyDirection() != DirectionNone)
            paths.append(file->Path());
    for (const cFolderPtr &child : folder->Folders()) {
        if (child->Exists != 3)
            paths.append(child->Path() + u'/');
        pending(child, paths);
    }
}

// The files of a side's folder that hold data, by name; none may be a temporary copy.
QHash<QString, QByteArray> filesOf(const TestSide &side)
{
    QHash<QString, QByteArray> files;
    for (const QString &name : QDir(side.path()).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, side.readFile(name));
    return files;
}

// A front object over two real folders, with backup and alternative locations for each side.
struct SyncRun
{
    SyncRun()
    {
        engine.front.Clock = &clock;
        sync.Interface = &engine.front;
        QObject::connect(&sync, &cSyncInterface::OnSyncStart, &sync, [this] { events.append("start"); });
        QObject::connect(&sync, &cSyncInterface::OnSyncEnd, &sync, [this] { events.append("end"); });
        QObject::connect(&sync, &cSyncInterface::OnCopyFile, &sync, [this] {
            if (events.constLast() != "copy")
                events.append("copy");
        });
    }

    void build()
    {
        root = engine.root();
        ModelEngine::list(root->RootFolder);
    }

    // A job's sync task over folders of the root, with the options of each side.
    cJobTaskPtr task(qint32 sourceOptions, qint32 targetOptions, const QList<cFolderPtr> &folders = {})
    {
        cFolder::FolderList folderList(KeyCompare::Exact);
        if (folders.isEmpty())
            folderList.add(root->RootFolder);
        for (const cFolderPtr &folder : folders)
            folderList.add(folder);
        const cJobTaskPtr made =
            cJobTask::GetNewTask(engine.front, TaskSync, &folderList, nullptr, TaskJobMode);
        made->dcTaskRootKeys.add(root->Key(), QString());
        made->ErrorHandlingMode = TaskErrorHandlingIgnore;
        made->SourceSyncOptions = sourceOptions;
        made->TargetSyncOptions = targetOptions;
        made->SourceBackupDestination = sourceBackup.path();
        made->TargetBackupDestination = targetBackup.path();
        made->SourceAltDestDestination = sourceAlt.path();
        made->TargetAltDestDestination = targetAlt.path();
        return made;
    }

    // Runs the task as a job does: its own synchronisers, then the sync.
    bool run(const cJobTaskPtr &job)
    {
        if (!job->InitializeSyncSettings(nullptr))
            return false;
        return sync.SyncSelection(job);
    }

    cFolderPtr folder(const QString &name) const { return root->RootFolder->Folder(name); }

    FakeClock clock{1000};
    ModelEngine engine;
    cSyncInterface sync;
    cRootPtr root;
    TestSide sourceBackup;
    TestSide targetBackup;
    TestSide sourceAlt;
    TestSide targetAlt;
    QStringList events;
};

} // namespace

class tst_sync : public QObject
{
    Q_OBJECT

private slots:
    void oneFile_data();
    void oneFile();
    void newFoldersAreMadeOnce();
    void orphanFoldersOnlyWhenEmptied();
    void freshCompareFindsNothing();
    void completeAndPartialRuns();
    void everyJobTaskPreparesItself();
    void initialisationFailureInAJob();
    void emptySideAsksFirst_data();
    void emptySideAsksFirst();
    void backupWithoutALocationOfItsOwn_data();
    void backupWithoutALocationOfItsOwn();
    void unreachableRoot();
    void speedLimitOfARun_data();
    void speedLimitOfARun();
    void failedBackupKeepsTheTarget();
    void failedCopyNamesTheFile_data();
    void failedCopyNamesTheFile();
    void stoppedRunCountsWhatIsWritten();
};

void tst_sync::oneFile_data()
{
    QTest::addColumn<QString>("where"); // source, target, both-newer-source, both-newer-target
    QTest::addColumn<qint32>("sourceOptions");
    QTest::addColumn<qint32>("targetOptions");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("backups"); // source backup | target backup
    QTest::addColumn<QString>("alternatives");
    QTest::addColumn<QString>("done"); // source synchroniser | target synchroniser

    const QString s = QStringLiteral("d/ d/f.txt=source");
    const QString t = QStringLiteral("d/ d/f.txt=target!");
    const QString none = QStringLiteral("c0o0d0b0f0");
    const qint32 create = SyncCreateFiles;
    const qint32 overwrite = SyncOverwriteFiles;
    const qint32 orphans = SyncDeleteOrphanFiles;
    const qint32 orphanFolders = SyncDeleteOrphanFolders;
    const qint32 backup = SyncBackupFiles;
    const qint32 alternative = SyncUseAltDestPath;

    QTest::newRow("created, nothing to back up") << "source" << (create | backup) << 0 << s << s << "|"
                                                 << "|"
                                                 << "c1o0d0b0f0|" + none;
    QTest::newRow("created from the target") << "target" << 0 << create << t << t << "|"
                                             << "|" << none + "|c1o0d0b0f0";
    QTest::newRow("overwritten after its backup")
        << "newer-source" << overwrite << backup << s << s << "|" + t << "|"
        << "c0o1d0b0f0|c0o0d0b1f0";
    QTest::newRow("source copy backed up before overwritten")
        << "newer-target" << backup << overwrite << t << t << s + "|"
        << "|"
        << "c0o0d0b1f0|c0o1d0b0f0";
    QTest::newRow("overwrite off: nothing") << "newer-source" << create << 0 << s << t << "|"
                                            << "|" << none + "|" + none;
    QTest::newRow("create off: nothing") << "source" << overwrite << 0 << s << ""
                                         << "|"
                                         << "|" << none + "|" + none;
    QTest::newRow("orphan backed up, deleted, folder kept") << "target" << 0 << (orphans | backup) << ""
                                                            << "d/"
                                                            << "|" + t << "|" << none + "|c0o0d1b1f0";
    QTest::newRow("orphan and its folder deleted")
        << "target" << 0 << (orphans | orphanFolders | backup) << ""
        << ""
        << "|" + t << "|" << none + "|c0o0d1b1f1";
    QTest::newRow("source orphan deleted") << "source" << orphans << 0 << "d/"
                                           << ""
                                           << "|"
                                           << "|"
                                           << "c0o0d1b0f0|" + none;
    QTest::newRow("the other side's orphans are not ours")
        << "source" << 0 << (orphans | orphanFolders) << s << ""
        << "|"
        << "|" << none + "|" + none;
    QTest::newRow("orphan folder's file backed up, folder kept with it")
        << "target" << 0 << (orphanFolders | backup) << "" << t << "|" + t << "|" << none + "|c0o0d0b1f0";
    QTest::newRow("created at the alternative, then deleted as an orphan")
        << "source" << (create | alternative | orphans) << 0 << "d/"
        << ""
        << "|" << s + "|"
        << "c1o0d1b0f0|" + none;
    QTest::newRow("overwritten at the alternative only")
        << "newer-target" << 0 << (overwrite | alternative) << s << t << "|"
        << "|" + t << none + "|c0o1d0b0f0";
    QTest::newRow("case twins wait for the user")
        << "twins" << (create | orphans) << (create | orphans) << "d/ d/f.txt=source"
        << "d/ d/F.TXT=target!"
        << "|"
        << "|" << none + "|" + none;
}

void tst_sync::oneFile()
{
    QFETCH(QString, where);
    QFETCH(qint32, sourceOptions);
    QFETCH(qint32, targetOptions);

    SyncRun run;
    QVERIFY(run.engine.loaded);
    if (where == u"source" || where.startsWith(u"newer") || where == u"twins")
        QVERIFY(run.engine.source.createFile("d/f.txt", SourceData, day(where == u"newer-source" ? 2 : 1)));
    if (where == u"target" || where.startsWith(u"newer"))
        QVERIFY(run.engine.target.createFile("d/f.txt", TargetData, day(where == u"newer-target" ? 2 : 1)));
    if (where == u"twins")
        QVERIFY(run.engine.target.createFile("d/F.TXT", TargetData, day(1)));
    run.build();

    QVERIFY(run.run(run.task(sourceOptions, targetOptions)));
    QTEST(TreeFixture::contents(run.engine.source.path()), "source");
    QTEST(TreeFixture::contents(run.engine.target.path()), "target");
    QTEST(TreeFixture::contents(run.sourceBackup.path()) + u'|' +
              TreeFixture::contents(run.targetBackup.path()),
          "backups");
    QTEST(TreeFixture::contents(run.sourceAlt.path()) + u'|' + TreeFixture::contents(run.targetAlt.path()),
          "alternatives");
    QTEST(counters(*run.root->SourceSynchonizer) + u'|' + counters(*run.root->TargetSynchronizer), "done");
}

void tst_sync::newFoldersAreMadeOnce()
{
    // Two files of a new folder deep below, and in one folder files going both ways to alternative
    // destinations: each destination folder is made, the tree learns of every folder on the way.
    SyncRun run;
    QVERIFY(run.engine.source.createFile("a/b/one.txt", "1", day(1)));
    QVERIFY(run.engine.source.createFile("a/b/two.txt", "2", day(1)));
    QVERIFY(run.engine.source.createFile("m/up.txt", "u", day(1)));
    QVERIFY(run.engine.target.createFile("m/down.txt", "d", day(1)));
    run.build();

    QVERIFY(run.run(run.task(SyncCreateFiles | SyncDeleteOrphanFolders,
                             SyncCreateFiles | SyncDeleteOrphanFolders, {run.folder("a")})));
    QCOMPARE(TreeFixture::contents(run.engine.target.path()),
             QStringLiteral("a/ a/b/ a/b/one.txt=1 a/b/two.txt=2 m/ m/down.txt=d"));
    QCOMPARE(run.folder("a")->Exists, 3);
    QCOMPARE(run.folder("a")->Folder("b")->Exists, 3);
    QCOMPARE(counters(*run.root->SourceSynchonizer), QStringLiteral("c2o0d0b0f0"));
    QVERIFY(!run.root->LastPartialSync.isZero());
    QVERIFY(run.root->LastCompleteSync.isZero());

    const cJobTaskPtr both = run.task(SyncCreateFiles | SyncUseAltDestPath,
                                      SyncCreateFiles | SyncUseAltDestPath, {run.folder("m")});
    QVERIFY(run.run(both));
    QCOMPARE(TreeFixture::contents(run.targetAlt.path()), QStringLiteral("m/ m/down.txt=d"));
    QCOMPARE(TreeFixture::contents(run.sourceAlt.path()), QStringLiteral("m/ m/up.txt=u"));
}

void tst_sync::orphanFoldersOnlyWhenEmptied()
{
    // A target-only folder holding an untagged file, an ignored one and a folder never listed: the
    // tagged file goes (after its backup), the folders stay and the task reports it.
    SyncRun run;
    QVERIFY(run.engine.target.createFile("old/tagged.txt", "t", day(1)));
    QVERIFY(run.engine.target.createFile("old/untagged.txt", "u", day(1)));
    QVERIFY(run.engine.target.createFile("old/deep/unlisted/x.txt", "x", day(1)));
    run.root = run.engine.root();
    ModelEngine::list(run.root->RootFolder, false);
    const cFolderPtr old = run.folder("old");
    ModelEngine::list(old, false);
    old->File(QStringLiteral("untagged.txt"))->setTagged(false);

    const cJobTaskPtr job = run.task(0, SyncDeleteOrphanFiles | SyncDeleteOrphanFolders | SyncBackupFiles);
    QVERIFY(run.run(job));
    QCOMPARE(
        TreeFixture::contents(run.engine.target.path()),
        QStringLiteral("old/ old/deep/ old/deep/unlisted/ old/deep/unlisted/x.txt=x old/untagged.txt=u"));
    QCOMPARE(TreeFixture::contents(run.targetBackup.path()), QStringLiteral("old/ old/tagged.txt=t"));
    QCOMPARE(counters(*run.root->TargetSynchronizer), QStringLiteral("c0o0d1b1f0"));
    QVERIFY(job->ErrorID > 0);
    QCOMPARE(job->State, qint32(TaskCompleted));
    const QStringList alerts = run.engine.host.messages(LogAlerts);
    QVERIFY(!alerts.filter(QStringLiteral("Errors were encountered.")).isEmpty());
}

void tst_sync::freshCompareFindsNothing()
{
    // A mirror of the source with backups, over new, changed, older and orphan files and folders.
    SyncRun run;
    QVERIFY(run.engine.source.createFile("same.txt", "same", day(1)));
    QVERIFY(run.engine.target.createFile("same.txt", "same", day(1)));
    QVERIFY(run.engine.source.createFile("new/deep/n.txt", "new", day(3)));
    QVERIFY(run.engine.source.createFile("changed.txt", "newer", day(5)));
    QVERIFY(run.engine.target.createFile("changed.txt", "older!", day(4)));
    QVERIFY(run.engine.source.createFile("older.txt", "older", day(1)));
    QVERIFY(run.engine.target.createFile("older.txt", "newer", day(2)));
    QVERIFY(run.engine.target.createFile("gone/g.txt", "gone", day(2)));
    QVERIFY(run.engine.target.createFile("gone/sub/h.txt", "gone", day(2)));
    QVERIFY(run.engine.target.createFile("orphan.txt", "o", day(2)));
    run.build();
    // Rewritten at its size since the listing: copied with the time of what it holds, which the
    // tree takes for both sides.
    QVERIFY(run.engine.source.createFile("changed.txt", "NEWER", day(6)));
    // The target's newer copy goes back to the source; everything else mirrors the source.
    const qint32 mirror = SyncCreateFiles | SyncOverwriteFiles;
    const qint32 clean =
        SyncOverwriteFiles | SyncDeleteOrphanFiles | SyncDeleteOrphanFolders | SyncBackupFiles;
    QVERIFY(run.run(run.task(mirror, clean)));
    QCOMPARE(run.engine.host.messages(LogAlerts), QStringList());
    QCOMPARE(TreeFixture::contents(run.engine.target.path()),
             TreeFixture::contents(run.engine.source.path()));
    QCOMPARE(
        TreeFixture::contents(run.engine.target.path()),
        QStringLiteral("changed.txt=NEWER new/ new/deep/ new/deep/n.txt=new older.txt=newer same.txt=same"));
    QCOMPARE(TreeFixture::contents(run.targetBackup.path()),
             QStringLiteral(
                 "changed.txt=older! gone/ gone/g.txt=gone gone/sub/ gone/sub/h.txt=gone orphan.txt=o"));
    QCOMPARE(run.root->TargetSynchronizer->DeletedFoldersCount, 2);

    QStringList inTree;
    pending(run.root->RootFolder, inTree);
    QCOMPARE(inTree, QStringList());
    const cRootPtr again =
        run.engine.front.GetNewRoot(run.engine.source.path(), run.engine.target.path(), true, RootDisplay);
    ModelEngine::list(again->RootFolder);
    QStringList left;
    pending(again->RootFolder, left);
    QCOMPARE(left, QStringList());
}

void tst_sync::completeAndPartialRuns()
{
    SyncRun run;
    QVERIFY(run.engine.source.createFile("a/one.txt", "1", day(1)));
    QVERIFY(run.engine.source.createFile("a/two.txt", "2", day(1)));
    QVERIFY(run.engine.target.createFile("a/two.txt", "old", day(1, 11)));
    run.build();

    // A whole root, with a speed limit, events in order and the completed line.
    const cJobTaskPtr whole = run.task(SyncCreateFiles, 0);
    whole->SpeedLimit = 100;
    QVERIFY(run.run(whole));
    QCOMPARE(run.sync.Status->SpeedLimit, qint64(102));
    QCOMPARE(run.events, (QStringList{"start", "copy", "end"}));
    QVERIFY(!run.root->LastCompleteSync.isZero());
    QVERIFY(run.root->LastPartialSync.isZero());
    QCOMPARE(run.engine.host.messages(LogEvents).constLast(), QStringLiteral("Sync completed."));

    // Cancelled at the overwrite question: no sync time, the canceled line as an alert.
    run.root->LastCompleteSync = DateTime();
    QObject::connect(
        &run.sync, &cSyncInterface::OnBeforeOverwrite, &run.sync,
        [](const cpFile *, const cpFile *, bool *cancel, bool *) { *cancel = true; }, Qt::DirectConnection);
    const cJobTaskPtr stopped = run.task(SyncOverwriteFiles, 0);
    QVERIFY(!run.run(stopped));
    QCOMPARE(stopped->State, qint32(TaskCanceled));
    QCOMPARE(run.engine.target.readFile("a/two.txt"), QByteArray("old"));
    QVERIFY(run.root->LastCompleteSync.isZero());
    QVERIFY(run.root->LastPartialSync.isZero());
    QCOMPARE(run.engine.host.messages(LogAlerts).constLast(), QStringLiteral("Sync canceled."));
}

void tst_sync::everyJobTaskPreparesItself()
{
    // Two sync tasks of one job: the second connects its own backup location and counts its own
    // totals, though the first left totals behind.
    SyncRun run;
    QVERIFY(run.engine.source.createFile("new.txt", "new", day(1)));
    QVERIFY(run.engine.source.createFile("both.txt", "newer", day(2)));
    QVERIFY(run.engine.target.createFile("both.txt", "older", day(1)));
    run.build();

    QVERIFY(run.run(run.task(SyncCreateFiles, 0)));
    QCOMPARE(run.sync.Status->FullCount, 1.0);
    QVERIFY(run.run(run.task(SyncOverwriteFiles, SyncBackupFiles)));
    QCOMPARE(run.sync.Status->FullCount, 2.0); // the overwrite and its backup
    QCOMPARE(run.engine.target.readFile("both.txt"), QByteArray("newer"));
    QCOMPARE(TreeFixture::contents(run.targetBackup.path()), QStringLiteral("both.txt=older"));

    // A task the dialog prepared is not prepared again.
    QVERIFY(run.engine.source.createFile("later.txt", "l", day(1)));
    const cpFilePtr later = run.root->SourcePlugin->GetFile(run.engine.source.absolute("later.txt"));
    run.root->RootFolder->UpdateFile(*later, 1, BoolFalse, true);
    const cJobTaskPtr prepared = run.task(SyncCreateFiles, 0);
    QVERIFY(prepared->InitializeSyncSettings(nullptr));
    QVERIFY(run.sync.InitializeSync(prepared));
    const auto status = run.sync.Status;
    QVERIFY(run.sync.SyncSelection(prepared));
    QCOMPARE(run.sync.Status, status);
    QCOMPARE(run.engine.target.readFile("later.txt"), QByteArray("l"));
}

void tst_sync::initialisationFailureInAJob()
{
    // The backup location can't be made (a file stands in its way, outside the root): one
    // critical error, no run, no events.
    SyncRun run;
    QVERIFY(run.engine.target.createFile("f.txt", "f", day(1)));
    TestSide elsewhere;
    QVERIFY(elsewhere.createFile("g.txt", "g", day(1)));
    run.build();
    const cJobTaskPtr job = run.task(0, SyncDeleteOrphanFiles | SyncBackupFiles);
    job->TargetBackupDestination = elsewhere.absolute("g.txt/backup");
    QVERIFY(!run.run(job));
    QCOMPARE(run.events, QStringList());
    QVERIFY(job->ErrorID > 0);
    QVERIFY(run.engine.target.exists("f.txt"));
}

// A host without a user keeps the contract's answers.
class UnattendedHost : public iUI, public iUIBase
{
public:
    void Update() override {}
    void UpdateFile(cFile *) override {}
    void UpdateFolder(cFolder *) override {}
    void UpdateRoot(cRoot *) override {}
    void PreloadProject(cProject *) override {}
};

void tst_sync::emptySideAsksFirst_data()
{
    QTest::addColumn<int>("emptySide");
    QTest::addColumn<bool>("deletesOrphans");
    QTest::addColumn<QString>("host"); // yes, no, unattended
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("wiped");

    QTest::newRow("empty source, answered no") << 1 << true << "no" << true << false;
    QTest::newRow("empty source, answered yes") << 1 << true << "yes" << true << true;
    QTest::newRow("empty source, nobody to ask") << 1 << true << "unattended" << false << false;
    QTest::newRow("empty target, answered no") << 2 << true << "no" << true << false;
    QTest::newRow("empty target, answered yes") << 2 << true << "yes" << true << true;
    QTest::newRow("empty source, nothing deleted") << 1 << false << "no" << false << false;
}

void tst_sync::emptySideAsksFirst()
{
    QFETCH(int, emptySide);
    QFETCH(bool, deletesOrphans);
    QFETCH(QString, host);
    QFETCH(bool, asked);
    QFETCH(bool, wiped);

    // An unmounted disk looks like an empty folder: mirroring it would wipe the other side.
    SyncRun run;
    TestSide &full = emptySide == 1 ? run.engine.target : run.engine.source;
    QVERIFY(full.createFile("a.txt", "a", day(1)));
    QVERIFY(full.createFile("d/b.txt", "b", day(1)));
    run.build();
    const qint32 deleting = deletesOrphans ? SyncDeleteOrphanFiles | SyncDeleteOrphanFolders : 0;
    const cJobTaskPtr job = emptySide == 1 ? run.task(0, deleting) : run.task(deleting, 0);
    UnattendedHost unattended;
    if (host == u"unattended")
        run.engine.front.UI = &unattended;
    run.engine.host.answers = {host == u"yes" ? 0 : 1};

    const bool refused = deletesOrphans && !wiped;
    QCOMPARE(run.run(job), !refused);
    QCOMPARE(run.engine.host.questions.size(), asked ? 1 : 0);
    const QString name = run.root->DisplayName();
    if (asked) {
        const QString question = run.engine.host.questions.first().message;
        QVERIFY2(question.contains(u'\'' + name + u'\'') && question.contains(QStringLiteral(" holds 3 files")),
                 qPrintable(question));
    }
    const QString before = QStringLiteral("a.txt=a d/ d/b.txt=b");
    QCOMPARE(TreeFixture::contents(full.path()), wiped ? QString() : before);
    QCOMPARE(job->ErrorID > 0, refused);
    if (refused)
        QVERIFY2(job->ErrorMessage.startsWith(QStringLiteral("Root '") + name + QStringLiteral("' was not synchronized")),
                 qPrintable(job->ErrorMessage));
}

void tst_sync::backupWithoutALocationOfItsOwn_data()
{
    // Whether the task runs as a job's or from the sync window, and whether the user's settings
    // hold a default backup folder.
    QTest::addColumn<bool>("job");
    QTest::addColumn<bool>("userDefault");
    QTest::newRow("a job, no location anywhere") << true << false;
    QTest::newRow("a job, the user's default") << true << true;
    QTest::newRow("the sync window, no location anywhere") << false << false;
    QTest::newRow("the sync window, the user's default") << false << true;
}

void tst_sync::backupWithoutALocationOfItsOwn()
{
    // A task without a backup location of its own backs up into the user's default backup folder
    // and says so once; with none there either it backs up nowhere, neither into the home folder:
    // it fails before it changes anything.
    QFETCH(bool, job);
    QFETCH(bool, userDefault);
    SyncRun run;
    QVERIFY(run.engine.source.createFile("f.txt", "new", day(2)));
    QVERIFY(run.engine.target.createFile("f.txt", "old", day(1)));
    run.build();
    TestSide userBackups;
    run.engine.settings->DefaultBackupPath = userDefault ? userBackups.path() : QString();
    const cJobTaskPtr task = run.task(SyncOverwriteFiles, SyncBackupFiles);
    if (!job)
        task->RemoveBehaviour(TaskJobMode);
    task->TargetBackupDestination.clear();
    const QStringList home = QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QVERIFY(task->InitializeSyncSettings(nullptr));
    // The window prepares the run when its settings are confirmed; a job prepares its own.
    if (!job)
        QCOMPARE(run.sync.InitializeSync(task), userDefault);
    if (job || userDefault)
        QCOMPARE(run.sync.SyncSelection(task), userDefault);
    const QString told = QStringLiteral("Backups of the target of root %1 go to the default backup folder %2.")
                             .arg(run.root->DisplayName(), userBackups.path());
    if (userDefault) {
        QCOMPARE(run.engine.target.readFile("f.txt"), QByteArray("new"));
        QCOMPARE(TreeFixture::contents(userBackups.path()), QStringLiteral("f.txt=old"));
        QCOMPARE(run.engine.host.messages(LogAlerts).count(told), 1);
        return;
    }
    QVERIFY(run.engine.host.messages(LogErrors).contains(
        QStringLiteral("No backup location is set for the target of root %1: choose one or turn the backup off.")
            .arg(run.root->DisplayName())));
    QCOMPARE(run.engine.target.readFile("f.txt"), QByteArray("old"));
    QCOMPARE(QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), home);
    QCOMPARE(TreeFixture::contents(userBackups.path()), QString());
}

void tst_sync::unreachableRoot()
{
    // A root whose source could not connect when its project loaded: the sync names the location.
    SyncRun run;
    QVERIFY(run.engine.target.createFile("f.txt", "f", day(1)));
    run.engine.settings->StartupHidden = true;
    const QString gone = run.engine.source.absolute("gone");
    run.root = run.engine.front.GetNewRoot(gone, run.engine.target.path(), false, RootNone);
    QVERIFY(!run.root->Connect());
    run.root->setRootType(RootDisplay);
    const cJobTaskPtr job = run.task(SyncCreateFiles, SyncCreateFiles | SyncDeleteOrphanFiles);
    QVERIFY(!run.run(job));
    QCOMPARE(job->ErrorMessage, QStringLiteral("Root '%1' was not synchronized: the location %2 could not be reached.")
                                    .arg(run.root->DisplayName(), gone));
    QCOMPARE(run.engine.target.readFile("f.txt"), QByteArray("f"));
}

void tst_sync::speedLimitOfARun_data()
{
    QTest::addColumn<qint32>("taskLimit");
    QTest::addColumn<bool>("taskLimitSet");
    QTest::addColumn<qint32>("projectLimit");
    QTest::addColumn<bool>("projectLimitOn");
    QTest::addColumn<qint64>("bytesPerMillisecond");
    QTest::newRow("the task's own") << 100 << false << 50 << true << qint64(102);
    QTest::newRow("the task's own, set") << 100 << true << 50 << true << qint64(102);
    QTest::newRow("the task's own: no limit") << 0 << true << 50 << true << qint64(0);
    QTest::newRow("the task's own: no limit, typed below 1") << -5 << true << 50 << true << qint64(0);
    QTest::newRow("the project's") << 0 << false << 50 << true << qint64(51);
    QTest::newRow("the project's, switched off") << 0 << false << 50 << false << qint64(0);
    QTest::newRow("none") << 0 << false << 0 << true << qint64(0);
}

void tst_sync::speedLimitOfARun()
{
    QFETCH(qint32, taskLimit);
    QFETCH(bool, taskLimitSet);
    QFETCH(qint32, projectLimit);
    QFETCH(bool, projectLimitOn);
    SyncRun run;
    QVERIFY(run.engine.source.createFile("a.txt", "a", day(1)));
    run.build();
    run.engine.project->SpeedLimit = projectLimit;
    run.engine.project->SpeedLimitEnabled = projectLimitOn;
    const cJobTaskPtr job = run.task(SyncCreateFiles, 0);
    job->SpeedLimit = taskLimit;
    job->SpeedLimitSet = taskLimitSet;
    QVERIFY(run.run(job));
    QTEST(run.sync.Status->SpeedLimit, "bytesPerMillisecond");
}

void tst_sync::failedBackupKeepsTheTarget()
{
    // The backup can't be written (it is larger than the process may write): the target file it
    // would have saved is neither overwritten nor lost.
    SyncRun run;
    const QByteArray old(200, 'o');
    QVERIFY(run.engine.source.createFile("f.txt", "new", day(2)));
    QVERIFY(run.engine.target.createFile("f.txt", old, day(1)));
    run.build();
    const cJobTaskPtr job = run.task(SyncOverwriteFiles, SyncBackupFiles);
    {
        const FileSizeLimit limit(100);
        QVERIFY(!run.run(job));
    }
    QCOMPARE(run.engine.target.readFile("f.txt"), old);
    QCOMPARE(counters(*run.root->SourceSynchonizer), QStringLiteral("c0o0d0b0f0"));
    QCOMPARE(counters(*run.root->TargetSynchronizer), QStringLiteral("c0o0d0b0f0"));
    const QStringList failures = run.engine.host.messages(LogExceptions);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(QStringLiteral("Error while synchronizing file.")) &&
                 failures.first().contains(QStringLiteral("Failed to copy backup file from target.")),
             qPrintable(failures.first()));
    QVERIFY(job->ErrorID > 0);
}

void tst_sync::failedCopyNamesTheFile_data()
{
    QTest::addColumn<qint32>("mode");
    QTest::newRow("the run goes on") << qint32(TaskErrorHandlingIgnore);
    QTest::newRow("the run stops") << qint32(TaskErrorHandlingAbort);
}

void tst_sync::failedCopyNamesTheFile()
{
    // A new file's copy, which the target's location finishes on a thread of its own, fails there
    // (it is larger than the process may write). The failure names the file before anything
    // counts it, the run goes on or stops as the task's error mode says, and the synchroniser
    // counts exactly the files put in place.
    QFETCH(qint32, mode);
    SyncRun run;
    constexpr int Files = 40;
    const auto name = [](int i) { return QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < Files; ++i)
        QVERIFY(run.engine.source.createFile(name(i), i == 10 ? QByteArray(200, 'x') : name(i).toLatin1(), day(1)));
    run.build();
    const cJobTaskPtr job = run.task(SyncCreateFiles, 0);
    job->ErrorHandlingMode = mode;
    {
        const FileSizeLimit limit(100);
        QVERIFY(!run.run(job));
    }

    QVERIFY(!run.engine.target.exists(name(10)));
    const QStringList failures = run.engine.host.messages(LogExceptions);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(name(10)) &&
                 failures.first().contains(QStringLiteral("Failed to copy file to target.")),
             qPrintable(failures.first()));
    QVERIFY2(run.engine.host.messages(LogErrors).join(u'\n').contains(QStringLiteral("File too large")),
             qPrintable(run.engine.host.messages().join(u'\n')));
    QVERIFY(job->ErrorID > 0);
    QCOMPARE(job->State, mode == TaskErrorHandlingAbort ? qint32(TaskCanceled) : qint32(TaskCompleted));

    QHash<QString, QByteArray> copied = filesOf(run.engine.target);
    copied.remove(name(10));
    for (auto file = copied.cbegin(); file != copied.cend(); ++file) {
        QCOMPARE(file.value(), file.key().toLatin1());
        QCOMPARE(run.root->RootFolder->File(file.key())->Exists(), 3);
    }
    QCOMPARE(run.root->SourceSynchonizer->SyncCreatedCount, qint32(copied.size()));
    if (mode == TaskErrorHandlingIgnore)
        QCOMPARE(copied.size(), Files - 1);
}

void tst_sync::stoppedRunCountsWhatIsWritten()
{
    // The user stops a run in its 20th copy while the target's location finishes copies on threads
    // of its own: the 19 copies handed to it before are put in place, the stopped one and those
    // not reached are not written, nothing half-written is left, and the synchroniser counts
    // exactly the files put in place.
    SyncRun run;
    constexpr int Files = 60;
    for (int i = 0; i < Files; ++i)
        QVERIFY(run.engine.source.createFile(QStringLiteral("f%1.txt").arg(i), "data", day(1)));
    run.build();
    run.sync.UpdateInterval = -1; // a progress signal at every block
    int copies = 0;
    QObject::connect(&run.sync, &cSyncInterface::OnCopyFile, &run.sync, [&] {
        if (++copies == 20)
            run.sync.Task->State = TaskCanceled;
    });
    const cJobTaskPtr job = run.task(SyncCreateFiles, 0);
    run.run(job);

    QCOMPARE(job->State, qint32(TaskCanceled));
    const QHash<QString, QByteArray> copied = filesOf(run.engine.target);
    QCOMPARE(copies, 20);
    QCOMPARE(copied.size(), 19);
    for (auto file = copied.cbegin(); file != copied.cend(); ++file) {
        QCOMPARE(file.value(), QByteArray("data"));
        QCOMPARE(run.root->RootFolder->File(file.key())->Exists(), 3);
    }
    QCOMPARE(run.root->SourceSynchonizer->SyncCreatedCount, 19);
}

ZALTOR_TEST_MAIN(tst_sync)
#include "tst_sync.moc"
