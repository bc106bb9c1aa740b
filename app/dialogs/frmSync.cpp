/*
 * Edits a sync task's options root by root. The window holds a checkable list of the task's roots,
 * two frames of boxes and location bars for the two directions, a speed limit and a project-mode
 * box. Selecting a root first stores the shown root's boxes, bars and tick into its synchronisers,
 * then loads the new root's fields into m_rules. showRules then writes the rules' values, enabled
 * states and captions back to the widgets; each click reads every box back into m_rules first.
 * Start and Summary both go through acceptSettings, Apply writes to the project and keeps the
 * dialog open, and Cancel drops the roots' synchronisers. A task with TaskVirtual behaviour shows
 * only its SyncRoot and copies the options into the task instead of preparing a sync.
 */
#include "app/dialogs/frmSync.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/DirectionCheckBox.h"
#include "app/dialogs/SyncPictures.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeViewEx.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/windows/KeyLetters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

using Rules = SyncOptionRules;

// Describes one box of a frame: which rule box it is, its object name, the picture index handed to
// SyncPictures, and the picture label's object name, which is null where no picture is shown.
struct BoxDesign
{
    Rules::Box box;
    const char *name;
    // The picture's position, 0 for none.
    qint32 picture;
    const char *image;
};

// The boxes, their pictures and the pictures' names.
constexpr BoxDesign Designs[] = {
    {Rules::SourceToTarget, "chkSourceToTarget", 2, "imgSourceToTarget"},
    {Rules::SourceToTargetCreate, "chkSourceToTargetCreate", 13, "imgSourceToTargetCreate"},
    {Rules::SourceToTargetOverwrite, "chkSourceToTargetOverwrite", 10, "imgSourceToTargetOverwrite"},
    {Rules::AltSourceDest, "chkAltSourceDest", 0, nullptr},
    {Rules::TargetOrphans, "chkTargetOrphans", 14, "imgTargetOrphans"},
    {Rules::TargetOrphanFolders, "chkTargetOrphanFolders", 6, "imgTargetOrphanFolders"},
    {Rules::BackupFromTarget, "chkBackupFromTarget", 20, "imgBackupFromTarget"},
    {Rules::TargetToSource, "chkTargetToSource", 3, "imgTargetToSource"},
    {Rules::TargetToSourceCreate, "chkTargetToSourceCreate", 16, "imgTargetToSourceCreate"},
    {Rules::TargetToSourceOverwrite, "chkTargetToSourceOverwrite", 11, "imgTargetToSourceOverwrite"},
    {Rules::AltTargetDest, "chkAltTargetDest", 0, nullptr},
    {Rules::SourceOrphans, "chkSourceOrphans", 12, "imgSourceOrphans"},
    {Rules::SourceOrphanFolders, "chkSourceOrphanFolders", 4, "imgSourceOrphanFolders"},
    {Rules::BackupFromSource, "chkBackupFromSource", 19, "imgBackupFromSource"},
};

// The names are indexed by Rules::Bar, so their order must follow that enum.
constexpr const char *BarNames[] = {"pbrSourceDest", "pbrTargetDest", "pbrSourceBackup", "pbrTargetBackup"};

// Makes a fixed 16x16 label holding the design's picture; makeFrames calls it only for designs
// that have an image name.
QLabel *picture(QWidget *parent, const BoxDesign &design)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(design.image));
    label->setPixmap(SyncPictures::picture(design.picture).pixmap(16, 16));
    label->setFixedSize(16, 16);
    return label;
}

// The synchroniser's fields the boxes stand for.
bool &field(cRoot &root, Rules::Box box)
{
    // Each stored box maps to one bool of the root's synchronisers, returned by reference, so
    // writes go straight into the root. The two direction boxes and project mode have no field:
    // they reach the throwing default, which is why callers loop over StoredBoxes only. Both
    // synchronisers must exist; selectRoot checks that before any call.
    cRootSynchronizer &source = *root.SourceSynchonizer;
    cRootSynchronizer &target = *root.TargetSynchronizer;
    switch (box) {
    case Rules::SourceToTargetCreate:
        return source.SyncCreateEnabled;
    case Rules::SourceToTargetOverwrite:
        return source.SyncOverwriteEnabled;
    case Rules::AltSourceDest:
        return source.UseAltDestPath;
    case Rules::TargetOrphans:
        return target.DeleteOrphans;
    case Rules::TargetOrphanFolders:
        return target.DeleteOrphanFolders;
    case Rules::BackupFromTarget:
        return target.BackupEnabled;
    case Rules::TargetToSourceCreate:
        return target.SyncCreateEnabled;
    case Rules::TargetToSourceOverwrite:
        return target.SyncOverwriteEnabled;
    case Rules::AltTargetDest:
        return target.UseAltDestPath;
    case Rules::SourceOrphans:
        return source.DeleteOrphans;
    case Rules::SourceOrphanFolders:
        return source.DeleteOrphanFolders;
    case Rules::BackupFromSource:
        return source.BackupEnabled;
    default:
        throw Error(5, QStringLiteral("Invalid procedure call or argument"));
    }
}

