/*
 * A compare dialog that edits the compare options and then runs the engine's compare for one task,
 * or only stores the options for a job task. The check boxes and filter buttons convert to and
 * from a CompareOptionRules::Choice through choice and setChoice, and the rules decide which boxes
 * enable or drop each other. Initialize loads the task's options or the defaults and hooks the
 * shared compare operation. Its update signal feeds the counters, and its binary-start signal
 * opens a watching frmBinaryCompare. During a run the options page is swapped for a statistics
 * page in one stacked layout. cancelOrClose disposes of the binary window only once no run is
 * active.
 */
#include "app/dialogs/frmCompare.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "engine/model/CFolderState.h"
#include "engine/model/EventPump.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// A captioned box with a UTF-8 tooltip, used for every option box with a tip.
QCheckBox *box(const char *name, const char *text, const char *tip)
{
    QCheckBox *made = DialogLayout::captioned<QCheckBox>(name, text);
    made->setToolTip(QString::fromUtf8(tip));
    return made;
}

// The size text of a counter: always the optimized format, whatever the user chose.
constexpr qint32 OptimizedSize = 1;

} // namespace

frmCompare::frmCompare(QWidget *owner)
    : ProcessForm(owner)
    , m_txtInfo(DialogLayout::named(new QLineEdit, QStringLiteral("txtInfo")))
    , m_picOptions(DialogLayout::named(new QWidget, QStringLiteral("picOptions")))
    , m_picStatistics(DialogLayout::named(new QWidget, QStringLiteral("picStatistics")))
    , m_pages(new QStackedLayout)
    , m_chkRecursive(box("chkRecursive", "&Recursive", "Compares all subfolders"))
    , m_chkRecompare(box("chkRecompare", "R&ecompare",
                         "Completely recompares files and folders. Manual settings will be overwritten."))
    , m_chkUpdate(
          box("chkUpdate", "&Update", "Recompares files and folders and keeps settings for unchanged items."))
    , m_chkCheckFiles(box("chkCheckFiles", "&Tag files", "Files needing synchronization are tagged"))
    , m_chkBinary(
          box("chkBinary", "&Binary compare", "Files with identical size and time stamp are binary compared"))
    , m_chkBinarySize(
          box("chkBinarySize", "&All files with matching size",
              "The time stamp is ignored, meaning that all files with equal size are binary compared"))
    , m_chkFolderFilter(
          DialogLayout::captioned<QCheckBox>("chkFolderFilter", "Compare only &folders existing on:"))
    , m_optFilter{DialogLayout::captioned<QRadioButton>("optFilter_0", "S&ource"),
                  DialogLayout::captioned<QRadioButton>("optFilter_1", "Tar&get"),
                  DialogLayout::captioned<QRadioButton>("optFilter_2", "Bot&h")}
    , m_chkCloseAfterCompare(
          box("chkCloseAfterCompare", "C&lose after compare", "Closes the window after finishing comparison"))
    , m_lblCompared(DialogLayout::named(new QLabel, QStringLiteral("lblCompared")))
    , m_lblMatching(DialogLayout::named(new QLabel, QStringLiteral("lblMatching")))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("&Start")), QStringLiteral("cmdOK")))
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare"));
    m_txtInfo->setReadOnly(true);

    auto *selection = DialogLayout::named(new SmartFrame, QStringLiteral("SmartFrame1"));
    selection->setCaption(QStringLiteral("Selection"));
    DialogLayout::frameGrid(selection)->addWidget(m_txtInfo, 0, 0);

    auto *options = new QGridLayout(m_picOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(m_chkRecursive, 0, 0);
    options->addWidget(m_chkRecompare, 1, 0);
    options->addWidget(m_chkUpdate, 2, 0);
    options->addWidget(m_chkCheckFiles, 3, 0);
    options->addWidget(m_chkBinary, 0, 1);
    // Indented under Binary compare, and enabled only while Binary is checked (see
    // UpdateControls).
    auto *binarySize = new QHBoxLayout;
    binarySize->addSpacing(20);
    binarySize->addWidget(m_chkBinarySize);
    options->addLayout(binarySize, 1, 1);
    options->addWidget(m_chkFolderFilter, 2, 1);
    // The three filter buttons sit indented under the folder filter box; their order is the
    // filterIndex 0, 1, 2 that choice and setChoice use.
    auto *filter = new QHBoxLayout;
    filter->addSpacing(20);
    for (QRadioButton *button : m_optFilter)
        filter->addWidget(button);
    filter->addStretch();
    options->addLayout(filter, 3, 1);
    options->setColumnStretch(1, 1);

    const auto label = [](const char *name, const char *text) {
        return DialogLayout::captioned<QLabel>(name, text);
    };
    const auto value = [](const QString &name) {
        auto *made = DialogLayout::named(new QLabel, name);
        made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return made;
    };
    auto *statistics = new QGridLayout(m_picStatistics);
    statistics->setContentsMargins(0, 0, 0, 0);
    statistics->setHorizontalSpacing(8);
    m_lblCompared->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblMatching->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statistics->addWidget(label("Label1", "Compared files:"), 0, 0);
    statistics->addWidget(m_lblCompared, 0, 1);
    statistics->addWidget(label("Label13", "Matching pairs:"), 0, 3);
    statistics->addWidget(m_lblMatching, 0, 4);
    statistics->addWidget(DialogLayout::bold(label("Label9", "Source to target")), 1, 0, 1, 2);
    statistics->addWidget(DialogLayout::bold(label("Label16", "Target to source")), 1, 3, 1, 2);
    // Indexed [side][row][name, text]: side 0 is source to target, side 1 target to source, and
    // the rows run sync tagged, sync untagged, orphans, overwrite, the same order showCounters
    // fills m_counters.
    static const char *const captions[2][4][2] = {{{"Label10", "Sync tagged:"},
                                                   {"Label14", "Sync untagged:"},
                                                   {"Label18", "Orphans:"},
                                                   {"Label19", "Overwrite:"}},
                                                  {{"Label17", "Sync tagged:"},
                                                   {"Label20", "Sync untagged:"},
                                                   {"Label11", "Orphans:"},
                                                   {"Label12", "Overwrite:"}}};
    static const char *const names[2][4] = {
        {"lblSourceSync", "lblSourceSyncUntagged", "lblSourceOrphans", "lblSourceOverwrite"},
        {"lblTargetSync", "lblTargetSyncUntagged", "lblTargetOrphans", "lblTargetOverwrite"}};
    // Side 0 takes columns 0 and 1, side 1 columns 3 and 4, and column 2 is a stretching gap; rows
    // start at 2 below the counts and headings, so side 1 row 3 lands in row 5, columns 3 and 4.
    for (int side = 0; side < 2; ++side)
        for (int row = 0; row < 4; ++row) {
            m_counters[side][row] = value(QString::fromLatin1(names[side][row]));
            statistics->addWidget(label(captions[side][row][0], captions[side][row][1]), row + 2, side * 3);
            statistics->addWidget(m_counters[side][row], row + 2, side * 3 + 1);
        }
    statistics->setColumnMinimumWidth(2, 16);
    statistics->setColumnStretch(2, 1);

    auto *optionsFrame = DialogLayout::named(new SmartFrame, QStringLiteral("SmartFrame2"));
    optionsFrame->setCaption(QStringLiteral("Compare options"));
    // One place for both pages, as large as the larger one, so the window keeps its size.
    m_pages->addWidget(m_picOptions);
    m_pages->addWidget(m_picStatistics);
    m_pages->setCurrentWidget(m_picOptions);
    DialogLayout::frameGrid(optionsFrame)->addLayout(m_pages, 0, 0);

    auto *closeFrame = DialogLayout::named(new SmartFrame, QStringLiteral("SmartFrame3"));
    closeFrame->setCaption(QString());
    auto *closeGrid = new QGridLayout(closeFrame);
    closeGrid->setContentsMargins(10, 6, 10, 6);
    closeGrid->addWidget(m_chkCloseAfterCompare, 0, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(selection);
    column->addWidget(optionsFrame);
    column->addWidget(closeFrame);

    // Recompare and Update gate each other: toggling either recomputes whether the other may be
    // used.
    connect(m_chkRecompare, &QCheckBox::toggled, this,
            [this] { m_chkUpdate->setEnabled(CompareOptionRules::updateEnabled(choice())); });
    connect(m_chkUpdate, &QCheckBox::toggled, this,
            [this] { m_chkRecompare->setEnabled(CompareOptionRules::recompareEnabled(choice())); });
    // clicked fires only on user action, so code that sets the boxes, as setChoice does, must call
    // UpdateControls itself.
    connect(m_chkBinary, &QCheckBox::clicked, this, &frmCompare::UpdateControls);
    connect(m_chkFolderFilter, &QCheckBox::clicked, this, &frmCompare::UpdateControls);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCompare::okClicked);
    layOut(content, {m_cmdOK}, DialogLayout::helpButton(this));
    modMain::PrepareForm(this, QStringLiteral("compare"));
    // Source is checked before any task loads, so a filter button is always chosen.
    m_optFilter[0]->setChecked(true);
    UpdateControls();
    resize(sizeHint());
}

