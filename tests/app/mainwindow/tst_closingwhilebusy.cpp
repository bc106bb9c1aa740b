#include "app/controller/cBase.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/frmStart.h"
#include "app/program/frmMessageBox.h"
#include "app/views/PluginBar.h"
#include "app/settings/frmJobControl.h"
#include "contract/cFileStream.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/controller/LogHook.h"
#include "tests/app/mainwindow/PumpedProgram.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/BigProject.h"
#include "tests/support/BytesRead.h"
#include "tests/support/JobProject.h"
#include "tests/support/PumpProbe.h"
#include "tests/support/SpeedChecks.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

using namespace zaltor;
using namespace zaltor::test;

class TestClosingWhileBusy : public QObject
{
    Q_OBJECT

private slots:
    void jobFromTheMenu_data();
    void jobFromTheMenu();
    void fillingList_data();
    void fillingList();
    void closeSaysWhy_data();
    void closeSaysWhy();
    void commandWaitLetsEventsIn();
    void closeStopsALoad_data();
    void closeStopsALoad();
    void closeWhileTheFileIsRead_data();
    void closeWhileTheFileIsRead();
    void unchangedBigProjectClosesAtOnce_data();
    void unchangedBigProjectClosesAtOnce();
};

namespace {

// The job editor over the written project, as Project > Job control opens it.
frmJobControl *openEditor(RunningProgram &p, JobProject &project)
{
    if (!project.write(p.engine()) || !p.base->ProjectLoad(false, project.file, QString()))
        return nullptr;
    return p.openJobEditor();
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && digest.addData(&file) ? digest.result() : QByteArray();
}

} // namespace

void TestClosingWhileBusy::jobFromTheMenu_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("close box") << false;
    QTest::newRow("Project > Exit") << true;
}

// Jobs > a job of several tasks, then the window's close box (or Project > Exit) before its first
// task and again while its compare ends: each close is refused, the job runs to its end with its
// windows, and the program lives on.
void TestClosingWhileBusy::jobFromTheMenu()
{
    QFETCH(bool, exit);
    RunningProgram p;
    QVERIFY(p.started);
    JobProject project;
    QVERIFY(project.write(p.engine()));
    QVERIFY(p.base->ProjectLoad(false, project.file, QString()));
    // A question the close would ask (save the project?) is answered No.
    DialogDriver driver([](QWidget *dialog, int) {
        if (auto *box = qobject_cast<frmMessageBox *>(dialog))
            box->buttons().at(box->Captions().indexOf(QStringLiteral("No")))->click();
    });
    int tries = 0;
    bool ended = false;
    const auto close = [&] {
        ++tries;
        if (exit)
            p.click(QStringLiteral("projectexit"));
        else
            p.window->close();
    };
    {
        const LogHook starts(*p.window, QStringLiteral("Starting job execution"),
                             [&] { QTimer::singleShot(0, close); });
        const LogHook compared(*p.window, QStringLiteral("Compare completed."), close);
        const LogHook ends(*p.window, QStringLiteral("Job execution finished."), [&ended] { ended = true; });
        QVERIFY(p.click(QStringLiteral("jobs"), QStringLiteral("executejob1")));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    }
    QCOMPARE(tries, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(modMain::gMainForm);
    QCOMPARE(modMain::gBase, p.base);
    QVERIFY(p.window->isVisible());
    QCOMPARE(driver.count(), 0);
    QVERIFY(project.equal());
    QVERIFY(project.marked(QStringLiteral("ran")));
    // The job gave its lock back: the next check finds nothing busy.
    QCOMPARE(p.base->CheckProcessForms(false), -1);
    QCOMPARE(p.engine().ProcessLockCount(), 0);
}

namespace {

// The roads by which the program, or the tree under a fill, goes.
enum class Road { CloseBox, Exit, OtherProject, NewProject };

} // namespace

void TestClosingWhileBusy::fillingList_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("close box or Alt+F4") << Road::CloseBox;
    QTest::newRow("Project > Exit") << Road::Exit;
    QTest::newRow("another project loaded") << Road::OtherProject;
    QTest::newRow("new project") << Road::NewProject;
}

