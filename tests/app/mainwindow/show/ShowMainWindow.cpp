// Shows the main window's first form on a real display, to look at it:
//   zaltor-show-mainwindow           the form with a few lines from the plug-ins and a status line
//   zaltor-show-mainwindow hidden    a hidden start whose plug-in asks a question: the window
//                                    comes up first, then the box over it
//   zaltor-show-mainwindow about     the About picture the plug-ins get
//   zaltor-show-mainwindow tree      the folder tree over two roots of real folders: folders on
//                                    both sides, on one side, ignored and mapped, with files to
//                                    copy; the first root open, "docs" open below it; with
//                                    "busy" after it the tree's cancel button shows as while
//                                    a long expansion runs; with "filemenu" after it a right
//                                    click on "docs" pops up the "file" menu, and with
//                                    SHOW_GRAB=PATH in the environment the open menu is also
//                                    saved as a picture there; with "drop" after it the source's
//                                    "docs" folder is dropped on the list's "docs" row, as a
//                                    file manager drops it, and the drop menu comes up; with
//                                    "navigate" after it the bars come with their commands, the
//                                    list has shown "docs" and then "docs/letters", and went back
//   zaltor-show-mainwindow jobs      the folder tree as "tree" shows it, with the bars and their
//                                    commands, and a project of four jobs, one without tasks,
//                                    which the Jobs menu leaves out; Alt+J opens that menu, which
//                                    makes its items as it opens; with a number after it ("jobs
//                                    64000") the project has that many jobs, the others named
//                                    "Job" and their number
//   zaltor-show-mainwindow sync      a job that compares and synchronises three large files,
//                                    slowly, with its windows beside the main window
//   zaltor-show-mainwindow compare   the compare window of a root, before its start
//   zaltor-show-mainwindow syncsettings  the sync settings dialog of a compared root, the user's
//                                    default backup folder "backups"; with "inside" after it
//                                    the project backs up what the target overwrites into
//                                    "target/.versions", and Start (Alt+S) says why it may not
//   zaltor-show-mainwindow syncprogress  the sync progress window of a compared root, before its
//                                    start; Start runs it slowly; with "leftout" after it a
//                                    source file becomes a link after the compare and the run
//                                    starts at once, at full speed, and leaves that file out
//   zaltor-show-mainwindow copy      the copy window for the root's files, to a new folder
//   zaltor-show-mainwindow comparerun  the compare window after its run: the statistics page
//   zaltor-show-mainwindow binary    the binary compare window for the compared root, before
//                                    its start
//   zaltor-show-mainwindow binarywatch  a compare with its binary part over two large pairs,
//                                    slowly: the binary compare window watches it
//   zaltor-show-mainwindow copydirection  the copy direction dialog of the compared root
//   zaltor-show-mainwindow tagging   the tagging dialog of the compared root
// SHOW_SIZE=WxH in the environment gives the window that size; with SHOW_GRAB=PATH the process
// windows' demos also save the open dialog as a picture there.
#include "app/controller/DialogTable.h"
#include "app/controller/HostCallbacks.h"
#include "app/controller/MainCommands.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace zaltor;

