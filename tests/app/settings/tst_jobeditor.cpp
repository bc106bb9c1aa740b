#include "app/controller/DialogTable.h"
#include "app/controls/ImageButton.h"
#include "app/controls/SmartBar.h"
#include "app/dialogs/frmSync.h"
#include "app/settings/JobEditorModel.h"
#include "app/settings/frmCommandLineTask.h"
#include "app/settings/frmJobControl.h"
#include "app/views/TreeNodeModel.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/IniFile.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/app/controller/LogHook.h"
#include "tests/app/dialogs/DialogControls.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/FakeFormHost.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Puts a maker in place of the form's one while it lives and notes what each opened dialog was
// handed: the task's behaviour, validation and tagging options at that moment. act() plays the
// user, e.g. by confirming.
struct RecordingMaker
{
    explicit RecordingMaker(const QString &formName, std::function<void(cJobTask &)> act = {})
        : name(formName)
    {
        previous = DialogTable::replace(name, [this, act](QWidget *owner, const DialogRequest &request) {
            if (request.Task) {
                behaviours.append(request.Task->Behaviour());
                taggingOptions.append(request.Task->TaggingOptions);
                if (act)
                    act(*request.Task);
            }
            ++opened;
            auto *dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return dialog;
        });
    }
    ~RecordingMaker() { DialogTable::replace(name, previous); }

    QString name;
    DialogMaker previous;
    int opened = 0;
    QList<qint32> behaviours;
    QList<qint32> taggingOptions;
};