// filterIndex takes the index of the checked filter button, and keeps the Choice default if none
// is checked.
CompareOptionRules::Choice frmCompare::choice() const
{
    CompareOptionRules::Choice choice;
    choice.recursive = m_chkRecursive->isChecked();
    choice.recompare = m_chkRecompare->isChecked();
    choice.update = m_chkUpdate->isChecked();
    choice.tagFiles = m_chkCheckFiles->isChecked();
    choice.binary = m_chkBinary->isChecked();
    choice.binarySize = m_chkBinarySize->isChecked();
    choice.folderFilter = m_chkFolderFilter->isChecked();
    for (int i = 0; i < 3; ++i)
        if (m_optFilter[i]->isChecked())
            choice.filterIndex = i;
    return choice;
}

void frmCompare::setChoice(const CompareOptionRules::Choice &choice)
{
    m_chkUpdate->setChecked(choice.update);
    m_chkRecompare->setChecked(choice.recompare);
    m_chkBinary->setChecked(choice.binary);
    m_chkBinarySize->setChecked(choice.binarySize);
    m_chkRecursive->setChecked(choice.recursive);
    m_chkCheckFiles->setChecked(choice.tagFiles);
    // filterIndex must lie in 0..2, the size of m_optFilter.
    m_optFilter[choice.filterIndex]->setChecked(true);
    m_chkFolderFilter->setChecked(choice.folderFilter);
    // Both set by the options: each disables the other.
    m_chkUpdate->setEnabled(CompareOptionRules::updateEnabled(choice));
    m_chkRecompare->setEnabled(CompareOptionRules::recompareEnabled(choice));
}

