#include "app/controller/ProgramStart.h"
#include "app/dialogs/AttachFolderRules.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmNewConnection.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/frmMessageBox.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/Automount.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/CopyMoment.h"
#include "tests/support/FtpServer.h"
#include "tests/support/Mounts.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <optional>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Job 1 of the project as a scheduler starts it, with the error mode given.
QString jobLine(const QString &project, const QString &onError = QStringLiteral("abort"))
{
    return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' + JobProject::quoted(project) +
           QStringLiteral(" -job:1 -onerror:") + onError + QStringLiteral(" -hidden");
}

// Runs the job's line and, once the run has begun to read source (a large file that it copies to
// copy at a speed limit, for seconds), does meanwhile while that copy goes on; false where either
// failed. Late when the copy was in place before meanwhile could be done, which then is not done.
bool runWhileReading(ProgramRun &run, const QString &line, const QString &source, const QString &copy, bool &late,
                     const std::function<bool()> &meanwhile)
{
    const CopyMoment moment(source, copy);
    run.start(line);
    const bool begun = moment.begun();
    late = begun && !moment.underWay();
    const bool done = begun && (late || meanwhile());
    run.wait();
    return done;
}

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
    // "out" leads into the source (or the folder given) from now on.
    bool relink(const QString &to = QStringLiteral("data")) const
    {
        return QFile::remove(at(QStringLiteral("out"))) && QFile::link(at(to), at(QStringLiteral("out")));
    }
    QString relinkCommand(const QString &to = QStringLiteral("data")) const
    {
        return QStringLiteral("ln -sfn ") + JobProject::quoted(at(to)) + u' ' +
               JobProject::quoted(at(QStringLiteral("out")));
    }

    // Writes the project through the engine: the roots, their mapped folders, and job 1 "Mirror":
    // the commands given, a compare that reads both sides anew (with compare), a mirror of every
    // root (what only the target holds deleted) or, with an alternate destination, a copy of what
    // is new or changed on the source to there, and a command that leaves the mark "ran".
    bool write(const QList<Mapping> &mappings, bool photos, bool compare, const QStringList &commands,
               const QString &alternateDestination = QString()) const
    {
        Plan plan;
        plan.roots = {{QStringLiteral("data"), QStringLiteral("backup"), mappings}};
        if (photos)
            plan.roots.append({QStringLiteral("backup/photos"), QStringLiteral("archive"), {}});
        plan.compare = compare;
        plan.commands = commands;
        plan.alternateDestination = alternateDestination;
        return write(plan);
    }

    // What job 1 "Mirror" runs on and how.
    struct Plan
    {
        struct Root
        {
            // Folders below the user's folders, or FTP locations.
            QString source;
            QString target;
            QList<Mapping> mappings;
        };
        QList<Root> roots;
        QStringList commands;
        bool compare = true;
        // One sync task for each root, as the job editor makes them, instead of one for all.
        bool taskPerRoot = false;
        QString alternateDestination;
        // Where the mirror keeps a copy of what it deletes or overwrites on the target: a folder
        // below the user's folders, one given whole ("/..."), or "(default)": the default one.
        QString targetBackup;
    };
    // A folder below the user's folders; an FTP location and a relative path as they are.
    QString place(const QString &name) const
    {
        return name.startsWith(QStringLiteral("ftp://")) || name.startsWith(QStringLiteral("../")) ? name : at(name);
    }
    bool write(const Plan &plan) const
    {
        ControllerFixture f;
        if (!f.loaded)
            return false;
        cInterface &engine = *f.engine;
        QList<cRootPtr> roots;
        for (const Plan::Root &each : plan.roots) {
            const cRootPtr root = engine.GetNewRoot(place(each.source), place(each.target), false, RootDisplay);
            roots.append(root);
            for (const Mapping &mapping : each.mappings) {
                const iPCPtr plugin = engine.GetNewPlugin(
                    QString(), place(mapping.location),
                    AttachFolderRules::identifier(root->ID, root->NextVirtualPluginID), QStringLiteral("Mapped"));
                root->AddVirtualFolder(nullptr, root->Key(), mapping.name, plugin, mapping.side);
                if (!root->VirtualFolders->contains((mapping.side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) +
                                                    root->Key() + u'\\' + mapping.name))
                    return false;
            }
        }
        cProject project;
        project.Interface = &engine;
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Mirror"));
        for (const QString &command : plan.commands)
            JobProject::addTask(job, TaskCommandLine)->Settings = command;
        if (plan.compare)
            JobProject::addTask(job, TaskCompare, roots)->CompareOptions =
                CompareRecursive | CompareTagFiles | CompareRecompare;
        QList<QList<cRootPtr>> synced{roots};
        if (plan.taskPerRoot) {
            synced.clear();
            for (const cRootPtr &root : roots)
                synced.append({root});
        }
        for (const QList<cRootPtr> &taskRoots : synced) {
            const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, taskRoots);
            sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles | SyncDeleteOrphanFiles |
                                      SyncDeleteOrphanFolders;
            sync->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
            if (!plan.targetBackup.isEmpty()) {
                sync->TargetSyncOptions |= SyncBackupFiles;
                if (plan.targetBackup != u"(default)")
                    sync->TargetBackupDestination =
                        plan.targetBackup.startsWith(u'/') ? plan.targetBackup : at(plan.targetBackup);
            }
            if (!plan.alternateDestination.isEmpty()) {
                sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles | SyncUseAltDestPath;
                sync->SourceAltDestDestination = at(plan.alternateDestination);
                sync->TargetSyncOptions = SyncNone;
            }
        }
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark());
        const bool written = project.WriteSettings(file);
        for (const cRootPtr &each : roots)
            engine.RemoveRoot(each.get());
        return written;
    }

    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
    QString line() const { return jobLine(file); }
};

// The roads a run changes a file on, and what changed at the file's place since the listing the
// run goes by.
const QString WrittenLink = QStringLiteral("a folder it writes in became a link");
const QString ReadLink = QStringLiteral("a folder it reads from became a link");
const QString LinkDuring = QStringLiteral("a folder it writes in became a link while it ran");
const QString Edited = QStringLiteral("the file was changed after the listing");
// What became of a disk or a mapped folder under a location since the listing.
const QString DiskGone = QStringLiteral("the disk it writes to was unplugged");
const QString DiskGoneAway = QStringLiteral("the disk it writes to was unplugged and its folder taken away");
const QString DiskGoneDuring = QStringLiteral("the disk it writes to was unplugged while it ran");
const QString MountedOver = QStringLiteral("a disk was mounted over a folder it changes");
const QString MappedGone = QStringLiteral("a mapped folder it reads went away");
const QString MappedWrittenGone = QStringLiteral("a mapped folder it writes went away");
const QString MappedMissing = QStringLiteral("a mapped folder it reads was missing from the start");

// One root's folders and "outside", a folder of no location that holds files of the names the
// run changes below "dir". The source's "dir/sub/x.txt" is newer than the target's; the target
// also holds "dir/sub/old.txt" of its own. An upload's target and a download's source are a folder that an FTP
// server serves; the others are folders of the tree. Backups go to "kept", a sync to an
// alternate destination to "other"; each holds its "dir" already. With slow, the source's
// "a/big.bin" is copied first, at a speed that keeps it going for seconds.
struct RunPlaces
{
    TreeFixture tree;
    TreeFixture served;
    TreeFixture folder;
    FtpServer server;
    // Taken away before the folders go.
    Mounts mounts;
    const QString file = folder.absolute(QStringLiteral("Places.zlp"));
    // Left by the job's last task.
    const QString mark = folder.absolute(QStringLiteral("ran"));
    const bool upload;
    const bool download;
    // The server's address, once it runs.
    QString address;
    QString outside;
    // The folder below "tree" that is a disk of its own, and whether it could be mounted.
    QString disk;
    bool diskMounted = false;
    // The side of the mapped folder "m", at the folder "mapped" (which holds "g.txt" and
    // "deep/f.txt"); 0 for none.
    qint32 mappedSide = 0;
    // Where the sync puts the copy of "a/big.bin".
    const QString bigCopy;

    explicit RunPlaces(const QString &road, bool slow, const QString &diskAt = QString(), qint32 mapped = 0)
        : upload(road == u"upload")
        , download(road == u"download")
        , disk(diskAt)
        , mappedSide(mapped)
        , bigCopy(road == u"alternate" ? tree.absolute(QStringLiteral("other/a/big.bin"))
                                       : targetFile(QStringLiteral("a/big.bin")))
    {
        diskMounted = !disk.isEmpty() && mounts.disk(tree.absolute(disk));
        if (mapped) {
            tree.createFile(QStringLiteral("mapped/g.txt"), "g", day(1));
            tree.createFile(QStringLiteral("mapped/deep/f.txt"), "f", day(1));
        }
        TreeFixture &sourceTree = download ? served : tree;
        TreeFixture &targetTree = upload ? served : tree;
        sourceTree.createFile(sourceName() + QStringLiteral("/dir/sub/x.txt"), "new x", day(2));
        targetTree.createFile(targetName() + QStringLiteral("/dir/sub/x.txt"), "old x", day(1));
        targetTree.createFile(targetName() + QStringLiteral("/dir/sub/old.txt"), "own", day(1));
        if (slow)
            sourceTree.createFile(sourceName() + QStringLiteral("/a/big.bin"), QByteArray(5 * 1024 * 1024, 'b'));
        tree.createFile(QStringLiteral("outside/sub/x.txt"), "outside x", day(1));
        tree.createFile(QStringLiteral("outside/sub/old.txt"), "outside own", day(1));
        tree.createDir(QStringLiteral("kept/dir"));
        tree.createDir(QStringLiteral("other/dir"));
        outside = TreeFixture::contents(tree.absolute(QStringLiteral("outside")));
    }

    QString sourceName() const { return download ? QStringLiteral("remote") : QStringLiteral("data"); }
    QString targetName() const { return upload ? QStringLiteral("remote") : QStringLiteral("backup"); }
    // Where a side's file lies on this machine.
    QString sourceFile(const QString &name) const
    {
        return (download ? served : tree).absolute(sourceName() + u'/' + name);
    }
    QString targetFile(const QString &name) const
    {
        return (upload ? served : tree).absolute(targetName() + u'/' + name);
    }
    QString location(bool source) const
    {
        const bool remote = source ? download : upload;
        return remote ? address + QStringLiteral("/remote") : tree.absolute(source ? sourceName() : targetName());
    }
    bool startServer()
    {
        if (!upload && !download)
            return true;
        server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
        if (!server.start())
            return false;
        address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        return true;
    }
    // The program's run may log in to the server.
    bool admit(const ProgramRun &run) const
    {
        return address.isEmpty() || run.setSettings({{anonymousLogin(address), QStringLiteral("1")}});
    }

    // The folder's "dir" goes elsewhere, and a link to "outside" takes its place.
    QString linkCommand(const QString &folderPath) const
    {
        return QStringLiteral("mv ") + JobProject::quoted(folderPath + QStringLiteral("/dir")) + u' ' +
               JobProject::quoted(tree.absolute(QStringLiteral("moved"))) + QStringLiteral(" && ln -s ") +
               JobProject::quoted(tree.absolute(QStringLiteral("outside"))) + u' ' +
               JobProject::quoted(folderPath + QStringLiteral("/dir"));
    }
    bool link(const QString &folderPath) const
    {
        return QDir().rename(folderPath + QStringLiteral("/dir"), tree.absolute(QStringLiteral("moved"))) &&
               QFile::link(tree.absolute(QStringLiteral("outside")), folderPath + QStringLiteral("/dir"));
    }

    // The project: the root, and job 1 "Run": a compare that reads both sides anew, the commands,
    // the sync of the road (a mirror, with a backup of the target's files, or a copy of what is
    // new or changed to the alternate destination), and a command that leaves the mark "ran".
    bool write(const QString &road, const QStringList &commands, bool slow) const
    {
        ControllerFixture f;
        if (!f.loaded)
            return false;
        cInterface &engine = *f.engine;
        const cRootPtr root = engine.GetNewRoot(location(true), location(false), false, RootDisplay);
        if (mappedSide) {
            const iPCPtr plugin = engine.GetNewPlugin(QString(), tree.absolute(QStringLiteral("mapped")),
                                                      AttachFolderRules::identifier(root->ID, root->NextVirtualPluginID),
                                                      QStringLiteral("Mapped"));
            root->AddVirtualFolder(nullptr, root->Key(), QStringLiteral("m"), plugin, mappedSide);
        }
        cProject project;
        project.Interface = &engine;
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Run"));
        JobProject::addTask(job, TaskCompare, {root})->CompareOptions =
            CompareRecursive | CompareTagFiles | CompareRecompare;
        for (const QString &command : commands)
            JobProject::addTask(job, TaskCommandLine)->Settings = command;
        const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, {root});
        sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
        if (road == u"backup") {
            sync->TargetSyncOptions |= SyncBackupFiles;
            sync->TargetBackupDestination = tree.absolute(QStringLiteral("kept"));
        } else if (road == u"alternate") {
            sync->SourceSyncOptions |= SyncUseAltDestPath;
            sync->SourceAltDestDestination = tree.absolute(QStringLiteral("other"));
            sync->TargetSyncOptions = SyncNone;
        }
        if (slow) {
            sync->SpeedLimit = 2048;
            sync->SpeedLimitSet = true;
        }
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark);
        const bool written = project.WriteSettings(file);
        engine.RemoveRoot(root.get());
        return written;
    }
    // Runs the job's line and, once the sync has begun to read the source's "a/big.bin" (written
    // with slow), does meanwhile while that copy goes on for seconds; false where either failed,
    // late as runWhileReading says.
    bool runWhileCopying(ProgramRun &run, const QString &line, bool &late, const std::function<bool()> &meanwhile) const
    {
        return runWhileReading(run, line, sourceFile(QStringLiteral("a/big.bin")), bigCopy, late, meanwhile);
    }
    // The job as a scheduler starts it: it stops at the first error, or as onError says.
    QString line(const QString &onError = QStringLiteral("abort")) const { return jobLine(file, onError); }
};

