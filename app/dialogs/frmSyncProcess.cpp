/*
 * Runs one sync task in a progress window. Initialize gets the engine's sync operation and ties
 * its copy and end signals to this window, prepares a job's task, fills the status rows and shows
 * the totals. StartProcess runs the selection while the engine's process lock is held. During the
 * run, each copied file updates the paths, statistics and bar, and refreshes the rows when the
 * completed count moves. Back hands the same task back to the settings dialog once the click has
 * returned.
 */
#include "app/dialogs/frmSyncProcess.h"

#include "app/controls/SmartFrame.h"
#include "app/dialogs/SyncStatusModel.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/program/FormHost.h"
#include "app/program/ProcessLockScope.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "contract/ShownPath.h"
#include "contract/cFileStream.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zaltor {

namespace {

// Each path box is read-only and named, so it can be found by its object name.
QLineEdit *pathBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

frmSyncProcess::frmSyncProcess(QWidget *owner)
    : ProcessForm(owner)
    , m_rows(new SyncStatusModel(this))
    , m_lvwStatus(new QTreeView)
    , m_statistics(new TransferStatistics)
    , m_txtSourcePath(pathBox("txtSourcePath"))
    , m_txtTargetPath(pathBox("txtTargetPath"))
    , m_pgbMain(new QProgressBar)
    , m_cmdStart(new QPushButton)
    , m_cmdBack(new QPushButton)
    , m_cmdPause(new QPushButton)
{
    setObjectName(QStringLiteral("frmSyncProcess"));
    setWindowTitle(modMain::Localized(QStringLiteral("Sync progress")));

    auto *frame = new SmartFrame;
    frame->setObjectName(QStringLiteral("SmartFrame1"));
    frame->setCaption(modMain::Localized(QStringLiteral("Sync status")));
    m_lvwStatus->setObjectName(QStringLiteral("lvwStatus"));
    m_lvwStatus->setModel(m_rows);
    m_lvwStatus->setRootIsDecorated(false);
    m_lvwStatus->setUniformRowHeights(true);
    m_lvwStatus->setSelectionMode(QAbstractItemView::NoSelection);
    m_lvwStatus->setFocusPolicy(Qt::NoFocus);
    m_lvwStatus->header()->setStretchLastSection(false);
    m_lvwStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lvwStatus->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_lvwStatus->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *list = new QVBoxLayout(frame);
    // The top margin is 14 pixels plus one line of the font, which leaves room for the frame's
    // caption above the list.
    list->setContentsMargins(8, 14 + fontMetrics().height(), 8, 8);
    list->addWidget(m_lvwStatus);

    m_pgbMain->setObjectName(QStringLiteral("pgbMain"));
    m_pgbMain->setRange(0, ProgressSteps);
    m_pgbMain->setValue(0);
    m_pgbMain->setTextVisible(false);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame, 1);
    column->addWidget(m_statistics);
    column->addWidget(m_txtSourcePath);
    column->addWidget(m_txtTargetPath);
    column->addWidget(m_pgbMain);

    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Start")));
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdBack->setText(modLocEXE::LocalizedCaption(QStringLiteral("«   &Back")));
    m_cmdPause->setObjectName(QStringLiteral("cmdPause"));
    m_cmdPause->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Pause")));
    connect(m_cmdStart, &QPushButton::clicked, this, &frmSyncProcess::StartProcess);
    connect(m_cmdBack, &QPushButton::clicked, this, &frmSyncProcess::back);
    layOut(content, {m_cmdStart, m_cmdBack, m_cmdPause});
    modMain::PrepareForm(this, QStringLiteral("sync"));
    // Without an engine the model keeps its own size text; with one, sizes are written the way the
    // engine writes them.
    if (modMain::gInterface)
        m_rows->sizeText = [engine = modMain::gInterface.get()](double size) {
            return engine->GetDisplaySize(size, -1);
        };
    resize(520, 420);
}

frmSyncProcess::~frmSyncProcess() = default;

// Scales done/total to the bar's steps, clamped to 0..ProgressSteps. For example, 250 of 1000
// bytes gives 0.25 * 1000 = 250, and 1200 of 1000 clamps to 1000. A total of zero or below gives
// 0, so there is no division by zero.
int frmSyncProcess::progressValue(double done, double total)
{
    if (total <= 0)
        return 0;
    return int(std::lround(std::clamp(done / total, 0.0, 1.0) * ProgressSteps));
}

cSyncInterface &frmSyncProcess::syncInterface(cInterface &engine)
{
    // The new operation is given a back pointer to the engine that owns it.
    if (!engine.SyncInterface) {
        engine.SyncInterface = std::make_shared<cSyncInterface>();
        engine.SyncInterface->Interface = &engine;
    }
    return *engine.SyncInterface;
}