void frmCompare::UpdateControls()
{
    for (QRadioButton *button : m_optFilter)
        button->setEnabled(m_chkFolderFilter->isChecked());
    // A disabled box keeps its value, and its bit still counts.
    m_chkBinarySize->setEnabled(m_chkBinary->isChecked());
}

// A TaskVirtual task is a job task: it shows "Job roots", its button says OK, and the auto-close
// box is disabled.
void frmCompare::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    cInterface &front = engine();
    const bool job = task->Behaviour() & TaskVirtual;
    if (job) {
        m_txtInfo->setText(modMain::Localized(QStringLiteral("Job roots")));
        m_cmdOK->setText(modMain::Localized(QStringLiteral("OK")));
        m_chkCloseAfterCompare->setEnabled(false);
    } else {
        m_txtInfo->setText(front.GetSelectionSummary(task->Files().get(), task->Folders().get()));
    }
    m_txtInfo->setCursorPosition(0);
    DialogLayout::fitTooltip(m_txtInfo);
    qint32 options = task->CompareOptions;
    qint32 filter = task->CompareFilter;
    // Defaults replace the task's options and filter only when the task asks for them and both
    // project and settings exist; the filter then comes from the project.
    if ((task->Behaviour() & TaskUseDefaultOptions) && front.Project && front.Settings) {
        filter = front.Project->CompareFilter;
        options =
            CompareOptionRules::defaultOptions(front.Project->CompareOptions, front.Settings->CompareOptions);
    }
    setChoice(CompareOptionRules::decode(options, filter));
    // Unchecked when there are no settings.
    m_chkCloseAfterCompare->setChecked(front.Settings && front.Settings->CompareAutoClose);
    // Needed because setChoice sets boxes without the clicked signals that would run it.
    UpdateControls();
    if (task->Behaviour() & TaskJobMode)
        m_chkCloseAfterCompare->setEnabled(false);
    m_lblCompared->clear();
    // The engine's one compare operation reports the folder it is in and its binary part.
    cCompareInterface *compare = &cCompareInterface::of(front);
    // UniqueConnection keeps a repeated Initialize from doubling these slots.
    connect(compare, &cCompareInterface::OnUpdate, this, &frmCompare::showCounters, Qt::UniqueConnection);
    connect(compare, &cCompareInterface::OnCompareBinaryInitialize, this, &frmCompare::openBinaryCompare,
            Qt::UniqueConnection);
}