// The editor over the loaded job project, as the controller opens it.
struct Editor
{
    Editor()
    {
        form = qobject_cast<frmJobControl *>(
            DialogTable::make(QStringLiteral("frmJobControl"), run.f.window, DialogRequest()));
        run.f.base->JobControlForm = form;
        // Every change of the job tree keeps it a sound model.
        tester = std::make_unique<QAbstractItemModelTester>(
            form->Model()->Tree(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form->show();
        ok = QTest::qWaitForWindowExposed(form);
    }
    ~Editor()
    {
        tester.reset();
        delete form.data();
    }

    JobEditorModel &model() const { return *form->Model(); }
    QModelIndex node(const QString &key) const { return model().node(key); }
    void click(const QString &key) const
    {
        QTreeView *tree = child<QTreeView>(*form, "trvMain");
        const QModelIndex index = node(key);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    bool buttonEnabled(const char *key) const
    {
        return child<SmartBar>(*form, "tlbMain")->Button(QString::fromLatin1(key))->isEnabled();
    }
    QStringList children(const QString &jobKey) const
    {
        QStringList keys;
        const QModelIndex job = node(jobKey);
        for (int row = 0; row < model().Tree()->rowCount(job); ++row)
            keys.append(JobEditorModel::keyOf(model().Tree()->index(row, 0, job)));
        return keys;
    }
    QStringList rootKeys() const { return model().Roots()->Count() ? rootsOf(model()) : QStringList(); }
    static QStringList rootsOf(const JobEditorModel &model)
    {
        QStringList keys;
        for (int row = 0; row < model.Roots()->rowCount(); ++row)
            keys.append(model.Roots()->Node(model.Roots()->index(row, 0))->Key);
        return keys;
    }
    void tick(const QString &rootKey) const
    {
        QTreeView *roots = child<QTreeView>(*form, "trvRoots");
        const QModelIndex index = model().Roots()->IndexOf(model().Roots()->Node(rootKey));
        const QRect rect = roots->visualRect(index);
        // The check box stands at the start of the row.
        QTest::mouseClick(roots->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
    }

    LoadedProject run;
    QPointer<frmJobControl> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
    bool ok = false;
};

} // namespace

class TestJobEditor : public QObject
{
    Q_OBJECT

private slots:
    void priorities_data();
    void priorities();
    void opensWithoutSelection();
    void manyJobsOpenWhatIsInSight();
    void jobsInCountingOrder_data();
    void jobsInCountingOrder();
    void newJobIDs();
    void jobPage();
    void toolbarAndMoves();
    void deleteAndCancel();
    void okHandsTheClonesOver();
    void emptyJobRefused();
    void commitTable_data();
    void commitTable();
    void newTasks();
    void settingsFlags_data();
    void settingsFlags();
    void executeJob();
    void executeTask();
    void syncTaskRunsAtItsLimit();
    void syncSettingsAreTheEditors();
    void renamedJobStaysChosen_data();
    void renamedJobStaysChosen();
    void noClosingWhileItRuns_data();
    void noClosingWhileItRuns();
    void mainWindowBusyWhileOpen();
    void commandLineTask_data();
    void commandLineTask();
    void rootBoxes_data();
    void rootBoxes();
    void syncTaskMovedToAnotherRoot();
    void drivenByItsHost();
};

void TestJobEditor::priorities_data()
{
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("index");
    QTest::newRow("high") << 128 << 0;
    QTest::newRow("above normal") << -32768 << 1;
    QTest::newRow("normal") << 32 << 2;
    QTest::newRow("below normal") << 16384 << 3;
    QTest::newRow("idle") << 64 << 4;
    QTest::newRow("unknown") << 256 << 2;
    QTest::newRow("a new job's") << 0 << 2;
    QTest::newRow("above normal as unsigned") << 32768 << 2;
}

// The page shows the stored value's item, and what it shows is what gets stored.
void TestJobEditor::priorities()
{
    QFETCH(qint32, stored);
    QFETCH(qint32, index);
    Editor e;
    QVERIFY(e.run.loaded);
    e.model().Jobs.value(QStringLiteral("j3"))->Priority = stored;
    e.click(QStringLiteral("j3"));
    auto *list = child<QComboBox>(*e.form, "cboJobProcessPriority");
    QCOMPARE(list->currentIndex(), index);
    QCOMPARE(list->currentText(),
             QStringList({"High", "Above normal", "Normal", "Below normal", "Idle"}).at(index));
    QCOMPARE(e.model().Jobs.value(QStringLiteral("j3"))->Priority, JobEditorModel::PriorityValues[index]);
    QVERIFY(child<QPlainTextEdit>(*e.form, "txtComandLine")
                ->toPlainText()
                .contains(QStringLiteral(" -priority:") + QLatin1Char("hanbi"[index])));
}

void TestJobEditor::opensWithoutSelection()
{
    Editor e;
    QVERIFY(e.run.loaded);
    QCOMPARE(e.form->windowTitle(), QStringLiteral("Project Task Control"));
    QCOMPARE(e.model().Jobs.keys(), e.run.f.base->CurrentProject->Jobs.keys());
    // Clones, not the project's jobs.
    QVERIFY(e.model().Jobs.value(QStringLiteral("j1")) != e.run.job(QStringLiteral("j1")));
    // Jobs by name, tasks in their order, each task named with its type.
    JobTreeModel *tree = e.model().Tree();
    QStringList jobs;
    for (int row = 0; row < tree->rowCount(); ++row)
        jobs.append(tree->index(row, 0).data().toString());
    QCOMPARE(jobs, QStringList({"Broken", "Copy", "Idle", "Mount", "Nightly"}));
    QCOMPARE(e.children(QStringLiteral("j1")), QStringList({"j1|t1", "j1|t2", "j1|t3", "j1|t4", "j1|t5"}));
    QCOMPARE(e.node(QStringLiteral("j1|t3")).data().toString(), QStringLiteral("Task 3 (Sync)"));
    QVERIFY(e.buttonEnabled("jobnew"));
    for (const char *key : {"tasknew", "delete", "arrowup", "arrowdown"})
        QVERIFY(!e.buttonEnabled(key));
    QVERIFY(child<QWidget>(*e.form, "picJob")->isHidden());
    QVERIFY(child<QWidget>(*e.form, "picTask")->isHidden());
    // The displayed roots, with check boxes.
    QCOMPARE(Editor::rootsOf(e.model()).size(), 2);
}

// Of many jobs only those in sight stand expanded with their tasks; the others hold no task rows
// until they come into sight (scrolled to) or are chosen, and a job the user folded stays folded.
void TestJobEditor::manyJobsOpenWhatIsInSight()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    cProject &project = *modMain::gProject;
    for (qint32 id = 100; id < 600; ++id) {
        auto job = std::make_shared<cJob>();
        job->ID = id;
        job->Name = QStringLiteral("Many %1").arg(id);
        job->Project = &project;
        job->AddNewTask()->Name = QStringLiteral("Compare");
        job->AddNewTask()->TaskType = TaskSync;
        project.Jobs.add(job->Key(), job);
    }
    std::unique_ptr<frmJobControl> form(qobject_cast<frmJobControl *>(
        DialogTable::make(QStringLiteral("frmJobControl"), run.f.window, DialogRequest())));
    run.f.base->JobControlForm = form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *view = child<QTreeView>(*form, "trvMain");
    JobTreeModel *tree = form->Model()->Tree();
    QCOMPARE(tree->rowCount(), int(project.Jobs.count()));
    QTRY_VERIFY(view->isExpanded(tree->index(0, 0)));
    const auto inSight = [view](const QModelIndex &row) {
        return view->visualRect(row).intersects(view->viewport()->rect());
    };
    const auto tasksShown = [&](int row) {
        const QModelIndex job = tree->index(row, 0);
        return view->isExpanded(job) && tree->rowCount(job) == form->Model()->jobOf(job)->Tasks.count();
    };
    int withRows = 0;
    for (int row = 0; row < tree->rowCount(); ++row) {
        const QModelIndex job = tree->index(row, 0);
        if (inSight(job))
            QVERIFY2(tasksShown(row), qPrintable(job.data().toString()));
        if (tree->rowCount(job) > 0)
            ++withRows;
    }
    QVERIFY2(withRows < 40, qPrintable(QString::number(withRows)));

    // The user folds the first job and goes to the end: the last jobs come expanded.
    view->collapse(tree->index(0, 0));
    view->scrollToBottom();
    const int last = tree->rowCount() - 1;
    QTRY_VERIFY(tasksShown(last));
    view->scrollToTop();
    QTRY_VERIFY(inSight(tree->index(0, 0)));
    QVERIFY(!view->isExpanded(tree->index(0, 0)));

    // A task chosen by its key shows, its job expanded.
    form->ChooseNode(QStringLiteral("j300|t2"));
    QCOMPARE(form->Model()->CurrentTask, form->Model()->Jobs.value(QStringLiteral("j300"))->Tasks.item(2));
    QVERIFY(view->isExpanded(tree->index(view->currentIndex().parent().row(), 0)));

    // Made rows, moved and renamed, keep the model whole.
    QAbstractItemModelTester tester(tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form->ToolbarCommand(QStringLiteral("arrowup"));
    form->ChooseNode(QStringLiteral("j300"));
    child<QLineEdit>(*form, "txtJobName")->setText(QStringLiteral("Aaa"));
    form->ChooseNode(QStringLiteral("j1"));
    QCOMPARE(tree->index(0, 0).data().toString(), QStringLiteral("Aaa"));
    QCOMPARE(form->Model()->node(QStringLiteral("j300|t2")).row(), 0);
}

void TestJobEditor::jobsInCountingOrder_data()
{
    // The jobs' names, what the user does in Task control, and the names in the tree afterwards.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("names");
    const QStringList given{"Job 10", "Job 2", "Job 1", "Job 9", "Archive 3"};
    QTest::newRow("opening") << given << "" << QStringList({"Archive 3", "Job 1", "Job 2", "Job 9", "Job 10"});
    QTest::newRow("a new job") << given << "jobnew"
                               << QStringList({"Archive 3", "Job 1", "Job 2", "Job 6", "Job 9", "Job 10"});
    QTest::newRow("a job renamed") << given << "rename"
                                   << QStringList({"Job 1", "Job 2", "Job 9", "Job 10", "Job 11"});
    // Letter case decides only where all else is equal.
    QTest::newRow("names in either case")
        << QStringList{"nightly 10", "Nightly 9", "archive 10", "Archive 2", "Weekly"} << ""
        << QStringList({"Archive 2", "archive 10", "Nightly 9", "nightly 10", "Weekly"});
}

// Task control lists the jobs by name as people count, numbers by their values: also a job
// added or renamed takes its place so.
void TestJobEditor::jobsInCountingOrder()
{
    QFETCH(QStringList, given);
    QFETCH(QString, road);
    QFETCH(QStringList, names);
    LoadedProject run;
    QVERIFY(run.loaded);
    for (qsizetype i = 0; i < given.size(); ++i)
        run.job(QStringLiteral("j%1").arg(i + 1))->Name = given[i];
    std::unique_ptr<frmJobControl> form(qobject_cast<frmJobControl *>(
        DialogTable::make(QStringLiteral("frmJobControl"), run.f.window, DialogRequest())));
    run.f.base->JobControlForm = form.get();
    JobTreeModel *tree = form->Model()->Tree();
    QAbstractItemModelTester tester(tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (road == u"jobnew") {
        form->ToolbarCommand(road);
    } else if (road == u"rename") {
        form->ChooseNode(QStringLiteral("j5"));
        child<QLineEdit>(*form, "txtJobName")->setText(QStringLiteral("Job 11"));
        form->ChooseNode(QStringLiteral("j1"));
    }
    QStringList shown;
    for (int row = 0; row < tree->rowCount(); ++row)
        shown.append(tree->index(row, 0).data().toString());
    QCOMPARE(shown, names);
}

// A new job takes the ID above the highest: with jobs 1 and 3, 4; after deleting it, 4 again.
void TestJobEditor::newJobIDs()
{
    Editor e;
    QVERIFY(e.run.loaded);
    for (const char *key : {"j2", "j4", "j5"})
        e.model().Remove(e.node(QString::fromLatin1(key)));
    e.form->ToolbarCommand(QStringLiteral("jobnew"));
    const cJobPtr job = e.model().Jobs.value(QStringLiteral("j4"));
    QVERIFY(job);
    QCOMPARE(job->Name, QStringLiteral("Job 4"));
    QCOMPARE(job->Priority, 0);
    QCOMPARE(job->CommandLineErrorHandlingMode, qint32(TaskErrorHandlingPrompt));
    QVERIFY(job->Tasks.isEmpty());
    QCOMPARE(job->Project, e.run.f.base->CurrentProject.get());
    QCOMPARE(e.model().Tree()->index(1, 0).data().toString(), QStringLiteral("Job 4"));
    // Neither chosen nor shown.
    QVERIFY(!e.model().CurrentJob);
    e.model().Remove(e.node(QStringLiteral("j4")));
    QCOMPARE(e.model().NewJob()->ID, 4);
}

void TestJobEditor::jobPage()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j1"));
    QVERIFY(child<QWidget>(*e.form, "picJob")->isVisible());
    QVERIFY(child<QWidget>(*e.form, "picTask")->isHidden());
    QCOMPARE(child<QLineEdit>(*e.form, "txtJobID")->text(), QStringLiteral("1"));
    auto *name = child<QLineEdit>(*e.form, "txtJobName");
    QCOMPARE(name->text(), QStringLiteral("Nightly"));
    const cJobPtr job = e.model().Jobs.value(QStringLiteral("j1"));
    auto *line = child<QPlainTextEdit>(*e.form, "txtComandLine");
    QCOMPARE(line->toPlainText(), job->GetCommandLine());
    // The whole line shows in the box, broken where the box ends, also in the narrowest window.
    const auto showsWhole = [line] {
        QTextCursor end(line->document());
        end.movePosition(QTextCursor::End);
        return line->verticalScrollBar()->value() == 0 && line->horizontalScrollBar()->maximum() == 0 &&
               line->cursorRect(end).bottom() < line->viewport()->height();
    };
    QVERIFY(line->isVisible());
    QVERIFY(showsWhole());
    e.form->resize(e.form->minimumSizeHint());
    e.form->layout()->activate();
    QVERIFY(line->width() < line->fontMetrics().horizontalAdvance(line->toPlainText()) / 2);
    QVERIFY(showsWhole());
    // Edits of the lists and the box go to the clone at once.
    child<QComboBox>(*e.form, "cboJobProcessPriority")->setCurrentIndex(1);
    QCOMPARE(job->Priority, -32768);
    child<QComboBox>(*e.form, "cboJobErrorBehavior")->setCurrentIndex(2);
    QCOMPARE(job->CommandLineErrorHandlingMode, qint32(TaskErrorHandlingIgnore));
    QTest::keyClick(child<QCheckBox>(*e.form, "chkJobHidden"), Qt::Key_Space);
    QVERIFY(job->Hidden);
    QCOMPARE(line->toPlainText(), job->GetCommandLine());
    child<ImageButton>(*e.form, "cmdCommandLineCopy")->Click();
    QCOMPARE(QApplication::clipboard()->text(), line->toPlainText());
    // The name goes in when another node is chosen; the job takes its place by name.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Alpha"));
    QCOMPARE(job->Name, QStringLiteral("Nightly"));
    e.click(QStringLiteral("j3"));
    QCOMPARE(job->Name, QStringLiteral("Alpha"));
    QCOMPARE(e.model().Tree()->index(0, 0).data().toString(), QStringLiteral("Alpha"));
    QCOMPARE(e.model().CurrentJob, e.model().Jobs.value(QStringLiteral("j3")));
    QCOMPARE(name->text(), QStringLiteral("Idle"));
    // The project's own job stays as it was.
    QCOMPARE(e.run.job(QStringLiteral("j1"))->Name, QStringLiteral("Nightly"));
    QVERIFY(!e.run.job(QStringLiteral("j1"))->Hidden);
}

void TestJobEditor::toolbarAndMoves()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j1"));
    QVERIFY(e.buttonEnabled("delete") && e.buttonEnabled("tasknew"));
    QVERIFY(!e.buttonEnabled("arrowup") && !e.buttonEnabled("arrowdown"));
    e.click(QStringLiteral("j1|t1"));
    QVERIFY(!e.buttonEnabled("arrowup"));
    QVERIFY(e.buttonEnabled("arrowdown"));
    // Up at the top changes nothing.
    e.form->ToolbarCommand(QStringLiteral("arrowup"));
    const cJobPtr job = e.model().Jobs.value(QStringLiteral("j1"));
    QCOMPARE(job->Tasks.keys(), QStringList({"t1", "t2", "t3", "t4", "t5"}));
    e.click(QStringLiteral("j1|t2"));
    e.form->ToolbarCommand(QStringLiteral("arrowup"));
    QCOMPARE(job->Tasks.keys(), QStringList({"t2", "t1", "t3", "t4", "t5"}));
    QCOMPARE(e.children(QStringLiteral("j1")), QStringList({"j1|t2", "j1|t1", "j1|t3", "j1|t4", "j1|t5"}));
    QVERIFY(!e.buttonEnabled("arrowup"));
    QCOMPARE(e.model().CurrentTask, job->Tasks.value(QStringLiteral("t2")));
    e.click(QStringLiteral("j1|t4"));
    e.form->ToolbarCommand(QStringLiteral("arrowdown"));
    QCOMPARE(job->Tasks.keys(), QStringList({"t2", "t1", "t3", "t5", "t4"}));
    QVERIFY(!e.buttonEnabled("arrowdown"));
    QVERIFY(e.buttonEnabled("arrowup"));
    e.form->ToolbarCommand(QStringLiteral("arrowdown"));
    QCOMPARE(e.children(QStringLiteral("j1")), QStringList({"j1|t2", "j1|t1", "j1|t3", "j1|t5", "j1|t4"}));
    // The project keeps its order.
    QCOMPARE(e.run.job(QStringLiteral("j1"))->Tasks.keys(), QStringList({"t1", "t2", "t3", "t4", "t5"}));
}

void TestJobEditor::deleteAndCancel()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j1|t2"));
    BoxAnswer no;
    no.answer(1);
    e.form->ToolbarCommand(QStringLiteral("delete"));
    QVERIFY(no.shown);
    QCOMPARE(no.message,
             QStringLiteral("Do you really want to remove the selected task?\n\nTask 2 (Command line)"));
    QCOMPARE(no.title, QStringLiteral("Project Task Control"));
    QCOMPARE(no.captions, QStringList({"Yes", "No"}));
    QVERIFY(e.node(QStringLiteral("j1|t2")).isValid());
    BoxAnswer yes;
    yes.answer(0);
    e.form->ToolbarCommand(QStringLiteral("delete"));
    QVERIFY(!e.node(QStringLiteral("j1|t2")).isValid());
    QCOMPARE(e.model().Jobs.value(QStringLiteral("j1"))->Tasks.keys(), QStringList({"t1", "t3", "t4", "t5"}));
    e.click(QStringLiteral("j2"));
    BoxAnswer job;
    job.answer(0);
    e.form->ToolbarCommand(QStringLiteral("delete"));
    QCOMPARE(job.message, QStringLiteral("Do you really want to remove the selected job?\n\nCopy"));
    QVERIFY(!e.model().Jobs.contains(QStringLiteral("j2")));
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdCancel"), Qt::LeftButton);
    QVERIFY(!e.run.f.base->JobControlForm);
    QVERIFY(e.run.job(QStringLiteral("j2")));
    QCOMPARE(e.run.job(QStringLiteral("j1"))->Tasks.keys(), QStringList({"t1", "t2", "t3", "t4", "t5"}));
}

// OK gives the project the clones, which are saved with it and read back the same.
void TestJobEditor::okHandsTheClonesOver()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j3"));
    auto *name = child<QLineEdit>(*e.form, "txtJobName");
    name->setText(QStringLiteral("Weekly"));
    child<QComboBox>(*e.form, "cboJobProcessPriority")->setCurrentIndex(1);
    e.form->ToolbarCommand(QStringLiteral("jobnew"));
    const auto clones = e.model().Jobs;
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdOK"), Qt::LeftButton);
    QVERIFY(!e.run.f.base->JobControlForm);
    cProject &project = *e.run.f.base->CurrentProject;
    QCOMPARE(project.Jobs.keys(), clones.keys());
    QCOMPARE(project.Jobs.value(QStringLiteral("j3")), clones.value(QStringLiteral("j3")));
    QCOMPARE(project.Jobs.value(QStringLiteral("j3"))->Name, QStringLiteral("Weekly"));
    QVERIFY(project.WriteSettings());
    cProject reread;
    QVERIFY(reread.LoadSettings(e.run.f.engine.get(), e.run.project.file));
    QCOMPARE(reread.Jobs.keys(), clones.keys());
    QCOMPARE(reread.Jobs.value(QStringLiteral("j3"))->Name, QStringLiteral("Weekly"));
    QCOMPARE(reread.Jobs.value(QStringLiteral("j3"))->Priority, -32768);
    QCOMPARE(reread.Jobs.value(QStringLiteral("j6"))->Name, QStringLiteral("Job 6"));
    reread.Dispose();
}