// The program with the project loaded, its roots shown and compared, as a user works with it.
struct Window
{
    ControllerFixture f;
    bool loaded = false;

    // The FTP servers given ("ftp://host:port") take the program in anonymously.
    explicit Window(const QString &project, const QStringList &servers = {})
    {
        for (const QString &server : servers)
            if (f.loaded)
                modMain::gSettings->INI->setItem(anonymousLogin(server), QStringLiteral("1"));
        loaded = f.loaded && modMain::gProject->LoadSettings(f.engine.get(), project);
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
    // The folder at the path below the first root ("dir/sub"); none where it was not listed.
    cFolderPtr folder(const QString &path) const
    {
        cFolderPtr found = root(1);
        for (const QString &name : path.split(u'/'))
            found = found ? found->Folder(name) : nullptr;
        return found;
    }
    // A mirror of every shown root, as the sync window runs it; with backups, what it replaces or
    // deletes on a target is backed up first, into the backup folder the project names (the
    // default one where it names none).
    void sync(bool backups = false)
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
            each->TargetSynchronizer->BackupEnabled = backups;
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
    // Whether a row of the log from row from on holds the text.
    bool logged(const QString &text, qsizetype from = 0) const
    {
        const QStringList rows = f.rows();
        for (qsizetype row = from; row < rows.size(); ++row)
            if (rows[row].contains(text))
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
// Words of a location at a mount point that the system's table names where nothing is mounted, and
// of one that lies below such a mount point; and what they go on with, up to the table's path.
const QString UnmountedText = QStringLiteral(" is a mount point that ");
const QString BelowUnmountedText = QStringLiteral(" lies below ");
const QString PlugItInText =
    QStringLiteral("; is its disk plugged in and mounted? Where the disk was removed for good, its line in ");
const QString RefusalText = QStringLiteral("Refused to change ");

// How the user's folders are laid out for a case of placesByIdentity: what job 1 runs on, the bind
// mounts (a folder, and the folder it is shown at too), and what no run may change.
struct Layout
{
    UserFolders::Plan plan;
    QList<QPair<QString, QString>> mounts;
    // Folders below the user's folders, or below the FTP server's home with "server:".
    QStringList kept;
    // What the run says when it refuses.
    QString refusal = RefusalText;
    // A mapped folder whose location the project file names as it is: "../tree/s".
    bool relativeMapping = false;
    // A link that the run turns to this folder once the project has loaded.
    QString relinkTo;
    // A bind mount made once the project has loaded (a job's command, or before the window's
    // road); at loading with the road "load job".
    QPair<QString, QString> mountLater;
};

// The user's folders for the runs of several roots: "data" is newer than "backup", which holds a
// file of its own, and "archive" older still; "s" and "s2" are two sources, "d" a target that
// holds "t2", the target of "s2"; "out" is a link to the empty "elsewhere"; "s3" holds a newer
// "a.txt" than "t3".
struct Staged
{
    TreeFixture tree;
    TreeFixture folder;
    // The disks a job's commands mount, taken away before the folders go.
    Mounts mounts;
    const QString file = folder.absolute(QStringLiteral("Staged.zlp"));
    // What each of folders() held when the project was written.
    QStringList before;
    bool slow = false;

    static QStringList folders()
    {
        return {QStringLiteral("data"), QStringLiteral("backup"), QStringLiteral("archive"), QStringLiteral("s"),
                QStringLiteral("s2"), QStringLiteral("d"), QStringLiteral("s3"), QStringLiteral("t3")};
    }

    // Where the mirrors back up: "name", a folder they name, made beforehand (a hidden run makes
    // no location that is missing); "(default) name": they name none, and name is the user's
    // default backup folder; " (missing)" after either: not made beforehand, and where the run asks
    // to make it, a person answers Yes.
    struct Backup
    {
        QString folder;
        bool byDefault = false;
        bool missing = false;

        explicit Backup(QString text)
        {
            byDefault = text.startsWith(QStringLiteral("(default) "));
            if (byDefault)
                text.remove(0, 10);
            missing = text.endsWith(QStringLiteral(" (missing)"));
            if (missing)
                text.chop(10);
            folder = text;
        }
    };

    Staged()
    {
        tree.createFile(QStringLiteral("data/a.txt"), "alpha", day(3));
        tree.createFile(QStringLiteral("data/docs/b.txt"), "beta", day(3));
        tree.createFile(QStringLiteral("data/new/n.txt"), "new", day(3));
        tree.createFile(QStringLiteral("backup/a.txt"), "old-alpha", day(2));
        tree.createFile(QStringLiteral("backup/gone.txt"), "gone", day(2));
        tree.createFile(QStringLiteral("backup/keep/k.txt"), "kept", day(2));
        // A chain's first mirror replaces it, inside a folder its second root may have listed.
        tree.createFile(QStringLiteral("backup/docs/b.txt"), "old-beta-longer", day(2));
        tree.createFile(QStringLiteral("archive/a.txt"), "older-alpha", day(1));
        tree.createFile(QStringLiteral("archive/stale.txt"), "stale", day(1));
        tree.createFile(QStringLiteral("s/a.txt"), "a", day(1));
        tree.createFile(QStringLiteral("s2/b.txt"), "b", day(2));
        tree.createFile(QStringLiteral("d/t2/b.txt"), "b", day(1));
        tree.createFile(QStringLiteral("s3/a.txt"), "third", day(3));
        tree.createFile(QStringLiteral("t3/a.txt"), "old-third", day(1));
        tree.createDir(QStringLiteral("elsewhere"));
        QFile::link(at(QStringLiteral("elsewhere")), at(QStringLiteral("out")));
    }

    QString at(const QString &name) const { return tree.absolute(name); }
    QString contents(const QString &name) const { return TreeFixture::contents(at(name)); }
    // The folder lies on a disk of its own that holds what the folder held; the bare mount point
    // beneath holds a stray file of its own (stray()). False where nothing can be mounted.
    bool plug(const QString &name)
    {
        const QString aside = at(name + QStringLiteral(".aside"));
        return QDir().rename(at(name), aside) && tree.createFile(name + QStringLiteral("/stray.txt"), "stray", day(1)) &&
               mounts.disk(at(name)) &&
               QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), aside + QStringLiteral("/."), at(name)}) ==
                   0 &&
               QDir(aside).removeRecursively();
    }
    // What a bare mount point of plug holds.
    static QString stray() { return QStringLiteral("stray.txt=stray"); }
    // The disk plugged at the folder is taken away before the run begins, and the folders hold
    // before the run what they hold then.
    bool unplug(const QString &name)
    {
        if (!mounts.unplug(at(name)))
            return false;
        takeBefore();
        return true;
    }
    void takeBefore()
    {
        before.clear();
        for (const QString &name : folders())
            before.append(contents(name));
    }
    // The system's table of file systems for the run: a line for each folder named ("name
    // (automount)": one that systemd mounts on a first visit), among lines that name no mount point
    // of the user's folders: a comment, the root's, a swap line and a malformed one; its path.
    // "(unreadable)": a table that can't be read.
    QString table(const QStringList &named) const
    {
        const QString path = folder.absolute(QStringLiteral("fstab"));
        if (named == QStringList{QStringLiteral("(unreadable)")})
            return QDir().mkpath(path) ? path : QString();
        QByteArray lines = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                           "UUID=0a1b2c3d / ext4 errors=remount-ro 0 1\n"
                           "/swapfile none swap sw 0 0\n"
                           "broken\n";
        for (QString name : named) {
            const bool automount = name.endsWith(QStringLiteral(" (automount)"));
            if (automount)
                name.chop(12);
            lines += "tmpfs " + QFile::encodeName(at(name)).replace(" ", "\\040") + " tmpfs noauto,nofail,size=16m" +
                     (automount ? ",x-systemd.automount" : "") + " 0 0\n";
        }
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size() ? path : QString();
    }
    // What a folder holds now, or held before the run with "@" after its name, without what the
    // ignored name keeps out of its listings.
    QString shown(QString name, const QString &ignored) const
    {
        const bool earlier = name.endsWith(u'@');
        if (earlier)
            name.chop(1);
        QStringList entries = (earlier ? before[folders().indexOf(name)] : contents(name)).split(u' ');
        if (!ignored.isEmpty())
            entries.removeIf([&ignored](const QString &entry) {
                return entry.startsWith(ignored + u'/') || entry.contains(u'/' + ignored + u'/');
            });
        return entries.join(u' ');
    }

    // Job 1 "Staged" on the roots ("source>target"): its tasks in order, "c" a compare, "C" one
    // with Recompare, "U" one with Update, "s" a mirror, "k" a sync that copies what is new or
    // changed and deletes nothing, "S" a mirror that names its backup folder "out" (a link to
    // "elsewhere"), each followed by the numbers of its roots ("c12 s1 s2"), "L" a command that
    // turns "out" to "d", "D" with a root's number a command that writes a new dump folder "dump-2"
    // into the root's source and deletes the old one, "dump-1", which the source and the target
    // hold alike, "M" one that mounts a disk of its own at the target of the root whose number
    // follows it ("M1"), over whatever is mounted there, "V" one that moves the disk at that target
    // to "moved", "W" one that unmounts the disk at that target and mounts another there, "P" one
    // that unmounts it and "Q" the disk at the root's source (see plug), "K" one that turns the
    // root's source's "a.txt" into a link to "elsewhere/e.txt", its folder "docs" into a file and
    // its file "new/n.txt" into a folder, "F" one that mounts the root's target as the system's table
    // names it unless something is mounted there, as a user writes it, and "G" the same run before
    // the project loads; then a command that leaves the mark "ran". With slow,
    // the first root's source holds "big.bin" of 5 MiB, which the syncs copy for seconds. The syncs
    // keep what they replace or delete on the target in backup (see Backup), or copy what is new or
    // changed to the alternate destination instead; the ignore list holds the name ignored.
    bool write(const QStringList &rootPairs, const QString &tasks, const QString &backup,
               const QString &alternate, const QString &ignored)
    {
        ControllerFixture f;
        const Backup backups(backup);
        // A hidden run makes no location that is missing.
        if (!f.loaded || (!backup.isEmpty() && !backups.missing && !tree.createDir(backups.folder)) ||
            (!alternate.isEmpty() && !tree.createDir(alternate)))
            return false;
        cInterface &engine = *f.engine;
        if (slow && !tree.createFile(rootPairs.value(0).section(u'>', 0, 0) + QStringLiteral("/big.bin"),
                                     QByteArray(5 * 1024 * 1024, 'b'), day(3)))
            return false;
        QList<cRootPtr> roots;
        for (const QString &pair : rootPairs)
            roots.append(engine.GetNewRoot(at(pair.section(u'>', 0, 0)), at(pair.section(u'>', 1)), false,
                                           RootDisplay));
        cProject project;
        project.Interface = &engine;
        if (!ignored.isEmpty()) {
            project.IgnoreEnabled = true;
            project.IgnoreNames.add(ignored, QString::number(IgnoreName));
        }
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Staged"));
        for (const QString &step : tasks.split(u' ')) {
            if (step == u"L") {
                JobProject::addTask(job, TaskCommandLine)->Settings =
                    QStringLiteral("ln -sfn ") + JobProject::quoted(at(QStringLiteral("d"))) + u' ' +
                    JobProject::quoted(at(QStringLiteral("out")));
                continue;
            }
            if (step[0] == u'P' || step[0] == u'Q' || step[0] == u'W') {
                const QString pair = rootPairs.value(step.mid(1).toInt() - 1);
                const QString point = at(step[0] == u'Q' ? pair.section(u'>', 0, 0) : pair.section(u'>', 1));
                // The other disk comes while the first is still there, as a disk of its own does.
                const QString next = at(QStringLiteral("next"));
                JobProject::addTask(job, TaskCommandLine)->Settings =
                    step[0] != u'W' ? QStringLiteral("umount ") + JobProject::quoted(point)
                                    : QStringLiteral("mkdir %1 && mount -t tmpfs tmpfs %1 && umount %2 && "
                                                     "mount --bind %1 %2")
                                          .arg(JobProject::quoted(next), JobProject::quoted(point));
                if (step[0] == u'W') {
                    mounts.owns(next);
                    mounts.owns(point);
                }
                continue;
            }
            if (step[0] == u'F' || step[0] == u'G') {
                const QString target = at(rootPairs.value(step.mid(1).toInt() - 1).section(u'>', 1));
                const cJobTaskPtr mount = JobProject::addTask(job, TaskCommandLine);
                mount->Settings = QStringLiteral("mountpoint -q %1 || mount %1").arg(JobProject::quoted(target));
                mount->IsPreLoadTask = step[0] == u'G';
                mounts.owns(target);
                continue;
            }
            if (step[0] == u'K') {
                const QString source = at(rootPairs.value(step.mid(1).toInt() - 1).section(u'>', 0, 0));
                if (!tree.createFile(QStringLiteral("elsewhere/e.txt"), "secret", day(3)))
                    return false;
                JobProject::addTask(job, TaskCommandLine)->Settings =
                    QStringLiteral("cd %1 && rm a.txt && ln -s %2 a.txt && rm -r docs && printf doc > docs && "
                                   "rm new/n.txt && mkdir new/n.txt")
                        .arg(JobProject::quoted(source), JobProject::quoted(at(QStringLiteral("elsewhere/e.txt"))));
                continue;
            }
            if (step[0] == u'M' || step[0] == u'V') {
                const QString target = at(rootPairs.value(step.mid(1).toInt() - 1).section(u'>', 1));
                const QString moved = at(QStringLiteral("moved"));
                JobProject::addTask(job, TaskCommandLine)->Settings =
                    step[0] == u'M' ? QStringLiteral("mount -t tmpfs tmpfs ") + JobProject::quoted(target)
                                    : QStringLiteral("mkdir ") + JobProject::quoted(moved) +
                                          QStringLiteral(" && mount --bind ") + JobProject::quoted(target) + u' ' +
                                          JobProject::quoted(moved) + QStringLiteral(" && umount ") +
                                          JobProject::quoted(target);
                mounts.owns(step[0] == u'M' ? target : moved);
                continue;
            }
            if (step[0] == u'D') {
                const QString pair = rootPairs.value(step.mid(1).toInt() - 1);
                const QString source = pair.section(u'>', 0, 0);
                for (const QString &side : {source, pair.section(u'>', 1)})
                    if (!tree.createFile(side + QStringLiteral("/dump-1/toc.dat"), "old dump", day(2)))
                        return false;
                JobProject::addTask(job, TaskCommandLine)->Settings =
                    QStringLiteral("mkdir %1 && printf 'new dump' > %1/toc.dat && rm -r %2")
                        .arg(JobProject::quoted(at(source + QStringLiteral("/dump-2"))),
                             JobProject::quoted(at(source + QStringLiteral("/dump-1"))));
                continue;
            }
            QList<cRootPtr> taskRoots;
            for (const QChar digit : step.mid(1))
                taskRoots.append(roots.value(digit.digitValue() - 1));
            if (step[0] == u's' || step[0] == u'k' || step[0] == u'S') {
                const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, taskRoots);
                sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
                sync->TargetSyncOptions = step[0] == u'k' ? SyncNone : SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
                if (!backup.isEmpty()) {
                    sync->TargetSyncOptions |= SyncBackupFiles;
                    sync->TargetBackupDestination = backups.byDefault ? QString() : at(backups.folder);
                }
                if (step[0] == u'S')
                    sync->TargetBackupDestination = at(QStringLiteral("out"));
                if (!alternate.isEmpty()) {
                    sync->SourceSyncOptions |= SyncUseAltDestPath;
                    sync->SourceAltDestDestination = at(alternate);
                    sync->TargetSyncOptions = SyncNone;
                }
                if (slow) {
                    sync->SpeedLimit = 2048;
                    sync->SpeedLimitSet = true;
                }
            } else {
                JobProject::addTask(job, TaskCompare, taskRoots)->CompareOptions =
                    CompareRecursive | CompareTagFiles | (step[0] == u'C' ? CompareRecompare : 0) |
                    (step[0] == u'U' ? CompareUpdate : 0);
            }
        }
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark());
        const bool written = project.WriteSettings(file);
        for (const cRootPtr &each : roots)
            engine.RemoveRoot(each.get());
        takeBefore();
        return written;
    }
    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
};

