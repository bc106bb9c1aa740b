#include "app/controller/ProgramStart.h"
#include "app/dialogs/AttachFolderRules.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmSyncProcess.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A mapped folder: its side (1 source, 2 target), its name below the root and its location below
// the user's folders.
struct Mapping
{
    qint32 side = 2;
    QString name;
    QString location;
};

// The user's folders. "data" is mirrored onto "backup"; with photos, "backup/photos" is mirrored
// onto "archive" in the same runs. "data/sub/x.txt", "backup/photos/p.jpg" and
// "backup/photos/docs/b.txt" hold content found nowhere else. "same" is a link to "data", "out" one to "elsewhere" that a run may turn to "data".
struct UserFolders
{
    TreeFixture tree;
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("Mirror.zlp"));
    QString data;
    QString backup;

    UserFolders()
    {
        tree.createFile(QStringLiteral("data/a.txt"), "alpha");
        tree.createFile(QStringLiteral("data/docs/b.txt"), "beta");
        tree.createFile(QStringLiteral("data/sub/x.txt"), "only copy");
        tree.createFile(QStringLiteral("data/sub/docs/b.txt"), "other beta");
        tree.createFile(QStringLiteral("backup/keep/k.txt"), "kept");
        tree.createFile(QStringLiteral("backup/photos/p.jpg"), "photo");
        tree.createFile(QStringLiteral("backup/photos/docs/b.txt"), "own beta");
        tree.createDir(QStringLiteral("elsewhere/sub"));
        tree.createDir(QStringLiteral("archive"));
        QFile::link(at(QStringLiteral("data")), at(QStringLiteral("same")));
        QFile::link(at(QStringLiteral("elsewhere")), at(QStringLiteral("out")));
        data = contents(QStringLiteral("data"));
        backup = contents(QStringLiteral("backup"));
    }

    QString at(const QString &name) const { return tree.absolute(name); }
    QString contents(const QString &name) const { return TreeFixture::contents(at(name)); }
    // "out" leads into the source from now on.
    bool relink() const
    {
        return QFile::remove(at(QStringLiteral("out"))) &&
               QFile::link(at(QStringLiteral("data")), at(QStringLiteral("out")));
    }
    QString relinkCommand() const
    {
        return QStringLiteral("ln -sfn ") + JobProject::quoted(at(QStringLiteral("data"))) + u' ' +
               JobProject::quoted(at(QStringLiteral("out")));
    }

    // Writes the project through the engine: the roots, their mapped folders, and job 1 "Mirror":
    // the commands given, a compare that reads both sides anew (with compare), a mirror of every
    // root (what only the target holds deleted) or, with an alternate destination, a copy of what
    // is new or changed on the source to there, and a command that leaves the mark "ran".
    bool write(const QList<Mapping> &mappings, bool photos, bool compare, const QStringList &commands,
               const QString &alternateDestination = QString()) const
    {
        ControllerFixture f;
        if (!f.loaded)
            return false;
        cInterface &engine = *f.engine;
        QList<cRootPtr> roots{engine.GetNewRoot(at(QStringLiteral("data")), at(QStringLiteral("backup")), false,
                                                RootDisplay)};
        if (photos)
            roots.append(engine.GetNewRoot(at(QStringLiteral("backup/photos")), at(QStringLiteral("archive")),
                                           false, RootDisplay));
        const cRootPtr &root = roots.first();
        for (const Mapping &mapping : mappings) {
            const iPCPtr plugin = engine.GetNewPlugin(
                QString(), at(mapping.location),
                AttachFolderRules::identifier(root->ID, root->NextVirtualPluginID), QStringLiteral("Mapped"));
            root->AddVirtualFolder(nullptr, root->Key(), mapping.name, plugin, mapping.side);
            if (!root->VirtualFolders->contains((mapping.side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) +
                                                root->Key() + u'\\' + mapping.name))
                return false;
        }
        cProject project;
        project.Interface = &engine;
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Mirror"));
        for (const QString &command : commands)
            JobProject::addTask(job, TaskCommandLine)->Settings = command;
        if (compare)
            JobProject::addTask(job, TaskCompare, roots)->CompareOptions =
                CompareRecursive | CompareTagFiles | CompareRecompare;
        const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, roots);
        sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles | SyncDeleteOrphanFiles |
                                  SyncDeleteOrphanFolders;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
        if (!alternateDestination.isEmpty()) {
            sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles | SyncUseAltDestPath;
            sync->SourceAltDestDestination = at(alternateDestination);
            sync->TargetSyncOptions = SyncNone;
        }
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark());
        const bool written = project.WriteSettings(file);
        for (const cRootPtr &each : roots)
            engine.RemoveRoot(each.get());
        return written;
    }

    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
    QString line() const
    {
        return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' + JobProject::quoted(file) +
               QStringLiteral(" -job:1 -onerror:abort -hidden");
    }
};