// The connection each bar shows.
iPCPtr &plugin(cRoot &root, Rules::Bar bar)
{
    // SourceBackup maps to the target synchroniser's backup plug-in and the default, TargetBackup,
    // to the source synchroniser's. This matches the source-to-target frame, whose backup box is
    // the target synchroniser's BackupEnabled. The returned reference lets barChanged assign in
    // place.
    switch (bar) {
    case Rules::SourceDest:
        return root.SourceSynchonizer->TargetPlugin;
    case Rules::TargetDest:
        return root.TargetSynchronizer->TargetPlugin;
    case Rules::SourceBackup:
        return root.TargetSynchronizer->BackupPlugin;
    default:
        return root.SourceSynchonizer->BackupPlugin;
    }
}

// The twelve stored boxes.
constexpr Rules::Box StoredBoxes[] = {
    Rules::SourceToTargetCreate, Rules::SourceToTargetOverwrite, Rules::BackupFromSource,
    Rules::AltSourceDest,        Rules::SourceOrphans,           Rules::SourceOrphanFolders,
    Rules::TargetToSourceCreate, Rules::TargetToSourceOverwrite, Rules::BackupFromTarget,
    Rules::AltTargetDest,        Rules::TargetOrphans,           Rules::TargetOrphanFolders};

Qt::CheckState checkState(qint32 value)
{
    // Inverse of readBoxes: 0 is unchecked and 2 partly checked, while 1 or any other value shows
    // as checked.
    return value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked;
}

} // namespace