// Answers every message box while it lives: the questions whether to make a missing folder with
// the answers given, in turn ("Yes", "No"), any other box with its first button; notes what each
// said.
struct Boxes
{
    QStringList answers;
    QStringList questions;
    QStringList others;
    QList<QStringList> otherButtons;
    QTimer timer;

    explicit Boxes(const QStringList &given)
        : answers(given)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<frmMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QString message = box->Message();
            const qsizetype answer = box->Captions().indexOf(answers.value(questions.size(), QStringLiteral("No")));
            // "Create root folder", "Create backup folder": the question whether to make one.
            if (box->windowTitle().startsWith(u"Create ")) {
                questions.append(message);
                box->buttons().at(answer)->click();
            } else {
                others.append(message);
                otherButtons.append(box->Captions());
                box->buttons().at(0)->click();
            }
        });
        timer.start();
    }
};

} // namespace

class TestRunGuards : public QObject
{
    Q_OBJECT

private slots:
    void mappedFolderNesting_data();
    void mappedFolderNesting();
    void changesInsideWhatTheRunReads_data();
    void changesInsideWhatTheRunReads();
    void everyChangeAtItsPlace_data();
    void everyChangeAtItsPlace();
    void rootsOfOneRun_data();
    void rootsOfOneRun();
    void changedSinceTheListing_data();
    void changedSinceTheListing();
    void missingFolderAskedOnce_data();
    void missingFolderAskedOnce();
    void programsOwnBackupFolder_data();
    void programsOwnBackupFolder();

private:
    // One attempt of a row; late as runWhileReading says.
    void attemptRootsOfOneRun(bool &late);
    void attemptChangedSinceTheListing(bool &late);
    // The two halves of a change's check, each over its own fixture; late as runWhileReading says.
    void changeAtItsPlace(const QString &road, const QString &change, bool &late);
    void diskAtItsPlace(const QString &road, const QString &change, bool &late);
    void placeByIdentity(const QString &road, const QString &layout);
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
    // A mapped folder lies apart from its own side's locations too.
    QTest::newRow("attach: the source itself, on the source side") << "attach" << 1 << "m"
                                                                  << "data" << true;
    QTest::newRow("attach: inside the source through a link, on the source side") << "attach" << 1 << "m"
                                                                                  << "same/sub" << true;
    QTest::newRow("attach: inside the target, on the target side") << "attach" << 2 << "m"
                                                                   << "backup/keep" << true;
    QTest::newRow("attach: the target itself, on the target side") << "attach" << 2 << "m"
                                                                   << "backup" << true;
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
        Window window(folders.file);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr root = window.root(1);
        const cFolderPtr docs = root->Folder(QStringLiteral("docs"));
        QVERIFY(docs && (docs->Exists & 2));
        const cFilePtr b = docs->File(QStringLiteral("b.txt"));
        QVERIFY(b);
        QVERIFY(folders.relink());
        if (road == u"compare window") {
            // Someone at the window is told what is wrong with the one root, once.
            modMain::gSettings->StartupHidden = false;
            Boxes boxes({});
            window.compare();
            QCOMPARE(boxes.others.size(), 1);
            QVERIFY2(boxes.others.first().startsWith(QStringLiteral("Root '")) &&
                         boxes.others.first().contains(QStringLiteral("' is left alone: ")) &&
                         boxes.others.first().contains(NestingText),
                     qPrintable(boxes.others.first()));
            QCOMPARE(boxes.otherButtons, QList<QStringList>{{QStringLiteral("OK")}});
        } else if (road == u"sync window")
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
    // A delete reads nothing: another root of the selection has no say in it.
    QTest::newRow("delete, window") << "delete window";
}

void TestRunGuards::changesInsideWhatTheRunReads()
{
    // Every root lies apart from its other side, but one run reads "backup/photos" as the source
    // of the second root while the first root's mirror would delete it as an orphan of its target,
    // or a copy into the first root's target would overwrite it; and a sync to an alternate
    // destination inside the source overwrites what it reads. A sync is refused before it changes
    // anything, a copy's change where it is made, naming both paths, and the run counts it as
    // failed.
    QFETCH(QString, road);

    UserFolders folders;
    const bool job = road.endsWith(u" job");
    const bool alternate = road == u"alternate job";
    QVERIFY(folders.write({}, !alternate, true, {}, alternate ? QStringLiteral("data/sub") : QString()));
    const QString photo = folders.at(QStringLiteral("backup/photos/p.jpg"));
    QString refusal = QStringLiteral("Refused to change ") + photo + QStringLiteral(": it lies inside ") +
                      folders.at(QStringLiteral("backup/photos"));
    // The photo's second copy, on the second root's target.
    QVERIFY(road != u"delete window" || folders.tree.createFile(QStringLiteral("archive/p.jpg"), "photo"));

    if (job) {
        // The second root's target holds something: it is not taken for a disk not mounted.
        QVERIFY(alternate || folders.tree.createFile(QStringLiteral("archive/old.jpg"), "old"));
        ProgramRun run;
        run.run(folders.line());
        QVERIFY(run.finished);
        QVERIFY2(run.status == ProgramStart::ExitJobStopped, qPrintable(run.errors + run.log()));
        const QString log = run.log();
        // The second root's mirror deletes orphans of its source "backup/photos", inside what the
        // first root's writes; the alternate destination lies inside the source.
        refusal = alternate ? QStringLiteral("Refused to change ") + folders.at(QStringLiteral("data/sub")) +
                                  QStringLiteral(": it lies inside ") + folders.at(QStringLiteral("data")) +
                                  QStringLiteral(", a side of its root")
                            : QStringLiteral("Refused to change ") + folders.at(QStringLiteral("backup/photos")) +
                                  QStringLiteral(" in task 'Task 2 (Sync)': it is or lies inside ") +
                                  folders.at(QStringLiteral("backup"));
        QVERIFY2(log.contains(refusal), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Sync completed.")));
        QVERIFY(!QFileInfo::exists(folders.mark()));
    } else {
        Window window(folders.file);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr data = window.root(1);
        const cFolderPtr photos = window.root(2);
        QVERIFY(data && photos);
        if (road == u"sync window") {
            window.sync();
            refusal = QStringLiteral("Refused to change ") + folders.at(QStringLiteral("backup")) +
                      QStringLiteral(" in task 'Sync': root 'photos ¤ archive' of the same sync reads ") +
                      folders.at(QStringLiteral("backup/photos"));
        } else if (road == u"copy window" || road == u"move window") {
            // Into the first root's target folder "photos", which is the second root's source.
            window.copy(foldersOf({data->Folder(QStringLiteral("docs"))}),
                        filesOf({photos->File(QStringLiteral("p.jpg"))}), road == u"move window",
                        data->Folder(QStringLiteral("photos")));
            refusal = QStringLiteral("Refused to change ") + folders.at(QStringLiteral("backup/photos/docs/b.txt")) +
                      QStringLiteral(": it lies inside ") + folders.at(QStringLiteral("backup/photos"));
        } else if (road == u"delete window") {
            // Both copies of the second root's photo, and a folder of the first root, whose target
            // holds the second root's source: each goes as the user chose.
            const cFilePtr p = photos->File(QStringLiteral("p.jpg"));
            QVERIFY(p && p->Exists() == 3);
            window.remove(foldersOf({data->Folder(QStringLiteral("keep"))}), filesOf({p}));
            QVERIFY2(!window.logged(QStringLiteral("Refused to change")), qPrintable(window.f.rows().join(u'\n')));
            QVERIFY(!folders.tree.exists(QStringLiteral("backup/photos/p.jpg")));
            QVERIFY(!folders.tree.exists(QStringLiteral("archive/p.jpg")));
            QVERIFY(!folders.tree.exists(QStringLiteral("backup/keep")));
            QCOMPARE(folders.contents(QStringLiteral("data")), folders.data);
            QCOMPARE(folders.tree.readFile(QStringLiteral("backup/photos/docs/b.txt")), QByteArray("own beta"));
            return;
        }
        QVERIFY2(window.logged(refusal), qPrintable(window.f.rows().join(u'\n')));
    }
    QCOMPARE(folders.contents(QStringLiteral("data")), folders.data);
    QCOMPARE(folders.tree.readFile(QStringLiteral("backup/photos/p.jpg")), QByteArray("photo"));
    QCOMPARE(folders.tree.readFile(QStringLiteral("backup/photos/docs/b.txt")), QByteArray("own beta"));
}

void TestRunGuards::everyChangeAtItsPlace_data()
{
    // Every road to a change, against each way its place may not be what the run means: a link
    // or an edit since the listing, and a place that is another by what the system says.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("change");

    // The window's roads are those of the copy and delete windows.
    const QList<std::pair<QString, QStringList>> roads{
        {QStringLiteral("sync"),
         {WrittenLink, ReadLink, LinkDuring, Edited, DiskGone, DiskGoneAway, DiskGoneDuring, MountedOver, MappedGone,
          MappedWrittenGone, MappedMissing}},
        {QStringLiteral("sync window"), {MappedGone}},
        {QStringLiteral("copy"), {WrittenLink, Edited, DiskGone, MountedOver}},
        {QStringLiteral("move"), {ReadLink, Edited}},
        {QStringLiteral("backup"), {WrittenLink, DiskGoneDuring}},
        {QStringLiteral("alternate"), {WrittenLink, DiskGoneDuring}},
        {QStringLiteral("delete"), {WrittenLink, Edited, DiskGone, MountedOver}},
        {QStringLiteral("upload"), {ReadLink, Edited}},
        {QStringLiteral("download"), {WrittenLink}},
    };
    for (const auto &[road, changes] : roads)
        for (const QString &change : changes)
            QTest::addRow("%s, %s", qPrintable(road), qPrintable(change)) << road << change;

    const auto row = [](const char *road, const char *layout) {
        QTest::addRow("%s: %s", road, layout) << QString::fromLatin1(road) << QString::fromLatin1(layout);
    };
    for (const char *road : {"sync job", "sync window", "copy window", "move window", "delete window"})
        row(road, "the source bound inside the target");
    row("backup job", "the backup folder bound inside the source");
    row("alternate job", "the alternate destination bound inside the source");
    for (const char *road : {"sync job", "sync window", "copy window"})
        row(road, "the first root's target bound as the second's source");
    row("sync job", "a mapped folder bound onto the second root's source");
    for (const char *layout : {"ftp://127.0.0.1:PORT/x/../remote", "ftp://127.0.0.1:PORT/./remote",
                               "ftp://localhost:PORT/remote", "ftp://127.0.0.1:PORT//remote/"})
        row("sync job", layout);
    row("sync window", "ftp://localhost:PORT/remote");
    row("sync job", "the download's target bound inside another root's source");
    for (const char *road : {"load job", "compare job", "sync job", "compare window", "sync window", "copy window",
                             "move window", "delete window"}) {
        row(road, "a mapped folder inside its own source");
        row(road, "a mapped folder inside its own target");
    }
    for (const char *road : {"load job", "compare job", "sync job", "sync window", "copy window", "delete window"})
        row(road, "a target folder bound inside the source");
    // In the window the compare refuses the root: nothing of it is listed for a later run.
    for (const char *road : {"compare job", "sync job", "compare window"})
        row(road, "a mapped folder that can't be opened");
    for (const char *layout : {"nested roots, the inner one second", "nested roots, the inner one first",
                               "nested roots, the inner one second, its target ending in /",
                               "nested roots, the inner one second, its target ending in \\"})
        row("sync job", layout);
}

void TestRunGuards::everyChangeAtItsPlace()
{
    QFETCH(QString, road);
    QFETCH(QString, change);
    if (QStringList{WrittenLink, ReadLink, LinkDuring, Edited}.contains(change))
        CopyMoment::tryUntilInTime([&](bool &late) { changeAtItsPlace(road, change, late); });
    else if (QStringList{DiskGone, DiskGoneAway, DiskGoneDuring, MountedOver, MappedGone, MappedWrittenGone,
                         MappedMissing}
                 .contains(change))
        CopyMoment::tryUntilInTime([&](bool &late) { diskAtItsPlace(road, change, late); });
    else
        placeByIdentity(road, change);
}

void TestRunGuards::changeAtItsPlace(const QString &road, const QString &change, bool &late)
{
    // Before every change a run makes, at the moment it makes it, the element lies inside the
    // location of the side it changes and is what the listing recorded. A folder on its way that
    // turned into a link to a folder outside every location is never gone through, whether the
    // run writes there or reads from there; a file changed by hand since the listing is neither
    // overwritten nor deleted. Either is left as it is, logged and counted left out: a job ends
    // with status 6.
    const bool window = road == u"copy" || road == u"move" || road == u"delete";
    // A job's sync lists anew what a command of the job may have changed: the files are edited
    // by another process while the sync copies a large file first.
    const bool during = change == LinkDuring || (change == Edited && !window);
    RunPlaces places(road, during);
    QVERIFY2(places.startServer(), qPrintable(places.server.errorString()));

    // The local folder whose "dir" turns into a link, and the files changed by hand.
    QString linked = places.tree.absolute(road == u"backup"      ? QStringLiteral("kept")
                                          : road == u"alternate" ? QStringLiteral("other")
                                                                 : places.targetName());
    if (change == ReadLink)
        linked = places.tree.absolute(places.sourceName());
    QStringList edited{places.targetFile(QStringLiteral("dir/sub/x.txt")),
                       places.targetFile(QStringLiteral("dir/sub/old.txt"))};
    if (road == u"move")
        edited = QStringList{places.sourceFile(QStringLiteral("dir/sub/x.txt"))};
    else if (road == u"copy")
        edited.removeLast();
    else if (road == u"delete")
        edited.removeFirst();
    // A link a command of the job made in a folder's place in the root is met by the listing before
    // the sync, which leaves the folder out; else where the change is made.
    const bool listedAnew = !window && !during && road != u"backup" && road != u"alternate";
    const QString said = change == Edited
                             ? QStringLiteral("Left out, the file changed after it was listed and was left as it is: ")
                         : listedAnew ? QStringLiteral("Left out, a link to a folder, which is not followed: ") + linked +
                                            QStringLiteral("/dir")
                                      : QStringLiteral("Left out, ") + linked +
                                            QStringLiteral("/dir on its way is a symbolic link, which is not followed: ") +
                                            linked + QStringLiteral("/dir");

    QString log;
    if (!window) {
        QStringList commands;
        if (change == WrittenLink || change == ReadLink)
            commands.append(places.linkCommand(linked));
        QVERIFY(places.write(road, commands, during));
        ProgramRun run;
        QVERIFY(places.admit(run));
        if (during) {
            QVERIFY(places.runWhileCopying(run, places.line(), late, [&] {
                if (change == LinkDuring)
                    return places.link(linked);
                for (const QString &path : edited) {
                    QFile changed(path);
                    if (!changed.open(QIODevice::Append) || changed.write("edited by hand") <= 0)
                        return false;
                }
                return true;
            }));
            if (late)
                return;
        } else {
            run.run(places.line());
        }
        QVERIFY(run.finished);
        log = run.log();
        QVERIFY2(run.status == ProgramStart::ExitLeftOut, qPrintable(QString::number(run.status) + u' ' + log));
        QVERIFY(QFileInfo::exists(places.mark));
    } else {
        QVERIFY(places.write(road, {}, false));
        Window window(places.file);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr sub = window.folder(QStringLiteral("dir/sub"));
        QVERIFY(sub);
        if (change == Edited) {
            for (const QString &path : edited) {
                QFile changed(path);
                QVERIFY(changed.open(QIODevice::Append) && changed.write("edited by hand") > 0);
            }
        } else {
            QVERIFY(places.link(linked));
        }
        if (road == u"delete")
            window.remove(foldersOf({}), filesOf({sub->File(QStringLiteral("old.txt"))}));
        else
            window.copy(foldersOf({}), filesOf({sub->File(QStringLiteral("x.txt"))}), road == u"move", sub);
        log = window.f.rows().join(u'\n');
        QVERIFY(window.f.engine->LeftOut.size() >= 1);
    }
    QVERIFY2(log.contains(said), qPrintable(log));
    QCOMPARE(TreeFixture::contents(places.tree.absolute(QStringLiteral("outside"))), places.outside);
    if (change == Edited) {
        for (const QString &path : edited) {
            QVERIFY2(log.contains(said + (path.startsWith(places.served.path())
                                              ? places.address + path.mid(places.served.path().size())
                                              : path)),
                     qPrintable(path + u'\n' + log));
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly) && kept.readAll().endsWith("edited by hand"));
        }
    } else if (change == ReadLink) {
        // What lies outside never reached the target.
        QFile target(places.targetFile(QStringLiteral("dir/sub/x.txt")));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("old x"));
    } else if (road == u"backup") {
        // Without its backup, nothing of the target changes.
        QCOMPARE(TreeFixture::contents(places.tree.absolute(QStringLiteral("backup/dir"))),
                 QStringLiteral("sub/ sub/old.txt=own sub/x.txt=old x"));
    }
}