// The program with the project loaded, its roots shown and compared, as a user works with it.
struct Window
{
    ControllerFixture f;
    bool loaded = false;

    explicit Window(const UserFolders &folders)
    {
        loaded = f.loaded && modMain::gProject->LoadSettings(f.engine.get(), folders.file);
        modMain::gSettings->StartupHidden = true;
    }
    bool compare()
    {
        modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles | CompareRecompare;
        cJobTaskPtr task;
        if (!f.base->ShowCompare(nullptr, task))
            return false;
        f.base->CompareForm->StartProcess();
        return task && task->State == TaskCompleted;
    }
    cFolderPtr root(qsizetype index) const { return f.engine->GetDisplayRootFolders().item(index); }
    // A mirror of every shown root, as the sync window runs it.
    void sync()
    {
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr task = cJobTask::GetNewTask(*f.engine, TaskSync, &roots, nullptr);
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        QVERIFY(task->InitializeSyncSettings(modMain::gProject->INI.get()));
        for (const cRootPtr &each : f.engine->Roots) {
            each->SourceSynchonizer->SyncCreateEnabled = true;
            each->SourceSynchonizer->SyncOverwriteEnabled = true;
            each->TargetSynchronizer->DeleteOrphans = true;
            each->TargetSynchronizer->DeleteOrphanFolders = true;
        }
        frmSyncProcess::syncInterface(*f.engine).InitializeSync(task);
        task->AddBehaviour(TaskStart);
        QVERIFY(f.base->ShowSyncProcess(task));
    }
    // Copies (or moves) folders and files of the source into the target side of targetFolder, as
    // the copy window does.
    void copy(const cFolder::FolderList &folders, const cFolder::FileList &files, bool move,
              const cFolderPtr &targetFolder)
    {
        const cJobTaskPtr task = cJobTask::GetNewTask(*f.engine, TaskCopy, &folders, &files);
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        task->CopyOptions = CopyRecursive | (move ? CopyMove : 0);
        frmSyncProcess::syncInterface(*f.engine).CopySelection(task, 1, targetFolder, 2, nullptr);
    }
    // Deletes both sides of the items, as the delete window does.
    void remove(const cFolder::FolderList &folders, const cFolder::FileList &files)
    {
        cDeleteInterface operation;
        operation.Interface = f.engine.get();
        operation.Files = std::make_shared<cFolder::FileList>(files);
        operation.Folders = std::make_shared<cFolder::FolderList>(folders);
        operation.Direction = 3;
        operation.Initialize();
        operation.Delete();
    }
    bool logged(const QString &text) const
    {
        for (const QString &row : f.rows())
            if (row.contains(text))
                return true;
        return false;
    }
};

cFolder::FolderList foldersOf(std::initializer_list<cFolderPtr> folders)
{
    cFolder::FolderList list(KeyCompare::Exact);
    for (const cFolderPtr &folder : folders)
        if (folder)
            list.add(folder->Path(), folder);
    return list;
}

cFolder::FileList filesOf(std::initializer_list<cFilePtr> files)
{
    cFolder::FileList list(KeyCompare::Exact);
    for (const cFilePtr &file : files)
        if (file)
            list.add(file->Path(), file);
    return list;
}

const QString NestingText = QStringLiteral("are one folder or lie one inside the other");

} // namespace

class TestRunGuards : public QObject
{
    Q_OBJECT

private slots:
    void mappedFolderNesting_data();
    void mappedFolderNesting();
    void changesInsideWhatTheRunReads_data();
    void changesInsideWhatTheRunReads();
};

