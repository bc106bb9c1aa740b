#include "app/controller/cBase.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/SyncOptionRules.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmDelete.h"
#include "app/dialogs/frmElementProperties.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSync.h"
#include "app/program/frmMessageBox.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "tests/app/mainwindow/PumpedProgram.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PumpProbe.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <iterator>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The long pieces of work of the windows, and what a person may do while one lets events in.
enum class Work {
    ListFill,
    TreeExpansion,
    Compare,
    Sync,
    ByteCompare,
    Delete,
    PropertiesCount,
    Copy,
    Move,
    Job,
    CommandWait
};
enum class Event { MainClose, Exit, OwnCancel, TreeSelect, ListKey, MenuCommand };

const char *const workNames[] = {"list fill", "tree expansion",   "compare", "sync", "byte compare",
                                 "delete",    "properties count", "copy",    "move", "job",
                                 "command-line wait"};
constexpr int WorkCount = int(std::size(workNames));
const char *const eventNames[] = {"main window's close", "Project > Exit", "its own Cancel",
                                  "another folder clicked in the tree", "Down in the list", "View > Refresh"};

// How many of a work's pumps each row acts at: the first, the last and some between.
constexpr int PumpsTried = 3;

bool closes(Event event)
{
    return event == Event::MainClose || event == Event::Exit;
}

// The works of a process window and the job editor's runs, which hold the process lock: a close
// is refused while they run.
bool refusesClose(Work work)
{
    return work == Work::Compare || work == Work::Sync || work == Work::ByteCompare || work == Work::Copy ||
           work == Work::Move || work == Work::Job || work == Work::CommandWait;
}

// The works the job editor's run buttons start: its close is refused while they run.
bool editorRuns(Work work)
{
    return work == Work::Job || work == Work::CommandWait;
}

// The works of a modal dialog, the delete dialog and the properties window.
bool modal(Work work)
{
    return work == Work::Delete || work == Work::PropertiesCount;
}

// What one run of a work came to.
struct Run
{
    int pumps = 0;
    bool acted = false;
    // The pumps on the stack when the program unloaded; -1 while it lives.
    int depthAtUnload = -1;
    bool settled = false;
    // The task of a process window as it ended; -1 without one.
    qint32 taskState = -1;
    // Whether its window was closed before the task started.
    bool closedUnstarted = false;
    // Whether the locks and the process windows were given back once the window was closed.
    bool released = false;
    // What the window that refused a close said; empty while none was refused.
    QString said;
    // The folder the list shows and the one selected in the tree.
    QString shown;
    QString selected;
};

// The Cancel of a modal dialog's work: the delete dialog's, or the properties window's close.
void ownCancel(Work work)
{
    QWidget *dialog = QApplication::activeModalWidget();
    const char *const name = work == Work::Delete ? "cmdCancel" : "cmdClose";
    if (dialog && (qobject_cast<frmDelete *>(dialog) || qobject_cast<frmElementProperties *>(dialog)))
        if (auto *button = dialog->findChild<QPushButton *>(QLatin1String(name)))
            button->click();
}

// The process window whose Cancel stops the work: of a job, the one that runs.
ProcessForm *ownForm(const cBase &base, Work work)
{
    switch (work) {
    case Work::Compare:
        return base.CompareForm;
    case Work::ByteCompare:
        return base.BinaryCompareForm;
    case Work::Sync:
        return base.SyncProcessForm;
    case Work::Copy:
    case Work::Move:
        return base.SimpleCopyForm;
    case Work::Job:
        return base.CompareForm && base.CompareForm->running() ? base.CompareForm : base.SyncProcessForm;
    default:
        return nullptr;
    }
}

// The File menu opened over the folder selected in the tree, which has the focus: the key of the
// context command's item under Open in the source; empty without one.
QString openOnSource(const PumpedProgram &p, const QString &command)
{
    p.window->trvMain()->setFocus();
    emit p.window->Menu()->OnMenuPopup(p.window->Menu()->Item(QStringLiteral("file")));
    for (const MenuItemExPtr &item : p.window->Menu()->Item(QStringLiteral("fileopensource"))->Items)
        if (item->Tag.toString() == command)
            return item->Key;
    return QString();
}