namespace {

void makeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

// Two roots over folders of the temporary folder, shown in the tree and the list as the program
// shows them.
void showTree(cBase &base, frmMain &window, const QString &folder)
{
    const QString source = folder + QStringLiteral("/Photos");
    const QString target = folder + QStringLiteral("/Backup");
    for (const QString &side : {source, target}) {
        for (const char *path : {"docs/letters/2024", "docs/tax", "music", "build", "shared"})
            QDir().mkpath(side + u'/' + QLatin1String(path));
        makeFile(side + QStringLiteral("/music/song.ogg"));
    }
    makeFile(source + QStringLiteral("/docs/letters/new.txt"));
    makeFile(source + QStringLiteral("/docs/report.odt"));
    makeFile(target + QStringLiteral("/docs/tax/2023.pdf"));
    QDir().mkpath(source + QStringLiteral("/holidays/Rome"));
    QDir().mkpath(target + QStringLiteral("/old scans"));
    QDir().mkpath(folder + QStringLiteral("/Elsewhere/inner"));
    QDir().mkpath(folder + QStringLiteral("/Music/albums"));
    QDir().mkpath(folder + QStringLiteral("/Player"));

    // As a user's settings may have them.
    modMain::gSettings->ViewMainTreeCheckBoxes = true;
    base.InitializeTreeView(window);
    base.InitializeListView(window);
    cInterface &engine = *base.Interface;
    const cRootPtr root = engine.GetNewRoot(source, target, true, RootDisplay);
    engine.GetNewRoot(folder + QStringLiteral("/Music"), folder + QStringLiteral("/Player"), true,
                      RootDisplay);
    const cFolderPtr top = root->RootFolder;
    for (const cFolderPtr &child : top->Folders())
        child->GetFiles();
    top->Folder(QStringLiteral("build"))->setIgnored(true);
    const iPCPtr mapped = engine.GetNewPlugin(QString(), folder + QStringLiteral("/Elsewhere"),
                                              QStringLiteral("s1000-1000"), QStringLiteral("Mapped folder"));
    engine.ConnectPlugin(mapped);
    root->AddVirtualFolder(top->Folder(QStringLiteral("shared")), QString(), QStringLiteral("elsewhere"),
                           mapped, 1);
    const cFolderPtr docs = top->Folder(QStringLiteral("docs"));
    for (const cFolderPtr &child : docs->Folders())
        child->GetFiles();
    base.UpdateFolders();
    base.TreeView->treeExpand(docs->Path());
    base.TreeView->treeExpand(top->Folder(QStringLiteral("shared"))->Path());
    base.TreeView->treeSelect(docs->Path());
}

// A right click on the tree's "docs" node, as the mouse gives it; the open menu is saved as a
// picture where SHOW_GRAB says.
void rightClickDocs(frmMain &window)
{
    const QString grab = qEnvironmentVariable("SHOW_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(800, [grab] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->grab().save(grab);
        });
    QTreeView &tree = *window.trvMain();
    const QModelIndex docs = tree.currentIndex();
    const QPoint point = tree.visualRect(docs).center();
    const QPoint global = tree.viewport()->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &release);
}

// The source's own "docs" folder dropped on the list's "docs" row, as a file manager drops it,
// through the list's own drop handling: the source side can't take it (a folder into itself).
void dropOnList(frmMain &window, const QString &folder)
{
    QTreeView &list = *window.lvwMain();
    QPoint point(10, list.viewport()->height() - 10);
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        if (index.data().toString() == QStringLiteral("docs"))
            point = list.visualRect(index).center();
    }
    QCursor::setPos(list.viewport()->mapToGlobal(point));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/Photos/docs"))});
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
}

// A root over two folders of the temporary one; the source holds three large files.
cRootPtr makeRoot(cBase &base, const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("source/Photos"));
    QDir(folder).mkpath(QStringLiteral("target"));
    const QByteArray block(1 << 20, 'z');
    for (const QString &name : {QStringLiteral("holiday.mkv"), QStringLiteral("Photos/archive.tar"),
                                QStringLiteral("backup.img")}) {
        QFile file(folder + QStringLiteral("/source/") + name);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 60; ++i)
            file.write(block);
    }
    // An older copy of one of them, a file and a folder of the target's own.
    makeFile(folder + QStringLiteral("/target/backup.img"), QByteArray(4096, 'o'));
    QFile old(folder + QStringLiteral("/target/backup.img"));
    old.open(QIODevice::ReadWrite);
    old.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    makeFile(folder + QStringLiteral("/target/notes.txt"), QByteArray(300, 'n'));
    makeFile(folder + QStringLiteral("/target/Old scans/page1.png"), QByteArray(2048, 'p'));
    return base.Interface->GetNewRoot(folder + QStringLiteral("/source"), folder + QStringLiteral("/target"),
                                      true, RootDisplay);
}

// Compares the shown roots, tagging what a sync copies.
void compareRoots(cBase &base)
{
    const cFolder::FolderList roots = base.Interface->GetDisplayRootFolders();
    const std::shared_ptr<cJobTask> task =
        cJobTask::GetNewTask(*base.Interface, TaskCompare, &roots, nullptr);
    task->CompareOptions = CompareRecursive | CompareTagFiles;
    cCompareInterface::of(*base.Interface).CompareSelection(task);
}