void TestRunGuards::mappedFolderNesting_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("refused");

    QTest::newRow("attach: the source itself") << "attach" << 2 << "m"
                                               << "data" << true;
    QTest::newRow("attach: inside the source through a link") << "attach" << 2 << "docs"
                                                              << "same/sub" << true;
    QTest::newRow("attach: holding the source") << "attach" << 2 << "m"
                                                << "." << true;
    QTest::newRow("attach: inside the target, on the source side") << "attach" << 1 << "m"
                                                                    << "backup/keep" << true;
    QTest::newRow("attach: elsewhere") << "attach" << 2 << "docs"
                                       << "elsewhere/sub" << false;
    QTest::newRow("load, job: the source itself") << "load" << 2 << "m"
                                                  << "data" << true;
    QTest::newRow("load, job: inside the source through a link") << "load" << 2 << "docs"
                                                                 << "same/sub" << true;
    QTest::newRow("load, job: inside the target, on the source side") << "load" << 1 << "m"
                                                                       << "backup/keep" << true;
    // The link turns into the source once the project has loaded.
    QTest::newRow("compare, job") << "compare job" << 2 << "docs"
                                  << "out/sub" << true;
    QTest::newRow("sync, job") << "sync job" << 2 << "docs"
                               << "out/sub" << true;
    QTest::newRow("compare, window") << "compare window" << 2 << "docs"
                                     << "out/sub" << true;
    QTest::newRow("sync, window") << "sync window" << 2 << "docs"
                                  << "out/sub" << true;
    QTest::newRow("copy, window") << "copy window" << 2 << "docs"
                                  << "out/sub" << true;
    QTest::newRow("move, window") << "move window" << 2 << "docs"
                                  << "out/sub" << true;
    QTest::newRow("delete, window") << "delete window" << 2 << "docs"
                                    << "out/sub" << true;
}

void TestRunGuards::mappedFolderNesting()
{
    // A mapped folder whose location is one with a location of the root's other side, lies inside
    // one or holds one makes the root no pair of two trees: a mirror deletes or overwrites what it
    // reads. It is refused when attached, when the project loads and before every run.
    QFETCH(QString, road);
    QFETCH(int, side);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(bool, refused);

    UserFolders folders;
    if (road == u"attach") {
        ControllerFixture f;
        QVERIFY(f.loaded);
        const cRootPtr root =
            f.engine->GetNewRoot(folders.at(QStringLiteral("data")), folders.at(QStringLiteral("backup")), true,
                                 RootDisplay);
        QVERIFY(root->Connected());
        const iPCPtr plugin =
            f.engine->GetNewPlugin(QString(), QDir::cleanPath(folders.at(location)), QStringLiteral("v1"),
                                   QStringLiteral("Mapped"));
        QVERIFY(f.engine->ConnectPlugin(plugin, BoolNotSet));
        const QString refusal =
            AttachFolderRules::nestingRefusal(*root, *plugin, side == 1 ? StateSource : StateTarget);
        QCOMPARE(refusal.contains(NestingText), refused);
        if (refused)
            QVERIFY2(refusal.contains(QDir::cleanPath(folders.at(location))), qPrintable(refusal));
        // The engine refuses it all the same on a root in use.
        root->AddVirtualFolder(root->RootFolder, QString(), name, plugin, side);
        QCOMPARE(root->VirtualFolders->contains((side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) +
                                                root->Key() + u'\\' + name),
                 !refused);
        return;
    }

    const bool job = road.endsWith(QStringLiteral("job")) || road == u"load";
    const bool later = road != u"load";
    QStringList commands;
    if (later && job)
        commands.append(folders.relinkCommand());
    QVERIFY(folders.write({{side, name, location}}, false, road != u"sync job", commands));

    if (job) {
        ProgramRun run;
        run.run(folders.line());
        QVERIFY(run.finished);
        QVERIFY2(run.status == ProgramStart::ExitJobStopped, qPrintable(run.errors + run.log()));
        QVERIFY2(run.log().contains(NestingText), qPrintable(run.log()));
        QVERIFY(!QFileInfo::exists(folders.mark()));
    } else {
        Window window(folders);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr root = window.root(1);
        const cFolderPtr docs = root->Folder(QStringLiteral("docs"));
        QVERIFY(docs && (docs->Exists & 2));
        const cFilePtr b = docs->File(QStringLiteral("b.txt"));
        QVERIFY(b);
        QVERIFY(folders.relink());
        if (road == u"compare window")
            window.compare();
        else if (road == u"sync window")
            window.sync();
        else if (road == u"copy window" || road == u"move window")
            window.copy(foldersOf({}), filesOf({b}), road == u"move window", docs);
        else if (road == u"delete window")
            window.remove(foldersOf({docs}), filesOf({}));
        QVERIFY2(window.logged(NestingText), qPrintable(window.f.rows().join(u'\n')));
    }
    QCOMPARE(folders.contents(QStringLiteral("data")), folders.data);
    QCOMPARE(folders.contents(QStringLiteral("backup")), folders.backup);
}

