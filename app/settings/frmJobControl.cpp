/*
 * Edits a project's jobs and their tasks through a JobEditorModel. The left side holds a toolbar
 * and a tree of jobs and tasks; the right side holds a stacked page for the current job or task.
 * Choosing a node runs nodeChosen, which first commits the page shown before. It then has the
 * model load the node and fills the page with m_filling set, so handlers that check the flag
 * neither write back nor recurse. Changes to the job's combos and hidden box reach the job at
 * once, while names and task fields go in through CommitJobPage. Runs disable the controls, and OK
 * hands the model over before the final commit.
 */
#include "app/settings/frmJobControl.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartFrame.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/TaskPictures.h"
#include "app/program/modMain.h"
#include "app/views/TreeNodeModel.h"
#include "app/views/TreeViewEx.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace zaltor {

namespace {

// The buddy lets the label's & mnemonic move focus to its box.
QLabel *label(const char *name, const QString &text, QWidget *buddy = nullptr)
{
    QLabel *made = DialogLayout::named(new QLabel(text), name);
    if (buddy)
        made->setBuddy(buddy);
    return made;
}

// A page's grid: its heading in bold, then its name box.
QGridLayout *pageGrid(QWidget *page, QLabel *heading, QLabel *nameLabel, QLineEdit *name)
{
    // The page adds no margins of its own. Its columns are label, box, and a third for a side
    // button such as copy or settings.
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(DialogLayout::bold(heading), 0, 0, 1, 3);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(name, 1, 1, 1, 2);
    return grid;
}

// Captions built in code go through modMain::Localized.
QString translated(const QString &text)
{
    return modMain::Localized(text);
}

} // namespace