// Jobs of the shown roots in the current project, the fourth without tasks, as many as count,
// and the Jobs menu brought up to date as a project load brings it.
void addJobs(cBase &base, qint32 count)
{
    cProject &project = *modMain::gProject;
    project.Interface = base.Interface.get();
    const cFolder::FolderList roots = base.Interface->GetDisplayRootFolders();
    qint32 id = 0;
    QStringList names{QStringLiteral("Nightly backup"), QStringLiteral("Photos to the server"),
                      QStringLiteral("Weekly compare"), QStringLiteral("Draft")};
    for (qint32 more = qint32(names.size()) + 1; more <= count; ++more)
        names.append(QStringLiteral("Job %1").arg(more));
    for (const QString &name : std::as_const(names)) {
        auto job = std::make_shared<cJob>();
        job->Project = &project;
        job->ID = ++id;
        job->Name = name;
        if (name != QStringLiteral("Draft")) {
            const std::shared_ptr<cJobTask> task = job->AddNewTask();
            task->TaskType = TaskCompare;
            task->Validated = true;
            task->dcTaskRootKeys.add(roots.item(1)->Root->Key(), QString());
        }
        project.Jobs.add(job->Key(), job);
    }
    base.ProjectUpdateJobMenu();
}

void showProcess(cBase &base, const QString &folder, const QString &what)
{
    frmMain *window = modMain::gMainForm;
    window->show();
    const cRootPtr root = makeRoot(base, folder);
    // The main window's own timer comes with its commands; until then the demo checks.
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, [&base] { base.CheckProcessForms(false); });
    timer->start(250);
    if (what == QStringLiteral("compare")) {
        std::shared_ptr<cJobTask> task;
        base.ShowCompare(nullptr, task);
        return;
    }
    if (what == QStringLiteral("comparerun") || what == QStringLiteral("binarywatch")) {
        const cFolder::FolderList roots = base.Interface->GetDisplayRootFolders();
        std::shared_ptr<cJobTask> task =
            cJobTask::GetNewTask(*base.Interface, TaskCompare, &roots, nullptr, TaskStart);
        task->CompareOptions = CompareRecursive | CompareTagFiles;
        if (what == QStringLiteral("binarywatch")) {
            // Two pairs of one size, compared slowly enough to be watched.
            for (const char *name : {"holiday.mkv", "Photos/archive.tar"})
                QFile::copy(folder + QStringLiteral("/source/") + QLatin1String(name),
                            folder + QStringLiteral("/target/") + QLatin1String(name));
            task->CompareOptions |= CompareBinary | CompareBinaryIgnoreDate;
            modMain::gProject->SpeedLimit = 20000;
            modMain::gProject->SpeedLimitEnabled = true;
        }
        QMetaObject::invokeMethod(
            window, [&base, task]() mutable { base.ShowCompare(nullptr, task); }, Qt::QueuedConnection);
        return;
    }
    if (what == QStringLiteral("copy")) {
        cFolder::FileList files;
        for (const cFilePtr &file : root->RootFolder->Files())
            files.add(file);
        const cFolder::FolderList folders = root->RootFolder->Folders();
        const std::shared_ptr<cJobTask> task =
            cJobTask::GetNewTask(*base.Interface, TaskCopy, &folders, &files);
        task->CopyOptions = CopyRecursive;
        task->SpeedLimit = 30000;
        modMain::gSettings->DefaultCopyToPath = folder + QStringLiteral("/copies");
        modMain::gProject->SpeedLimit = 30000;
        modMain::gProject->SpeedLimitEnabled = true;
        QMetaObject::invokeMethod(
            window,
            [&base, window, task] {
                auto *form = new frmSimpleCopy(window);
                base.SimpleCopyForm = form;
                form->Task = task;
                form->Initialize(task);
            },
            Qt::QueuedConnection);
        return;
    }
    compareRoots(base);
    if (what == QStringLiteral("binary")) {
        const cFolder::FolderList roots = base.Interface->GetDisplayRootFolders();
        DialogRequest request;
        request.Task =
            cJobTask::GetNewTask(*base.Interface, TaskCompare, &roots, nullptr, TaskUseDefaultOptions);
        modMain::gProject->CompareOptions = CompareRecursive | CompareBinaryIgnoreDate;
        QMetaObject::invokeMethod(
            window,
            [&base, window, request] {
                auto *form = qobject_cast<ProcessForm *>(
                    DialogTable::make(QStringLiteral("frmBinaryCompare"), window, request));
                base.BinaryCompareForm = form;
                // Partly beside the main window: under Xvfb and openbox a window that the window
                // manager places wholly over its owner stays black on the screen.
                form->move(40, 40);
                form->show();
            },
            Qt::QueuedConnection);
        return;
    }
    if (what == QStringLiteral("copydirection") || what == QStringLiteral("tagging")) {
        QMetaObject::invokeMethod(
            window,
            [&base, what] {
                if (what == QStringLiteral("tagging"))
                    base.ShowTagging();
                else
                    base.ShowChangeSync();
            },
            Qt::QueuedConnection);
        return;
    }
    if (what == QStringLiteral("syncprogress")) {
        const cFolder::FolderList roots = base.Interface->GetDisplayRootFolders();
        const std::shared_ptr<cJobTask> task =
            cJobTask::GetNewTask(*base.Interface, TaskSync, &roots, nullptr);
        task->InitializeSyncSettings(modMain::gProject->INI.get());
        root->SourceSynchonizer->SyncCreateEnabled = true;
        root->SourceSynchonizer->SyncOverwriteEnabled = true;
        root->TargetSynchronizer->DeleteOrphans = true;
        root->TargetSynchronizer->DeleteOrphanFolders = true;
        const bool leftOut = QCoreApplication::arguments().value(2) == QStringLiteral("leftout");
        // Slow enough to be watched.
        task->SpeedLimit = leftOut ? 0 : 30000;
        frmSyncProcess::syncInterface(*base.Interface).InitializeSync(task);
        base.ShowSyncProcess(task);
        if (leftOut) {
            const QString listed = folder + QStringLiteral("/source/holiday.mkv");
            QFile::remove(listed);
            QFile::link(folder + QStringLiteral("/target/notes.txt"), listed);
            QTimer::singleShot(500, window, [] {
                for (QWidget *shown : QApplication::topLevelWidgets())
                    if (auto *form = qobject_cast<frmSyncProcess *>(shown))
                        form->cmdStart()->click();
            });
        }
        return;
    }
    if (what == QStringLiteral("syncsettings")) {
        // As a user's settings name it.
        modMain::gSettings->DefaultBackupPath = folder + QStringLiteral("/backups");
        QDir(folder).mkdir(QStringLiteral("backups"));
        if (QCoreApplication::arguments().value(2) == QStringLiteral("inside")) {
            const QString settings = QStringLiteral("Roots\\") + root->Key() + QStringLiteral("\\");
            IniFile &ini = *modMain::gProject->INI;
            ini.setFlag(settings + QStringLiteral("SourceSync\\SyncOverwrite"), true);
            ini.setFlag(settings + QStringLiteral("TargetSync\\Backup"), true);
            ini.setItem(settings + QStringLiteral("TargetSync\\BackupPath"),
                        folder + QStringLiteral("/target/.versions"));
        }
        QMetaObject::invokeMethod(
            window,
            [&base] {
                std::shared_ptr<cJobTask> task;
                base.ShowSyncSettings(nullptr, task);
            },
            Qt::QueuedConnection);
        return;
    }
    modMain::gProject->Interface = base.Interface.get();
    auto job = std::make_shared<cJob>();
    job->Project = modMain::gProject.get();
    job->ID = 1;
    job->Name = QStringLiteral("Nightly");
    for (const qint32 type : {qint32(TaskCompare), qint32(TaskSync)}) {
        const std::shared_ptr<cJobTask> task = job->AddNewTask();
        task->TaskType = type;
        task->Validated = true;
        task->dcTaskRootKeys.add(root->Key(), QString());
        task->CompareOptions = CompareRecursive | CompareTagFiles;
        task->SourceSyncOptions = SyncCreateFiles;
        // Slow enough to be watched: 180 MB at 30 MB a second.
        task->SpeedLimit = 30000;
    }
    modMain::gProject->Jobs.add(job->Key(), job);
    // Not from a timer: a window first shown inside a timer's handler gets no paint while that
    // handler pumps the events.
    QMetaObject::invokeMethod(
        window,
        [&base] {
            std::shared_ptr<cJob> job;
            base.ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort);
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const QString what = app.arguments().value(1);
    int result = 0;
    {
        cBase base;
        modMain::gInterface = base.Interface;
        const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
        base.Interface->LoadPlugins(
            (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
            QStringLiteral("/plugins"));
        base.AddPluginPictures(*base.Interface);
        auto *window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        // As a user's settings give them.
        window->smlMain()->setLogType(-1);
        window->smlMain()->setMaxHeight(140);
        const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
        if (size.size() == 2)
            window->resize(size[0].toInt(), size[1].toInt());
        QTemporaryDir folder;
        iUI &host = base.Host();

        QLabel about;
        if (what == QStringLiteral("about")) {
            about.setPixmap(host.AboutImage().pixmap(window->imgSplash()->pixmap().size()));
            about.setWindowTitle(QStringLiteral("About picture"));
            about.show();
        } else if (what == QStringLiteral("hidden")) {
            modMain::gSettings->StartupHidden = true;
            // A plug-in's question, through the host every plug-in holds.
            QTimer::singleShot(300, [&base] {
                const qint32 answer = base.Interface->PluginInterface->UI->MessageBox(
                    QStringLiteral("The target file is newer than the source file.\n\nOverwrite it?"),
                    MessageBoxYes | MessageBoxNo | MessageBoxQuestion, QStringLiteral("Copy"), QString(),
                    nullptr, QIcon(), QString());
                QTextStream(stdout) << "answer " << answer << ", still hidden "
                                    << modMain::gSettings->StartupHidden << '\n';
            });
        } else if (what == QStringLiteral("tree")) {
            window->smlMain()->setLogType(LogEvents | LogErrors | LogAlerts);
            showTree(base, *window, folder.path());
            // As the window's timer does.
            auto *refresh = new QTimer(window);
            QObject::connect(refresh, &QTimer::timeout, [&base] { base.UpdateFolders(); });
            refresh->start(250);
            window->show();
            if (app.arguments().value(2) == QStringLiteral("busy"))
                window->cmdTreeCancel()->show();
            if (app.arguments().value(2) == QStringLiteral("filemenu"))
                QTimer::singleShot(600, window, [window] { rightClickDocs(*window); });
            if (app.arguments().value(2) == QStringLiteral("drop"))
                QTimer::singleShot(600, window, [window, &folder] { dropOnList(*window, folder.path()); });
            if (app.arguments().value(2) == QStringLiteral("navigate")) {
                window->BuildBars();
                MainCommands::attach(*window);
                const cFolderPtr docs = base.Interface->GetFolder(QStringLiteral("r1000\\docs"));
                base.ListView->BuildList(docs, true, false);
                base.ListView->BuildList(docs->Folder(QStringLiteral("letters")), true, false);
                base.NavigateBack();
            }
        } else if (what == QStringLiteral("jobs")) {
            showTree(base, *window, folder.path());
            window->BuildBars();
            MainCommands::attach(*window);
            addJobs(base, std::max(4, app.arguments().value(2).toInt()));
            window->show();
        } else if (what == QStringLiteral("sync") || what == QStringLiteral("compare") ||
                   what == QStringLiteral("syncsettings") || what == QStringLiteral("syncprogress") ||
                   what == QStringLiteral("copy") || what == QStringLiteral("comparerun") ||
                   what == QStringLiteral("binary") || what == QStringLiteral("binarywatch") ||
                   what == QStringLiteral("copydirection") || what == QStringLiteral("tagging")) {
            showProcess(base, folder.path(), what);
            // The open dialog also as a picture of its own, where SHOW_GRAB says.
            const QString grab = qEnvironmentVariable("SHOW_GRAB");
            if (!grab.isEmpty())
                QTimer::singleShot(4000, [grab] {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (qobject_cast<QDialog *>(top) && top->isVisible())
                            top->grab().save(grab);
                });
        } else {
            QDir(folder.path()).mkdir(QStringLiteral("data"));
            QFile file(folder.filePath(QStringLiteral("file")));
            file.open(QIODevice::WriteOnly);
            file.close();
            host.LogMessage(QStringLiteral("Project loaded: Photos.zlp"), LogEvents, QString());
            const iPCPtr plugin = base.Interface->GetNewPlugin(
                QString(), file.fileName(), QStringLiteral("s1000"), QStringLiteral("Root source"));
            base.Interface->ConnectPlugin(plugin, BoolTrue);
            host.LogMessage(QStringLiteral("24 folders, 311 files compared"), LogStatus, QString());
            window->show();
        }
        result = app.exec();
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