// Only a job task stops here: its options and filter are stored, the task is marked validated and
// the window hides without comparing; every other task starts the run.
void frmCompare::okClicked()
{
    if (!Task || !(Task->Behaviour() & TaskVirtual)) {
        StartProcess();
        return;
    }
    Task->CompareOptions = CompareOptions();
    Task->CompareFilter = CompareFilter();
    // The filter chosen is what the next compare offers.
    if (Task->CompareFilter > 0 && Task->Interface && Task->Interface->Settings)
        Task->Interface->Settings->CompareFilter = Task->CompareFilter;
    Task->Validated = true;
    hide();
}

// Counters move only during this window's run and when the task's interface has a compare
// operation.
void frmCompare::showCounters()
{
    if (!running() || !Task || !Task->Interface || !Task->Interface->CompareInterface)
        return;
    cInterface &front = *Task->Interface;
    const cCompareInterface &compare = *front.CompareInterface;
    m_lblCompared->setText(QString::number(compare.Progress->FilesCount));
    if (const cFolderPtr folder = compare.Progress->CurrentFolder.get())
        showProgress(folder->DisplayPath());
    // Each counter shows a count with its size, always in the optimized size format.
    const auto counter = [&front](qint64 count, qint64 size) {
        return CompareOptionRules::countAndSize(count, front.GetDisplaySize(double(size), OptimizedSize));
    };
    const CFolderState *states[2] = {compare.SourceFolderState.get(), compare.TargetFolderState.get()};
    // Matching pairs are read from the source state only.
    if (states[0])
        m_lblMatching->setText(counter(states[0]->MatchingCount, states[0]->MatchingSize));
    for (int side = 0; side < 2; ++side) {
        const CFolderState *state = states[side];
        if (!state)
            continue;
        m_counters[side][0]->setText(counter(state->SyncFilesCount, state->SyncFilesSize));
        m_counters[side][1]->setText(counter(state->UntaggedSyncFilesCount, state->UntaggedSyncFilesSize));
        m_counters[side][2]->setText(counter(state->OrphanFilesCount, state->OrphanFilesSize));
        m_counters[side][3]->setText(counter(state->OverwriteFilesCount, state->OverwriteFilesSize));
    }
}

void frmCompare::openBinaryCompare(const std::shared_ptr<cJobTask> &task)
{
    // Only the binary part of this window's own run.
    if (!running() || task != Task || m_binaryForm)
        return;
    FormHost *host = modMain::gFormHost;
    if (host && host->binaryCompareForm())
        return;
    // Parented to this window, which deletes it in cancelOrClose.
    m_binaryForm = new frmBinaryCompare(this);
    if (host)
        host->setBinaryCompareForm(m_binaryForm.data());
    m_binaryForm->Initialize(task);
    // Not shown when the program starts hidden.
    if (!(modMain::gSettings && modMain::gSettings->StartupHidden))
        m_binaryForm->show();
}

