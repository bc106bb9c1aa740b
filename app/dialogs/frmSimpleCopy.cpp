/*
 * Copies a job task's selection of files and folders to a target chosen in a plug-in bar, in a
 * window that counts files first and then shows the copy's progress. Initialize must come first:
 * it sets Task, builds or takes the target plug-in and loads the selection's folder state. That
 * load disables the options while it runs, and a 500 ms timer shows the folder being read. The
 * Start button hands the task to the cSyncInterface, whose signals report each file, ask about
 * overwrites and report the end. A close or cancel request during the load only marks the load as
 * cancelled, and the load's own code then closes the window.
 */
#include "app/dialogs/frmSimpleCopy.h"

#include "app/controls/SmartFrame.h"
#include "app/dialogs/SimpleCopyRules.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "contract/ShownPath.h"
#include "contract/cFileStream.h"
#include "contract/cpFile.h"
#include "engine/model/CFolderState.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// Builds a control of any type that takes a QString caption: the text goes through the caption
// localizer and the object name is set from the Latin-1 name.
template <typename Control> Control *named(const char *name, const char *text)
{
    auto *control = new Control(modLocEXE::LocalizedCaption(QString::fromUtf8(text)));
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A named label made bold by the dialog layout helper, for section titles.
QLabel *heading(const char *name, const char *text)
{
    return DialogLayout::bold(named<QLabel>(name, text));
}

} // namespace