frmJobControl::frmJobControl(QWidget *owner)
    : QDialog(owner)
    , m_tlbMain(DialogLayout::named(new SmartBar, "tlbMain"))
    , m_mnuNewTask(DialogLayout::named(new QMenu(QStringLiteral("New Task"), this), "mnuNewTask"))
    , m_trvMain(DialogLayout::named(new QTreeView, "trvMain"))
    , m_fraOptions(DialogLayout::named(new SmartFrame, "fraOptions"))
    , m_txtJobName(DialogLayout::named(new QLineEdit, "txtJobName"))
    , m_txtJobID(DialogLayout::named(new QLineEdit, "txtJobID"))
    , m_chkJobHidden(DialogLayout::named(new QCheckBox(QStringLiteral("&Hidden")), "chkJobHidden"))
    , m_cboJobProcessPriority(DialogLayout::named(new QComboBox, "cboJobProcessPriority"))
    , m_cboJobErrorBehavior(DialogLayout::named(new QComboBox, "cboJobErrorBehavior"))
    , m_txtComandLine(DialogLayout::named(new QPlainTextEdit, "txtComandLine"))
    , m_cmdCommandLineCopy(DialogLayout::named(new ImageButton, "cmdCommandLineCopy"))
    , m_cmdExecuteJob(DialogLayout::named(new QPushButton(QStringLiteral("E&xecute")), "cmdExecuteJob"))
    , m_txtTaskName(DialogLayout::named(new QLineEdit, "txtTaskName"))
    , m_cboTaskType(DialogLayout::named(new QComboBox, "cboTaskType"))
    , m_chkTaskEnabled(DialogLayout::named(new QCheckBox(QStringLiteral("&Enabled")), "chkTaskEnabled"))
    , m_lblValidationMessage(
          DialogLayout::named(new QLabel(QStringLiteral("Open the settings dialog to enable this task.")),
                              "lblValidationMessage"))
    , m_cmdTaskSettings(DialogLayout::named(new QPushButton(QStringLiteral("&Settings")), "cmdTaskSettings"))
    , m_trvRoots(DialogLayout::named(new QTreeView, "trvRoots"))
    , m_wRootsTreeView(new TreeViewEx(this))
    , m_chkPreLoadTask(DialogLayout::named(new QCheckBox(QStringLiteral("Execute &before connecting roots")),
                                           "chkPreLoadTask"))
    , m_cmdExecuteTask(DialogLayout::named(new QPushButton(QStringLiteral("E&xecute")), "cmdExecuteTask"))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("OK")), "cmdOK"))
    , m_cmdCancel(DialogLayout::named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel"))
    , m_staMain(DialogLayout::named(new QStatusBar, "staMain"))
{
    setObjectName(QStringLiteral("frmJobControl"));
    setWindowTitle(QStringLiteral("Project Task Control"));
    // The model is made here, before the pages, because buildTaskPage hands m_model->Roots() to
    // the roots view. With no host the project is null and the engine falls back to
    // modMain::gInterface.
    const FormHost *host = modMain::gFormHost;
    // The program's pictures hold the task types' and the tree's.
    m_model = std::make_unique<JobEditorModel>(host ? host->project() : nullptr,
                                               host ? host->engine() : modMain::gInterface.get(),
                                               modMain::Images16.get());

    // The toolbar and its menu of task types.
    m_tlbMain->setImages(modMain::Images16.get());
    m_tlbMain->AddSpacer();
    // UpdateToolbar switches four of these buttons by their keys and leaves jobnew as it is.
    m_tlbMain->AddButton(QStringLiteral("jobnew"), translated(QStringLiteral("New job")));
    m_tlbMain->AddButton(QStringLiteral("tasknew"), translated(QStringLiteral("New task")));
    m_tlbMain->AddSpacer();
    m_tlbMain->AddButton(QStringLiteral("delete"), translated(QStringLiteral("Delete selected item")));
    m_tlbMain->AddSpacer();
    m_tlbMain->AddButton(QStringLiteral("arrowup"), translated(QStringLiteral("Move task upwards")));
    m_tlbMain->AddButton(QStringLiteral("arrowdown"), translated(QStringLiteral("Move task downwards")));
    if (host)
        host->prepareToolBar(m_tlbMain);
    connect(m_tlbMain, &SmartBar::ButtonClick, this, &frmJobControl::ToolbarCommand);
    const QStringList typeCaptions{QStringLiteral("Compare"), QStringLiteral("Change sync direction"),
                                   QStringLiteral("Tagging"), QStringLiteral("Sync"),
                                   QStringLiteral("Command Line")};
    // Task types run from 1 to 5, and each caption is typeCaptions[type - 1]. Type 5 gives
    // "Command Line" and the action mnuNewTaskAdd_5, whose click calls CreateTask(5).
    for (qint32 type = 1; type <= 5; ++type) {
        QAction *item = m_mnuNewTask->addAction(typeCaptions[type - 1]);
        item->setObjectName(QStringLiteral("mnuNewTaskAdd_") + QString::number(type));
        if (modMain::Images16)
            item->setIcon(modMain::Images16->Icon(TaskPictures::Key(type)));
        connect(item, &QAction::triggered, this, [this, type] { CreateTask(type); });
    }

    m_trvMain->setModel(m_model->Tree());
    m_trvMain->setHeaderHidden(true);
    m_trvMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_trvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_trvMain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmJobControl::nodeChosen);
    // The toolbar and the page act on the current node: it is the highlighted one, also when the
    // view makes a node current without selecting it (the focus coming in by Tab) or a Ctrl+click
    // takes the highlight away.
    connect(m_trvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // keepCurrentHighlighted selects again, which raises selectionChanged once more, so the
        // m_filling check stops it recursing.
        if (!m_filling)
            keepCurrentHighlighted();
    });
    m_trvMain->setUniformRowHeights(true);
    m_trvMain->viewport()->installEventFilter(this);
    // Scrolling brings unexpanded jobs into sight, so they are expanded as they appear.
    connect(m_trvMain->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmJobControl::expandShownJobs);
    // Rows that came or went bring others into sight, once the view has taken them in.
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model->Tree(), change, this, &frmJobControl::expandShownJobs, Qt::QueuedConnection);

    // The frame carries the project's name, or no caption when there is no project.
    m_fraOptions->setCaption(m_model->Project() ? m_model->Project()->DisplayName() : QString());
    m_picJob = buildJobPage();
    m_picTask = buildTaskPage();
    // The job's page, a task's or none, one at a time.
    m_pages = new QStackedLayout;
    // Index 0 is a blank page that hidePages goes back to, so it must stay first.
    m_pages->addWidget(new QWidget);
    m_pages->addWidget(m_picJob);
    m_pages->addWidget(m_picTask);
    QGridLayout *frameGrid = DialogLayout::frameGrid(m_fraOptions);
    frameGrid->addLayout(m_pages, 0, 0);

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(m_tlbMain);
    left->addWidget(m_trvMain, 1);
    auto *upper = new QHBoxLayout;
    // The tree and the frame share the width in the ratio 2 to 3.
    upper->addLayout(left, 2);
    upper->addWidget(m_fraOptions, 3);

    ImageButton *help = DialogLayout::helpButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmJobControl::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmJobControl::reject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 4);
    body->addLayout(upper, 1);
    body->addLayout(buttons);
    column->addLayout(body, 1);
    // The status bar sits outside the body's margins, flush with the window's edges, and carries a
    // size grip.
    m_staMain->setSizeGripEnabled(true);
    column->addWidget(m_staMain);

    modMain::PrepareForm(this, QStringLiteral("task"));
    resize(640, 440);
    // Nothing is current yet, so the toolbar starts with the node-dependent buttons as the model
    // sets them for no node.
    UpdateToolbar();
}