// The project's jobs over the root, and the job editor over them: j1 compares the root and copies
// its new files to the target; j2's command-line task waits for a command that ends by itself a
// little later, leaving the mark.
frmJobControl *openJobs(const PumpedProgram &p, const QString &mark)
{
    cProject &project = *p.base->CurrentProject;
    const cJobPtr mirror = JobProject::addJob(project, 1, QStringLiteral("Mirror"));
    JobProject::addTask(mirror, TaskCompare, {p.root})->CompareOptions = CompareRecursive | CompareTagFiles;
    JobProject::addTask(mirror, TaskSync, {p.root})->SourceSyncOptions = SyncCreateFiles;
    const cJobPtr wait = JobProject::addJob(project, 2, QStringLiteral("Wait"));
    JobProject::addTask(wait, TaskCommandLine)->Settings =
        QStringLiteral("sleep 0.3; touch ") + JobProject::quoted(mark);
    return p.openJobEditor();
}

QString pathOf(const cFolderPtr &folder)
{
    return folder ? folder->Path() : QStringLiteral("(none)");
}

// Runs the work in a program of its own and, at pump at (none at 0), the event.
Run runOnce(Work work, Event event, int at)
{
    Run run;
    // Outlives the program, which goes at the latest when the run has been told.
    int depthAtUnload = -1;
    PumpedProgram p;
    // The list shows the root, as the tree selects it.
    if (!p.started || !QTest::qWaitForWindowExposed(p.window) || !p.click(QString()))
        return run;
    // A modal dialog's loop counts as work on the stack.
    QObject::connect(p.window, &QObject::destroyed, [&depthAtUnload] {
        depthAtUnload = EventPump::depth() + (QApplication::activeModalWidget() ? 1 : 0);
    });
    // Save the changed project? No.
    DialogDriver driver([](QWidget *dialog, int) {
        if (auto *box = qobject_cast<frmMessageBox *>(dialog))
            box->buttons().at(box->Captions().indexOf(QStringLiteral("No")))->click();
    });
    // The work's process window, and its task, which outlives it.
    QPointer<ProcessForm> form;
    cJobTaskPtr task;
    const auto own = [&form, &task](ProcessForm *window) {
        form = window;
        task = window ? window->Task : nullptr;
    };
    QPointer<frmJobControl> editor;
    // A folder outside the roots: the copy's target, and where the command-line task's command
    // leaves its mark once it has waited.
    const TreeFixture elsewhere;
    const QString waited = elsewhere.absolute(QStringLiteral("waited"));
    const auto mainSaid = [&run] {
        if (modMain::gMainForm)
            run.said = modMain::gMainForm->Panel(2)->text();
    };
    const auto act = [&] {
        switch (event) {
        case Event::MainClose:
            p.window->close();
            mainSaid();
            break;
        case Event::Exit:
            p.choose(QStringLiteral("projectexit"));
            mainSaid();
            break;
        case Event::OwnCancel:
            if (work == Work::ListFill)
                p.window->cmdListCancel()->click();
            else if (work == Work::TreeExpansion)
                p.window->cmdTreeCancel()->click();
            else if (modal(work))
                ownCancel(work);
            else {
                // The editor refuses its close while it runs, and points to the progress window's
                // Cancel.
                if (editorRuns(work) && editor) {
                    editor->close();
                    run.said = RunningProgram::statusOf(*editor);
                }
                if (ProcessForm *own = ownForm(*p.base, work))
                    own->cmdCancel()->click();
            }
            break;
        case Event::TreeSelect:
            // Another folder than the one the work is on.
            p.click(work == Work::Copy || work == Work::Move ? QStringLiteral("big") : QStringLiteral("small"));
            break;
        case Event::ListKey:
            QTest::keyClick(p.window->lvwMain(), Qt::Key_Down);
            break;
        case Event::MenuCommand:
            p.choose(QStringLiteral("viewrefresh"));
            break;
        }
    };
    // A sync and a byte compare run on what a compare found.
    if ((work == Work::Sync || work == Work::ByteCompare) && (!p.compare() || !QTest::qWaitFor([&] { return p.base->CompareForm.isNull(); })))
        return run;
    // The File menu's commands act on what it found selected: the delete on the folder of a few
    // hundred files, the properties on the root.
    if (work == Work::Delete && !p.click(QStringLiteral("big")))
        return run;
    // "Copy to...", the built-in command third among the context commands, over the folder of two
    // files, offers the folder outside.
    if ((work == Work::Copy || work == Work::Move) && !p.click(QStringLiteral("small")))
        return run;
    modMain::gSettings->DefaultCopyToPath = elsewhere.path();
    QString copyTo;
    if (work == Work::Copy || work == Work::Move) {
        copyTo = openOnSource(p, modMain::gSettings->CustomCommands->Item(qsizetype(3))->Key());
        if (copyTo.isEmpty())
            return run;
    }
    if (editorRuns(work)) {
        editor = openJobs(p, waited);
        if (!editor)
            return run;
        editor->ChooseNode(work == Work::Job ? QStringLiteral("j1") : QStringLiteral("j2|t1"));
    }
    if (modal(work) || work == Work::ByteCompare)
        p.base->SelectFolder(p.selectedFolder());
    {
        const PumpProbe probe(at, act);
        switch (work) {
        case Work::ListFill:
            p.click(QStringLiteral("big"));
            break;
        case Work::TreeExpansion:
            if (const cFolderPtr folder = PumpedProgram::folderOf(p.node(QStringLiteral("tree"))))
                p.tree().ExpandRecursive(folder.get());
            break;
        case Work::Compare:
            p.choose(QStringLiteral("toolscompare"));
            own(p.base->CompareForm.data());
            if (form)
                form->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            break;
        case Work::Sync:
            // The new files of the source go to the target.
            answerModal<frmSync>([](frmSync *dialog) {
                QCheckBox *copies = dialog->box(SyncOptionRules::SourceToTarget);
                QTest::mouseClick(copies, Qt::LeftButton, Qt::NoModifier, QPoint(8, copies->height() / 2));
                dialog->cmdOK()->click();
            });
            p.choose(QStringLiteral("toolssync"));
            own(p.base->SyncProcessForm.data());
            break;
        case Work::ByteCompare:
            // The built-in command first among the context commands, into the root's folders.
            if (const cCommandPtr command = modMain::gSettings->CustomCommands->Item(qsizetype(1)))
                p.base->ExecuteSelectionCommand(p.base->Selection, *command, 3);
            own(p.base->BinaryCompareForm.data());
            if (auto *bytes = qobject_cast<frmBinaryCompare *>(form.data())) {
                if (auto *recursive = bytes->findChild<QCheckBox *>(QStringLiteral("chkRecursive"));
                    !recursive->isChecked())
                    recursive->click();
                bytes->cmdStart()->click();
            }
            break;
        case Work::Delete:
            answerModal<frmDelete>([](frmDelete *dialog) {
                dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            p.choose(QStringLiteral("filedelete"));
            break;
        case Work::PropertiesCount:
            // The root's counts, loaded by Compare; the window is closed once it has returned.
            answerModal<frmElementProperties>([](frmElementProperties *dialog) {
                const QPointer<frmElementProperties> alive(dialog);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdCompare"))->click();
                if (alive && alive->isVisible())
                    alive->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
            });
            p.choose(QStringLiteral("fileproperties"));
            break;
        case Work::Copy:
        case Work::Move:
            // The window loads what the folder holds, then Start copies it, or moves it with Move
            // ticked.
            p.choose(copyTo);
            own(p.base->SimpleCopyForm.data());
            if (auto *copy = qobject_cast<frmSimpleCopy *>(form.data())) {
                if (auto *move = copy->findChild<QCheckBox *>(QStringLiteral("chkMove"));
                    work == Work::Move && !move->isChecked())
                    move->click();
                // Unless a Cancel in the loading closed it.
                if (copy->isVisible())
                    copy->cmdStart()->click();
            }
            break;
        case Work::Job:
        case Work::CommandWait:
            QTest::mouseClick(editor->findChild<QPushButton *>(work == Work::Job ? QStringLiteral("cmdExecuteJob")
                                                                                 : QStringLiteral("cmdExecuteTask")),
                              Qt::LeftButton);
            break;
        }
        run.pumps = probe.count();
        run.acted = probe.fired();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A close that a process window's run refused leaves the program; one that came before the
    // run took its lock ends it, once its dialogs have closed.
    if (closes(event) && refusesClose(work))
        (void)QTest::qWaitFor([] { return !modMain::gBase; }, 500);
    run.depthAtUnload = depthAtUnload;
    if (!modMain::gBase)
        return run;
    if (task) {
        run.taskState = task->State;
        run.closedUnstarted = task->State == TaskInitialized && task->Closed;
    }
    if (form && !form->running())
        form->cmdCancel()->click();
    // The job's windows closed at its end; the wait's command ends by itself.
    if (work == Work::Job)
        run.taskState = p.base->LastRun.completed ? TaskCompleted : TaskCanceled;
    else if (work == Work::CommandWait)
        run.taskState = elsewhere.exists(QStringLiteral("waited")) ? TaskCompleted : -1;
    // The editor is back once its run has returned, and a person closes it.
    const bool editorBack = !editorRuns(work) || (editor && editor->isVisible() && editor->ControlEnabled());
    if (editor)
        editor->close();
    run.settled = editorBack && QTest::qWaitFor([&] {
        return !p.list().InProcess && p.window->trvMain()->isEnabled() && !form;
    });
    run.released = QTest::qWaitFor([&] {
        return p.base->CheckProcessForms(false) == -1 && p.engine().ProcessLockCount() == 0;
    });
    // The list follows what the program changed in the tree (a folder deleted under it) at the
    // state timer's next tick.
    (void)QTest::qWaitFor([&] { return pathOf(p.list().Folder) == pathOf(p.selectedFolder()); }, 2000);
    run.shown = pathOf(p.list().Folder);
    run.selected = pathOf(p.selectedFolder());
    return run;
}

} // namespace

// Each long piece of work of the windows, and at each of its pumps in turn one thing a person
// may do meanwhile: no crash, nothing torn down under the work, the work finished or stopped
// cleanly, and the list shows the folder selected in the tree.
class TestEveryPump : public QObject
{
    Q_OBJECT

public:
    // A row that crashes ends the program at once, saying where: the debugger that Qt Test's crash
    // handler otherwise starts on a program of this size can outlast ctest's timeout.
    TestEveryPump() { qputenv("QTEST_DISABLE_STACK_DUMP", "1"); }

private slots:
    void eventAtEveryPump_data();
    void eventAtEveryPump();
};

void TestEveryPump::eventAtEveryPump_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("event");
    for (int work = 0; work < WorkCount; ++work)
        for (int event = 0; event < 6; ++event)
            // A modal dialog's work blocks the main window: only the dialog's own Cancel reaches it.
            if (!modal(Work(work)) || Event(event) == Event::OwnCancel)
                QTest::addRow("%s, %s", workNames[work], eventNames[event]) << work << event;
}

void TestEveryPump::eventAtEveryPump()
{
    QFETCH(int, work);
    QFETCH(int, event);
    const Run counted = runOnce(Work(work), Event(event), 0);
    QVERIFY(counted.pumps > 0);
    // How many pumps a fill makes depends on when the disk's readings arrive: a run that ended
    // before its pump came is no result.
    int acted = 0;
    QStringList disagreements;
    const QString refusal = QStringLiteral("Zaltor can't close while a process runs. Stop it with Cancel in its "
                                           "window, or wait until it ends.");
    const QString editorRefusal =
        QStringLiteral("Can't close while its run goes on: Cancel in the progress window stops it.");
    for (const int at : PumpProbe::sample(counted.pumps, PumpsTried)) {
        const Run run = runOnce(Work(work), Event(event), at);
        if (!run.acted)
            continue;
        ++acted;
        const QByteArray where = "at pump " + QByteArray::number(at) + " of " + QByteArray::number(run.pumps);
        if (closes(Event(event)) && !refusesClose(Work(work))) {
            // The program goes, once nothing that let the close in is on the stack.
            QVERIFY2(run.depthAtUnload == 0, where + ": unloaded at depth " + QByteArray::number(run.depthAtUnload));
            continue;
        }
        // A process window's run refuses the close, unless it came before the run began;
        // everything else leaves the program alive.
        if (closes(Event(event)) && run.depthAtUnload != -1) {
            QVERIFY2(run.depthAtUnload == 0, where + ": unloaded at depth " + QByteArray::number(run.depthAtUnload));
            continue;
        }
        QVERIFY2(run.depthAtUnload == -1, where + ": the program went");
        QVERIFY2(run.settled, where);
        QVERIFY2(run.released, where);
        // The close was refused with a word: the editor's when it was the editor's.
        if (closes(Event(event)) || (editorRuns(Work(work)) && Event(event) == Event::OwnCancel))
            QVERIFY2(run.said == (closes(Event(event)) ? refusal : editorRefusal),
                     where + ": said " + run.said.toUtf8());
        // Cancelled, or closed before it started, unless Cancel came at the pump after the last file.
        if (refusesClose(Work(work)))
            QVERIFY2(run.taskState == TaskCompleted ||
                         (Event(event) == Event::OwnCancel && (run.taskState == TaskCanceled || run.closedUnstarted)),
                     where + ": task state " + QByteArray::number(run.taskState));
        if (run.shown != run.selected)
            disagreements.append(QString::fromUtf8(where) + QStringLiteral(": the list shows ") + run.shown +
                                 QStringLiteral(", the tree selects ") + run.selected);
    }
    QVERIFY(acted > 0);
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QStringLiteral("; "))));
}

ZALTOR_TEST_MAIN(TestEveryPump)
#include "tst_everypump.moc"