frmSimpleCopy::frmSimpleCopy(QWidget *owner)
    : ProcessForm(owner)
    , m_sync(std::make_unique<cSyncInterface>())
    , m_txtSource(new QLineEdit)
    , m_pbrTarget(new PluginBar)
    , m_picOptions(new QWidget)
    , m_chkRecursive(named<QCheckBox>("chkRecursive", "&Recursive"))
    , m_chkMove(named<QCheckBox>("chkMove", "&Move (Delete source)"))
    , m_chkOverwrite(named<QCheckBox>("chkOverwrite", "&Overwrite without asking"))
    , m_optSource(named<QRadioButton>("optSource", "From so&urce"))
    , m_optTarget(named<QRadioButton>("optTarget", "From &target"))
    , m_chkCloseAfterCopy(named<QCheckBox>("chkCloseAfterCopy", "C&lose after copy"))
    , m_statistics(new TransferStatistics)
    , m_pgbMain(new QProgressBar)
    , m_cmdStart(new QPushButton)
    , m_cmdPause(new QPushButton)
    , m_tmrMain(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSimpleCopy"));
    setWindowTitle(modMain::Localized(QStringLiteral("File copy")));

    auto *source = new SmartFrame;
    source->setObjectName(QStringLiteral("fraSimpleCopy"));
    source->setCaption(modMain::Localized(QStringLiteral("Source")));
    m_txtSource->setObjectName(QStringLiteral("txtSource"));
    m_txtSource->setReadOnly(true);
    auto *sourceLayout = new QVBoxLayout(source);
    // The top margin is 14 pixels plus one line of the dialog's font, so it grows with the font: a
    // 16-pixel line gives 30.
    sourceLayout->setContentsMargins(8, 14 + fontMetrics().height(), 8, 8);
    sourceLayout->addWidget(m_txtSource);

    m_pbrTarget->setObjectName(QStringLiteral("pbrTarget"));
    // A location typed into the bar goes to targetChanging first, which can veto it through its
    // cancel pointer.
    connect(m_pbrTarget, &PluginBar::OnBeforeChange, this, &frmSimpleCopy::targetChanging);
    auto *placeholders =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                       .arg(modMain::Localized(QStringLiteral("Location placeholders")).toHtmlEscaped()));
    placeholders->setObjectName(QStringLiteral("lblPlaceholders"));
    // The link does nothing when no form host exists.
    connect(placeholders, &QLabel::linkActivated, this, [] {
        if (modMain::gFormHost)
            modMain::gFormHost->ShowPlaceholdersForm();
    });

    m_picOptions->setObjectName(QStringLiteral("picOptions"));
    auto *options = new QGridLayout(m_picOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(heading("Label1", "Options"), 0, 0, 1, 2);
    options->addWidget(m_chkRecursive, 1, 0);
    options->addWidget(m_optSource, 1, 1);
    options->addWidget(m_chkMove, 2, 0);
    options->addWidget(m_optTarget, 2, 1);
    options->addWidget(m_chkOverwrite, 3, 0);
    options->addWidget(m_chkCloseAfterCopy, 3, 1);
    // The recursive box changes which files count, so it forces a reload. The side buttons only
    // reload when no source state exists yet; otherwise they recompute the totals from the loaded
    // state of the side now chosen.
    connect(m_chkRecursive, &QCheckBox::clicked, this, [this] { loadSelectionState(true, true); });
    for (QRadioButton *side : {m_optSource, m_optTarget})
        connect(side, &QRadioButton::clicked, this, [this] { loadSelectionState(false, true); });

    m_statistics->hide();
    m_pgbMain->setObjectName(QStringLiteral("pgbMain"));
    // The bar runs from 0 to the sync window's step count; updateStatistics scales the byte counts
    // into that range.
    m_pgbMain->setRange(0, frmSyncProcess::ProgressSteps);
    m_pgbMain->setValue(0);
    m_pgbMain->setTextVisible(false);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(source);
    auto *target = new QHBoxLayout;
    target->addWidget(heading("Label5", "Target"));
    target->addStretch();
    target->addWidget(placeholders);
    column->addLayout(target);
    column->addWidget(m_pbrTarget);
    column->addWidget(m_picOptions);
    column->addWidget(m_statistics);
    column->addWidget(m_pgbMain);

    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Start")));
    m_cmdPause->setObjectName(QStringLiteral("cmdPause"));
    m_cmdPause->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Pause")));
    // The close-after-copy choice is stored in the settings before the copy, so a run that ends by
    // closing the window keeps it.
    connect(m_cmdStart, &QPushButton::clicked, this, [this] {
        if (modMain::gSettings)
            modMain::gSettings->CopyAutoClose = m_chkCloseAfterCopy->isChecked();
        StartProcess();
    });
    layOut(content, {m_cmdStart, m_cmdPause});

    m_tmrMain->setObjectName(QStringLiteral("tmrMain"));
    // loading() means exactly that this timer runs, so it must be started and stopped around each
    // folder load.
    m_tmrMain->setInterval(500);
    connect(m_tmrMain, &QTimer::timeout, this, &frmSimpleCopy::showLoadingFolder);

    // The overwrite question answers through the pointers: read when the signal returns.
    connect(m_sync.get(), &cSyncInterface::OnBeforeOverwrite, this, &frmSimpleCopy::beforeOverwrite,
            Qt::DirectConnection);
    // Queued or direct by Qt's default: each copied file refreshes the path, statistics and
    // progress bar.
    connect(m_sync.get(), &cSyncInterface::OnCopyFile, this, &frmSimpleCopy::showFile);
    connect(m_sync.get(), &cSyncInterface::OnCopySelectionEnd, this, &frmSimpleCopy::copyEnded);
    modMain::PrepareForm(this, QStringLiteral("simplecopy"));
    resize(480, sizeHint().height());
}

frmSimpleCopy::~frmSimpleCopy() = default;

// Copies from the source side (1) to a target the bar decides, with no drop folder and no preset
// plug-in.
void frmSimpleCopy::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Initialize(task, 1, nullptr, 0, nullptr);
}