frmSync::frmSync(QWidget *owner)
    : QDialog(owner)
    , m_trvRoots(new QTreeView)
    , m_rootsTree(new TreeViewEx(this))
    , m_chkSpeedLimitEnabled(new QCheckBox)
    , m_txtSpeedLimit(new QLineEdit)
    , m_cmdApply(new QPushButton)
    , m_cmdSummary(new QPushButton)
    , m_cmdOK(new QPushButton)
    , m_cmdCancel(new QPushButton)
    , m_cmdHelp(new ImageButton)
    , m_lblPlaceholders(new QLabel)
    , m_staMain(new QStatusBar)
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(modMain::Localized(QStringLiteral("Sync settings")));
    auto *content = new QWidget;
    // makeFrames must run first: it creates the direction boxes and the four bars that the tab
    // chain below and every later method index.
    makeFrames(content);

    m_rootsTree->setTreeView(m_trvRoots);
    m_rootsTree->setCheckBoxes(true);
    // The "root" key is the image addNode gives each root node.
    m_rootImages = std::make_unique<ImageList>(16);
    m_rootImages->Add(QStringLiteral("root"), SyncPictures::root());
    m_rootsTree->Nodes()->SetImages(m_rootImages.get());
    m_trvRoots->setObjectName(QStringLiteral("trvRoots"));
    m_trvRoots->setHeaderHidden(true);
    m_trvRoots->setRootIsDecorated(false);
    connect(m_rootsTree, &TreeViewEx::OnNodeSelect, this, [this](const QString &key) { selectRoot(key); });
    // The handler flips the check itself, from the node's stored Checked value.
    connect(m_rootsTree, &TreeViewEx::OnBeforeNodeCheck, this, [this](const QString &key) {
        if (TreeViewNode *node = m_rootsTree->Node(key))
            m_rootsTree->setNodeChecked(node, !node->Checked);
    });
    // Moving the current item with the keyboard selects the root too. selectRoot ignores the key
    // already shown, so when both signals fire for one click the work is done once.
    connect(m_trvRoots->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (const TreeViewNode *node = m_rootsTree->Nodes()->Node(current))
                    selectRoot(node->Key);
            });

    auto *options = new SmartFrame;
    options->setObjectName(QStringLiteral("SmartFrame3"));
    options->setCaption(modMain::Localized(QStringLiteral("Sync options")));
    m_chkSpeedLimitEnabled->setObjectName(QStringLiteral("chkSpeedLimitEnabled"));
    m_chkSpeedLimitEnabled->setText(modMain::Localized(QStringLiteral("Limit transfer speed (KB/s)")));
    m_chkSpeedLimitEnabled->setToolTip(modMain::Localized(
        QStringLiteral("If selected, all file transfers are limited to the specified speed.")));
    connect(m_chkSpeedLimitEnabled, &QCheckBox::clicked, this,
            [this] { m_txtSpeedLimit->setEnabled(m_chkSpeedLimitEnabled->isChecked()); });
    m_txtSpeedLimit->setObjectName(QStringLiteral("txtSpeedLimit"));
    // The field stays disabled until the box is ticked; Initialize sets the real state.
    m_txtSpeedLimit->setEnabled(false);
    // Project mode is the one rule box made here rather than in makeFrames, and it goes through
    // boxClicked like the others.
    QCheckBox *expert = m_boxes[Rules::ExpertMode] = new QCheckBox;
    expert->setObjectName(QStringLiteral("chkExpertMode"));
    expert->setText(modMain::Localized(QStringLiteral("Project mode")));
    expert->setToolTip(
        modMain::Localized(QStringLiteral("Enables all options in order to apply them as project defaults")));
    connect(expert, &QCheckBox::clicked, this, [this] { boxClicked(Rules::ExpertMode); });
    m_lblPlaceholders->setObjectName(QStringLiteral("lblPlaceholders"));
    connect(m_lblPlaceholders, &QLabel::linkActivated, this, [] {
        if (modMain::gFormHost)
            modMain::gFormHost->ShowPlaceholdersForm();
    });
    m_lblPlaceholders->setText(
        QStringLiteral("<a href=\"#\">%1</a>")
            .arg(modMain::Localized(QStringLiteral("Location placeholders")).toHtmlEscaped()));
    auto *optionsLayout = new QVBoxLayout(options);
    // The top margin leaves room for the frame's caption above the first row: 14 pixels plus one
    // line height, as in makeFrames.
    optionsLayout->setContentsMargins(8, 14 + fontMetrics().height(), 8, 8);
    optionsLayout->addWidget(m_chkSpeedLimitEnabled);
    optionsLayout->addWidget(m_txtSpeedLimit);
    optionsLayout->addWidget(expert);
    optionsLayout->addStretch();
    optionsLayout->addWidget(m_lblPlaceholders);

    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdApply->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Apply")));
    m_cmdApply->setToolTip(
        modMain::Localized(QStringLiteral("Applies the current sync settings to the project")));
    m_cmdSummary->setObjectName(QStringLiteral("cmdSummary"));
    m_cmdSummary->setText(modLocEXE::LocalizedCaption(QStringLiteral("S&ummary »")));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(modLocEXE::LocalizedCaption(QStringLiteral("&Start  »")));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setText(modMain::Localized(QStringLiteral("Cancel")));
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(m_cmdApply, &QPushButton::clicked, this, &frmSync::apply);
    connect(m_cmdSummary, &QPushButton::clicked, this, &frmSync::summary);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSync::start);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSync::reject);
    // The help button posts an F1 key press to the dialog, so help runs through the same path as
    // the key.
    connect(m_cmdHelp, &ImageButton::Click, this, [this] {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    });
    // No button takes Enter by having the focus; Enter always triggers Start, the default button.
    for (QPushButton *button : {m_cmdApply, m_cmdSummary, m_cmdOK, m_cmdCancel})
        button->setAutoDefault(false);
    m_cmdOK->setDefault(true);

    auto *right = new QVBoxLayout;
    right->addWidget(m_trvRoots, 1);
    right->addWidget(options);
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_cmdApply, 0, 1);
    buttons->addWidget(m_cmdSummary, 1, 1);
    buttons->addWidget(m_cmdCancel, 2, 0);
    buttons->addWidget(m_cmdOK, 2, 1);
    buttons->addWidget(m_cmdHelp, 2, 2);
    right->addLayout(buttons);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgMain"));
    picture->setFixedSize(32, 32);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(content, 1);
    top->addLayout(right);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 4);
    body->addLayout(top);
    frame->addLayout(body, 1);
    m_staMain->setObjectName(QStringLiteral("staMain"));
    frame->addWidget(m_staMain);

    // The order the eye reads: the two directions, the roots, the options, the buttons.
    QWidget *previous = m_boxes[Rules::SourceToTarget];
    // Each call links the previous widget to the next one and then moves on, so the list below is
    // the whole order after SourceToTarget.
    const auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget *next : {static_cast<QWidget *>(m_boxes[Rules::SourceToTargetCreate]),
                          static_cast<QWidget *>(m_boxes[Rules::SourceToTargetOverwrite]),
                          static_cast<QWidget *>(m_boxes[Rules::AltSourceDest]),
                          static_cast<QWidget *>(m_bars[Rules::SourceDest]),
                          static_cast<QWidget *>(m_boxes[Rules::TargetOrphans]),
                          static_cast<QWidget *>(m_boxes[Rules::TargetOrphanFolders]),
                          static_cast<QWidget *>(m_boxes[Rules::BackupFromTarget]),
                          static_cast<QWidget *>(m_bars[Rules::SourceBackup]),
                          static_cast<QWidget *>(m_boxes[Rules::TargetToSource]),
                          static_cast<QWidget *>(m_boxes[Rules::TargetToSourceCreate]),
                          static_cast<QWidget *>(m_boxes[Rules::TargetToSourceOverwrite]),
                          static_cast<QWidget *>(m_boxes[Rules::AltTargetDest]),
                          static_cast<QWidget *>(m_bars[Rules::TargetDest]),
                          static_cast<QWidget *>(m_boxes[Rules::SourceOrphans]),
                          static_cast<QWidget *>(m_boxes[Rules::SourceOrphanFolders]),
                          static_cast<QWidget *>(m_boxes[Rules::BackupFromSource]),
                          static_cast<QWidget *>(m_bars[Rules::TargetBackup]),
                          static_cast<QWidget *>(m_trvRoots),
                          static_cast<QWidget *>(m_chkSpeedLimitEnabled),
                          static_cast<QWidget *>(m_txtSpeedLimit),
                          static_cast<QWidget *>(expert),
                          static_cast<QWidget *>(m_cmdApply),
                          static_cast<QWidget *>(m_cmdSummary),
                          static_cast<QWidget *>(m_cmdCancel),
                          static_cast<QWidget *>(m_cmdOK)})
        chain(next);

    modMain::PrepareForm(this, QStringLiteral("sync"));
    if (modMain::gInterface)
        m_rules.sizeText = [engine = modMain::gInterface.get()](double size) {
            return engine->GetDisplaySize(size, -1);
        };
}