void TestRunGuards::diskAtItsPlace(const QString &road, const QString &change, bool &late)
{
    // A run changes a folder only where it lies as it was listed. A disk mounted over a folder
    // since is left as it is, and so is the folder beneath: what the run would change there is
    // left out (a job ends 6). A location gone from where it was connected (its disk unplugged, a
    // mapped folder moved away) stops its root's run (a job stops, 3): nothing more is written,
    // neither below the folder it leaves nor that folder where it was taken away, and the run says
    // why.
    const bool during = change == DiskGoneDuring;
    const bool window = road == u"copy" || road == u"delete" || road == u"sync window";
    const QString written = road == u"backup" ? QStringLiteral("kept") : road == u"alternate" ? QStringLiteral("other")
                                                                                               : QStringLiteral("backup");
    const bool unplugged = change == DiskGone || change == DiskGoneAway || during;
    const qint32 mapped = change == MappedWrittenGone ? 2 : change == MappedGone || change == MappedMissing ? 1 : 0;
    RunPlaces places(road, during, unplugged ? written : QString(), mapped);
    if (unplugged && !places.diskMounted)
        QSKIP("No file system can be mounted here");
    const QString point = places.tree.absolute(written);
    const QString sub = places.targetFile(QStringLiteral("dir/sub"));
    const QString mappedAt = places.tree.absolute(QStringLiteral("mapped"));
    const QString target = TreeFixture::contents(places.tree.absolute(places.targetName()));

    // What the test or a command of the job does to the places after the listing.
    const QString stash = places.tree.absolute(QStringLiteral("stash"));
    QString command;
    if (change == DiskGone || change == DiskGoneAway) {
        command = QStringLiteral("umount -l ") + JobProject::quoted(point);
        if (change == DiskGoneAway)
            command += QStringLiteral(" && rmdir ") + JobProject::quoted(point);
    } else if (change == MountedOver) {
        // A disk with the files of the same names, sizes and times.
        command = QStringLiteral("cp -a ") + JobProject::quoted(sub) + u' ' + JobProject::quoted(stash) +
                  QStringLiteral(" && mount -t tmpfs tmpfs ") + JobProject::quoted(sub) + QStringLiteral(" && cp -a ") +
                  JobProject::quoted(stash + QStringLiteral("/.")) + u' ' + JobProject::quoted(sub);
        places.mounts.owns(sub);
    } else if (change == MappedGone || change == MappedWrittenGone) {
        command = QStringLiteral("mv ") + JobProject::quoted(mappedAt) + u' ' +
                  JobProject::quoted(places.tree.absolute(QStringLiteral("moved")));
    }
    const QString gone = change == DiskGoneAway || mapped
                             ? QStringLiteral("The location folder %1 is missing").arg(mapped ? mappedAt : point)
                             // A job's compare took the root's sides as it listed them; the window
                             // keeps them as connected, and a destination is taken as it was
                             // connected at the sync's start.
                             : QStringLiteral("The location folder %1 lies on another device than when it was %2; "
                                              "was its disk unmounted or moved?")
                                   .arg(point, written == u"backup" && !window ? QStringLiteral("listed")
                                                                                : QStringLiteral("connected"));
    const QString said = change == MountedOver
                             ? QStringLiteral("Left out, ") + sub +
                                   QStringLiteral(" lies on another device than when it was listed; was a disk "
                                                  "mounted or unmounted there?: ")
                         : change == MappedMissing ? QStringLiteral("The mapped folder ") + mappedAt +
                                                         QStringLiteral(" could not be opened: ") + gone
                         // Gone before the run, the root is refused at its start; gone while it
                         // runs, its run stops. The delete window fails what it may not reach.
                         : during ? QStringLiteral("' was stopped, nothing more of it is changed: ") + gone
                         : unplugged && road != u"delete" ? QStringLiteral("' is left alone: ") + gone
                                                          : gone;

    QString log;
    if (!window) {
        QVERIFY(places.write(road, command.isEmpty() ? QStringList() : QStringList{command}, during));
        if (change == MappedMissing)
            QVERIFY(QDir(mappedAt).removeRecursively());
        ProgramRun run;
        if (during) {
            // The sync goes on past its errors: what it writes after the disk went shows.
            QVERIFY(places.runWhileCopying(run, places.line(road == u"sync" ? QStringLiteral("ignore") : QStringLiteral("abort")),
                                           late, [&] { return places.mounts.unplug(point); }));
            if (late)
                return;
        } else {
            // With its folder taken away as a desktop does, the job goes on past its errors: the
            // folder is not made again, and nothing is written where it was.
            run.run(places.line(change == DiskGoneAway ? QStringLiteral("ignore") : QStringLiteral("abort")));
        }
        QVERIFY(run.finished);
        log = run.log();
        const bool goesOn = change == DiskGoneAway || (during && road == u"sync");
        const int status = change == MountedOver || goesOn ? ProgramStart::ExitLeftOut : ProgramStart::ExitJobStopped;
        QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + log));
        if (goesOn) {
            // What the root never did counts with what the run left out: the copy the disk went
            // under while it ran, the copy of the changed file and the orphan to delete.
            const int undone = during ? 3 : 2;
            QVERIFY2(log.contains(QStringLiteral("left %1 files undone that the sync was to copy or delete").arg(undone)),
                     qPrintable(log));
            QVERIFY2(log.contains(QStringLiteral("Items left out or failed: %1;").arg(undone + 1)), qPrintable(log));
        }
        QCOMPARE(QFileInfo::exists(places.mark), status == ProgramStart::ExitLeftOut);
    } else {
        QVERIFY(places.write(QStringLiteral("sync"), {}, false));
        Window window(places.file);
        QVERIFY(window.loaded);
        QVERIFY(window.compare());
        const cFolderPtr folder = window.folder(QStringLiteral("dir/sub"));
        QVERIFY(folder);
        QVERIFY(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}) == 0);
        if (road == u"delete")
            window.remove(foldersOf({}), filesOf({folder->File(QStringLiteral("old.txt"))}));
        else if (road == u"copy")
            window.copy(foldersOf({}), filesOf({folder->File(QStringLiteral("x.txt"))}), false, folder);
        else
            window.sync();
        log = window.f.rows().join(u'\n');
        // The delete window refuses the whole of a root it may not touch, as an error of its own.
        QVERIFY(road == u"delete" || window.f.engine->LeftOut.size() >= 1);
    }
    QVERIFY2(log.contains(said), qPrintable(log));
    if (unplugged) {
        // Nothing under the folder the disk left, nor that folder where it was taken away.
        QCOMPARE(QFileInfo::exists(point), change != DiskGoneAway);
        if (change != DiskGoneAway)
            QCOMPARE(TreeFixture::contents(point), QString());
    } else if (change == MountedOver) {
        QCOMPARE(TreeFixture::contents(sub), QStringLiteral("old.txt=own x.txt=old x"));
        QVERIFY(places.mounts.unplug(sub));
        QCOMPARE(TreeFixture::contents(sub), QStringLiteral("old.txt=own x.txt=old x"));
    } else {
        // Nothing is made for the mapped folder, on either side.
        QCOMPARE(TreeFixture::contents(places.tree.absolute(places.targetName())), target);
        QVERIFY(!QFileInfo::exists(mappedAt));
    }
    if (road == u"backup") {
        // Without its backup, nothing of the target changes.
        QCOMPARE(TreeFixture::contents(places.tree.absolute(QStringLiteral("backup/dir"))),
                 QStringLiteral("sub/ sub/old.txt=own sub/x.txt=old x"));
    }
}