void TestJobEditor::emptyJobRefused()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.form->ToolbarCommand(QStringLiteral("jobnew"));
    e.click(QStringLiteral("j6"));
    BoxAnswer alert;
    alert.answer(0);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteJob"), Qt::LeftButton);
    QCOMPARE(alert.message, QStringLiteral("Please assign at least one task to the current job."));
    QVERIFY(e.form->ControlEnabled());
}

void TestJobEditor::commitTable_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("type");
    // The roots ticked on the page, by their place in the list.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("validated");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QList<int>>("kept");
    const QString touch = QStringLiteral("touch");
    QTest::newRow("same type") << "j1|t4" << 5 << QList<int>{0, 1} << true << touch << QList<int>{0, 1};
    QTest::newRow("command to compare") << "j1|t4" << 1 << QList<int>{} << false << "" << QList<int>{};
    QTest::newRow("sync keeps its first root")
        << "j1|t3" << 4 << QList<int>{0, 1} << true << touch << QList<int>{0};
    QTest::newRow("compare to sync") << "j1|t1" << 4 << QList<int>{1, 0} << false << "" << QList<int>{0};
}

// What committing the task page stores: the name, a new type dropping settings and validation,
// the ticked roots (one for a sync task).
void TestJobEditor::commitTable()
{
    QFETCH(QString, task);
    QFETCH(int, type);
    QFETCH(QList<int>, ticked);
    QFETCH(bool, validated);
    QFETCH(QString, settings);
    QFETCH(QList<int>, kept);
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(task);
    const cJobTaskPtr edited = e.model().CurrentTask;
    QVERIFY(edited);
    const QStringList roots = Editor::rootsOf(e.model());
    // A key of a root that is gone goes at the next commit.
    edited->dcTaskRootKeys.add(QStringLiteral("r99"), QString());
    if (!settings.isEmpty())
        QVERIFY(edited->Settings.startsWith(settings) || edited->TaskType != TaskCommandLine);
    JobEditorModel::TaskPage page{QStringLiteral("Renamed"), type, true, edited->TaskType == TaskCommandLine};
    for (int row = 0; row < roots.size(); ++row)
        e.model().Roots()->SetChecked(e.model().Roots()->Node(roots[row]), false);
    for (int row : ticked)
        e.model().Roots()->SetChecked(e.model().Roots()->Node(roots[row]), true);
    e.model().CommitTask(page);
    QCOMPARE(edited->Name, QStringLiteral("Renamed"));
    QCOMPARE(edited->TaskType, type);
    QCOMPARE(edited->Validated, validated);
    if (settings.isEmpty())
        QVERIFY(edited->Settings.isEmpty());
    QStringList keys;
    for (int row : kept)
        keys.append(roots[row]);
    QCOMPARE(edited->dcTaskRootKeys.keys(), keys);
    QCOMPARE(e.node(task).data().toString(),
             QStringLiteral("Renamed (%1)").arg(cJobTask::GetTaskName(*e.run.f.engine, type)));
    QCOMPARE(page.PreLoad, type == TaskCommandLine);
}