void frmSimpleCopy::Initialize(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection,
                               const cFolderPtr &targetFolder, qint32 targetDirection, iPCPtr targetPlugin)
{
    Task = task;
    cInterface &front = engine();
    m_sync->Interface = &front;
    cmdCancel()->setText(u'&' + modMain::Localized(QStringLiteral("Cancel")));
    m_chkCloseAfterCopy->setChecked(front.Settings && front.Settings->CopyAutoClose);

    // The rules choose the target's default location kind from whether a drop folder was given and
    // from the task's copy options.
    const SimpleCopyRules::Target made = SimpleCopyRules::target(targetFolder != nullptr, task->CopyOptions);
    // A caller's plug-in is used as it is; otherwise a new plug-in is made at the location the
    // rules chose, with the rules' id and localized description.
    if (!targetPlugin) {
        QString location;
        switch (made.location) {
        case SimpleCopyRules::Target::TemporaryFolder:
            location = front.Settings ? front.Settings->TemporaryFolder : QString();
            break;
        case SimpleCopyRules::Target::DefaultCopyToPath:
            location = front.Settings ? front.Settings->DefaultCopyToPath : QString();
            break;
        case SimpleCopyRules::Target::DropFolder:
            // The drop folder as a location of its own.
            location = ShownPath::of(targetFolder->AbsolutePath(targetDirection));
            break;
        }
        targetPlugin = front.GetNewPlugin(QString(), location, made.id, modMain::Localized(made.description));
    }
    // A given drop folder fixes the target, so the bar is disabled and cannot change it.
    if (targetFolder) {
        TargetFolder = targetFolder;
        TargetDirection = targetDirection;
        m_pbrTarget->setEnabled(false);
    }
    // Without folders in the task, recursion changes nothing, so the box is disabled.
    if (!task->Folders() || task->Folders()->count() == 0)
        m_chkRecursive->setEnabled(false);
    m_pbrTarget->LoadPlugin(targetPlugin);
    (sourceDirection != 1 ? m_optTarget : m_optSource)->setChecked(true);
    m_chkMove->setChecked(task->CopyOptions & CopyMove);
    // No pass of the event loop before show(): on X11 the window could stay mapped but never
    // drawn by the window manager.
    m_chkRecursive->setChecked(task->CopyOptions & CopyRecursive);
    // The full summary also goes into the tooltip, and the cursor is moved to 0 so that the start
    // of a long summary is what shows.
    m_txtSource->setText(front.GetSelectionSummary(task->Files().get(), task->Folders().get()));
    m_txtSource->setToolTip(m_txtSource->text());
    m_txtSource->setCursorPosition(0);
    // The window is shown before the forced load below, so the load's status messages appear in a
    // visible window.
    if (!(modMain::gSettings && modMain::gSettings->StartupHidden))
        show();
    loadSelectionState(true, true);
    // A side can only be chosen when its connection is up.
    if (const std::shared_ptr<cSelection> &selection = task->Selection) {
        m_optSource->setEnabled(selection->Source && selection->Source->Connected());
        m_optTarget->setEnabled(selection->Target && selection->Target->Connected());
    }
}

// The rules turn the radio choice into a direction; loadSelectionState treats 1 as the source
// side.
qint32 frmSimpleCopy::sourceSide() const
{
    return SimpleCopyRules::sourceDirection(m_optSource->isChecked());
}

bool frmSimpleCopy::loading() const
{
    return m_tmrMain->isActive();
}

void frmSimpleCopy::loadSelectionState(bool forceLoad, bool updateLabels)
{
    // Without a task selection, neither the totals nor the Start button change.
    if (!Task || !Task->Selection)
        return;
    cSelection &selection = *Task->Selection;
    // The state is loaded on first use or when forced, for example when the recursive box is
    // clicked.
    if (!selection.SourceState || forceLoad) {
        // The loading lets events in, from the pump that shows its message on: the window counts
        // as running, so that nothing closes it under the loading.
        setRunning(true);
        staMain()->showMessage(modMain::Localized(QStringLiteral("Loading folder structure")));
        EventPump::pump();
        m_tmrMain->start();
        m_picOptions->setEnabled(false);
        m_cmdStart->setEnabled(false);
        // The load is blocking; the timer ticks and close requests reach the window only through
        // the event pumping the load does.
        selection.GetState(m_chkRecursive->isChecked(), true);
        setRunning(false);
        m_tmrMain->stop();
        // Start stays disabled here until the file count below allows it.
        m_picOptions->setEnabled(true);
        staMain()->clearMessage();
        if (selection.SourceState && selection.SourceState->CancelLoad) {
            // Cancelled, the window is done: the controller closes it and gives the lock back.
            Task->State = TaskCanceled;
            ProcessForm::cancelOrClose();
            return;
        }
    }
    // The state of the side the copy reads from; with none loaded for that side, the labels and
    // Start stay as they are.
    const CFolderState *state = sourceSide() == 1 ? selection.SourceState.get() : selection.TargetState.get();
    if (!state)
        return;
    if (updateLabels)
        m_statistics->setTotals(state->FilesCount, engine().GetDisplaySize(double(state->FilesSize), -1));
    // A selection with 0 files leaves Start disabled, and StartCopy then refuses to run.
    m_cmdStart->setEnabled(state->FilesCount >= 1);
}

