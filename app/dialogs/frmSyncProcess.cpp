#include "app/dialogs/frmSyncProcess.h"

#include "app/controller/ProcessLockScope.h"
#include "app/controller/modMain.h"
#include "contract/cFileStream.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/FileSystemEx.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace zaltor {

frmSyncProcess::frmSyncProcess(QWidget *owner)
    : ProcessForm(owner)
    , m_pgbMain(new QProgressBar)
    , m_cmdStart(new QPushButton)
{
    setObjectName(QStringLiteral("frmSyncProcess"));
    setWindowTitle(modMain::Localized(QStringLiteral("Sync progress")));
    m_pgbMain->setObjectName(QStringLiteral("pgbMain"));
    m_pgbMain->setRange(0, ProgressSteps);
    m_pgbMain->setValue(0);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setText(u'&' + modMain::Localized(QStringLiteral("Start")));
    connect(m_cmdStart, &QPushButton::clicked, this, &frmSyncProcess::StartProcess);
    layOut(m_pgbMain, m_cmdStart);
    modMain::PrepareForm(this, QStringLiteral("sync"));
    resize(480, sizeHint().height());
}

int frmSyncProcess::progressValue(double done, double total)
{
    if (total <= 0)
        return 0;
    return int(std::lround(std::clamp(done / total, 0.0, 1.0) * ProgressSteps));
}

cSyncInterface &frmSyncProcess::syncInterface(cInterface &engine)
{
    if (!engine.SyncInterface) {
        engine.SyncInterface = std::make_shared<cSyncInterface>();
        engine.SyncInterface->Interface = &engine;
    }
    return *engine.SyncInterface;
}

void frmSyncProcess::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    cSyncInterface *sync = &syncInterface(engine());
    connect(sync, &cSyncInterface::OnCopyFile, this, &frmSyncProcess::showFile, Qt::UniqueConnection);
    connect(sync, &cSyncInterface::OnSyncEnd, this, &frmSyncProcess::showProgress, Qt::UniqueConnection);
    // A job's task has no settings dialog that prepared its run.
    if (task->Behaviour() & TaskJobMode)
        sync->InitializeSync(task);
}

void frmSyncProcess::showFile(cFileStream *sourceStream)
{
    if (!m_running)
        return;
    if (sourceStream && sourceStream->File)
        staMain()->showMessage(FileSystemEx::localPath(sourceStream->File->Path));
    showProgress();
    // Where the user's clicks reach the window during the run.
    QCoreApplication::processEvents();
}

void frmSyncProcess::showProgress()
{
    const cJobTask *task = Task.get();
    if (!m_running || !task || !task->Interface || !task->Interface->SyncInterface)
        return;
    if (const auto &status = task->Interface->SyncInterface->Status)
        m_pgbMain->setValue(progressValue(status->CurrentSize, status->FullSize));
}

void frmSyncProcess::StartProcess()
{
    if (m_running || !Task)
        return;
    m_running = true;
    try {
        cInterface &front = engine();
        Task->State = TaskStarted;
        m_pgbMain->setValue(0);
        m_cmdStart->hide();
        const ProcessLockScope lock(&front);
        front.SyncInterface->SyncSelection(Task);
        showProgress();
    } catch (const std::exception &error) {
        failed(error);
    }
    m_running = false;
    staMain()->clearMessage();
    if (Task->State != TaskCanceled)
        Task->State = TaskCompleted;
    finishRun(false);
}

} // namespace zaltor
