/*
 * A window that previews and runs the engine's binary compare for one task, or watches one that
 * already runs. Initialize loads the options and hooks the shared compare operation's start, file
 * and end signals. It then either previews, filling the totals and enabling Start, or switches to
 * watch mode. Run performs the real compare, while showFile and UpdateStatistics move the bar and
 * counters and showEnd writes the closing text. Each handler first checks through mine() that the
 * operation's current task is this window's Task, and m_fullSize carries the preview's byte total
 * into the run's progress bar.
 */
#include "app/dialogs/frmBinaryCompare.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/CompareOptionRules.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "contract/ShownPath.h"
#include "contract/cFileStream.h"
#include "contract/cpFile.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/KeyLetters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zaltor {

frmBinaryCompare::frmBinaryCompare(QWidget *owner)
    : ProcessForm(owner)
    , m_txtFolder(DialogLayout::named(new QLineEdit, QStringLiteral("txtFolder")))
    , m_pgbMain(DialogLayout::named(new QProgressBar, QStringLiteral("pgbMain")))
    , m_lblFilesWithDifferencies(
          DialogLayout::named(new QLabel(QStringLiteral("0")), QStringLiteral("lblFilesWithDifferencies")))
    , m_picOptions(DialogLayout::named(new QWidget, QStringLiteral("picOptions")))
    , m_chkRecursive(
          DialogLayout::named(new QCheckBox(QStringLiteral("&Recursive")), QStringLiteral("chkRecursive")))
    , m_chkIgnoreDate(DialogLayout::named(new QCheckBox(QStringLiteral("&All files with matching size")),
                                          QStringLiteral("chkIgnoreDate")))
    , m_statistics(new TransferStatistics)
    , m_cmdStart(DialogLayout::named(new QPushButton(QStringLiteral("&Start")), QStringLiteral("cmdStart")))
    , m_cmdPause(DialogLayout::named(new QPushButton(QStringLiteral("&Pause")), QStringLiteral("cmdPause")))
{
    setObjectName(QStringLiteral("frmBinaryCompare"));
    setWindowTitle(QStringLiteral("Binary Compare"));
    m_txtFolder->setReadOnly(true);
    m_chkIgnoreDate->setToolTip(
        QStringLiteral("Files with equal size but different time stamp are compared"));
    // The bar counts in frmSyncProcess::ProgressSteps units; UpdateStatistics maps counted bytes
    // onto that range through progressValue.
    m_pgbMain->setRange(0, frmSyncProcess::ProgressSteps);
    m_pgbMain->setValue(0);
    m_pgbMain->setTextVisible(false);

    auto *status = DialogLayout::named(new SmartFrame, QStringLiteral("fraBinaryCompare"));
    status->setCaption(QStringLiteral("Binary compare status"));
    QGridLayout *grid = DialogLayout::frameGrid(status);
    grid->addWidget(m_txtFolder, 0, 0, 1, 2);
    grid->addWidget(m_pgbMain, 1, 0, 1, 2);
    grid->addWidget(
        DialogLayout::named(new QLabel(QStringLiteral("Files with differencies:")), QStringLiteral("Label5")),
        2, 0);
    grid->addWidget(m_lblFilesWithDifferencies, 2, 1);
    grid->setColumnStretch(1, 1);

    auto *options = new QGridLayout(m_picOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(DialogLayout::bold(DialogLayout::named(new QLabel(QStringLiteral("Options")),
                                                              QStringLiteral("Label1"))),
                       0, 0);
    options->addWidget(m_chkRecursive, 1, 0);
    options->addWidget(m_chkIgnoreDate, 2, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(status);
    column->addWidget(m_picOptions);
    column->addWidget(m_statistics);

    // Only a task still in TaskInitialized previews again, so the totals and the Start button
    // follow the boxes before the run; a started task keeps its totals.
    for (QCheckBox *option : {m_chkRecursive, m_chkIgnoreDate})
        connect(option, &QCheckBox::clicked, this, [this] {
            if (Task && Task->State == TaskInitialized)
                preview();
        });
    connect(m_cmdStart, &QPushButton::clicked, this, &frmBinaryCompare::StartProcess);
    layOut(content, {m_cmdStart, m_cmdPause}, DialogLayout::helpButton(this));
    modMain::PrepareForm(this, QStringLiteral("compare"));
    resize(440, sizeHint().height());
}

// Only these two bits are produced, and callers assign the result to Task->CompareOptions,
// replacing any other bits it held; both boxes checked gives CompareRecursive |
// CompareBinaryIgnoreDate, neither gives 0.
qint32 frmBinaryCompare::CompareOptions() const
{
    return (m_chkRecursive->isChecked() ? CompareRecursive : 0) |
           (m_chkIgnoreDate->isChecked() ? CompareBinaryIgnoreDate : 0);
}

// Null while there is no task or the task has no interface, so every caller must check it.
cCompareInterface *frmBinaryCompare::compare() const
{
    return Task && Task->Interface ? &cCompareInterface::of(*Task->Interface) : nullptr;
}

// The compare operation is shared, so its signals may concern another task; this compares the
// operation's Task pointer with this window's.
bool frmBinaryCompare::mine() const
{
    const cCompareInterface *operation = compare();
    return operation && operation->Task == Task;
}

// The status is handed out only while the operation works on this window's task, so status readers
// see null during another task's compare.
cTransactionStatus *frmBinaryCompare::transferStatus() const
{
    const cCompareInterface *operation = compare();
    return operation && mine() ? operation->Status.get() : nullptr;
}

void frmBinaryCompare::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    cInterface &front = engine();
    if (cCompareInterface *operation = compare()) {
        // UniqueConnection keeps a repeated Initialize from connecting each slot twice and running
        // it twice per signal.
        connect(operation, &cCompareInterface::OnCompareBinaryStart, this, &frmBinaryCompare::showTotals,
                Qt::UniqueConnection);
        connect(operation, &cCompareInterface::OnCompareFileBinary, this, &frmBinaryCompare::showFile,
                Qt::UniqueConnection);
        connect(operation, &cCompareInterface::OnCompareBinaryEnd, this, &frmBinaryCompare::showEnd,
                Qt::UniqueConnection);
    }
    qint32 options = task->CompareOptions;
    // Defaults replace the task's own bits only when the task asks for them and both project and
    // settings exist.
    if ((task->Behaviour() & TaskUseDefaultOptions) && front.Project && front.Settings)
        options =
            CompareOptionRules::defaultOptions(front.Project->CompareOptions, front.Settings->CompareOptions);
    m_chkRecursive->setChecked(options & CompareRecursive);
    m_chkIgnoreDate->setChecked(options & CompareBinaryIgnoreDate);
    // The statistics stay in sight before the start too: they show the preview's totals.
    if (task->State != TaskStarted) {
        m_picOptions->show();
        preview();
    } else {
        // Watch mode for a task that already runs: no Start, the options are frozen and hidden.
        m_cmdStart->hide();
        m_chkRecursive->setEnabled(false);
        m_chkIgnoreDate->setEnabled(false);
        m_picOptions->hide();
    }
    m_txtFolder->setText(front.GetSelectionSummary(task->Files().get(), task->Folders().get()));
    m_txtFolder->setCursorPosition(0);
    DialogLayout::fitTooltip(m_txtFolder);
}

// The boxes' bits go into the task before the call, and the true argument asks the operation for a
// preview, whose totals showTotals then reads from the status.
void frmBinaryCompare::preview()
{
    Task->CompareOptions = CompareOptions();
    if (cCompareInterface *operation = compare())
        operation->CompareSelectionBinary(Task, true);
}

void frmBinaryCompare::showTotals()
{
    const cTransactionStatus *status = transferStatus();
    if (!status)
        return;
    m_statistics->setTotals(status->FullCount, engine().GetDisplaySize(status->FullSize, -1));
    // A preview that found nothing keeps the previous size: after one of 5000 bytes, a later empty
    // one still leaves the bar measured against 5000.
    if (status->FullSize > 0)
        m_fullSize = status->FullSize;
    // Start is enabled only when files were found; Run reads this state to refuse an empty run.
    m_cmdStart->setEnabled(status->FullCount > 0);
}

void frmBinaryCompare::showFile(cFileStream *sourceStream)
{
    if (!mine())
        return;
    // An empty path is shown when the stream or its file is missing.
    showProgress(sourceStream && sourceStream->File ? ShownPath::of(sourceStream->File->Path) : QString());
    UpdateStatistics();
}

void frmBinaryCompare::UpdateStatistics()
{
    // Where the user's clicks reach the window during the run.
    EventPump::pump();
    const cTransactionStatus *status = transferStatus();
    const cCompareInterface *operation = compare();
    if (!status || !operation)
        return;
    m_statistics->showStatus(*status);
    m_statistics->lblCurrentFileCount()->setText(QString::number(operation->BinaryFilesCount));
    m_lblFilesWithDifferencies->setText(QString::number(operation->BinaryDifferenciesCount));
    // The bytes the status counted, the current file's part included: a cancelled run keeps its
    // share.
    m_pgbMain->setValue(frmSyncProcess::progressValue(status->CurrentSize, m_fullSize));
}

// Cancellation wins over differences, which win over plain completion, in choosing the end text.
void frmBinaryCompare::showEnd()
{
    if (!mine())
        return;
    UpdateStatistics();
    // A watching window has no run of its own to end: its compare's end is the end here.
    dropRefusal();
    // As the log says it.
    QString end = QStringLiteral("Process completed");
    if (Task->State == TaskCanceled)
        end = QStringLiteral("Binary compare canceled.");
    else if (compare()->BinaryDifferenciesCount > 0)
        end = QStringLiteral("Files with binary differencies were logged");
    staMain()->showMessage(modMain::Localized(end));
    // Once the run is over, the Cancel button becomes Close, keeping an accelerator mark.
    cmdCancel()->setText(u'&' + modMain::Localized(QStringLiteral("Close")));
    KeyLetters::place(this);
    cmdCancel()->setEnabled(true);
    // Focus is given only to a shown window.
    if (isVisible())
        cmdCancel()->setFocus();
}

void frmBinaryCompare::StartProcess()
{
    // Run's result is dropped here; a refusal leaves the window as it was.
    Run();
}

bool frmBinaryCompare::Run()
{
    // A watching window's task is the compare's, which runs already.
    if (running() || !Task || Task->State == TaskStarted)
        return false;
    if (!m_cmdStart->isEnabled()) {
        Task->State = TaskInvalidArguments;
        return false;
    }
    // The running flag is set before the try and cleared after it, so a std::exception passed to
    // failed still clears it.
    setRunning(true);
    try {
        // One run a window.
        m_cmdStart->setEnabled(false);
        m_cmdStart->hide();
        m_chkRecursive->setEnabled(false);
        m_chkIgnoreDate->setEnabled(false);
        m_picOptions->hide();
        Task->CompareOptions = CompareOptions();
        m_cmdPause->setEnabled(true);
        m_cmdPause->show();
        // False asks for the real compare, unlike preview's true.
        compare()->CompareSelectionBinary(Task, false);
    } catch (const std::exception &error) {
        failed(error);
    }
    setRunning(false);
    const cSettings *settings = Task->Interface ? Task->Interface->Settings.get() : nullptr;
    finishRun(false);
    // The compare window that holds this run sounds at its own end.
    if (settings && settings->BehaviourProcessBeep && !(modMain::gFormHost && modMain::gFormHost->compareForm()))
        Beep();
    // True even when the compare threw, since the run was attempted.
    return true;
}

} // namespace zaltor