// A new task is named with the next ID, gets its roots and opens its dialog at once; cancelled, the
// page shows the hint.
void TestJobEditor::newTasks()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.form->ToolbarCommand(QStringLiteral("jobnew"));
    e.click(QStringLiteral("j6"));
    RecordingMaker tagging(QStringLiteral("frmTagging"));
    e.form->CreateTask(TaskTagging);
    QCOMPARE(tagging.opened, 1);
    QCOMPARE(tagging.taggingOptions, QList<qint32>{TagRecursive});
    const cJobPtr job = e.model().Jobs.value(QStringLiteral("j6"));
    const cJobTaskPtr first = job->Tasks.value(QStringLiteral("t1"));
    QCOMPARE(first->Name, QStringLiteral("Task 1"));
    QCOMPARE(first->TaskType, qint32(TaskTagging));
    QCOMPARE(first->dcTaskRootKeys.keys(), Editor::rootsOf(e.model()));
    QCOMPARE(e.model().CurrentTask, first);
    QVERIFY(child<QLabel>(*e.form, "lblValidationMessage")->isVisible());
    QVERIFY(child<QCheckBox>(*e.form, "chkTaskEnabled")->isHidden());
    QCOMPARE(first->Behaviour() & (TaskVirtual | TaskUseDefaultOptions), 0);
    // Untick the second root; the next task copies the first's roots.
    e.model().Roots()->SetChecked(e.model().Roots()->Node(Editor::rootsOf(e.model()).at(1)), false);
    e.click(QStringLiteral("j6"));
    // A command task confirmed in its dialog is validated; it goes after the selected task.
    RecordingMaker command(QStringLiteral("frmCommandLineTask"), [](cJobTask &task) {
        task.Settings = QStringLiteral("true");
        task.Validated = true;
    });
    e.form->CreateTask(TaskCommandLine);
    e.click(QStringLiteral("j6|t1"));
    e.form->CreateTask(TaskCommandLine);
    QCOMPARE(job->Tasks.keys(), QStringList({"t1", "t3", "t2"}));
    QCOMPARE(e.children(QStringLiteral("j6")), QStringList({"j6|t1", "j6|t3", "j6|t2"}));
    QCOMPARE(job->Tasks.value(QStringLiteral("t2"))->dcTaskRootKeys.keys(),
             QStringList{Editor::rootsOf(e.model()).at(0)});
    QVERIFY(job->Tasks.value(QStringLiteral("t3"))->Validated);
    QVERIFY(child<QCheckBox>(*e.form, "chkTaskEnabled")->isVisible());
    QVERIFY(child<QLabel>(*e.form, "lblValidationMessage")->isHidden());
    QVERIFY(child<QCheckBox>(*e.form, "chkPreLoadTask")->isEnabled());
    // A new type clears the command and the validation.
    child<QComboBox>(*e.form, "cboTaskType")->setCurrentIndex(0);
    QVERIFY(job->Tasks.value(QStringLiteral("t3"))->Settings.isEmpty());
    QVERIFY(!job->Tasks.value(QStringLiteral("t3"))->Validated);
    QVERIFY(!child<QCheckBox>(*e.form, "chkPreLoadTask")->isEnabled());
    QVERIFY(child<QLabel>(*e.form, "lblValidationMessage")->isVisible());
    // Not validated: running it is refused.
    BoxAnswer alert;
    alert.answer(0);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteTask"), Qt::LeftButton);
    QCOMPARE(alert.message, QStringLiteral("Please set the settings before running the task."));
    // The project has none of it.
    QVERIFY(!e.run.job(QStringLiteral("j6")));
}