// A folder clicked in the tree fills the list, and while it shows "Loading" the user closes the
// program, or opens another project: the fill stops, and nothing it stands on goes while it is on
// the stack. The program unloads once the stack is back at the event loop's top; a project's roots
// are replaced, and the list shows nothing of the roots that went.
void TestClosingWhileBusy::fillingList()
{
    QFETCH(Road, road);
    int depthAtUnload = -1;
    PumpedProgram p;
    QVERIFY(p.started);
    QVERIFY(QTest::qWaitForWindowExposed(p.window));
    QObject::connect(p.window, &QObject::destroyed, [&depthAtUnload] { depthAtUnload = EventPump::depth(); });
    JobProject other;
    QVERIFY(other.write(p.engine()));
    TestSide newSource;
    TestSide newTarget;
    // Save the changed project? No. The new project's start dialog gets two other folders.
    DialogDriver driver([&](QWidget *dialog, int) {
        if (auto *box = qobject_cast<frmMessageBox *>(dialog)) {
            box->buttons().at(box->Captions().indexOf(QStringLiteral("No")))->click();
        } else if (auto *start = qobject_cast<frmStart *>(dialog)) {
            start->pbrSource()->LocationList()->setText(newSource.path());
            start->pbrTarget()->LocationList()->setText(newTarget.path());
            // From the loop, not under the driver: OK asks the save question, a dialog of its own.
            QTimer::singleShot(0, start->cmdOK(), &QPushButton::click);
        }
    });
    QVERIFY(p.node(QStringLiteral("big")));
    const std::function<void()> roads[] = {
        [&] { p.window->close(); },
        [&] { p.choose(QStringLiteral("projectexit")); },
        [&] { p.base->ProjectLoad(false, other.file, QString()); },
        [&] { p.choose(QStringLiteral("projectnew")); },
    };
    {
        // The second pump: the fill's first rows are in.
        const PumpProbe probe(2, roads[int(road)]);
        QVERIFY(p.click(QStringLiteral("big")));
        QVERIFY(probe.fired());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (road == Road::CloseBox || road == Road::Exit) {
        QCOMPARE(depthAtUnload, 0);
        QVERIFY(!modMain::gBase);
        QVERIFY(!modMain::gMainForm);
        return;
    }
    QCOMPARE(modMain::gBase, p.base);
    QTRY_VERIFY(!p.list().InProcess);
    QList<const cRoot *> roots;
    for (const cRootPtr &root : p.engine().Roots)
        roots.append(root.get());
    QVERIFY(!roots.contains(p.root.get()));
    const cFolderPtr shown = p.list().Folder;
    QVERIFY(!shown || !shown->Root || roots.contains(shown->Root));
}

void TestClosingWhileBusy::closeSaysWhy_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("run");
    // What the window says.
    QTest::addColumn<QString>("word");
    const QString program = QStringLiteral("Zaltor can't close while a process runs. Stop it with Cancel in its "
                                           "window, or wait until it ends.");
    const QString progress = QStringLiteral("Can't close while the process runs: Cancel stops it.");
    const QString stopping = QStringLiteral("The run stops; the window closes once it has ended.");
    const QString editor =
        QStringLiteral("Can't close while its run goes on: Cancel in the progress window stops it.");
    for (const char *run : {"sync", "paused sync", "job"}) {
        const bool paused = QByteArray(run) == "paused sync";
        QTest::addRow("main window, %s", run) << "main window" << run << program;
        QTest::addRow("progress window, %s", run) << "progress window" << run << (paused ? stopping : progress);
        QTest::addRow("job editor, %s", run) << "job editor" << run << editor;
    }
}