void frmSimpleCopy::showLoadingFolder()
{
    // Nothing is shown when the task has no interface or no folder is being read yet.
    const cInterface *front = Task ? Task->Interface : nullptr;
    if (front)
        if (const cFolderPtr folder = front->Progress.CurrentFolder.get())
            staMain()->showMessage(folder->DisplayPath());
}

void frmSimpleCopy::StartProcess()
{
    StartCopy();
}

bool frmSimpleCopy::StartCopy()
{
    // running() blocks a second start while a copy or load is under way.
    if (running() || !Task || !Task->Interface)
        return false;
    cInterface &front = *Task->Interface;
    // A copy cancelled while its folders loaded, or with nothing to copy, never starts.
    if (Task->State == TaskCanceled || !m_cmdStart->isEnabled())
        return false;
    // The bar settles a location typed but not yet confirmed before its plug-in is read.
    m_pbrTarget->CheckLocation();
    const iPCPtr target = m_pbrTarget->Plugin;
    if (!target || !front.ConnectPlugin(target, BoolTrue))
        return false;
    // The task's copy options can forbid targets that are not compatible local folders; then an
    // error box shows and nothing is copied.
    if (SimpleCopyRules::refusesTarget(Task->CopyOptions, target->Properties().Compatible)) {
        modMain::ShowMessageBox(
            modMain::Localized(QStringLiteral("Only local folders are supported for temporary copy.")),
            MessageBoxCritical, windowTitle());
        return false;
    }
    if (SimpleCopyRules::storesDefaultPath(Task->CopyOptions) && front.Settings)
        front.Settings->DefaultCopyToPath = target->InitialLocation();

    setRunning(true);
    m_cmdStart->hide();
    m_picOptions->hide();
    m_statistics->show();
    m_pbrTarget->setEnabled(false);
    m_cmdPause->setEnabled(true);
    m_cmdPause->show();
    // The task's options are replaced by the two boxes only here, so every rule above saw the
    // options the task came with.
    Task->CopyOptions = SimpleCopyRules::runOptions(m_chkRecursive->isChecked(), m_chkMove->isChecked());
    bool copied = false;
    // An exception from the copy is reported by failed(); the statistics are still refreshed and
    // running cleared.
    try {
        copied = m_sync->CopySelection(Task, sourceSide(), TargetFolder, TargetDirection, target);
    } catch (const std::exception &error) {
        failed(error);
    }
    updateStatistics();
    setRunning(false);
    // True only when the copy returned true and the task ended in TaskCompleted.
    const bool completed = copied && Task->State == TaskCompleted;
    finishRun(m_chkCloseAfterCopy->isChecked());
    return completed;
}

cTransactionStatus *frmSimpleCopy::transferStatus() const
{
    return m_sync->Status.get();
}

void frmSimpleCopy::cancelOrClose()
{
    // During a started or paused copy, the request goes straight to the base class.
    if (Task && Task->State != TaskStarted && Task->State != TaskPaused) {
        // During a load, only the load's cancel flag is set; loadSelectionState sees it after
        // GetState returns, marks the task cancelled and closes the window.
        if (loading()) {
            if (Task->Selection && Task->Selection->SourceState)
                Task->Selection->SourceState->CancelLoad = true;
            return;
        }
        if (modMain::gSettings)
            modMain::gSettings->CopyAutoClose = m_chkCloseAfterCopy->isChecked();
    }
    ProcessForm::cancelOrClose();
}