void TestJobEditor::settingsFlags_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("rooted");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<qint32>("flags");
    const qint32 both = TaskVirtual | TaskUseDefaultOptions;
    QTest::newRow("compare") << "j1|t1" << true << "frmCompare"
                             << "" << qint32(TaskVirtual);
    QTest::newRow("sync") << "j1|t3" << true << "frmSync"
                          << "" << qint32(TaskVirtual);
    QTest::newRow("sync without a root") << "j1|t3" << false << ""
                                         << "Please assign a root before changing the sync settings!" << 0;
    QTest::newRow("command, not validated") << "j1|t5" << true << "frmCommandLineTask"
                                            << "" << both;
    QTest::newRow("copy type") << "j2|t1" << true << ""
                               << "" << 0;
}

// The settings command opens the type's dialog in its job mode; the flags are gone afterwards
// on every way out.
void TestJobEditor::settingsFlags()
{
    QFETCH(QString, task);
    QFETCH(bool, rooted);
    QFETCH(QString, form);
    QFETCH(QString, alert);
    QFETCH(qint32, flags);
    Editor e;
    QVERIFY(e.run.loaded);
    QList<std::shared_ptr<RecordingMaker>> makers;
    for (const char *name : {"frmCompare", "frmCopyDirection", "frmTagging", "frmSync", "frmCommandLineTask"})
        makers.append(std::make_shared<RecordingMaker>(QString::fromLatin1(name)));
    e.click(task);
    const cJobTaskPtr edited = e.model().CurrentTask;
    if (!rooted)
        for (const QString &key : Editor::rootsOf(e.model()))
            e.model().Roots()->SetChecked(e.model().Roots()->Node(key), false);
    BoxAnswer box;
    box.answer(0);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdTaskSettings"), Qt::LeftButton);
    QCOMPARE(box.message, alert);
    for (const auto &maker : makers) {
        QCOMPARE(maker->opened, maker->name == form ? 1 : 0);
        if (maker->opened)
            QCOMPARE(maker->behaviours.first() & (TaskVirtual | TaskUseDefaultOptions), flags);
    }
    QCOMPARE(edited->Behaviour() & (TaskVirtual | TaskUseDefaultOptions), 0);
}