cTransactionStatus *frmSyncProcess::transferStatus() const
{
    const cJobTask *task = Task.get();
    // Null before Initialize, and while the engine has no sync operation yet.
    if (!task || !task->Interface || !task->Interface->SyncInterface)
        return nullptr;
    return task->Interface->SyncInterface->Status.get();
}

void frmSyncProcess::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    cSyncInterface *sync = &syncInterface(engine());
    // UniqueConnection keeps a second Initialize from connecting the same slot twice.
    connect(sync, &cSyncInterface::OnCopyFile, this, &frmSyncProcess::showFile, Qt::UniqueConnection);
    connect(sync, &cSyncInterface::OnSyncEnd, this, &frmSyncProcess::updateStatistics, Qt::UniqueConnection);
    // A job's task has no settings dialog that prepared its run.
    if (task->Behaviour() & TaskJobMode)
        sync->InitializeSync(task);
    // Rows are built after InitializeSync, so a job's task is listed as that call prepared it.
    m_rows->build(*task);
    if (const cTransactionStatus *status = transferStatus())
        m_statistics->setTotals(status->FullCount, engine().GetDisplaySize(status->FullSize, -1));
    // Start is enabled only if some row exists or the sync leaves the root alone; StartProcess
    // treats a disabled Start as nothing to do.
    m_cmdStart->setEnabled(m_rows->rowCount() > 0 || cSyncInterface::LeavesRootAlone(*task));
}

void frmSyncProcess::showFile(cFileStream *sourceStream, cFileStream *targetStream)
{
    // Signals that arrive outside this window's run change nothing.
    if (!running())
        return;
    // A stream without its file shows nothing.
    m_txtSourcePath->setText(sourceStream && sourceStream->File ? ShownPath::of(sourceStream->File->Path)
                                                                : QString());
    m_txtTargetPath->setText(targetStream && targetStream->File ? ShownPath::of(targetStream->File->Path)
                                                                : QString());
    updateStatistics();
    // Where the user's clicks reach the window during the run.
    EventPump::pump();
}

void frmSyncProcess::updateStatistics()
{
    const cTransactionStatus *status = transferStatus();
    if (!status || !Task)
        return;
    m_statistics->showStatus(*status);
    m_pgbMain->setValue(progressValue(status->CurrentSize, status->FullSize));
    // Rows are rebuilt only when the completed count has moved, not on every copied file.
    if (status->CompletedCount != m_lastCompletedCount) {
        m_lastCompletedCount = status->CompletedCount;
        m_rows->showResults(*Task);
    }
}

void frmSyncProcess::StartProcess()
{
    if (running() || !Task)
        return;
    // Nothing to synchronise: nothing runs and the task keeps its state.
    if (!m_cmdStart->isEnabled()) {
        // A job's task still reports that its run finished, with true; a task the user opened
        // keeps its window open.
        if (Task->Behaviour() & TaskJobMode)
            finishRun(true);
        return;
    }
    setRunning(true);
    try {
        cInterface &front = engine();
        // Start and Back are hidden before the run, so Back cannot be clicked during it.
        Task->State = TaskStarted;
        m_pgbMain->setValue(0);
        m_cmdStart->hide();
        m_cmdBack->hide();
        // The lock lives until the end of the try block, so it is released after SyncSelection,
        // including when an exception is thrown.
        const ProcessLockScope lock(&front);
        m_cmdPause->setEnabled(true);
        m_cmdPause->show();
        front.SyncInterface->SyncSelection(Task);
        m_txtSourcePath->clear();
        m_txtTargetPath->clear();
        updateStatistics();
        m_rows->showResults(*Task);
        showResult(front.SyncInterface->LastResult, front.SyncInterface->LastLeftOut);
    } catch (const std::exception &error) {
        failed(error);
    }
    // A canceled task stays canceled; any other outcome, a caught failure included, is marked
    // completed.
    if (Task->State != TaskCanceled)
        Task->State = TaskCompleted;
    const cSettings *settings = Task->Interface ? Task->Interface->Settings.get() : nullptr;
    // The beep is only for tasks the user runs, never for a job's task, and only when the settings
    // ask for it.
    if (settings && settings->BehaviourProcessBeep && !(Task->Behaviour() & TaskJobMode))
        Beep();
    // Running is cleared before finishRun, so the finish handling sees the run as over.
    setRunning(false);
    finishRun(false);
}

void frmSyncProcess::back()
{
    // Ignored during a run and when there is no form host to reopen the settings.
    if (running() || !modMain::gFormHost)
        return;
    // Once this click has returned: the controller unloads this window and opens the settings of
    // the same task.
    QTimer::singleShot(0, qApp, [task = Task]() mutable {
        if (modMain::gFormHost)
            modMain::gFormHost->ShowSyncSettings(nullptr, task);
    });
}

} // namespace zaltor