QWidget *frmJobControl::buildJobPage()
{
    auto *page = DialogLayout::named(new QWidget, "picJob");
    QGridLayout *grid = pageGrid(page, label("Label1", QStringLiteral("Job options")),
                                 label("Label3", QStringLiteral("&Name"), m_txtJobName), m_txtJobName);
    grid->addWidget(label("Label7", QStringLiteral("ID"), m_txtJobID), 2, 0);
    m_txtJobID->setReadOnly(true);
    m_txtJobID->setToolTip(QStringLiteral("This ID is used for command line arguments"));
    m_txtJobID->setMaximumWidth(80);
    grid->addWidget(m_txtJobID, 2, 1);
    grid->addWidget(m_chkJobHidden, 3, 1, 1, 2);
    grid->addWidget(label("Label9", QStringLiteral("&Process priority:"), m_cboJobProcessPriority), 4, 0);
    // QT_TR_NOOP only marks the texts for extraction; the shown text comes from translated. The
    // row order matches JobEditorModel::PriorityValues, which the handler below indexes by row.
    for (const char *item : {QT_TR_NOOP("High"), QT_TR_NOOP("Above normal"), QT_TR_NOOP("Normal"),
                             QT_TR_NOOP("Below normal"), QT_TR_NOOP("Idle")})
        m_cboJobProcessPriority->addItem(translated(QString::fromLatin1(item)));
    grid->addWidget(m_cboJobProcessPriority, 4, 1, 1, 2);
    grid->addWidget(label("Label10", QStringLiteral("E&rror handling behavior:"), m_cboJobErrorBehavior), 5,
                    0);
    // Here the row itself is stored as CommandLineErrorHandlingMode, so Prompt is 0, Abort is 1
    // and Ignore is 2.
    for (const char *item : {QT_TR_NOOP("Prompt"), QT_TR_NOOP("Abort"), QT_TR_NOOP("Ignore")})
        m_cboJobErrorBehavior->addItem(translated(QString::fromLatin1(item)));
    grid->addWidget(m_cboJobErrorBehavior, 5, 1, 1, 2);
    grid->addWidget(label("Label8", QStringLiteral("&Command line:"), m_txtComandLine), 6, 0);
    // The whole line shows, broken where the box ends.
    m_txtComandLine->setReadOnly(true);
    m_txtComandLine->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtComandLine->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtComandLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // On a resize the filter refits the box's height to its wrapped lines.
    m_txtComandLine->installEventFilter(this);
    grid->addWidget(m_txtComandLine, 6, 1);
    m_cmdCommandLineCopy->setToolTip(QStringLiteral("Copy to clipboard"));
    if (modMain::gFormHost)
        modMain::gFormHost->PrepareButton(m_cmdCommandLineCopy, QStringLiteral("copy"), false);
    grid->addWidget(m_cmdCommandLineCopy, 6, 2);
    grid->addWidget(m_cmdExecuteJob, 7, 0, 1, 3, Qt::AlignRight);
    // The empty row 8 takes the spare height, which keeps the fields at the top.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);

    m_txtJobName->installEventFilter(this);
    // These handlers don't check m_filling, so while showJobPage fills the page they write the
    // job's own values back. refreshCommandLine rebuilds the line each time. Row -1, which an
    // empty combo reports, is ignored.
    connect(m_cboJobProcessPriority, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_model->CurrentJob || index < 0)
            return;
        m_model->CurrentJob->Priority = JobEditorModel::PriorityValues[index];
        refreshCommandLine();
    });
    connect(m_cboJobErrorBehavior, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_model->CurrentJob || index < 0)
            return;
        m_model->CurrentJob->CommandLineErrorHandlingMode = index;
        refreshCommandLine();
    });
    connect(m_chkJobHidden, &QCheckBox::toggled, this, [this](bool hidden) {
        if (!m_model->CurrentJob)
            return;
        m_model->CurrentJob->Hidden = hidden;
        refreshCommandLine();
    });
    connect(m_cmdCommandLineCopy, &ImageButton::Click, this, [this] {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_txtComandLine->toPlainText());
    });
    connect(m_cmdExecuteJob, &QPushButton::clicked, this, &frmJobControl::executeJob);
    return page;
}