// The close box of each window while the job editor runs a sync task, the same paused, or a
// job: the window stays and says why and how to stop the run; only the progress window of a
// paused run takes the close as the stop, and says so. The program and the editor live on, and
// the word goes with the run (the main window's at the state timer's next look).
void TestClosingWhileBusy::closeSaysWhy()
{
    QFETCH(QString, window);
    QFETCH(QString, run);
    QFETCH(QString, word);
    RunningProgram p;
    QVERIFY(p.started);
    JobProject project;
    const QPointer<frmJobControl> editor = openEditor(p, project);
    QVERIFY(editor);
    editor->ChooseNode(run == u"job" ? QStringLiteral("j1") : QStringLiteral("j1|t3"));
    const bool job = run == u"job";
    bool tried = false;
    bool closed = true;
    QPointer<QWidget> target;
    const auto saying = [&p, &target] {
        return target == p.window ? p.window->Panel(2)->text() : RunningProgram::statusOf(*target);
    };
    QString said;
    const auto tryClosing = [&] {
        tried = true;
        target = window == u"main window"       ? static_cast<QWidget *>(p.window)
                 : window == u"progress window" ? static_cast<QWidget *>(p.base->SyncProcessForm.data())
                                                : static_cast<QWidget *>(editor.data());
        closed = target->close();
        said = saying();
    };
    cJobTaskPtr synced;
    bool paused = false;
    const LogHook starts(*p.window, QStringLiteral("Starting sync for"), [&] {
        const QPointer<ProcessForm> progress = p.base->SyncProcessForm;
        synced = progress->Task;
        if (run != u"paused sync") {
            tryClosing();
            return;
        }
        // Paused at the first file: from inside the pause, the close, then Cancel ends the run
        // where the close didn't.
        QObject::connect(p.engine().SyncInterface.get(), &cSyncInterface::OnCopyFile, progress, [&, progress] {
            if (std::exchange(paused, true))
                return;
            QTimer::singleShot(0, [&, progress] {
                tryClosing();
                if (progress && progress->Task->State == TaskPaused)
                    progress->cmdCancel()->click();
            });
            progress->cmdPause()->click();
        });
    });
    QTest::mouseClick(editor->findChild<QPushButton *>(job ? QStringLiteral("cmdExecuteJob")
                                                           : QStringLiteral("cmdExecuteTask")),
                      Qt::LeftButton);
    QVERIFY(tried);
    QVERIFY(!closed);
    QCOMPARE(said, word);
    QCOMPARE(synced->State, qint32(run == u"paused sync" ? TaskCanceled : TaskCompleted));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(modMain::gMainForm.data(), p.window);
    QVERIFY(p.window->isVisible());
    QVERIFY(editor && editor->isVisible() && editor->ControlEnabled());
    p.window->tmrMain_Timer();
    // A progress window that closed at the run's end took its word along.
    if (target)
        QVERIFY2(saying() != word, qPrintable(saying()));
}

// A command-line task the editor runs waits for its command with the windows alive: a close of
// the editor or of the main window made during the wait is refused then, with a word, and not
// acted on once the command has ended. The command waits for a file that only the event loop
// of the wait makes; without events it gives up after a while.
void TestClosingWhileBusy::commandWaitLetsEventsIn()
{
    RunningProgram p;
    QVERIFY(p.started);
    JobProject project;
    const QPointer<frmJobControl> editor = openEditor(p, project);
    QVERIFY(editor);
    editor->ChooseNode(QStringLiteral("j1|t4"));
    const QString go = project.mark(QStringLiteral("go"));
    editor->Model()->CurrentTask->Settings =
        QStringLiteral("i=0; while [ ! -e %1 ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; touch %2")
            .arg(JobProject::quoted(go), JobProject::quoted(project.mark(QStringLiteral("waited"))));
    bool duringWait = false;
    bool editorClosed = true;
    bool mainClosed = true;
    QString editorSaid;
    QString mainSaid;
    QTimer::singleShot(0, [&] {
        duringWait = !editor->ControlEnabled() && p.engine().ProcessLocked() &&
                     !project.marked(QStringLiteral("waited"));
        if (!duringWait)
            return;
        editorClosed = editor->close();
        editorSaid = RunningProgram::statusOf(*editor);
        mainClosed = p.window->close();
        mainSaid = p.window->Panel(2)->text();
        QFile(go).open(QIODevice::WriteOnly);
    });
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdExecuteTask")), Qt::LeftButton);
    QVERIFY(project.marked(QStringLiteral("waited")));
    QVERIFY(duringWait);
    QVERIFY(!editorClosed);
    QCOMPARE(editorSaid,
             QStringLiteral("Can't close while its run goes on: Cancel in the progress window stops it."));
    QVERIFY(!mainClosed);
    QCOMPARE(mainSaid, QStringLiteral("Zaltor can't close while a process runs. Stop it with Cancel in its "
                                      "window, or wait until it ends."));
    // Nothing of the closes is left to act later: the editor stays with its edits.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor && editor->isVisible() && editor->ControlEnabled());
    QCOMPARE(editor->Model()->CurrentTask->Settings.left(6), QStringLiteral("i=0; w"));
    QCOMPARE(modMain::gMainForm.data(), p.window);
}