frmSync::~frmSync() = default;

void frmSync::makeFrames(QWidget *content)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Designs holds the source-to-target frame's seven boxes at 0 to 6 and the target-to-source
    // frame's at 7 to 13, so each half is walked with the same layout.
    const std::array<const BoxDesign *, 2> halves = {&Designs[0], &Designs[7]};
    for (int side = 0; side < 2; ++side) {
        auto *frame = new SmartFrame;
        frame->setObjectName(side == 0 ? QStringLiteral("SmartFrame1") : QStringLiteral("SmartFrame2"));
        frame->setCaption(side == 0 ? modMain::Localized(QStringLiteral("Source to target"))
                                    : modMain::Localized(QStringLiteral("Target to source")));
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(8, 14 + fontMetrics().height(), 8, 8);
        // The grid has five columns: 0 and 2 hold pictures at least 16 wide, 1 and 3 hold boxes,
        // and 4 stretches.
        grid->setColumnMinimumWidth(0, 16);
        grid->setColumnMinimumWidth(2, 16);
        grid->setColumnStretch(4, 1);
        grid->setVerticalSpacing(3);
        int row = 0;
        for (int i = 0; i < 7; ++i) {
            const BoxDesign &design = halves[side][i];
            // The first design of each half is its direction box, made as a DirectionCheckBox.
            QCheckBox *box = i == 0 ? new DirectionCheckBox : new QCheckBox;
            box->setObjectName(QString::fromLatin1(design.name));
            m_boxes[design.box] = box;
            connect(box, &QCheckBox::clicked, this, [this, which = design.box] { boxClicked(which); });
            // The create and overwrite boxes and the alternative destination stand under their
            // direction box.
            const bool indented = i >= 1 && i <= 3;
            // For example, TargetOrphans (i 4) puts its picture in column 0 and its box from
            // column 1 across 4 columns, while SourceToTargetCreate (i 1) puts its picture in
            // column 2 and its box from column 3 across 2.
            const int column = indented ? 2 : 0;
            if (design.image)
                grid->addWidget(picture(frame, design), row, column);
            // The alternative destination has no picture: its box and its bar share one line from
            // column 2 to 4, and the bar is created here and stored in m_bars.
            if (design.box == Rules::AltSourceDest || design.box == Rules::AltTargetDest) {
                box->setText(modMain::Localized(QStringLiteral("Alt. destination:")));
                box->setToolTip(modMain::Localized(QStringLiteral("Specify a different destination")));
                const Rules::Bar bar = side == 0 ? Rules::SourceDest : Rules::TargetDest;
                auto *line = new QHBoxLayout;
                line->addWidget(box);
                line->addWidget(m_bars[bar] = new PluginBar, 1);
                grid->addLayout(line, row, 2, 1, 3);
            } else {
                grid->addWidget(box, row, column + 1, 1, 4 - column);
            }
            ++row;
        }
        auto *label = new QLabel(modMain::Localized(QStringLiteral("Backup destination:")));
        label->setObjectName(side == 0 ? QStringLiteral("Label1") : QStringLiteral("Label2"));
        // The backup bar takes the frame's eighth row across all five columns, and the label's
        // mnemonic focuses the bar's location combo.
        const Rules::Bar backup = side == 0 ? Rules::SourceBackup : Rules::TargetBackup;
        m_bars[backup] = new PluginBar;
        label->setBuddy(m_bars[backup]->LocationList()->cboMain());
        auto *line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(m_bars[backup], 1);
        grid->addLayout(line, row, 0, 1, 5);
        column->addWidget(frame);
    }
    m_boxes[Rules::SourceOrphans]->setToolTip(
        modMain::Localized(QStringLiteral("Deletes all tagged files existing only on source")));
    m_boxes[Rules::TargetOrphans]->setToolTip(
        modMain::Localized(QStringLiteral("Deletes all tagged files existing only on target")));
    m_boxes[Rules::SourceOrphanFolders]->setToolTip(
        modMain::Localized(QStringLiteral("Deletes all folders existing only on source")));
    m_boxes[Rules::TargetOrphanFolders]->setToolTip(
        modMain::Localized(QStringLiteral("Deletes all folders existing only on target")));
    const QString backupTip = modMain::Localized(
        QStringLiteral("Backups all files meant to be overwritten or deleted by the sync process"));
    m_boxes[Rules::BackupFromSource]->setToolTip(backupTip);
    m_boxes[Rules::BackupFromTarget]->setToolTip(backupTip);
    // All four bars exist only once both halves are built, so their names, auto-update and change
    // signals are set after the loop.
    for (int bar = 0; bar < Rules::BarCount; ++bar) {
        m_bars[bar]->setObjectName(QString::fromLatin1(BarNames[bar]));
        // A location typed into a bar gets a connection of the plug-in that suits it.
        m_bars[bar]->AutoUpdate = true;
        // A changed location is written into the shown root at once, through barChanged.
        connect(m_bars[bar], &PluginBar::OnAfterChange, this, [this, bar] { barChanged(Rules::Bar(bar)); });
    }
}