void TestRunGuards::placeByIdentity(const QString &road, const QString &layout)
{
    // Two locations are one place, or one lies inside the other, as the system says: a bind mount,
    // a link, ".." or another name of a server lead there as well as the plain path. No run
    // changes what it reads through another location, whichever road it takes.

    UserFolders folders;
    TreeFixture home;
    FtpServer server;
    // Undone before the folders go, also when a check fails.
    Mounts mounts;
    const QString data = QStringLiteral("data");
    const QString backup = QStringLiteral("backup");
    Layout l;
    l.plan.roots = {{data, backup, {}}};
    QStringList servers;
    const bool ftp = layout.startsWith(QStringLiteral("ftp://")) || layout.contains(QStringLiteral("download"));
    QString remote;
    if (ftp) {
        QVERIFY(home.createFile(QStringLiteral("remote/r.txt"), "only on the server"));
        server.allowAnonymous(home.path(), QString::fromLatin1(FtpServer::FullPermissions));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        servers = {QStringLiteral("ftp://127.0.0.1:%1").arg(server.port()),
                   QStringLiteral("ftp://localhost:%1").arg(server.port())};
        remote = servers.first() + QStringLiteral("/remote");
    }
    if (layout.startsWith(QStringLiteral("ftp://"))) {
        // The second root reads the server's "remote"; the first mirrors onto it, spelt otherwise.
        l.plan.roots = {{data, QString(layout).replace(QStringLiteral("PORT"), QString::number(server.port())), {}},
                        {remote, QStringLiteral("archive"), {}}};
        l.kept = {QStringLiteral("server:remote")};
    } else if (layout == u"the download's target bound inside another root's source") {
        l.mounts = {{QStringLiteral("data/sub"), QStringLiteral("dl")}};
        l.plan.roots.append({remote, QStringLiteral("dl"), {}});
        l.kept = {data};
    } else if (layout == u"the source bound inside the target") {
        // What a mount inside a side shows lies inside that side: the root is refused at the run.
        l.mountLater = {data, QStringLiteral("backup/m")};
        l.kept = {data};
        l.refusal = NestingText;
    } else if (layout == u"the backup folder bound inside the source") {
        l.mounts = {{QStringLiteral("data/sub"), QStringLiteral("bk")}};
        l.plan.targetBackup = QStringLiteral("bk");
        l.kept = {data};
    } else if (layout == u"the alternate destination bound inside the source") {
        l.mounts = {{QStringLiteral("data/sub"), QStringLiteral("alt")}};
        l.plan.alternateDestination = QStringLiteral("alt");
        l.kept = {data};
    } else if (layout == u"the first root's target bound as the second's source") {
        l.mounts = {{QStringLiteral("backup/photos"), QStringLiteral("ph")}};
        l.plan.roots.append({QStringLiteral("ph"), QStringLiteral("archive"), {}});
        l.kept = {QStringLiteral("backup/photos")};
    } else if (layout == u"a mapped folder bound onto the second root's source") {
        QVERIFY(folders.tree.createFile(QStringLiteral("elsewhere/sub/e.txt"), "else"));
        l.mounts = {{QStringLiteral("elsewhere"), QStringLiteral("ph")}};
        l.plan.roots = {{data, backup, {{2, QStringLiteral("m"), QStringLiteral("ph")}}},
                        {QStringLiteral("elsewhere"), QStringLiteral("archive"), {}}};
        l.plan.taskPerRoot = true;
        l.kept = {QStringLiteral("elsewhere")};
    } else if (layout.startsWith(QStringLiteral("a mapped folder inside its own"))) {
        // "out" leads elsewhere while the project loads; a job or the window turns it inside the
        // side the folder is mapped on. Loaded as it is, the project names that place at once.
        const bool source = layout.endsWith(QStringLiteral("source"));
        l.relinkTo = source ? QStringLiteral("data/docs") : QStringLiteral("backup/photos");
        const QString location = road == u"load job" ? l.relinkTo : QStringLiteral("out");
        l.plan.roots = {{data, backup, {{source ? 1 : 2, QStringLiteral("m"), location}}}};
        l.kept = {data, backup};
        l.refusal = NestingText;
    } else if (layout == u"a target folder bound inside the source") {
        // The source reads "backup/photos" at "data/inner": the mirror would delete it as an
        // orphan of the target.
        l.mountLater = {QStringLiteral("backup/photos"), QStringLiteral("data/inner")};
        l.kept = {backup};
        l.refusal = NestingText;
    } else if (layout == u"a mapped folder that can't be opened") {
        // The mapping hides the target's own "s", which the source lacks.
        QVERIFY(folders.tree.createFile(QStringLiteral("backup/s/only.txt"), "only copy"));
        l.relativeMapping = true;
        l.kept = {backup};
        l.refusal = QStringLiteral("could not be opened");
    } else {
        // Two roots, one sync task each as the job editor makes them; the outer root's mirror
        // would delete the inner one's target as its orphan.
        QVERIFY(folders.tree.createFile(QStringLiteral("s/a.txt"), "a"));
        QVERIFY(folders.tree.createFile(QStringLiteral("s2/b.txt"), "b"));
        QVERIFY(folders.tree.createFile(QStringLiteral("d/t2/b.txt"), "b"));
        QString inner = QStringLiteral("d/t2");
        if (layout.endsWith(u'/') || layout.endsWith(u'\\'))
            inner += layout.back();
        const UserFolders::Plan::Root outer{QStringLiteral("s"), QStringLiteral("d"), {}};
        const UserFolders::Plan::Root held{QStringLiteral("s2"), inner, {}};
        l.plan.roots = layout.contains(QStringLiteral("second")) ? QList{outer, held} : QList{held, outer};
        l.plan.taskPerRoot = true;
        l.kept = {QStringLiteral("d/t2")};
    }
    // A second root's target that holds something is not taken for a disk not mounted.
    QVERIFY(folders.tree.createFile(QStringLiteral("archive/old.jpg"), "old"));
    for (const auto &[from, to] : std::as_const(l.mounts))
        if (!mounts.bind(folders.at(from), folders.at(to)))
            QSKIP("No bind mount here");
    const bool job = road.endsWith(QStringLiteral(" job"));
    if (job && !l.relinkTo.isEmpty() && road != u"load job")
        l.plan.commands = {folders.relinkCommand(l.relinkTo)};
    const QString bound = l.mountLater.first.isEmpty() ? QString() : folders.at(l.mountLater.second);
    const auto mountLater = [&] { return mounts.bind(folders.at(l.mountLater.first), bound); };
    if (!bound.isEmpty() && road == u"load job" && !mountLater())
        QSKIP("No bind mount here");
    if (!bound.isEmpty() && job && road != u"load job") {
        l.plan.commands = {QStringLiteral("mkdir -p ") + JobProject::quoted(bound) + QStringLiteral(" && mount --bind ") +
                           JobProject::quoted(folders.at(l.mountLater.first)) + u' ' + JobProject::quoted(bound)};
        mounts.owns(bound);
    }
    // A refusal before any run: the sync itself meets it on a tree never compared.
    l.plan.compare = road != u"sync job" || l.refusal == RefusalText;
    QVERIFY(folders.write(l.plan));
    if (l.relativeMapping) {
        IniFile project;
        project.UseUnicode = true;
        QVERIFY(project.Load(folders.file));
        project.setItem(QStringLiteral("Roots\\r1000\\VirtualFolders\\Target\\s"), QStringLiteral("../tree/s"));
        QVERIFY(project.Save());
    }
    const auto contents = [&](const QString &kept) {
        return kept.startsWith(QStringLiteral("server:")) ? TreeFixture::contents(home.absolute(kept.mid(7)))
                                                           : folders.contents(kept);
    };
    QStringList before;
    for (const QString &kept : std::as_const(l.kept))
        before.append(contents(kept));

    if (job) {
        ProgramRun run;
        QList<std::pair<QString, QString>> logins;
        for (const QString &each : std::as_const(servers))
            logins.append({anonymousLogin(each), QStringLiteral("1")});
        QVERIFY(run.setSettings(logins));
        run.run(folders.line());
        QVERIFY(run.finished);
        const QString log = run.log();
        QVERIFY2(run.status == ProgramStart::ExitJobStopped, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
        QVERIFY2(log.contains(l.refusal), qPrintable(log));
        QVERIFY(!QFileInfo::exists(folders.mark()));
    } else {
        Window window(folders.file, servers);
        QVERIFY(window.loaded);
        QVERIFY(window.compare() || !l.relinkTo.isEmpty() || l.relativeMapping);
        const cFolderPtr root = window.root(1);
        QVERIFY(root);
        if (!l.relinkTo.isEmpty())
            QVERIFY(folders.relink(l.relinkTo));
        if (!bound.isEmpty() && !mountLater())
            QSKIP("No bind mount here");
        const qsizetype seen = window.f.rows().size();
        // The root is refused whatever the road takes from it.
        const bool mapped = !l.relinkTo.isEmpty() || !bound.isEmpty();
        if (road == u"compare window") {
            window.compare();
        } else if (road == u"sync window") {
            window.sync();
        } else if (road == u"delete window") {
            QVERIFY(mapped);
            window.remove(foldersOf({}), filesOf({root->File(QStringLiteral("a.txt"))}));
        } else if (mapped) {
            window.copy(foldersOf({}), filesOf({root->File(QStringLiteral("a.txt"))}), road == u"move window",
                        root->Folder(QStringLiteral("docs")));
        } else {
            // Into the first root's "photos", which is the second root's source.
            window.copy(foldersOf({root->Folder(QStringLiteral("docs"))}),
                        filesOf({window.root(2)->File(QStringLiteral("p.jpg"))}), false,
                        root->Folder(QStringLiteral("photos")));
        }
        QVERIFY2(window.logged(l.refusal, seen), qPrintable(window.f.rows().join(u'\n')));
    }
    for (qsizetype i = 0; i < l.kept.size(); ++i)
        QCOMPARE(contents(l.kept[i]), before[i]);
}

void TestRunGuards::rootsOfOneRun_data()
{
    // The roads of a sync over several roots: a job from the command line (with its error mode), a
    // job from the window's Jobs menu after the window listed the roots, one of its sync tasks run
    // by itself from the job editor, and a sync of every shown root from the window.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("alternate");
    QTest::addColumn<QString>("ignored");
    // Words of the refusal; none where the run goes through.
    QTest::addColumn<QString>("refusal");
    // Folders that hold what others hold ("target=source", "@": before the run); a refusal
    // without them leaves every folder as it was.
    QTest::addColumn<QStringList>("same");
    QTest::addColumn<QStringList>("files");
    // Words of a line that names an element left out: the run goes through, and a job ends 6.
    QTest::addColumn<QString>("leftOut");
    // Folders that lie on disks of their own as the run begins (see Staged::plug); where the run
    // takes them away, their bare mount points keep their stray files. " (not mounted)" after a
    // name: its disk was taken away before the run began; " (bound)": no disk, the folder is bound
    // onto itself.
    QTest::addColumn<QStringList>("disks");
    // The folders the system's table of file systems names as mount points (see Staged::table);
    // none: the system's own table.
    QTest::addColumn<QStringList>("table");
    // How many items a job that leaves some out counts, in the line that ends it and in the run's
    // last line; 0: not looked at.
    QTest::addColumn<int>("counted");

    const QStringList chain{QStringLiteral("data>backup"), QStringLiteral("backup>archive")};
    const QStringList oneSource{QStringLiteral("data>backup"), QStringLiteral("data>archive")};
    const QStringList mirror{QStringLiteral("data>backup")};
    const QStringList mirrored{QStringLiteral("backup=data"), QStringLiteral("archive=data")};
    const QString compareBefore = QStringLiteral("A compare of root 'backup");
    // The second stage of a chain first: the project's first root reads what the second one's
    // mirror writes.
    const QStringList chainBackwards{QStringLiteral("backup>archive"), QStringLiteral("data>backup")};
    const QStringList mirroredBackwards{QStringLiteral("backup=data"), QStringLiteral("archive=data")};
    // What a chain without a compare between lacks, in either order.
    const QString compareMissing = QStringLiteral("A compare of root 'backup \u00a4 archive' belongs after task "
                                                  "'Task 2 (Sync)' and before task 'Task 3 (Sync)'.");
    const QString sameSync = QStringLiteral("of the same sync reads");
    const QString twice = QStringLiteral("changes as well");
    const QString listing = QStringLiteral("the ignore list doesn't keep it out of that side's listing");
    const auto row = [](const char *name, const char *road, const QStringList &roots, const char *tasks,
                        const QString &refusal, const QStringList &same = {}, const char *backup = "",
                        const char *alternate = "", const char *ignored = "", const QStringList &files = {},
                        const QString &leftOut = {}, const QStringList &disks = {}, const QStringList &table = {},
                        int counted = 0) {
        QTest::newRow(name) << QString::fromLatin1(road) << roots << QString::fromLatin1(tasks)
                            << QString::fromLatin1(backup) << QString::fromLatin1(alternate)
                            << QString::fromLatin1(ignored) << refusal << same << files << leftOut << disks << table
                            << counted;
    };

    // The second root reads what the first one's mirror writes: listed anew between them, it
    // mirrors the fresh backup into the archive; else the job changes nothing.
    row("chain, a compare between", "job", chain, "c1 s1 c2 s2", {}, mirrored);
    row("chain, a compare with Recompare between", "job", chain, "c12 s1 C2 s2", {}, mirrored);
    row("chain, no compare between", "job", chain, "c12 s1 s2", compareMissing);
    row("chain, no compare between, errors ignored", "job ignoring errors", chain, "c12 s1 s2", compareBefore);
    // A compare in the run lists anew what the run's syncs before it wrote.
    row("chain, a compare between after one of both roots", "job", chain, "c12 s1 c2 s2", {}, mirrored);
    row("chain, the second root first", "job", chain, "c12 s2 s1", {},
        {QStringLiteral("backup=data"), QStringLiteral("archive=backup@")});
    row("chain in one sync task", "job", chain, "c12 s12", sameSync);
    // Two roots that write one place, in either order.
    row("nested targets, the inner one second", "job", {QStringLiteral("s>d"), QStringLiteral("s2>d/t2")},
        "c12 s1 s2", twice);
    row("nested targets, the inner one first", "job", {QStringLiteral("s2>d/t2"), QStringLiteral("s>d")},
        "c12 s1 s2", twice);
    // The first root's target turns into the second's after the run began: its change is refused
    // where it is made.
    row("a target turned into another root's target between the syncs", "job",
        {QStringLiteral("data>out"), QStringLiteral("s>d")}, "c12 s2 L s1",
        QStringLiteral("in task 'Task 4 (Sync)': it is or lies inside"),
        {QStringLiteral("d=s"), QStringLiteral("data=data@")});
    row("two roots with one source", "job", oneSource, "c12 s1 s2", {}, mirrored);
    // A mirror keeps old versions inside its own target, where the ignore list keeps them out of
    // the target's listing.
    row("backup folder inside the target, ignored", "job", mirror, "c1 s1", {}, {QStringLiteral("backup=data")},
        "backup/.versions", "", ".versions",
        {QStringLiteral("backup/.versions/a.txt=old-alpha"), QStringLiteral("backup/.versions/gone.txt=gone"),
         QStringLiteral("backup/.versions/keep/k.txt=kept")});
    row("backup folder inside the target", "job", mirror, "c1 s1", listing, {}, "backup/.versions");
    row("backup folder inside an ignored folder of the target", "job", mirror, "c1 s1", {},
        {QStringLiteral("backup=data")}, "backup/keep/old", "", "keep",
        {QStringLiteral("backup/keep/k.txt=kept"), QStringLiteral("backup/keep/old/a.txt=old-alpha"),
         QStringLiteral("backup/keep/old/gone.txt=gone")});
    row("alternate destination inside the source, ignored", "job", mirror, "c1 s1", {},
        {QStringLiteral("data=data@"), QStringLiteral("backup=backup@")}, "", "data/.out", ".out",
        {QStringLiteral("data/.out/a.txt=alpha"), QStringLiteral("data/.out/new/n.txt=new")});
    row("alternate destination inside the source", "job", mirror, "c1 s1", listing, {}, "", "data/.out");
    // A job that mounts the disk of a root's target before its compare: the compare lists the disk
    // as it lies then, and the mirror writes onto it. After the listing, another disk mounted at
    // the same place, or the disk moved elsewhere, still keeps the root's sync off it.
    const QStringList mountedSecond{QStringLiteral("s>d"), QStringLiteral("data>backup")};
    const QStringList bothMirrored{QStringLiteral("d=s"), QStringLiteral("backup=data")};
    row("a disk the job mounts, then a compare with Recompare", "job", mirror, "M1 C1 s1", {},
        {QStringLiteral("backup=data")});
    row("a disk the job mounts at the second root, then a compare with Recompare of both", "job", mountedSecond,
        "M2 C12 s1 s2", {}, bothMirrored);
    row("a disk the job mounts, then a compare", "job", mirror, "M1 c1 s1", {}, {QStringLiteral("backup=data")});
    row("a disk the job mounts at the second root, then a compare of both", "job", mountedSecond, "M2 c12 s1 s2",
        {}, bothMirrored);
    row("a disk the job mounts after the sync, then a compare", "job", mirror, "c1 s1 M1 c1 s1", {},
        {QStringLiteral("backup=data")});
    row("a disk the job mounts at the second root after both syncs, then a compare", "job", mountedSecond,
        "c12 s1 s2 M2 c2 s2", {}, bothMirrored);
    row("a disk the job mounts at the second root after the first's sync, then a compare with Recompare", "job",
        mountedSecond, "c1 s1 M2 C2 s2", {}, bothMirrored);
    row("another disk mounted at the target after the listing", "job", mirror, "M1 C1 M1 s1",
        QStringLiteral("lies on another device than when it was listed: a disk was mounted over it since"),
        {QStringLiteral("data=data@"), QStringLiteral("backup=elsewhere")});
    row("the target's disk moved after the listing", "job", mirror, "M1 C1 V1 s1",
        QStringLiteral("lies on another device than when it was listed; was its disk unmounted or moved?"),
        {QStringLiteral("data=data@"), QStringLiteral("backup=backup@"), QStringLiteral("moved=elsewhere")});
    // A disk taken away from under a location before its root's compare, by a command of the job or
    // by another process while an earlier root syncs, is never taken for the location: the bare
    // mount point beneath is neither mirrored nor mirrored into. The root is stopped and nothing
    // changes; a disk the job swaps for another at the same mount point is listed.
    const QString unplugged =
        QStringLiteral("lies on another device than when it was connected; was its disk unmounted or moved?");
    const char *pulled = "job, disks pulled while the first root syncs";
    const QStringList third{QStringLiteral("data>backup"), QStringLiteral("s3>t3")};
    row("the target's disk taken away by a command before the compare", "job", mirror, "P1 c1 s1", unplugged,
        {QStringLiteral("data=data@")}, "", "", "", {}, {}, {QStringLiteral("backup")});
    row("the source's disk taken away by a command before the compare", "job", mirror, "Q1 c1 s1", unplugged,
        {QStringLiteral("backup=backup@")}, "", "", "", {}, {}, {QStringLiteral("data")});
    row("the second root's source disk pulled while the first root syncs", pulled, third, "c1 s1 c2 s2", unplugged,
        {QStringLiteral("backup=data"), QStringLiteral("t3=t3@")}, "", "", "", {}, {}, {QStringLiteral("s3")});
    row("the second root's target disk pulled while the first root syncs", pulled, third, "c1 s1 c2 s2", unplugged,
        {QStringLiteral("backup=data"), QStringLiteral("s3=s3@")}, "", "", "", {}, {}, {QStringLiteral("t3")});
    row("a disk the job swaps for another at the target, then a compare", "job", mirror, "W1 c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, {QStringLiteral("backup")});
    // A location at or below a mount point that the system's table names, where nothing is mounted
    // as the run lists it, is the bare folder a disk not mounted leaves: the root is stopped, and
    // nothing is listed, made or written there; the window's compare refuses it in a box. A folder
    // inside a location that is such a mount point is left out, and the other side's folder of its
    // name is kept. A disk mounted as the run lists it runs as any other: also one the job mounts
    // itself, one mounted on the first visit, one swapped for another, one the table doesn't name
    // (as udisks mounts them under /media), and all where the table can't be read.
    const QStringList backupTable{QStringLiteral("backup")};
    const QStringList backupGone{QStringLiteral("backup (not mounted)")};
    row("the target's disk named in the table and not mounted", "job", mirror, "c1 s1", UnmountedText,
        {QStringLiteral("data=data@")}, "", "", "", {}, {}, backupGone, backupTable);
    row("the source's disk named in the table and not mounted, a stray file in its place", "job", mirror, "c1 s1",
        UnmountedText, {QStringLiteral("backup=backup@")}, "", "", "", {}, {}, {QStringLiteral("data (not mounted)")},
        {QStringLiteral("data")});
    row("a target below a mount point of the table where nothing is mounted", "job",
        {QStringLiteral("data>backup/keep")}, "c1 s1", BelowUnmountedText, {QStringLiteral("data=data@")}, "", "", "",
        {}, {}, backupGone, backupTable);
    // Another disk mounted below such a point holds the location: it runs, whether or not the
    // table names that disk too; the point's bare folder bound onto itself is no disk.
    const QStringList keepDisk{QStringLiteral("backup/keep")};
    row("a target on a disk mounted below a mount point of the table where nothing is mounted", "job",
        {QStringLiteral("data>backup/keep")}, "c1 s1", {}, {QStringLiteral("backup/keep=data")}, "", "", "", {}, {},
        keepDisk, backupTable);
    row("a target deeper on a disk mounted below a mount point of the table where nothing is mounted", "job",
        {QStringLiteral("data>backup/keep/deep")}, "c1 s1", {}, {QStringLiteral("backup/keep/deep=data")}, "", "", "",
        {}, {}, keepDisk, backupTable);
    row("a source on a disk mounted below a mount point of the table where nothing is mounted", "job",
        {QStringLiteral("data/docs>archive")}, "c1 s1", {}, {QStringLiteral("archive=data/docs")}, "", "", "", {}, {},
        {QStringLiteral("data/docs")}, {QStringLiteral("data")});
    row("a target on a disk mounted below a mount point of the table, both named there", "job",
        {QStringLiteral("data>backup/keep")}, "c1 s1", {}, {QStringLiteral("backup/keep=data")}, "", "", "", {}, {},
        keepDisk, {QStringLiteral("backup"), QStringLiteral("backup/keep")});
    row("a target below a mount point of the table where nothing is mounted, bound onto itself", "job",
        {QStringLiteral("data>backup/keep")}, "c1 s1", BelowUnmountedText,
        {QStringLiteral("data=data@"), QStringLiteral("backup=backup@")}, "", "", "", {}, {},
        {QStringLiteral("backup/keep (bound)")}, backupTable);
    // Such a folder is one item left out, whether or not the other side holds its name.
    const QString namedUnmounted = QStringLiteral(" names it as a mount point, but nothing is mounted there; is its "
                                                  "disk plugged in and mounted?: ");
    row("a folder of the source that the table names, not mounted", "job", mirror, "c1 s1", {}, {}, "", "", "",
        {QStringLiteral("backup/a.txt=alpha"), QStringLiteral("backup/new/n.txt=new"),
         QStringLiteral("backup/docs/b.txt=old-beta-longer")},
        namedUnmounted, {QStringLiteral("data/docs (not mounted)")}, {QStringLiteral("data/docs")}, 1);
    row("a folder of the source that the table names, not mounted, whose name the target lacks", "job", mirror,
        "c1 s1", {}, {}, "", "", "",
        {QStringLiteral("backup/a.txt=alpha"), QStringLiteral("backup/docs/b.txt=beta")}, namedUnmounted,
        {QStringLiteral("data/new (not mounted)")}, {QStringLiteral("data/new")}, 1);
    row("the target's disk named in the table, mounted", "job", mirror, "c1 s1", {}, {QStringLiteral("backup=data")},
        "", "", "", {}, {}, backupTable, backupTable);
    row("the target's disk named in the table, mounted by a command of the job", "job", mirror, "F1 c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupGone, backupTable);
    row("the target's disk named in the table, mounted by a command before the project loads", "job", mirror,
        "G1 c1 s1", {}, {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupGone, backupTable);
    row("the target's disk named in the table, swapped for another by a command", "job", mirror, "W1 c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupTable, backupTable);
    row("the target's disk mounted where the table names nothing", "job", mirror, "c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupTable,
        {QStringLiteral("archive"), QStringLiteral("backupx"), QStringLiteral("s")});
    row("the target's disk named in the table, mounted on the first visit", "job", mirror, "c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupGone, {QStringLiteral("backup (automount)")});
    row("the target's disk mounted, the table can't be read", "job", mirror, "c1 s1", {},
        {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupTable, {QStringLiteral("(unreadable)")});
    row("window: the target's disk named in the table and not mounted", "window", mirror, "", UnmountedText, {}, "", "",
        "", {}, {}, backupGone, backupTable);
    row("window: a target below a mount point of the table where nothing is mounted", "window",
        {QStringLiteral("data>backup/keep")}, "", BelowUnmountedText, {}, "", "", "", {}, {}, backupGone, backupTable);
    row("window: a target on a disk mounted below a mount point of the table where nothing is mounted", "window",
        {QStringLiteral("data>backup/keep")}, "", {}, {QStringLiteral("backup/keep=data")}, "", "", "", {}, {},
        keepDisk, backupTable);
    row("window: the target's disk mounted after the compare refused it", "window, mounted after the refusal", mirror,
        "", {}, {QStringLiteral("backup=data")}, "", "", "", {}, {}, backupGone, backupTable);
    // A sync after a command of the job lists anew what the command may have changed, without a
    // compare between them. An element that became another kind of element is left out, and
    // nothing it leads to is copied; a disk the command took away, or swapped for another, stops
    // the root, also where the sync has nothing to do.
    const QString otherKind = QStringLiteral("it is not the kind of element it was at the compare");
    row("a command between the compare and the mirror", "job", mirror, "c1 D1 s1", {}, {QStringLiteral("backup=data")});
    row("a command between two mirrors", "job", mirror, "c1 s1 D1 s1", {}, {QStringLiteral("backup=data")});
    row("menu: a command between two mirrors", "menu", mirror, "c1 s1 D1 s1", {}, {QStringLiteral("backup=data")});
    row("kinds changed by a command between the compare and the mirror", "job", mirror, "c1 K1 s1", {}, {}, "", "",
        "",
        {QStringLiteral("backup/a.txt=old-alpha"), QStringLiteral("backup/docs/b.txt=old-beta-longer"),
         QStringLiteral("elsewhere/e.txt=secret")},
        otherKind);
    row("kinds changed by a command between two mirrors", "job", mirror, "c1 s1 K1 s1", {}, {}, "", "", "",
        {QStringLiteral("backup/a.txt=alpha"), QStringLiteral("backup/docs/b.txt=beta"),
         QStringLiteral("backup/new/n.txt=new"), QStringLiteral("elsewhere/e.txt=secret")},
        otherKind);
    row("the target's disk swapped by a command between two mirrors", "job", mirror, "M1 C1 s1 W1 s1",
        QStringLiteral("lies on another device than when it was listed: a disk was mounted over it since"),
        {QStringLiteral("data=data@"), QStringLiteral("backup=elsewhere")});
    row("the target's disk taken away by a command between two mirrors", "job", mirror, "c1 s1 P1 s1",
        QStringLiteral("lies on another device than when it was listed; was its disk unmounted or moved?"),
        {QStringLiteral("data=data@")}, "", "", "", {}, {}, {QStringLiteral("backup")});
    row("window: chain in one sync", "window", chain, "", sameSync);
    row("window: two roots with one source", "window", oneSource, "", {}, mirrored);
    row("menu: chain, a compare between", "menu", chain, "c1 s1 c2 s2", {}, mirrored);
    row("menu: chain, a compare with Recompare between", "menu", chain, "c1 s1 C2 s2", {}, mirrored);
    row("job editor: chain, its first sync by itself", "task", chain, "c12 s1 s2", {},
        {QStringLiteral("backup=data"), QStringLiteral("archive=archive@")});
    // A command of the job changes a root's source before its compare, which lists what the
    // command changed: also what the program or the user listed before the job.
    row("a command before the compare of the first root", "job", mirror, "D1 c1 s1", {},
        {QStringLiteral("backup=data")});
    row("a command before the compare of the second root", "job", {QStringLiteral("s>d"), QStringLiteral("data>backup")},
        "D2 c2 s2", {}, {QStringLiteral("backup=data"), QStringLiteral("d=d@")});
    row("menu: a command before the compare", "menu", mirror, "D1 c1 s1", {}, {QStringLiteral("backup=data")});
    // A chain whose second stage is the project's first root, and the other way, with each kind
    // of compare between its stages, or none.
    row("chain backwards, a compare between", "job", chainBackwards, "c2 s2 c1 s1", {}, mirroredBackwards);
    row("chain backwards, a compare of both, then one between", "job", chainBackwards, "c12 s2 c1 s1", {},
        mirroredBackwards);
    row("chain backwards, a compare with Update between", "job", chainBackwards, "c12 s2 U1 s1", {},
        mirroredBackwards);
    row("chain backwards, a compare with Recompare between", "job", chainBackwards, "c12 s2 C1 s1", {},
        mirroredBackwards);
    row("chain backwards, no compare between", "job", chainBackwards, "c12 s2 s1", compareMissing);
    row("chain, a compare with Update between", "job", chain, "c12 s1 U2 s2", {}, mirrored);
    row("menu: chain backwards, a compare between", "menu", chainBackwards, "c2 s2 c1 s1", {}, mirroredBackwards);

    // Roots may back up into one folder, the default one or one they name; a backup that would
    // replace one the run made there (the same name from two roots) leaves its file as it is.
    const QStringList twoBackups{QStringLiteral("data>backup"), QStringLiteral("s3>t3")};
    const QStringList firstBackups{QStringLiteral("versions/a.txt=old-alpha"), QStringLiteral("versions/gone.txt=gone"),
                                   QStringLiteral("versions/keep/k.txt=kept")};
    const QStringList oneLeftOut{QStringLiteral("backup=data"), QStringLiteral("t3=t3@")};
    const QString replacing = QStringLiteral("its backup would replace the backup of ");
    row("one root, backups into the default folder", "job", mirror, "c1 s1", {}, {QStringLiteral("backup=data")},
        "(default) versions", "", "", firstBackups);
    row("two roots, backups into the default folder, one name in both", "job", twoBackups, "c12 s1 s2", {},
        oneLeftOut, "(default) versions", "", "", firstBackups, replacing);
    row("menu: two roots, backups into the default folder, one name in both", "menu", twoBackups, "c12 s1 s2", {},
        oneLeftOut, "(default) versions", "", "", firstBackups, replacing);
    row("job editor: two roots in one sync, backups into the default folder", "task", twoBackups, "c12 s12", {},
        oneLeftOut, "(default) versions", "", "", firstBackups, replacing);
    row("window: two roots, backups into the default folder", "window", twoBackups, "", {}, oneLeftOut,
        "(default) versions", "", "", firstBackups, replacing);
    row("two roots, one backup folder named two ways, one name in both", "job", twoBackups, "c12 s1 S2", {},
        oneLeftOut, "elsewhere", "", "", QStringList(firstBackups).replaceInStrings(u"versions/", u"elsewhere/"),
        replacing);
    row("two roots, backups into one folder they name", "job",
        {QStringLiteral("data>backup"), QStringLiteral("s2>d/t2")}, "c12 s1 s2", {},
        {QStringLiteral("backup=data"), QStringLiteral("d/t2=s2")}, "versions", "", "",
        firstBackups + QStringList{QStringLiteral("versions/b.txt=b")});
    // Two sources collected into one target: nothing is lost where neither deletes there, as long
    // as the second is listed anew before its sync.
    const QStringList collected{QStringLiteral("s>d"), QStringLiteral("s2>d")};
    const QStringList bothInD{QStringLiteral("d/a.txt=a"), QStringLiteral("d/b.txt=b"), QStringLiteral("d/t2/b.txt=b")};
    row("two sources into one target", "job", collected, "c1 k1 C2 k2", {}, {}, "", "", "", bothInD);
    row("two sources into one target, no compare between", "job", collected, "c12 k1 k2",
        QStringLiteral("A compare of root 's2"));
    row("two sources into one target, orphans deleted there", "job", collected, "c1 s1 C2 s2",
        QStringLiteral("none of them deletes orphans there"));
    row("two sources into one target, the second deletes orphans there", "job", collected, "c1 k1 C2 s2",
        QStringLiteral("none of them deletes orphans there"));
    row("menu: two sources into one target", "menu", collected, "c1 k1 C2 k2", {}, {}, "", "", "", bothInD);
    // A plain compare of the second lists anew what the first one's sync wrote there, where the
    // run or the window listed it before.
    row("two sources into one target, both compared first, a plain compare between", "job", collected,
        "c12 k1 c2 k2", {}, {}, "", "", "", bothInD);
    row("menu: two sources into one target, a plain compare between", "menu", collected, "c1 k1 c2 k2", {}, {}, "",
        "", "", bothInD);
    // Refused before the backup folder is made, whoever would answer the question to make it.
    row("backup folder inside the target, not made yet", "job", mirror, "c1 s1", listing, {},
        "backup/.versions (missing)");
    row("menu: backup folder inside the target, not made yet", "menu", mirror, "c1 s1", listing, {},
        "backup/.versions (missing)");
    row("window: default backup folder inside the target, not made yet", "window", mirror, "", listing, {},
        "(default) backup/.versions (missing)");
}

void TestRunGuards::rootsOfOneRun()
{
    CopyMoment::tryUntilInTime([this](bool &late) { attemptRootsOfOneRun(late); });
}

void TestRunGuards::attemptRootsOfOneRun(bool &late)
{
    // What the syncs of one run write never is, holds or lies inside what another one writes, and
    // no sync acts on a listing that another root's sync changed: such a run is refused before it
    // changes anything, with words that say what to do. Places that roots only read, a chain of
    // roots listed anew between their syncs and a backup folder kept out of its root's listings
    // are no reason to refuse.
    QFETCH(QString, road);
    QFETCH(QStringList, roots);
    QFETCH(QString, tasks);
    QFETCH(QString, backup);
    QFETCH(QString, alternate);
    QFETCH(QString, ignored);
    QFETCH(QString, refusal);
    QFETCH(QStringList, same);
    QFETCH(QStringList, files);
    QFETCH(QString, leftOut);
    QFETCH(QStringList, disks);
    QFETCH(QStringList, table);
    QFETCH(int, counted);

    Staged folders;
    if ((tasks.contains(u'M') || !disks.isEmpty()) && !Mounts().disk(folders.at(QStringLiteral("probe"))))
        QSKIP("No file system can be mounted here");
    const bool pulledMeanwhile = road == u"job, disks pulled while the first root syncs";
    folders.slow = pulledMeanwhile;
    // The disks not mounted as the run begins.
    QStringList unplugged;
    // A root's folder deeper than the fixture's is made, with a file of its own.
    for (const QString &pair : std::as_const(roots))
        for (const QString &side : pair.split(u'>'))
            if (!QFileInfo::exists(folders.at(side)))
                QVERIFY(folders.tree.createFile(side + QStringLiteral("/deep.txt"), "deep", day(1)));
    for (QString &disk : disks) {
        if (disk.endsWith(QStringLiteral(" (bound)"))) {
            disk.chop(8);
            QVERIFY(folders.mounts.bind(folders.at(disk), folders.at(disk)));
            continue;
        }
        if (disk.endsWith(QStringLiteral(" (not mounted)"))) {
            disk.chop(14);
            unplugged.append(disk);
        }
        QVERIFY(folders.plug(disk));
    }
    QVERIFY(folders.write(roots, tasks.isEmpty() ? QStringLiteral("c1") : tasks, backup, alternate, ignored));
    for (const QString &disk : std::as_const(unplugged))
        QVERIFY(folders.unplug(disk));
    const QString tablePath = table.isEmpty() ? QString() : folders.table(table);
    QVERIFY(table.isEmpty() || !tablePath.isEmpty());
    // The window reads the table here; a run, and the commands it runs, as the environment names it.
    if (!table.isEmpty() && road.startsWith(QStringLiteral("window")))
        qputenv("LIBMOUNT_FSTAB", QFile::encodeName(tablePath));
    const auto systemTable = qScopeGuard([] { qunsetenv("LIBMOUNT_FSTAB"); });
    std::optional<Automount> automount;
    for (const QString &line : std::as_const(table))
        if (line.endsWith(QStringLiteral(" (automount)"))) {
            automount.emplace(folders.at(line.chopped(12)), folders.mounts);
            if (!automount->watching())
                QSKIP("No folder can be watched for its visits here");
        }
    // Whoever is asked, and what the boxes say.
    std::optional<Boxes> boxes;
    if (!table.isEmpty() && road.startsWith(QStringLiteral("window")) &&
        (!refusal.isEmpty() || road.endsWith(QStringLiteral("mounted after the refusal"))))
        boxes.emplace(QStringList());
    const Staged::Backup backups(backup);
    const QString defaultBackups = backups.byDefault ? folders.at(backups.folder) : QString();
    QString log;
    if (road.startsWith(QStringLiteral("job"))) {
        ProgramRun run;
        if (!tablePath.isEmpty()) {
            QProcessEnvironment environment = run.process.processEnvironment();
            environment.insert(QStringLiteral("LIBMOUNT_FSTAB"), tablePath);
            run.process.setProcessEnvironment(environment);
        }
        // Where the backups went is told in the log file a scheduled run keeps at the default
        // settings, which holds only errors.
        if (backups.byDefault)
            QVERIFY(run.setSettings({{QStringLiteral("\\DefaultBackupPath"), defaultBackups},
                                     {QStringLiteral("Log\\File\\Type"), QStringLiteral("0")}}));
        const QString line = jobLine(folders.file, road.endsWith(QStringLiteral("errors")) ? QStringLiteral("ignore")
                                                                                             : QStringLiteral("abort"));
        if (pulledMeanwhile) {
            const QString &first = roots.constFirst();
            QVERIFY(runWhileReading(run, line, folders.at(first.section(u'>', 0, 0) + QStringLiteral("/big.bin")),
                                    folders.at(first.section(u'>', 1, 1) + QStringLiteral("/big.bin")), late, [&] {
                                        for (const QString &disk : std::as_const(disks))
                                            if (!folders.mounts.unplug(folders.at(disk)))
                                                return false;
                                        return true;
                                    }));
            if (late)
                return;
        } else {
            run.run(line);
        }
        QVERIFY(run.finished);
        log = run.log();
        const int status = !refusal.isEmpty()  ? ProgramStart::ExitJobStopped
                           : !leftOut.isEmpty() ? ProgramStart::ExitLeftOut
                                                : ProgramStart::ExitDone;
        QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
        QCOMPARE(QFileInfo::exists(folders.mark()), refusal.isEmpty());
        if (counted > 0)
            QVERIFY2(log.contains(QStringLiteral("Items left out or failed: %1;").arg(counted)) &&
                         log.trimmed().section(u'\n', -1).contains(
                             QStringLiteral("ran to its end, but left items out or met errors: %1").arg(counted)),
                     qPrintable(log));
        if (backups.byDefault && refusal.isEmpty())
            QVERIFY2(log.contains(QStringLiteral(" go to the default backup folder ") + defaultBackups + u'.'),
                     qPrintable(log));
    } else {
        Window window(folders.file);
        QVERIFY(window.loaded);
        // A person reads why the root is refused, and nobody is asked to make a folder below the
        // bare mount point.
        if (boxes) {
            modMain::gSettings->StartupHidden = false;
            window.compare();
            // The box breaks its lines where it likes.
            const auto unbroken = [](QString text) { return text.remove(u' ').remove(u'\n'); };
            QVERIFY2(boxes->others.size() == 1 &&
                         unbroken(boxes->others[0]).contains(unbroken(PlugItInText + tablePath)) &&
                         unbroken(boxes->others[0]).contains(unbroken(refusal.isEmpty() ? UnmountedText : refusal)),
                     qPrintable(boxes->others.join(u'\n')));
            QCOMPARE(boxes->questions, QStringList());
            if (road.endsWith(QStringLiteral("mounted after the refusal"))) {
                QVERIFY(folders.mounts.disk(folders.at(unplugged.value(0))));
                QVERIFY(window.compare());
            }
        } else {
            QVERIFY(window.compare());
        }
        if (backups.byDefault)
            modMain::gSettings->DefaultBackupPath = defaultBackups;
        // A person at the window answers each question with its first button: Yes, OK.
        QTimer person;
        if (backups.missing) {
            modMain::gSettings->StartupHidden = false;
            QObject::connect(&person, &QTimer::timeout, [] {
                if (auto *box = qobject_cast<frmMessageBox *>(QApplication::activeModalWidget()))
                    box->buttons().constFirst()->click();
            });
            person.start(5);
        }
        if (road.startsWith(QStringLiteral("window"))) {
            window.sync(!backup.isEmpty());
        } else if (road == u"menu") {
            std::shared_ptr<cJob> job;
            // As the Jobs menu runs it: a failure asks what to do.
            QCOMPARE(window.f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingPrompt), refusal.isEmpty());
        } else {
            // As the job editor runs a task: a copy of it, of the same job.
            const cJobPtr job = modMain::gProject->Jobs.value(QStringLiteral("j1"));
            cJobTaskPtr sync;
            for (const cJobTaskPtr &task : job->Tasks)
                if (!sync && task->TaskType == TaskSync)
                    sync = task;
            const cJobTaskPtr run = sync->Clone();
            run->Job = sync->Job;
            QVERIFY(window.f.base->ExecuteTask(run));
        }
        log = window.f.rows().join(u'\n');
    }
    if (refusal.isEmpty())
        QVERIFY2(!log.contains(QStringLiteral("Refused")), qPrintable(log));
    else
        QVERIFY2(log.contains(refusal), qPrintable(log));
    QVERIFY2(log.contains(leftOut), qPrintable(log));
    if (!refusal.isEmpty() && same.isEmpty())
        for (const QString &name : Staged::folders())
            QCOMPARE(folders.contents(name), folders.shown(name + u'@', QString()));
    for (const QString &pair : same)
        QCOMPARE(folders.shown(pair.section(u'=', 0, 0), ignored), folders.shown(pair.section(u'=', 1), ignored));
    for (const QString &file : files)
        QCOMPARE(folders.tree.readFile(file.section(u'=', 0, 0)), file.section(u'=', 1).toUtf8());
    // Nothing was written beneath a disk the run took away, nor beneath one not mounted, and the
    // words name the table.
    if (pulledMeanwhile || tasks.contains(u'P') || tasks.contains(u'Q'))
        for (const QString &disk : std::as_const(disks))
            QCOMPARE(folders.contents(disk), Staged::stray());
    if (!refusal.isEmpty() || !leftOut.isEmpty())
        for (const QString &disk : std::as_const(unplugged))
            QCOMPARE(folders.contents(disk), Staged::stray());
    if (!tablePath.isEmpty() && !refusal.isEmpty())
        QVERIFY2(log.contains(PlugItInText + tablePath + QStringLiteral(" refuses the folder until the line goes")),
                 qPrintable(log));
    if (automount)
        QVERIFY(automount->mounted());
}

void TestRunGuards::changedSinceTheListing_data()
{
    // What another process changes while the job's mirror copies a large file first: a name the
    // mirror creates on the target, taken by the user's own file; a source file the mirror copies,
    // deleted; a target file it overwrites, changed.
    QTest::addColumn<QString>("change");
    QTest::newRow("a name the mirror creates, taken") << "taken";
    QTest::newRow("a source file, deleted") << "deleted";
    QTest::newRow("a target file, changed") << "changed";
}

void TestRunGuards::changedSinceTheListing()
{
    CopyMoment::tryUntilInTime([this](bool &late) { attemptChangedSinceTheListing(late); });
}

void TestRunGuards::attemptChangedSinceTheListing(bool &late)
{
    // What changed since the listing the run goes by is left as it is, logged and counted left
    // out, and the rest of the job is done: it ends 6.
    QFETCH(QString, change);
    RunPlaces places(QStringLiteral("sync"), true);
    QVERIFY(places.tree.createFile(QStringLiteral("data/dir/sub/new.txt"), "new", day(2)));
    QVERIFY(places.tree.createFile(QStringLiteral("data/dir/sub/y.txt"), "y", day(2)));
    QVERIFY(places.write(QStringLiteral("sync"), {}, true));
    const QString created = places.targetFile(QStringLiteral("dir/sub/new.txt"));
    const QString source = places.sourceFile(QStringLiteral("dir/sub/x.txt"));
    const QString target = places.targetFile(QStringLiteral("dir/sub/x.txt"));
    ProgramRun run;
    QVERIFY(places.runWhileCopying(run, places.line(), late, [&] {
        if (change == u"taken") {
            QFile own(created);
            return own.open(QIODevice::WriteOnly) && own.write("the user's own") == 14;
        }
        if (change == u"deleted")
            return QFile::remove(source);
        QFile edited(target);
        return edited.open(QIODevice::Append) && edited.write(" edited") == 7;
    }));
    if (late)
        return;
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitLeftOut, qPrintable(QString::number(run.status) + u' ' + log));
    QVERIFY(QFileInfo::exists(places.mark));
    const QString said =
        change == u"taken"
            ? QStringLiteral("Left out, a file of that name appeared meanwhile and is left as it is: ") + created
            : QStringLiteral("Left out, the file changed after it was listed and was left as it is: ") +
                  (change == u"deleted" ? source : target);
    QVERIFY2(log.contains(said), qPrintable(log));
    QCOMPARE(places.tree.readFile(QStringLiteral("backup/dir/sub/new.txt")),
             change == u"taken" ? QByteArray("the user's own") : QByteArray("new"));
    QCOMPARE(places.tree.readFile(QStringLiteral("backup/dir/sub/x.txt")),
             change == u"taken" ? QByteArray("new x") : change == u"deleted" ? QByteArray("old x") : QByteArray("old x edited"));
    // The rest of the job was done.
    QCOMPARE(places.tree.readFile(QStringLiteral("backup/dir/sub/y.txt")), QByteArray("y"));
    QCOMPARE(places.tree.readFile(QStringLiteral("backup/a/big.bin")).size(), 5 * 1024 * 1024);
}

void TestRunGuards::missingFolderAskedOnce_data()
{
    // The roads on which a root's missing target folder is asked for or refused: a job from the
    // command line, where nobody answers; the window's compare of a project whose folder was
    // missing when it loaded (the question came then), or went missing since; the new-root
    // dialog. answers: to the questions whether to make the folder, in turn.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("made");
    const QStringList no{QStringLiteral("No")};
    const QStringList noThenNo{QStringLiteral("No"), QStringLiteral("No")};
    const QStringList noThenYes{QStringLiteral("No"), QStringLiteral("Yes")};
    const QStringList yes{QStringLiteral("Yes")};
    QTest::newRow("job") << "job" << QStringList() << false;
    QTest::newRow("compare, missing at load") << "missing at load" << noThenNo << false;
    QTest::newRow("compare, missing at load, made at the compare") << "missing at load" << noThenYes << true;
    QTest::newRow("compare, gone since the load") << "gone since the load" << no << false;
    QTest::newRow("compare, gone since the load, made at the compare") << "gone since the load" << yes << true;
    QTest::newRow("new root") << "new root" << no << false;
}

void TestRunGuards::missingFolderAskedOnce()
{
    // Each time a run or a dialog reaches the root, the user is asked once whether to make the
    // folder, as for a new root; nobody is asked in a hidden run. Where the folder is not made,
    // the root is refused once, in words that name the missing folder, and no other folder is
    // said to be out of reach.
    QFETCH(QString, road);
    QFETCH(QStringList, answers);
    QFETCH(bool, made);

    Staged folders;
    QVERIFY(folders.tree.createDir(QStringLiteral("gone")));
    const QString gone = folders.at(QStringLiteral("gone"));
    QVERIFY(folders.write({QStringLiteral("data>gone")}, QStringLiteral("c1 s1"), {}, {}, {}));
    if (road != u"gone since the load")
        QVERIFY(QDir(gone).removeRecursively());
    const QString missing = QStringLiteral("The location folder ") + gone + QStringLiteral(" is missing");

    Boxes boxes(answers);
    QStringList log;
    if (road == u"job") {
        ProgramRun run;
        run.run(jobLine(folders.file));
        QVERIFY(run.finished);
        QVERIFY2(run.status == ProgramStart::ExitJobStopped, qPrintable(run.log()));
        log = run.log().split(u'\n');
        log.removeIf([](const QString &line) { return line.contains(QStringLiteral("The run ends with")); });
        const QString refusal = QStringLiteral("Root 'data ¤ gone' is not connected: ") + missing +
                                QStringLiteral(", and a hidden run makes no missing folder");
        QCOMPARE(log.filter(refusal).size(), 1);
    } else if (road == u"new root") {
        ControllerFixture f;
        QVERIFY(f.loaded);
        modMain::gSettings->HistoryLastSourcePath = folders.at(QStringLiteral("data"));
        modMain::gSettings->HistoryLastTargetPath = gone;
        frmNewConnection form(f.window);
        form.Initialize();
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(boxes.others, QStringList{QStringLiteral("Unable to connect to the root.\n\n") + missing});
        form.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        log = f.rows();
    } else {
        Window window(folders.file);
        QVERIFY(window.loaded);
        // Someone at the window answers.
        modMain::gSettings->StartupHidden = false;
        if (road == u"gone since the load")
            QVERIFY(QDir(gone).removeRecursively());
        QVERIFY(window.compare());
        // What is wrong with the one root compared, and nothing to skip.
        const QStringList refused{QStringLiteral("Root 'data ¤ gone' is not connected: ") + missing};
        QCOMPARE(boxes.others, made ? QStringList() : refused);
        QCOMPARE(boxes.otherButtons, made ? QList<QStringList>() : QList<QStringList>{{QStringLiteral("OK")}});
        if (made)
            QVERIFY(window.root(1)->CountFiles() >= 0);
        log = window.f.rows();
        QCOMPARE(log.filter(QStringLiteral("is not connected")).size(), made ? 0 : 1);
    }
    QCOMPARE(boxes.questions.size(), answers.size());
    QVERIFY2(log.filter(QStringLiteral("not connected, folder left out")).isEmpty(), qPrintable(log.join(u'\n')));
    QCOMPARE(QFileInfo(gone).isDir(), made);
}

void TestRunGuards::programsOwnBackupFolder_data()
{
    // The roads of a mirror that backs up what it deletes or replaces, on an account that lacks the
    // folder: a job from the command line, where nobody answers, and a sync from the window, where
    // a person answers whether to make it. backup: "(default)", the task names none, and the
    // user's settings name the default folder given (none: the program's own, "Backup"); else the
    // folder the task names. All below the home.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("made");
    QTest::newRow("job, the program's own folder") << "job"
                                                   << "(default)" << QString() << QString() << true;
    QTest::newRow("job, the program's own folder, named by the task")
        << "job"
        << "Backup" << QString() << QString() << true;
    QTest::newRow("job, the user's default folder") << "job"
                                                    << "(default)"
                                                    << "versions" << QString() << false;
    QTest::newRow("job, a folder the task names") << "job"
                                                  << "named" << QString() << QString() << false;
    QTest::newRow("window, the program's own folder, made") << "window"
                                                            << "(default)" << QString() << "Yes" << true;
    QTest::newRow("window, the program's own folder, not made")
        << "window"
        << "(default)" << QString() << "No" << false;
    QTest::newRow("job in the window, the program's own folder, made") << "window job"
                                                                       << "(default)" << QString() << "Yes" << true;
    QTest::newRow("job in the window, the program's own folder, not made")
        << "window job"
        << "(default)" << QString() << "No" << false;
}

void TestRunGuards::programsOwnBackupFolder()
{
    // A new user's scheduled job backs up into the program's own default folder, which a hidden
    // run makes where it is missing, as the window does once the person says so; a folder the
    // user named may be the place of a disk that is not mounted, and a hidden run makes none.
    QFETCH(QString, road);
    QFETCH(QString, backup);
    QFETCH(QString, setting);
    QFETCH(QString, answer);
    QFETCH(bool, made);

    UserFolders folders;
    ProgramRun run;
    const QString home = road == u"job" ? run.home.path() : QDir::homePath();
    const QString byDefault = QStringLiteral("(default)");
    const QString backups =
        home + u'/' + (backup != byDefault ? backup : setting.isEmpty() ? QStringLiteral("Backup") : setting);
    UserFolders::Plan plan;
    plan.roots = {{QStringLiteral("data"), QStringLiteral("backup"), {}}};
    plan.targetBackup = backup == byDefault ? backup : backups;
    QVERIFY(folders.write(plan));
    const QString target = folders.contents(QStringLiteral("backup"));
    QVERIFY(!QFileInfo::exists(backups));
    // The window's home is the test's own, which the next rows share.
    const auto removeBackups = qScopeGuard([&backups] { QDir(backups).removeRecursively(); });

    QStringList log;
    if (road == u"job") {
        if (!setting.isEmpty())
            QVERIFY(run.setSettings({{QStringLiteral("\\DefaultBackupPath"), backups}}));
        run.run(folders.line());
        QVERIFY(run.finished);
        QVERIFY2(run.status == (made ? ProgramStart::ExitDone : ProgramStart::ExitJobStopped),
                 qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
        log = run.log().split(u'\n');
        // Said once, though the sync's window is prepared before it runs.
        QCOMPARE(log.filter(QStringLiteral("A hidden run creates no missing location: ") + backups).size(), made ? 0 : 1);
    } else {
        Boxes boxes({answer});
        Window window(folders.file);
        QVERIFY(window.loaded);
        modMain::gSettings->StartupHidden = false;
        // A new user's: there is no settings file yet.
        QVERIFY(!modMain::gSettings->LoadSettings(window.f.engine.get(),
                                                  home + QStringLiteral("/.local/share/Zaltor/settings/Zaltor.ini")));
        QCOMPARE(modMain::gSettings->DefaultBackupPath, backups);
        if (road == u"window job") {
            // The job's own compare and sync; its sync window is prepared before it runs, and the
            // question is asked once either way.
            modMain::gSettings->StartupHidden = false;
            cJobPtr job;
            QCOMPARE(window.f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort), made);
        } else {
            QVERIFY(window.compare());
            window.sync(true);
        }
        QCOMPARE(boxes.questions.size(), 1);
        log = window.f.rows();
    }
    QCOMPARE(log.filter(QStringLiteral("The default backup folder ") + backups + QStringLiteral(" was missing: the run "
                                                                                              "made it."))
                 .size(),
             made && road == u"job" ? 1 : 0);
    QCOMPARE(QFileInfo(backups).isDir(), made);
    if (made) {
        QCOMPARE(folders.contents(QStringLiteral("backup")), folders.data);
        QCOMPARE(TreeFixture::contents(backups), QStringLiteral("keep/ keep/k.txt=kept photos/ photos/docs/ "
                                                                "photos/docs/b.txt=own beta photos/p.jpg=photo"));
    } else {
        // Nothing of the target is deleted or replaced without its backup.
        const QStringList now = folders.contents(QStringLiteral("backup")).split(u' ');
        for (const QString &entry : target.split(u' '))
            QVERIFY2(now.contains(entry), qPrintable(entry));
    }
}

ZALTOR_TEST_MAIN(TestRunGuards)
#include "tst_runguards.moc"