void frmSimpleCopy::closeEvent(QCloseEvent *event)
{
    // A window close during a load turns into a load cancel, and the event is ignored so the
    // window stays until the load unwinds.
    if (loading()) {
        cancelOrClose();
        event->ignore();
        return;
    }
    ProcessForm::closeEvent(event);
}

void frmSimpleCopy::beforeOverwrite(const cpFile *sourceFile, const cpFile *targetFile, bool *cancel,
                                    bool *skip)
{
    // Without both files or an interface, neither pointer is touched, which lets the overwrite go
    // ahead.
    if (!sourceFile || !targetFile || !Task || !Task->Interface)
        return;
    const OverwriteDecision::Outcome outcome =
        Overwrite.decide(m_chkOverwrite->isChecked(), [&](bool *applyAll) {
            const QString question =
                OverwriteDecision::question(*Task->Interface, *sourceFile, *targetFile, OverwriteNote);
            // The time spent answering is no transfer time.
            cTransactionStatus *status = transferStatus();
            if (status)
                status->setPaused(true);
            // The buttons are, in order, Overwrite, Skip and Cancel, and the callback returns the
            // answer as it is.
            const qint32 answer = modMain::ShowMessageBox(
                question, MessageBoxUserButtons | MessageBoxQuestion,
                modMain::Localized(QStringLiteral("Overwrite file")),
                modMain::Localized(QStringLiteral("Apply for all")), applyAll, QIcon(),
                {modMain::Localized(QStringLiteral("Overwrite")), modMain::Localized(QStringLiteral("Skip")),
                 modMain::Localized(QStringLiteral("Cancel"))});
            if (status)
                status->setPaused(false);
            return answer;
        });
    // Any other outcome leaves both pointers unset, which means overwrite.
    if (outcome == OverwriteDecision::Skip && skip)
        *skip = true;
    else if (outcome == OverwriteDecision::Cancel && cancel)
        *cancel = true;
}

void frmSimpleCopy::showFile(cFileStream *sourceStream, cFileStream *targetStream)
{
    // A missing stream does not count as failed; only a stream whose status has the error flag
    // does.
    const auto failed = [](const cFileStream *stream) {
        return stream && (stream->Status & FileStreamError);
    };
    if (failed(sourceStream) || failed(targetStream))
        return;
    // The path shown is the target file's.
    if (targetStream && targetStream->File)
        showProgress(ShownPath::of(targetStream->File->Path));
    updateStatistics();
}

void frmSimpleCopy::updateStatistics()
{
    // Where the user's clicks reach the window during the copy.
    EventPump::pump();
    const cTransactionStatus *status = transferStatus();
    if (!status)
        return;
    m_statistics->showStatus(*status);
    // progressValue maps CurrentSize of FullSize onto the bar's steps.
    m_pgbMain->setValue(frmSyncProcess::progressValue(status->CurrentSize, status->FullSize));
}

// A cancelled task names itself in the message; any other end state shows the completed text. The
// files left out go with either message.
void frmSimpleCopy::copyEnded()
{
    // As the log says it.
    showResult(Task && Task->State == TaskCanceled
                   ? modMain::Localized(QStringLiteral("%1 canceled."), {Task->DisplayName()})
                   : modMain::Localized(QStringLiteral("Process completed")),
               m_sync->LastLeftOut);
}

void frmSimpleCopy::targetChanging(QString *location, bool *cancel)
{
    // With no location, the change is neither handled nor cancelled.
    if (!Task || !Task->Interface || !location)
        return;
    // A location that no plug-in serves keeps the bar's connection.
    try {
        // The new plug-in keeps the description of the bar's current one and uses the id "sct" at
        // the typed location.
        const QString description =
            m_pbrTarget->Plugin ? m_pbrTarget->Plugin->Properties().Description : QString();
        m_pbrTarget->LoadPlugin(
            Task->Interface->GetNewPlugin(QString(), *location, QStringLiteral("sct"), description));
    } catch (const std::exception &) {
        *cancel = true;
    }
}

} // namespace zaltor