bool frmSync::jobTask() const
{
    // A task counts as a job task when its behaviour carries TaskVirtual; with no task the answer
    // is false.
    return Task && (Task->Behaviour() & TaskVirtual);
}

bool frmSync::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    task->State = TaskInitialized;
    // The limit the task runs at: its own (a job task's, or one chosen here before), else the
    // project's.
    const cProject *project = task->Interface ? task->Interface->Project.get() : nullptr;
    // With its own limit, the task's value decides the box. For example, SpeedLimit 0 clears the
    // box and empties the text even when the project limits, and 250 ticks it and shows 250.
    // Without an own limit or a project, the controls keep their constructor state.
    if (task->hasOwnSpeedLimit()) {
        m_chkSpeedLimitEnabled->setChecked(task->SpeedLimit >= 1);
        m_txtSpeedLimit->setText(task->SpeedLimit >= 1 ? QString::number(task->SpeedLimit) : QString());
    } else if (project) {
        m_chkSpeedLimitEnabled->setChecked(project->SpeedLimitEnabled);
        m_txtSpeedLimit->setText(project->SpeedLimit >= 1 ? QString::number(project->SpeedLimit) : QString());
    }
    // The text is editable only with the box ticked, the same rule the box's click handler keeps.
    m_txtSpeedLimit->setEnabled(m_chkSpeedLimitEnabled->isChecked());
    // The rules learn whether this is a job task before selectRoot refreshes them.
    m_rules.jobTask = jobTask();

    TreeNodeModel *nodes = m_rootsTree->Nodes();
    const auto addNode = [&](const cRootPtr &root, bool checked) {
        TreeViewNode *node =
            nodes->Add(nullptr, root->Key(), root->DisplayName(false), QStringLiteral("root"));
        nodes->SetChecked(node, checked);
    };
    // A job task edits its one SyncRoot. The root list, project mode, Summary and Apply are
    // disabled, and Start becomes OK, since acceptSettings copies the options into the task
    // instead of preparing a sync.
    if (jobTask()) {
        if (task->SyncRoot)
            addNode(task->SyncRoot, true);
        m_boxes[Rules::ExpertMode]->setEnabled(false);
        m_cmdSummary->setEnabled(false);
        m_cmdApply->setEnabled(false);
        m_cmdOK->setText(modLocEXE::LocalizedCaption(QStringLiteral("&OK")));
        m_trvRoots->setEnabled(false);
    } else {
        // Other tasks list every root, ticked unless it is sync-disabled; storeRootOptions writes
        // the tick back to SyncDisabled.
        for (const cRootPtr &root : task->Roots())
            addNode(root, !root->SyncDisabled);
    }
    const bool shown = nodes->rowCount() > 0;
    // The first node is selected and loaded explicitly, so m_currentRoot is set before project
    // mode is clicked below.
    if (shown) {
        const QString first = nodes->Node(nodes->index(0, 0))->Key;
        m_rootsTree->setSelectedNode(m_rootsTree->Node(first));
        selectRoot(first);
    }
    if (jobTask()) {
        m_boxes[Rules::ExpertMode]->setChecked(true);
        // boxClicked makes the rules refresh with project mode on; with no root shown it returns
        // at once, leaving only the tick.
        boxClicked(Rules::ExpertMode);
    }
    openWide();
    // Returns false when the task has no root to show, including a job task without a SyncRoot.
    return shown;
}