void TestClosingWhileBusy::closeStopsALoad_data()
{
    // How the project comes to load: opened in the window, the same with the job to run after it,
    // chosen in Project > Open..., or named on the command line at the start, with a last used
    // project the start would open when that one does not load. And the part of the load the
    // close comes in: while the file is read, once its roots connect, or while a connected root
    // shows in the views.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("part");
    for (const char *part : {"reading", "connecting", "showing"})
        for (const char *road : {"window", "job", "Open...", "start"})
            QTest::addRow("%s, %s", part, road) << road << part;
}

// The window is closed while a project loads: the close is taken, the window's title said that
// the project loads, and the load stops. It says nothing, writes nothing, runs no job, connects no
// further root (the second one's target folder is missing: connecting it would ask whether to
// make it), opens nothing else (no other project, no start dialog), and the program unloads once
// the load has left the stack.
void TestClosingWhileBusy::closeStopsALoad()
{
    QFETCH(QString, road);
    QFETCH(QString, part);
    JobProject project;
    TreeFixture folder;
    const QString lastUsed = folder.absolute(QStringLiteral("Damaged.zlp"));
    QVERIFY(writeProject(lastUsed, {QStringLiteral("CompatibleVersion=1")}));
    // The file dialog of Project > Open... chooses the project; each other dialog that opens is
    // counted and closed.
    int others = 0;
    DialogDriver driver([&](QWidget *dialog, int) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->selectFile(project.file);
            static_cast<QDialog *>(files)->accept();
            return;
        }
        ++others;
        dialog->close();
    });
    bool watched = false;
    bool connecting = part == u"reading";
    bool tried = false;
    bool closed = false;
    QString title;
    EventPump::setObserver([&] {
        cBase *base = modMain::gBase;
        if (tried || !base || !base->LoadingProject || !modMain::gMainForm)
            return;
        if (!std::exchange(watched, true))
            QObject::connect(base->LoadingProject, &cProject::OnBeforeConnectRoots, [&] { connecting = true; });
        if (!connecting || (part == u"showing" && base->Host().RootsShowing() == 0))
            return;
        tried = true;
        title = modMain::gMainForm->windowTitle();
        closed = modMain::gMainForm->close();
    });
    const auto cleanUp = qScopeGuard([] { EventPump::setObserver({}); });
    int depthAtUnload = -1;
    QByteArray written;
    {
        RunningProgram p;
        QVERIFY(p.started);
        QObject::connect(p.window, &QObject::destroyed, [&] { depthAtUnload = EventPump::depth(); });
        QVERIFY(project.write(p.engine()));
        QVERIFY(QDir(project.photosTarget.path()).removeRecursively());
        written = project.folder.readFile(QFileInfo(project.file).fileName());
        // Every pump lets the window work.
        p.engine().PumpInterval = 0;
        // A load stopped while its roots connect has taken the file.
        const bool loads = part != u"reading";
        if (road == u"start") {
            cSettings &settings = *modMain::gSettings;
            settings.LoadProject = project.file;
            settings.ProjectsStartLastUsed = true;
            settings.ProjectsLastUsed = lastUsed;
            QCOMPARE(ProgramStart::openProject(*p.base, *p.window, QString()), loads);
        } else if (road == u"Open...") {
            p.choose(QStringLiteral("projectopen"));
        } else {
            QCOMPARE(p.base->ProjectLoad(false, project.file, road == u"job" ? QStringLiteral("j1") : QString()),
                     loads);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(tried);
    QVERIFY(closed);
    QCOMPARE(title, QStringLiteral("Zaltor  - Loading Nightly's mirror …"));
    QCOMPARE(others, 0);
    QCOMPARE(depthAtUnload, 0);
    QVERIFY(!modMain::gBase);
    QVERIFY(!project.marked(QStringLiteral("ran")));
    QCOMPARE(project.folder.readFile(QFileInfo(project.file).fileName()), written);
    QVERIFY(!QFileInfo::exists(project.photosTarget.path()));
}

void TestClosingWhileBusy::closeWhileTheFileIsRead_data()
{
    // Where the close comes: at the load's first look at the window, before the file is read,
    // or at its first look once the whole file is read, while it is decoded.
    QTest::addColumn<bool>("read");
    QTest::newRow("reading") << false;
    QTest::newRow("decoding") << true;
}

// The window is closed while the 64,000 jobs' hundred megabytes are read or decoded: the load
// takes the close there, without reading the rest, and the program ends within a second of it,
// its status that of a run that went well, the file unchanged.
void TestClosingWhileBusy::closeWhileTheFileIsRead()
{
    QFETCH(bool, read);
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("big.zlp"));
    QVERIFY(writeBigProject(file, folder.path(), 64000));
    const qint64 size = QFileInfo(file).size();
    const QByteArray digest = digestOf(file);
    qint64 before = -1;
    qint64 readAtClose = -1;
    bool closed = false;
    QElapsedTimer sinceClose;
    EventPump::setObserver([&] {
        if (closed || before < 0 || !modMain::gBase || !modMain::gBase->LoadingProject || !modMain::gMainForm)
            return;
        readAtClose = bytesRead() - before;
        if (read && readAtClose < size)
            return;
        sinceClose.start();
        closed = modMain::gMainForm->close();
    });
    const auto cleanUp = qScopeGuard([] { EventPump::setObserver({}); });
    qint64 ended = -1;
    qint64 readInAll = -1;
    {
        RunningProgram p;
        QVERIFY(p.started);
        QObject::connect(p.window, &QObject::destroyed, [&] { ended = sinceClose.elapsed(); });
        // Every pump lets the window work.
        p.engine().PumpInterval = 0;
        before = bytesRead();
        QVERIFY(!p.base->ProjectLoad(false, file, QString()));
        readInAll = bytesRead() - before;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(closed);
    QVERIFY(!modMain::gBase);
    QVERIFY2(ended >= 0 && ended < 1000, qPrintable(QString::number(ended)));
    QCOMPARE(ProgramStart::VisibleRunStatus, int(ProgramStart::ExitDone));
    if (!read) {
        QVERIFY2(readAtClose < size / 10, qPrintable(QString::number(readAtClose)));
        QVERIFY2(readInAll < size / 2, qPrintable(QString::number(readInAll)));
    }
    QCOMPARE(digestOf(file), digest);
}

// A loaded project of 64,000 jobs, unchanged, closes at once: whether to ask about saving it is
// found without writing every job again. The program ends within a second, asking nothing, and
// the file stays as it was.
void TestClosingWhileBusy::unchangedBigProjectClosesAtOnce_data()
{
    // The close box (and Alt+F4, which the window manager turns into it), or Project > Exit (Ctrl+Q).
    QTest::addColumn<bool>("exit");
    QTest::newRow("close box") << false;
    QTest::newRow("Exit") << true;
}

void TestClosingWhileBusy::unchangedBigProjectClosesAtOnce()
{
    QFETCH(bool, exit);
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("big.zlp"));
    QVERIFY(writeBigProject(file, folder.path(), 64000));
    const QByteArray digest = digestOf(file);
    int asked = 0;
    DialogDriver driver([&asked](QWidget *dialog, int) {
        ++asked;
        dialog->close();
    });
    QElapsedTimer sinceClose;
    qint64 ended = -1;
    {
        RunningProgram p;
        QVERIFY(p.started);
        QVERIFY(p.base->ProjectLoad(false, file, QString()));
        QCOMPARE(p.base->CurrentProject->Jobs.count(), 64000);
        QObject::connect(p.window, &QObject::destroyed, [&] { ended = sinceClose.elapsed(); });
        sinceClose.start();
        if (exit)
            p.click(QStringLiteral("projectexit"));
        else
            QVERIFY(p.window->close());
        QTRY_VERIFY_WITH_TIMEOUT(!modMain::gBase, 30000);
    }
    QCOMPARE(asked, 0);
    QVERIFY(ended >= 0);
    if (ChecksSpeed)
        QVERIFY2(ended < 1000, qPrintable(QString::number(ended)));
    QCOMPARE(digestOf(file), digest);
}

ZALTOR_TEST_MAIN(TestClosingWhileBusy)
#include "tst_closingwhilebusy.moc"