// A job run from the editor runs the clone: the compare and sync make the target equal to the
// source, the editor's controls are disabled meanwhile and Cancel drops the run's times.
void TestJobEditor::executeJob()
{
    Editor e;
    QVERIFY(e.run.loaded);
    QVERIFY(!e.run.project.equal());
    e.click(QStringLiteral("j1"));
    QList<bool> enabledDuringRun;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { enabledDuringRun.append(e.form->ControlEnabled()); });
    probe.start(0);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteJob"), Qt::LeftButton);
    probe.stop();
    QVERIFY(e.run.project.equal());
    QVERIFY(!enabledDuringRun.isEmpty());
    QVERIFY(!enabledDuringRun.contains(true));
    QVERIFY(e.form->ControlEnabled());
    QVERIFY(e.buttonEnabled("delete"));
    QVERIFY(!e.buttonEnabled("arrowup"));
    QVERIFY(e.model().Jobs.value(QStringLiteral("j1"))->LastCompleted != JobProject::oldCompletion());
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(e.run.job(QStringLiteral("j1"))->LastCompleted, JobProject::oldCompletion());
}

// Running one task runs a copy of it: the edited task keeps its state and behaviour.
void TestJobEditor::executeTask()
{
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j1|t4"));
    const cJobTaskPtr task = e.model().CurrentTask;
    const qint32 behaviour = task->Behaviour();
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteTask"), Qt::LeftButton);
    QVERIFY(e.run.project.marked(QStringLiteral("ran")));
    QCOMPARE(task->Behaviour(), behaviour);
    QCOMPARE(task->State, qint32(TaskInitialized));
    QVERIFY(e.form->ControlEnabled());
}

// The limit set in a sync task's settings is the task's: a run from the editor holds it, and OK
// hands it over to the project's job.
void TestJobEditor::syncTaskRunsAtItsLimit()
{
    Editor e;
    QVERIFY(e.run.loaded);
    // The compare gives the sync its work.
    e.click(QStringLiteral("j1|t1"));
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteTask"), Qt::LeftButton);
    e.click(QStringLiteral("j1|t3"));
    answerModal<frmSync>([](frmSync *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("chkSpeedLimitEnabled"))->click();
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSpeedLimit"))->setText(QStringLiteral("20"));
        dialog->cmdOK()->click();
    });
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdTaskSettings"), Qt::LeftButton);
    const cJobTaskPtr task = e.model().CurrentTask;
    QCOMPARE(task->SpeedLimit, 20);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteTask"), Qt::LeftButton);
    QVERIFY(e.run.f.engine->SyncInterface);
    QCOMPARE(e.run.f.engine->SyncInterface->Status->SpeedLimit, qint64(20));
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdOK"), Qt::LeftButton);
    const cJobTaskPtr kept = e.run.job(QStringLiteral("j1"))->Tasks.item(QStringLiteral("t3"));
    QCOMPARE(kept->SpeedLimit, 20);
    QVERIFY(kept->SpeedLimitSet);
}