void frmSync::openWide()
{
    int narrowest = QWIDGETSIZE_MAX;
    for (const PluginBar *bar : m_bars)
        narrowest = std::min(narrowest, bar->LocationList()->sizeHint().width());
    const QSize hint = sizeHint();
    // Rules::openingWidth receives the layout's width hint, the narrowest preferred width among
    // the four bars' location lists, a 40-character width and the room available; the height stays
    // the hint's.
    resize(Rules::openingWidth(hint.width(), narrowest, 40 * fontMetrics().averageCharWidth(),
                               DialogLayout::room(*this)),
           hint.height());
}

void frmSync::selectRoot(const QString &key)
{
    if (!Task || !Task->Interface)
        return;
    // Reselecting the root already shown does nothing. Switching first stores the shown root's
    // boxes, bars and tick, so edits survive the switch.
    if (m_currentRoot) {
        if (key == m_currentRoot->Key())
            return;
        storeRootOptions();
    }
    // For a job task, its SyncRoot is used when the key matches; otherwise the root is looked up
    // among the interface's roots.
    const cRootPtr root = jobTask() && Task->SyncRoot && Task->SyncRoot->Key() == key
                              ? Task->SyncRoot
                              : Task->Interface->Roots.value(key);
    // An unknown key, or a root without both synchronisers, leaves the previous root current
    // (already stored) and the widgets unchanged.
    if (!root || !root->SourceSynchonizer || !root->TargetSynchronizer)
        return;
    m_currentRoot = root;
    const auto state = [](const cRootSynchronizerPtr &synchronizer) {
        // A synchroniser without a RootState gives the rules a default CFolderState.
        return synchronizer->RootState ? *synchronizer->RootState : CFolderState();
    };
    m_rules.source = state(root->SourceSynchonizer);
    m_rules.target = state(root->TargetSynchronizer);
    // Stored boxes start from the root's fields as 1 or 0; project mode keeps the box's present
    // tick rather than any root value.
    for (const Rules::Box box : StoredBoxes)
        m_rules.boxes[box].value = field(*root, box) ? 1 : 0;
    m_rules.boxes[Rules::ExpertMode].value = m_boxes[Rules::ExpertMode]->isChecked() ? 1 : 0;
    m_rules.setCaptions();
    // m_currentRoot is already the new root here, so any change the bars report while loading is
    // written into it.
    for (int bar = 0; bar < Rules::BarCount; ++bar)
        m_bars[bar]->LoadPlugin(plugin(*root, Rules::Bar(bar)));
    // refresh derives the enabled states from the values just loaded, and showRules then writes
    // all of them out.
    m_rules.refresh();
    showRules();
}