QWidget *frmJobControl::buildTaskPage()
{
    auto *page = DialogLayout::named(new QWidget, "picTask");
    QGridLayout *grid = pageGrid(page, label("Label2", QStringLiteral("Task options")),
                                 label("Label4", QStringLiteral("&Name"), m_txtTaskName), m_txtTaskName);
    grid->addWidget(label("Label5", QStringLiteral("&Type"), m_cboTaskType), 2, 0);
    // Without an engine the types show as their numbers, "1" to "5". Either way, row i is type i +
    // 1.
    cInterface *engine = modMain::gFormHost ? modMain::gFormHost->engine() : modMain::gInterface.get();
    for (qint32 type = 1; type <= 5; ++type)
        m_cboTaskType->addItem(engine ? cJobTask::GetTaskName(*engine, type) : QString::number(type));
    grid->addWidget(m_cboTaskType, 2, 1, 1, 2);
    auto *enabled = new QHBoxLayout;
    enabled->addWidget(m_chkTaskEnabled);
    m_lblValidationMessage->setWordWrap(true);
    enabled->addWidget(m_lblValidationMessage, 1);
    // The enabled box and the validation message share one cell, and showValidation shows only one
    // of them.
    grid->addLayout(enabled, 3, 1);
    grid->addWidget(m_cmdTaskSettings, 3, 2);
    grid->addWidget(label("Label6", QStringLiteral("&Roots:"), m_trvRoots), 4, 0, Qt::AlignTop);
    m_trvRoots->setModel(m_model->Roots());
    // TreeViewEx works on the roots view and reports a node that is about to be checked by its
    // key.
    m_wRootsTreeView->setTreeView(m_trvRoots);
    m_trvRoots->setRootIsDecorated(false);
    grid->addWidget(m_trvRoots, 4, 1, 1, 2);
    grid->setRowStretch(4, 1);
    grid->addWidget(m_chkPreLoadTask, 5, 1, 1, 2);
    grid->addWidget(m_cmdExecuteTask, 6, 0, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    m_txtTaskName->installEventFilter(this);
    connect(m_cboTaskType, &QComboBox::currentIndexChanged, this, [this] {
        // A changed type is committed at once, so the preload box and the validation follow it.
        // While the page is being filled, no commit happens.
        if (!m_filling)
            CommitJobPage();
    });
    connect(m_wRootsTreeView, &TreeViewEx::OnBeforeNodeCheck, this, [this](const QString &key) {
        const TreeViewNode *root = m_model->Roots()->Node(key);
        // The root is ticked with the opposite of its Checked state. A key with no node gives
        // false.
        m_model->TickRoot(key, root && !root->Checked);
    });
    connect(m_cmdTaskSettings, &QPushButton::clicked, this, &frmJobControl::taskSettings);
    connect(m_cmdExecuteTask, &QPushButton::clicked, this, &frmJobControl::executeTask);
    return page;
}

void frmJobControl::Initialize()
{
    // The model loads first. The tree is then expanded as far as it shows, and the blank page and
    // the toolbar are set for no node.
    m_model->Initialize();
    expandShownJobs();
    hidePages();
    UpdateToolbar();
}

bool frmJobControl::ControlEnabled() const
{
    // The tree's enabled state stands for the whole editor's, and reject reads it to refuse
    // closing during a run.
    return m_trvMain->isEnabled();
}

void frmJobControl::setControlEnabled(bool enabled)
{
    // Both pages are switched off along with the buttons, so nothing on them can be edited during
    // a run.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_trvMain, m_trvRoots, m_cmdOK, m_cmdCancel, m_cmdExecuteJob,
                                          m_cmdExecuteTask, m_cmdTaskSettings, m_picJob, m_picTask})
        control->setEnabled(enabled);
    m_tlbMain->SetButtonEnabledState(enabled);
    // After the toolbar is switched back on, UpdateToolbar sets the four node-dependent buttons
    // from the current node again.
    if (enabled)
        UpdateToolbar();
}