// A sync task's settings dialog is the editor's: it opens over the editor, and once it closes the
// keyboard is back in the editor, not in the main window.
void TestJobEditor::syncSettingsAreTheEditors()
{
    Editor e;
    QVERIFY(e.ok && e.run.loaded);
    e.click(QStringLiteral("j1|t3"));
    e.form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), e.form.data());
    QWidget *owner = nullptr;
    answerModal<frmSync>([&owner](frmSync *dialog) {
        owner = dialog->parentWidget();
        dialog->cmdOK()->click();
    });
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdTaskSettings"), Qt::LeftButton);
    QCOMPARE(owner, e.form.data());
    QTRY_COMPARE(QApplication::activeWindow(), e.form.data());
    QVERIFY(e.form->isAncestorOf(QApplication::focusWidget()));
}

void TestJobEditor::renamedJobStaysChosen_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("typed, then Execute") << false;
    QTest::newRow("typed, Enter, then Execute") << true;
}

// Renamed so that it sorts last, the job keeps its page, its node stays current and highlighted,
// Enter leaves the editor open, and Execute and the toolbar act on that job, never on the neighbour
// that took its place in the tree ("Broken", whose command removes a source file).
void TestJobEditor::renamedJobStaysChosen()
{
    QFETCH(bool, enter);
    Editor e;
    QVERIFY(e.ok && e.run.loaded);
    const cJobPtr copy = e.model().Jobs.value(QStringLiteral("j2"));
    e.click(QStringLiteral("j2"));
    auto *name = child<QLineEdit>(*e.form, "txtJobName");
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Zzz"));
    QTreeView *tree = child<QTreeView>(*e.form, "trvMain");
    const auto chosen = [&] {
        const QModelIndex index = e.node(QStringLiteral("j2"));
        return tree->currentIndex() == index && tree->selectionModel()->isSelected(index) &&
               tree->selectionModel()->selectedIndexes() == QModelIndexList{index} &&
               e.model().CurrentJob == copy && name->text() == u"Zzz";
    };
    if (enter) {
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(e.form->isVisible());
        QCOMPARE(copy->Name, QStringLiteral("Zzz"));
        QCOMPARE(e.node(QStringLiteral("j2")).row(), e.model().Tree()->rowCount() - 1);
        QVERIFY(tree->isExpanded(e.node(QStringLiteral("j2"))));
        QVERIFY(chosen());
    }
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteJob"), Qt::LeftButton);
    QVERIFY(chosen());
    const QStringList started = e.run.f.rows().filter(QStringLiteral("Starting job execution"));
    QCOMPARE(started.size(), 1);
    QVERIFY(started.first().endsWith(QStringLiteral("Starting job execution: 'Zzz'")));
    QVERIFY(e.run.project.source.exists(QStringLiteral("a.txt")));
    BoxAnswer no;
    no.answer(1);
    e.form->ToolbarCommand(QStringLiteral("delete"));
    QCOMPARE(no.message, QStringLiteral("Do you really want to remove the selected job?\n\nZzz"));
}

void TestJobEditor::noClosingWhileItRuns_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("node");
    QTest::newRow("job") << "cmdExecuteJob" << "j1";
    QTest::newRow("task") << "cmdExecuteTask" << "j1|t1";
}

// While a job or task the editor started runs, its close box and Escape are refused; the editor
// comes back enabled after the run and closes then.
void TestJobEditor::noClosingWhileItRuns()
{
    QFETCH(QString, run);
    QFETCH(QString, node);
    LoadedProject loaded;
    QVERIFY(loaded.loaded);
    ControllerFixture &f = loaded.f;
    f.base->ShowJobControl();
    const QPointer<frmJobControl> form = qobject_cast<frmJobControl *>(f.base->JobControlForm.data());
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->ChooseNode(node);
    int tries = 0;
    bool stayed = true;
    const LogHook closing(f, QStringLiteral("Compare completed."), [&] {
        ++tries;
        QTest::keyClick(form, Qt::Key_Escape);
        form->close();
        // Whatever a close would have deleted goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stayed = stayed && form && form->isVisible();
    });
    QTest::mouseClick(child<QPushButton>(*form, run.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(tries, 1);
    QVERIFY(stayed);
    QVERIFY(form->ControlEnabled());
    QCOMPARE(f.base->JobControlForm.data(), form.data());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form);
    QVERIFY(!f.base->JobControlForm);
}

// While the editor is open with enabled controls the controller holds the process lock; after it
// closed the next check gives it back.
void TestJobEditor::mainWindowBusyWhileOpen()
{
    Editor e;
    QVERIFY(e.run.loaded);
    QCOMPARE(e.run.f.base->CheckProcessForms(false), 0);
    QCOMPARE(e.run.f.engine->ProcessLockCount(), 1);
    e.form->setControlEnabled(false);
    QCOMPARE(e.run.f.base->CheckProcessForms(false), -1);
    e.form->setControlEnabled(true);
    QCOMPARE(e.run.f.base->CheckProcessForms(false), 0);
    e.form->close();
    QVERIFY(!e.run.f.base->JobControlForm);
    QCOMPARE(e.run.f.base->CheckProcessForms(false), -1);
    QCOMPARE(e.run.f.engine->ProcessLockCount(), 0);
}

void TestJobEditor::commandLineTask_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ok, waiting") << "  echo %SOURCE%  " << true << true;
    QTest::newRow("ok, not waiting") << "sleep 1" << false << true;
    QTest::newRow("ok, blanks") << "   " << true << true;
    QTest::newRow("ok, empty") << "" << true << true;
    QTest::newRow("cancel") << "rm -rf" << false << false;
}