void frmSync::readBoxes()
{
    // Every box, project mode included, is read as 0, 1 or 2 (partly checked), the inverse of
    // checkState.
    for (int box = 0; box < Rules::BoxCount; ++box) {
        const Qt::CheckState state = m_boxes[box]->checkState();
        m_rules.boxes[box].value = state == Qt::Unchecked ? 0 : state == Qt::PartiallyChecked ? 2 : 1;
    }
}

void frmSync::showRules()
{
    // Only boxes before ExpertMode are written, so project mode keeps what the user ticked. An
    // empty caption from the rules keeps the box's current text.
    for (int box = 0; box < Rules::ExpertMode; ++box) {
        const Rules::BoxState &state = m_rules.boxes[box];
        m_boxes[box]->setCheckState(checkState(state.value));
        m_boxes[box]->setEnabled(state.enabled);
        if (!state.caption.isEmpty())
            m_boxes[box]->setText(state.caption);
    }
    for (int bar = 0; bar < Rules::BarCount; ++bar)
        m_bars[bar]->setEnabled(m_rules.barEnabled[bar]);
    // The counted captions changed: each box keeps its letter where the new caption has it.
    KeyLetters::place(this);
}

void frmSync::boxClicked(Rules::Box box)
{
    if (!m_currentRoot)
        return;
    // All boxes are read first, so the rules see every tick, not just the clicked one. A direction
    // box goes to directionClicked, any other box to refresh.
    readBoxes();
    if (box == Rules::SourceToTarget || box == Rules::TargetToSource)
        m_rules.directionClicked(box);
    else
        m_rules.refresh();
    showRules();
    if (box == Rules::SourceOrphanFolders || box == Rules::TargetOrphanFolders)
        m_staMain->showMessage(modMain::Localized(
            QStringLiteral("Content of folders which isn't entirely compared is skipped from backup!")));
}

void frmSync::barChanged(Rules::Bar bar)
{
    if (!m_currentRoot)
        return;
    // The bar's plug-in replaces the root's own, in place, through the reference plugin returns.
    iPCPtr &shown = plugin(*m_currentRoot, bar);
    shown = m_bars[bar]->Plugin;
    // An emptied backup location is the default backup folder, as for a task or a project that
    // names none; the bar shows it.
    if ((bar == Rules::SourceBackup || bar == Rules::TargetBackup) && shown && shown->Location().isEmpty()) {
        // SourceBackup belongs to the target synchroniser, as in plugin, so its default backup
        // plug-in comes from there.
        const cRootSynchronizer &backingUp =
            *(bar == Rules::SourceBackup ? m_currentRoot->TargetSynchronizer : m_currentRoot->SourceSynchonizer);
        shown = backingUp.NewBackupPlugin(QString());
        m_bars[bar]->LoadPlugin(shown);
    }
}

void frmSync::storeRootOptions()
{
    if (!m_currentRoot)
        return;
    for (const Rules::Bar bar :
         {Rules::SourceBackup, Rules::SourceDest, Rules::TargetBackup, Rules::TargetDest})
        m_bars[bar]->CheckLocation();
    // The root's tick in the list becomes SyncDisabled: an unticked root is disabled.
    m_currentRoot->SyncDisabled = !m_rootsTree->NodeChecked(m_rootsTree->Node(m_currentRoot->Key()));
    readBoxes();
    // The enabled states are the rules' own: a box disabled by them stores off.
    for (const Rules::Box box : StoredBoxes)
        field(*m_currentRoot, box) = m_rules.ticked(box) && m_boxes[box]->isEnabled();
}

bool frmSync::readSpeedLimit(qint32 &value)
{
    // Rules::speedLimit parses the text, and an empty result means invalid: the user is told, the
    // field gets the focus, and value is left as it was.
    const std::optional<qint32> limit = Rules::speedLimit(m_txtSpeedLimit->text());
    if (!limit) {
        modMain::ShowMessageBox(modMain::Localized(QStringLiteral("Please enter a valid numeric value")),
                                MessageBoxAlert, windowTitle());
        m_txtSpeedLimit->setFocus();
        return false;
    }
    value = *limit;
    return true;
}