void frmCompare::saveAutoClose()
{
    // Needs the task's interface and settings; without them nothing is stored.
    if (Task && Task->Interface && Task->Interface->Settings)
        Task->Interface->Settings->CompareAutoClose = m_chkCloseAfterCompare->isChecked();
}

void frmCompare::StartProcess()
{
    if (running() || !Task)
        return;
    setRunning(true);
    bool closeAtEnd = false;
    try {
        cInterface &front = engine();
        cCompareInterface &compare = cCompareInterface::of(front);
        // Reset so the compared count starts from 0 for this run.
        compare.Progress->FilesCount = 0;
        m_cmdOK->hide();
        // Pending events are handled, so the hidden button repaints before the long compare
        // starts.
        EventPump::pump();

        // A box the other one disabled is dropped.
        setChoice(CompareOptionRules::forRun(choice()));
        for (QWidget *control : std::initializer_list<QWidget *>{
                 m_chkRecompare, m_chkRecursive, m_chkCheckFiles, m_chkBinary, m_chkBinarySize, m_chkUpdate,
                 m_chkFolderFilter, m_optFilter[0], m_optFilter[1], m_optFilter[2]})
            control->setEnabled(false);
        // The statistics page replaces the options page in the same space.
        m_pages->setCurrentWidget(m_picStatistics);

        Task->CompareOptions = CompareOptions();
        Task->CompareFilter = CompareFilter();
        // What a run used is what the next one offers.
        if (front.Project) {
            front.Project->CompareFilter = Task->CompareFilter;
            front.Project->CompareOptions = Task->CompareOptions;
        }
        if (front.Settings) {
            front.Settings->CompareFilter = Task->CompareFilter;
            front.Settings->CompareOptions = Task->CompareOptions;
        }
        compare.CompareSelection(Task);
        // A last refresh while running() is still true, since showCounters does nothing once the
        // flag clears.
        showCounters();
    } catch (const std::exception &error) {
        failed(error);
    }
    // The running flag clears even after a std::exception passed to failed.
    setRunning(false);
    if (QLabel *panel = modMain::gFormHost ? modMain::gFormHost->statusPanel(2) : nullptr)
        panel->clear();
    staMain()->clearMessage();
    if (Task->State == TaskCanceled)
        staMain()->showMessage(modMain::Localized(QStringLiteral("Compare canceled")));
    const cSettings *settings = Task->Interface ? Task->Interface->Settings.get() : nullptr;
    saveAutoClose();
    // The box is saved into the settings first, so its state at the run's end decides closing;
    // without settings the window stays open.
    closeAtEnd = settings && settings->CompareAutoClose;
    const bool job = Task->Behaviour() & TaskJobMode;
    finishRun(closeAtEnd);
    // Job-mode runs never beep.
    if (settings && settings->BehaviourProcessBeep && !job)
        Beep();
}

void frmCompare::cancelOrClose()
{
    // A run still going is only cancelled; the binary window and the auto-close choice stay as
    // they are.
    if (Task && (Task->State == TaskStarted || Task->State == TaskPaused)) {
        ProcessForm::cancelOrClose();
        return;
    }
    if (m_binaryForm) {
        FormHost *host = modMain::gFormHost;
        // The host forgets the binary window only if it is the one registered, so another window's
        // entry is kept.
        if (host && host->binaryCompareForm() == m_binaryForm.data())
            host->setBinaryCompareForm(nullptr);
        m_binaryForm->hide();
        // Deleted later rather than at once, since a queued signal may still target it.
        m_binaryForm->deleteLater();
        m_binaryForm = nullptr;
    }
    saveAutoClose();
    ProcessForm::cancelOrClose();
}

} // namespace zaltor