void TestRunGuards::changesInsideWhatTheRunReads_data()
{
    QTest::addColumn<QString>("road");

    QTest::newRow("sync, job") << "sync job";
    QTest::newRow("sync to an alternate destination, job") << "alternate job";
    QTest::newRow("sync, window") << "sync window";
    QTest::newRow("copy, window") << "copy window";
    QTest::newRow("move, window") << "move window";
    QTest::newRow("delete, window") << "delete window";
}

void TestRunGuards::changesInsideWhatTheRunReads()
{
    // Every root lies apart from its other side, but one run reads "backup/photos" as the source
    // of the second root while the first root's mirror would delete it as an orphan of its target,
    // or a copy into the first root's target would overwrite it; and a sync to an alternate
    // destination inside the source overwrites what it reads. Each change is refused where it is
    // made, naming both paths, and the run counts it as failed.
    QFETCH(QString, road);

    UserFolders folders;
    const bool job = road.endsWith(u" job");
    const bool alternate = road == u"alternate job";
    QVERIFY(folders.write({}, !alternate, true, {}, alternate ? QStringLiteral("data/sub") : QString()));
    const QString photo = folders.at(QStringLiteral("backup/photos/p.jpg"));
    QString refusal = QStringLiteral("Refused to change ") + photo + QStringLiteral(": it lies inside ") +
                      folders.at(QStringLiteral("backup/photos"));

    if (job) {
        // The second root's target holds something: it is not taken for a disk not mounted.
        QVERIFY(alternate || folders.tree.createFile(QStringLiteral("archive/old.jpg"), "old"));
        ProgramRun run;
        run.run(folders.line());
        QVERIFY(run.finished);
        QVERIFY2(run.status == ProgramStart::ExitJobStopped, qPrintable(run.errors + run.log()));
        const QString log = run.log();
        // The job stops at the first refusal, whichever file that is.
        const QString changed = alternate ? QStringLiteral("data/sub/") : QStringLiteral("backup/photos/");
        const QString read = alternate ? QStringLiteral("data") : QStringLiteral("backup/photos");
        QVERIFY2(log.contains(QStringLiteral("Refused to change ") + folders.at(changed)) &&
                     log.contains(QStringLiteral(": it lies inside ") + folders.at(read) +
                                  QStringLiteral(", which this run reads")),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Sync completed.")));
        QVERIFY(!QFileInfo::exists(folders.mark()));
    } else {
        Window window(folders);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr data = window.root(1);
        const cFolderPtr photos = window.root(2);
        QVERIFY(data && photos);
        if (road == u"sync window") {
            window.sync();
        } else if (road == u"copy window" || road == u"move window") {
            // Into the first root's target folder "photos", which is the second root's source.
            window.copy(foldersOf({data->Folder(QStringLiteral("docs"))}),
                        filesOf({photos->File(QStringLiteral("p.jpg"))}), road == u"move window",
                        data->Folder(QStringLiteral("photos")));
            refusal = QStringLiteral("Refused to change ") + folders.at(QStringLiteral("backup/photos/docs/b.txt")) +
                      QStringLiteral(": it lies inside ") + folders.at(QStringLiteral("backup/photos"));
        } else if (road == u"delete window") {
            window.remove(foldersOf({data->Folder(QStringLiteral("photos"))}),
                          filesOf({photos->File(QStringLiteral("p.jpg"))}));
            // The first root's target holds the second's source, and each is read by the run.
            QVERIFY(window.logged(QStringLiteral("Refused to change ") + photo + QStringLiteral(": it lies inside ") +
                                  folders.at(QStringLiteral("backup")) + u','));
            refusal = QStringLiteral("Refused to change ") + folders.at(QStringLiteral("backup/photos")) +
                      QStringLiteral(": it lies inside ") + folders.at(QStringLiteral("backup/photos"));
        }
        QVERIFY2(window.logged(refusal), qPrintable(window.f.rows().join(u'\n')));
    }
    QCOMPARE(folders.contents(QStringLiteral("data")), folders.data);
    QCOMPARE(folders.tree.readFile(QStringLiteral("backup/photos/p.jpg")), QByteArray("photo"));
    QCOMPARE(folders.tree.readFile(QStringLiteral("backup/photos/docs/b.txt")), QByteArray("own beta"));
}

ZALTOR_TEST_MAIN(TestRunGuards)
#include "tst_runguards.moc"