QModelIndex frmJobControl::selectedNode() const
{
    // The current node: a click makes it current before it selects it.
    return m_trvMain->currentIndex();
}

void frmJobControl::select(const QModelIndex &node)
{
    // A task is chosen in sight.
    if (node.parent().isValid())
        m_trvMain->expand(node.parent());
    // ClearAndSelect makes the node current and the only selected one. When that changes the
    // current node it raises currentChanged, so nodeChosen runs unless m_filling is set.
    m_trvMain->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

void frmJobControl::keepCurrentHighlighted()
{
    // The flag is set during the reselect so its signals don't re-enter nodeChosen or this method.
    // The rollback restores the flag's earlier value, which may already be true.
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (const QModelIndex node = selectedNode(); node.isValid() && !m_trvMain->selectionModel()->isSelected(node))
        select(node);
}

void frmJobControl::expandShownJobs()
{
    // Expanding inserts rows and may scroll, and both call back here. The flag keeps this method
    // from running inside itself.
    if (m_expanding)
        return;
    const QScopedValueRollback<bool> expanding(m_expanding, true);
    // A view at the end stays there: what moves into sight there is expanded in turn.
    const QScrollBar *bar = m_trvMain->verticalScrollBar();
    // A view scrolled to 0 counts as not at the end, even when 0 is the maximum because everything
    // fits, so only one pass is made then.
    const bool atEnd = bar->value() > 0 && bar->value() == bar->maximum();
    for (bool expanded = true; expanded;) {
        expanded = false;
        // A job expanded moves the ones below it down: each row is looked at after those above
        // it took their place.
        const int bottom = m_trvMain->viewport()->height();
        for (QModelIndex row = m_trvMain->indexAt(QPoint(0, 0));
             row.isValid() && m_trvMain->visualRect(row).top() < bottom; row = m_trvMain->indexBelow(row)) {
            // Only top-level rows, the jobs, are expanded, and only while the model reports more
            // to fetch for them.
            if (!row.parent().isValid() && m_model->Tree()->canFetchMore(row)) {
                m_trvMain->expand(row);
                expanded = true;
            }
        }
        // At the end the view is scrolled to the bottom and passed over again, until a pass
        // expands nothing.
        if (!atEnd)
            break;
        m_trvMain->scrollToBottom();
    }
}

void frmJobControl::ChooseNode(const QString &key)
{
    select(m_model->node(key));
}

void frmJobControl::nodeChosen()
{
    if (m_filling)
        return;
    // The page shown before goes in first; the chosen node stays the current one through it.
    CommitJobPage();
    keepCurrentHighlighted();
    // With no current node, the page shown before stays.
    const QModelIndex node = selectedNode();
    if (!node.isValid())
        return;
    if (JobEditorModel::isJobNode(node)) {
        // ShowJob makes the job the model's CurrentJob, which showJobPage then reads.
        m_model->ShowJob(node);
        showJobPage();
    } else {
        showTaskPage();
    }
    UpdateToolbar();
}

void frmJobControl::showJobPage()
{
    const std::shared_ptr<cJob> job = m_model->CurrentJob;
    if (!job)
        return;
    m_pages->setCurrentWidget(m_picJob);
    // m_filling keeps nodeChosen and the type handler out while the fields are set. The priority,
    // error and hidden handlers still run and write the job's own values back.
    m_filling = true;
    m_txtJobName->setText(job->Name);
    m_txtJobID->setText(QString::number(job->ID));
    m_chkJobHidden->setChecked(job->Hidden);
    // priorityIndex maps the stored priority back to its row, the inverse of PriorityValues.
    m_cboJobProcessPriority->setCurrentIndex(JobEditorModel::priorityIndex(job->Priority));
    m_cboJobErrorBehavior->setCurrentIndex(job->CommandLineErrorHandlingMode);
    m_filling = false;
    // Runs once more after all fields are set, so the line shows the job as loaded.
    refreshCommandLine();
}

void frmJobControl::showTaskPage()
{
    const JobEditorModel::TaskPage page = m_model->ShowTask(selectedNode());
    // A node for which the model gives no task leaves the page as it was.
    if (!m_model->CurrentTask)
        return;
    m_pages->setCurrentWidget(m_picTask);
    m_filling = true;
    m_txtTaskName->setText(page.Name);
    // Types count from 1 and rows from 0, so type 5 is row 4. The preload box applies only to
    // command-line tasks.
    m_cboTaskType->setCurrentIndex(page.TaskType - 1);
    m_chkTaskEnabled->setChecked(page.Enabled);
    m_chkPreLoadTask->setEnabled(page.TaskType == TaskCommandLine);
    m_chkPreLoadTask->setChecked(page.PreLoad);
    m_filling = false;
    showValidation();
}

void frmJobControl::showValidation()
{
    // No task counts as not validated, which shows the message.
    const bool validated = m_model->CurrentTask && m_model->CurrentTask->Validated;
    m_chkTaskEnabled->setVisible(validated);
    m_lblValidationMessage->setVisible(!validated);
}

void frmJobControl::hidePages()
{
    m_pages->setCurrentIndex(0);
}

void frmJobControl::CommitJobPage()
{
    // A renamed job takes its place among the others: its node is moved, which would make a
    // neighbour current on the way. No handler runs meanwhile, and the node that was current is
    // current and highlighted again afterwards, so the page and the toolbar act on it.
    const QString current = JobEditorModel::keyOf(selectedNode());
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (m_model->CurrentJob) {
        m_model->CommitJob(m_txtJobName->text());
    } else if (m_model->CurrentTask) {
        // Row plus one gives the type, so row 4 is type 5.
        JobEditorModel::TaskPage page{m_txtTaskName->text(), m_cboTaskType->currentIndex() + 1,
                                      m_chkTaskEnabled->isChecked(), m_chkPreLoadTask->isChecked()};
        m_model->CommitTask(page);
        // The box shows PreLoad as it stands after CommitTask and is enabled by the task's
        // committed type.
        m_chkPreLoadTask->setChecked(page.PreLoad);
        m_chkPreLoadTask->setEnabled(m_model->CurrentTask->TaskType == TaskCommandLine);
        showValidation();
    }
    // A key the model no longer knows gives an invalid index, and nothing is selected.
    if (const QModelIndex node = m_model->node(current); node.isValid())
        select(node);
}

void frmJobControl::UpdateToolbar()
{
    // The model decides from the current node which of delete, tasknew, up and down may be used.
    const JobEditorModel::Toolbar bar = m_model->toolbar(selectedNode());
    const auto set = [this](const char *key, bool enabled) {
        if (ImageButton *button = m_tlbMain->Button(QString::fromLatin1(key)))
            button->setEnabled(enabled);
    };
    set("delete", bar.Delete);
    set("tasknew", bar.TaskNew);
    set("arrowup", bar.Up);
    set("arrowdown", bar.Down);
    // An empty tree leaves nothing to edit, so the blank page shows.
    if (m_model->Tree()->rowCount() == 0)
        hidePages();
}

void frmJobControl::refreshCommandLine()
{
    // With no current job the box keeps its text and is only refitted.
    if (m_model->CurrentJob)
        m_txtComandLine->setPlainText(m_model->CurrentJob->GetCommandLine());
    fitCommandLine();
}

void frmJobControl::fitCommandLine()
{
    QPlainTextEdit &box = *m_txtComandLine;
    const int margin = int(box.document()->documentMargin());
    // The text is laid out again with the box's wrap mode, at the box's width less the document
    // margin on both sides, to count its lines.
    QTextLayout layout(box.toPlainText(), box.font());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
        line.setLineWidth(box.contentsRect().width() - 2 * margin);
    layout.endLayout();
    // The height is at least one line. With 3 lines, a line spacing of 16, a frame width of 1 and
    // a margin of 4, the box is 3 × 16 + 2 × 5 + 1 = 59 high.
    box.setFixedHeight(std::max(lines, 1) * box.fontMetrics().lineSpacing() +
                       2 * (box.frameWidth() + margin) + 1);
}

void frmJobControl::ToolbarCommand(const QString &key)
{
    // A new job needs no node, and the other commands do nothing without one.
    if (key == QLatin1String("jobnew")) {
        m_model->NewJob();
    } else if (!selectedNode().isValid()) {
        return;
    } else if (key == QLatin1String("tasknew")) {
        // The task-type menu opens at the pointer, and its actions call CreateTask.
        m_mnuNewTask->popup(QCursor::pos());
    } else if (key == QLatin1String("delete")) {
        deleteSelected();
    } else if (key == QLatin1String("arrowup") || key == QLatin1String("arrowdown")) {
        moveSelected(key == QLatin1String("arrowup"));
    }
    UpdateToolbar();
}

void frmJobControl::deleteSelected()
{
    const QModelIndex node = selectedNode();
    // The node's text fills %1.
    const QString question = JobEditorModel::isJobNode(node)
                                 ? QStringLiteral("Do you really want to remove the selected job?%b%b%1")
                                 : QStringLiteral("Do you really want to remove the selected task?%b%b%1");
    // Only a reply of 0 goes on to the removal.
    if (alert(question, MessageBoxQuestion | MessageBoxYes | MessageBoxNo, {node.data().toString()}) != 0)
        return;
    // With the flag set, current changes caused by the removal don't run nodeChosen. Afterwards
    // the blank page shows, and a node that is still current is loaded through nodeChosen.
    m_filling = true;
    m_model->Remove(node);
    m_filling = false;
    hidePages();
    if (selectedNode().isValid())
        nodeChosen();
}

void frmJobControl::moveSelected(bool up)
{
    m_filling = true;
    // MoveTask returns the task's new index. Selecting it under the flag keeps the page from being
    // committed and reloaded.
    if (const QModelIndex moved = m_model->MoveTask(selectedNode(), up); moved.isValid())
        select(moved);
    m_filling = false;
}

void frmJobControl::CreateTask(qint32 taskType)
{
    const QModelIndex node = selectedNode();
    if (!node.isValid())
        return;
    const QModelIndex made = m_model->CreateTask(node, taskType);
    if (!made.isValid())
        return;
    // The new task's job is expanded, the task is chosen, and its settings dialog opens straight
    // away.
    m_trvMain->expand(made.parent());
    select(made);
    taskSettings();
}

void frmJobControl::executeJob()
{
    // The page is committed first, so the run sees what the page shows.
    CommitJobPage();
    const std::shared_ptr<cJob> job = m_model->CurrentJob;
    if (!job)
        return;
    if (job->Tasks.isEmpty()) {
        alert(QStringLiteral("Please assign at least one task to the current job."), MessageBoxAlert);
        return;
    }
    runDisabled([&job] {
        std::shared_ptr<cJob> run = job;
        if (modMain::gFormHost)
            modMain::gFormHost->ExecuteJob(QString(), run, TaskErrorHandlingPrompt);
    });
}

void frmJobControl::executeTask()
{
    CommitJobPage();
    const std::shared_ptr<cJobTask> task = m_model->CurrentTask;
    if (!task)
        return;
    if (!task->Validated) {
        alert(QStringLiteral("Please set the settings before running the task."), MessageBoxAlert);
        return;
    }
    // The run gets a clone of the task that points at the same job, so the task in the editor is
    // not the one that runs.
    const std::shared_ptr<cJobTask> run = task->Clone();
    run->Job = task->Job;
    runDisabled([&run] {
        if (modMain::gFormHost)
            modMain::gFormHost->ExecuteTask(run);
    });
}

void frmJobControl::runDisabled(const std::function<void()> &run)
{
    // The run lets events in; the editor can't close meanwhile (reject), and whatever closes it
    // all the same leaves it alone afterwards.
    const QPointer<frmJobControl> self(this);
    setControlEnabled(false);
    run();
    // A null QPointer means the editor was deleted during the run, and nothing of it may be
    // touched.
    if (!self)
        return;
    self->setControlEnabled(true);
    // The refusal message is cleared only if the status bar still shows it.
    if (!self->m_refusal.isEmpty() && self->m_staMain->currentMessage() == self->m_refusal)
        self->m_staMain->clearMessage();
    self->m_refusal.clear();
}

void frmJobControl::taskSettings()
{
    // The page is committed first, so the model sees its type and name. The model calls back
    // openSettings with the dialog's form name, and a non-empty result is a message to show.
    CommitJobPage();
    const QString stop =
        m_model->TaskSettings([this](const QString &formName, const std::shared_ptr<cJobTask> &task) {
            openSettings(formName, task);
        });
    if (!stop.isEmpty())
        alert(stop, MessageBoxAlert);
    // The page is committed again so it takes in what the dialog changed, such as validation.
    CommitJobPage();
}

void frmJobControl::openSettings(const QString &formName, const std::shared_ptr<cJobTask> &task)
{
    // Each settings dialog is the editor's, so that the keyboard comes back to the editor when it
    // closes; the command line editor has no owner.
    FormHost *host = modMain::gFormHost;
    if (!host)
        return;
    QWidget *owner = formName == QLatin1String("frmCommandLineTask") ? nullptr : this;
    // The dialog is held in a QPointer, so if it is destroyed while exec runs, the delete below
    // gets null.
    QPointer<QDialog> dialog = host->makeTaskDialog(formName, owner, task);
    if (!dialog)
        return;
    dialog->exec();
    delete dialog.data();
    // The keyboard comes back here, whichever window the system would give it to.
    activateWindow();
}

void frmJobControl::confirm()
{
    // The model is handed over before the last commit, and then the host's job menu is rebuilt.
    m_model->HandOver();
    CommitJobPage();
    if (modMain::gFormHost)
        modMain::gFormHost->ProjectUpdateJobMenu();
    leaveHost();
    accept();
}

void frmJobControl::leaveHost()
{
    // Only a host that still points at this editor is cleared.
    if (modMain::gFormHost && modMain::gFormHost->jobControlForm() == this)
        modMain::gFormHost->setJobControlForm(nullptr);
}

bool frmJobControl::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes refit the command box and expand jobs that came into sight.
    if (watched == m_txtComandLine && event->type() == QEvent::Resize)
        fitCommandLine();
    if (watched == m_trvMain->viewport() && event->type() == QEvent::Resize)
        expandShownJobs();
    // Enter in a name box stores the name, and nothing more: it doesn't press OK.
    if ((watched == m_txtJobName || watched == m_txtTaskName) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitJobPage();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmJobControl::reject()
{
    // During a run, reject is refused. The message is kept in m_refusal so runDisabled can clear
    // it afterwards.
    if (!ControlEnabled()) {
        m_refusal = modMain::Localized(
            QStringLiteral("Can't close while its run goes on: Cancel in the progress window stops it."));
        m_staMain->showMessage(m_refusal);
        return;
    }
    // The editor leaves the host before closing, so the host no longer holds it.
    leaveHost();
    QDialog::reject();
}

qint32 frmJobControl::alert(const QString &text, qint32 style, const QVariantList &values)
{
    // The text is localised with its values filled in and shown under the window's title, and the
    // message box's reply is returned.
    return modMain::ShowMessageBox(modMain::Localized(text, values), style, windowTitle());
}

} // namespace zaltor