// OK stores the text as typed, validated when not empty, and the waiting choice; Cancel nothing.
void TestJobEditor::commandLineTask()
{
    QFETCH(QString, typed);
    QFETCH(bool, wait);
    QFETCH(bool, ok);
    auto task = std::make_shared<cJobTask>();
    task->TaskType = TaskCommandLine;
    task->Settings = QStringLiteral("old");
    task->Validated = true;
    task->Asynchronous = false;
    frmCommandLineTask dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Command Line Task"));
    dialog.Initialize(task);
    auto *text = child<QPlainTextEdit>(dialog, "txtCommandLine");
    auto *synchronous = child<QCheckBox>(dialog, "chkSynchronous");
    QCOMPARE(text->toPlainText(), QStringLiteral("old"));
    QVERIFY(synchronous->isChecked());
    text->clear();
    QTest::keyClicks(text, typed);
    if (!wait)
        QTest::keyClick(synchronous, Qt::Key_Space);
    QTest::mouseClick(child<QPushButton>(dialog, ok ? "cmdOK" : "cmdCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(task->Settings, ok ? typed : QStringLiteral("old"));
    QCOMPARE(task->Validated, ok ? !typed.isEmpty() : true);
    QCOMPARE(task->Asynchronous, ok && !wait);
}

// Without a controller or a main window the editor gets what it asks from its form host: the
// project and engine it edits, its buttons' looks, the runs, a sync task's settings over the
// editor, and on OK the job menu filled again and the editor let go.
void TestJobEditor::drivenByItsHost()
{
    ModelEngine m;
    JobProject jobs;
    QVERIFY(m.loaded);
    QVERIFY(jobs.write(m.front) && m.project->LoadSettings(&m.front, jobs.file));
    FakeFormHost host;
    QMainWindow window;
    host.window = &window;
    host.currentProject = m.project.get();
    host.front = &m.front;
    QPointer<frmJobControl> form = new frmJobControl;
    form->Initialize();
    host.jobControl = form.data();
    QVERIFY(host.calls.contains(QStringLiteral("prepareToolBar")));
    QVERIFY(host.calls.contains(QStringLiteral("PrepareButton copy")));
    QVERIFY(form->Model()->node(QStringLiteral("j1|t3")).isValid());
    host.calls.clear();

    form->ChooseNode(QStringLiteral("j2"));
    QTest::mouseClick(child<QPushButton>(*form, "cmdExecuteJob"), Qt::LeftButton);
    form->ChooseNode(QStringLiteral("j1|t3"));
    const QString sync = form->Model()->CurrentTask->Name;
    QTest::mouseClick(child<QPushButton>(*form, "cmdExecuteTask"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*form, "cmdTaskSettings"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*form, "cmdOK"), Qt::LeftButton);
    QCOMPARE(host.calls,
             (QStringList{QStringLiteral("ExecuteJob Copy"), QStringLiteral("ExecuteTask ") + sync,
                          QStringLiteral("makeTaskDialog frmSync ") + sync + QStringLiteral(" over the job editor"),
                          QStringLiteral("ProjectUpdateJobMenu")}));
    QVERIFY(!host.jobControl);
    delete form.data();
}

void TestJobEditor::rootBoxes_data()
{
    QTest::addColumn<bool>("space");
    QTest::newRow("click") << false;
    QTest::newRow("Space") << true;
}

// A task's root cleared in the list of roots, with a click on its box or Space on it, leaves the
// task's roots when the page is committed: the task then runs without it.
void TestJobEditor::rootBoxes()
{
    QFETCH(bool, space);
    Editor e;
    QVERIFY(e.run.loaded);
    e.click(QStringLiteral("j1|t1"));
    const cJobTaskPtr edited = e.model().CurrentTask;
    QVERIFY(edited);
    const QString root = edited->dcTaskRootKeys.keys().value(0);
    QVERIFY(!root.isEmpty() && e.model().Roots()->Node(root)->Checked);
    if (space) {
        QTreeView *roots = child<QTreeView>(*e.form, "trvRoots");
        roots->setFocus();
        roots->setCurrentIndex(e.model().Roots()->IndexOf(e.model().Roots()->Node(root)));
        QTest::keyClick(roots, Qt::Key_Space);
    } else {
        e.tick(root);
    }
    QVERIFY(!e.model().Roots()->Node(root)->Checked);
    // Another task's page commits this one.
    e.click(QStringLiteral("j1|t3"));
    QVERIFY(!edited->dcTaskRootKeys.exists(root));
}

// A sync task moved with Space to the root that a window's sync left unticked synchronises that
// root's tagged files; run again with nothing left to do there, it says so in the log.
void TestJobEditor::syncTaskMovedToAnotherRoot()
{
    Editor e;
    QVERIFY(e.run.loaded);
    cRootPtr photos;
    for (const cRootPtr &root : e.run.f.engine->Roots)
        if (root->SourcePlugin->Location() == e.run.project.photosSource.path())
            photos = root;
    QVERIFY(photos);
    photos->SyncDisabled = true;
    // Space on the photos root: the compare takes it too, the sync moves there.
    QTreeView *roots = child<QTreeView>(*e.form, "trvRoots");
    for (const QString &task : {QStringLiteral("j1|t1"), QStringLiteral("j1|t3")}) {
        e.click(task);
        roots->setFocus();
        roots->setCurrentIndex(e.model().Roots()->IndexOf(e.model().Roots()->Node(photos->Key())));
        QTest::keyClick(roots, Qt::Key_Space);
    }
    e.click(QStringLiteral("j1"));
    QCOMPARE(e.model().CurrentJob->Tasks.item(QStringLiteral("t3"))->dcTaskRootKeys.keys(),
             QStringList{photos->Key()});
    int nothing = 0;
    const LogHook told(e.run.f, QStringLiteral("Task 'Task 3 (Sync)': Nothing to synchronize ("),
                       [&nothing] { ++nothing; });
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteJob"), Qt::LeftButton);
    QCOMPARE(e.run.project.photosTarget.readFile(QStringLiteral("p.jpg")), QByteArray("photo"));
    QCOMPARE(nothing, 0);
    QTest::mouseClick(child<QPushButton>(*e.form, "cmdExecuteJob"), Qt::LeftButton);
    QCOMPARE(nothing, 1);
}

ZALTOR_TEST_MAIN(TestJobEditor)
#include "tst_jobeditor.moc"