bool frmSync::acceptSettings()
{
    if (!Task || !Task->Interface)
        return false;
    // Closed is cleared even when a check below fails.
    Task->Closed = false;
    // The task keeps what the box says as its own, "no limit" too, whatever the project's is.
    qint32 limit = 0;
    // With the box cleared, the limit stays 0 and nothing is parsed. With it ticked, invalid text
    // keeps the dialog open before anything is stored.
    if (m_chkSpeedLimitEnabled->isChecked() && !readSpeedLimit(limit))
        return false;
    Task->SpeedLimit = limit;
    // SpeedLimitSet is raised whether or not a limit was entered.
    Task->SpeedLimitSet = true;
    storeRootOptions();
    if (jobTask()) {
        if (m_currentRoot) {
            // The root writes its options into a SyncTaskSettings instead of an INI, and the six
            // values go into the task's own fields.
            SyncTaskSettings settings;
            m_currentRoot->SaveSettings(nullptr, &settings);
            Task->SourceSyncOptions = settings.SourceSyncOptions;
            Task->TargetSyncOptions = settings.TargetSyncOptions;
            Task->SourceAltDestDestination = settings.SourceAltDestDestination;
            Task->TargetAltDestDestination = settings.TargetAltDestDestination;
            Task->SourceBackupDestination = settings.SourceBackupDestination;
            Task->TargetBackupDestination = settings.TargetBackupDestination;
        }
        // Validated is set even when no root is shown.
        Task->Validated = true;
    } else {
        // The synchronisers of every root are prepared now; one that can't be keeps the dialog open.
        cSyncInterface &sync = frmSyncProcess::syncInterface(*Task->Interface);
        bool prepared = false;
        try {
            // If InitializeSync throws, the exception is logged and the sync counts as not
            // prepared.
            prepared = sync.InitializeSync(Task);
        } catch (const std::exception &error) {
            Task->Interface->LogMessage(Error::describe(error), LogErrors);
        }
        if (!prepared) {
            // A failure clears TaskStart and keeps the dialog open; an empty LastRefusal shows
            // nothing.
            Task->RemoveBehaviour(TaskStart);
            // A run refused as set is told here, where the settings can be changed.
            if (!sync.LastRefusal.isEmpty()) {
                Task->Interface->LogMessage(sync.LastRefusal, LogErrors);
                modMain::ShowMessageBox(sync.LastRefusal, MessageBoxAlert, windowTitle());
            }
            return false;
        }
    }
    // Canceled is cleared only on success, right before the dialog closes.
    Canceled = false;
    accept();
    return true;
}

void frmSync::start()
{
    if (!Task)
        return;
    // Start and Summary differ only in this behaviour: Start adds TaskStart and Summary removes
    // it. The change stays even when acceptSettings refuses.
    Task->AddBehaviour(TaskStart);
    acceptSettings();
}

void frmSync::summary()
{
    if (!Task)
        return;
    Task->RemoveBehaviour(TaskStart);
    acceptSettings();
}

void frmSync::apply()
{
    if (!Task || !Task->Interface || !Task->Interface->Project)
        return;
    cProject &project = *Task->Interface->Project;
    // Apply sets project defaults. The limit is replaced only when the box is ticked, while
    // SpeedLimitEnabled follows the box either way, and an invalid limit changes nothing. For
    // example, a cleared box with 500 stored keeps 500 and turns limiting off.
    const bool limited = m_chkSpeedLimitEnabled->isChecked();
    if (limited) {
        qint32 limit = 0;
        if (!readSpeedLimit(limit))
            return;
        project.SpeedLimit = limit;
    }
    project.SpeedLimitEnabled = limited;
    // The shown root is stored first, so its edits reach the INI along with every other root of
    // the task; the dialog stays open.
    storeRootOptions();
    for (const cRootPtr &root : Task->Roots())
        root->SaveSettings(project.INI.get(), nullptr);
}

void frmSync::reject()
{
    // Canceled is set first; the synchronisers are reset only when the task has a selection.
    Canceled = true;
    // What the task prepared for its roots goes with the dialog.
    if (Task && Task->Selection)
        for (const cRootPtr &root : Task->Roots()) {
            root->SourceSynchonizer.reset();
            root->TargetSynchronizer.reset();
        }
    // The shown root is released, so a later selectRoot stores nothing into it.
    m_currentRoot.reset();
    QDialog::reject();
}

} // namespace zaltor
