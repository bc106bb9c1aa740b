/*
 * Builds the options dialog: a tree on the left lists eleven panes, and a stacked layout shows the
 * one selected. A 200 ms timer puts the tooltip of the control under the pointer into the status
 * bar. ReadOptions fills the tree and each pane from the settings, the engine and the current
 * project. WriteOptions first checks values through OptionsRules, then writes every pane back. It
 * applies appearance and logging to the main window, retags displayed roots when time shifting
 * changed, and rebuilds the shown list when needed before saving the settings. OK applies and
 * closes unless the apply failed.
 */
#include "app/dialogs/frmOptions.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/OptionsAppearancePane.h"
#include "app/dialogs/OptionsCurrentProjectPane.h"
#include "app/dialogs/OptionsFileCommandsPane.h"
#include "app/dialogs/OptionsGeneralPane.h"
#include "app/dialogs/OptionsIgnoreListsPane.h"
#include "app/dialogs/OptionsLoggingPane.h"
#include "app/dialogs/OptionsPaneTree.h"
#include "app/dialogs/OptionsPluginsPane.h"
#include "app/dialogs/OptionsProjectManagementPane.h"
#include "app/dialogs/OptionsRules.h"
#include "app/dialogs/OptionsSizeFormatPane.h"
#include "app/dialogs/OptionsTemporaryFilesPane.h"
#include "app/dialogs/OptionsTimeShiftingPane.h"
#include "app/program/FormHost.h"
#include "app/program/HostViews.h"
#include "app/program/modMain.h"
#include "app/views/ListViewEx.h"
#include "app/views/TreeViewEx.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cFileClass.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// This must match the number of entries in paneOrder and in the three arrays in buildControls.
constexpr int paneCount = 11;
// The order the tree gets its nodes in: parents before their children.
constexpr int paneOrder[] = {1, 2, 8, 10, 11, 7, 3, 4, 6, 5, 9};
// Copy directions worked out again from both sides, for every file.
constexpr qint32 retagOptions =
    TagRestore | TagRecursive | TagFilesUndefined | TagFilesIdentical | TagFilesDifferent;

// Callers rely on the global settings being there; the pointer is dereferenced without a check.
cSettings &settings()
{
    return *modMain::gSettings;
}

} // namespace

frmOptions::frmOptions(QWidget *owner)
    : QDialog(owner)
    , m_trvMain(new QTreeView)
    , m_paneModel(new QStandardItemModel(this))
    , m_paneTree(std::make_unique<OptionsPaneTree>(m_paneModel))
    , m_staMain(new QStatusBar)
    , m_tmrToolTip(new QTimer(this))
    , m_cmdOK(new QPushButton)
    , m_cmdCancel(new QPushButton)
    , m_cmdApply(new QPushButton)
    , m_cmdHelp(new ImageButton)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(OptionsPane::text(QStringLiteral("Options")));
    setWindowIcon(
        ImageList::themeIcon(QStringLiteral("preferences-system"), QStyle::SP_FileDialogDetailedView));
    // The panes must exist before ReadOptions fills them.
    buildControls();
    ReadOptions();
    // The dialog opens at least 640 pixels wide.
    resize(sizeHint().expandedTo(QSize(640, 0)));
    m_tmrToolTip->setObjectName(QStringLiteral("tmrToolTip"));
    m_tmrToolTip->setInterval(200);
    connect(m_tmrToolTip, &QTimer::timeout, this, &frmOptions::UpdateToolTipLine);
    m_tmrToolTip->start();
}

frmOptions::~frmOptions() = default;

SmartFrame *frmOptions::Pane(int index) const
{
    // Pane numbers start at 1. A number outside 1 to 11, such as 0 or 12, gives nullptr.
    return m_panes.value(index - 1);
}

// Controls -------------------------------------------------------------------------------------

void frmOptions::buildControls()
{
    m_trvMain->setObjectName(QStringLiteral("trvMain"));
    m_trvMain->setModel(m_paneModel);
    m_trvMain->setHeaderHidden(true);
    m_trvMain->setRootIsDecorated(true);
    m_trvMain->setItemsExpandable(false);
    m_trvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trvMain->setFixedWidth(170);
    connect(m_trvMain, &QTreeView::clicked, this, &frmOptions::nodeClicked);
    // The keyboard moves through the tree as the mouse does: the pane follows the current node.
    connect(m_trvMain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmOptions::nodeClicked);

    m_appearance = new OptionsAppearancePane(m_controls);
    m_plugins = new OptionsPluginsPane(m_controls);
    m_logging = new OptionsLoggingPane(m_controls);
    m_fileCommands = new OptionsFileCommandsPane(m_controls);
    m_projectManagement = new OptionsProjectManagementPane(m_controls);
    m_currentProject = new OptionsCurrentProjectPane(m_controls);
    m_general = new OptionsGeneralPane(m_controls);
    m_ignoreLists = new OptionsIgnoreListsPane(m_controls);
    m_timeShifting = new OptionsTimeShiftingPane(m_controls);
    m_sizeFormat = new OptionsSizeFormatPane(m_controls);
    m_temporaryFiles = new OptionsTemporaryFilesPane(m_controls);
    // The three arrays line up by position, and position i is pane number i + 1. A tag names the
    // parent node's caption; an empty tag makes a top-level node.
    OptionsPane *const contents[paneCount] = {
        m_general,      m_appearance, m_ignoreLists,    m_plugins,           m_logging,       m_fileCommands,
        m_timeShifting, m_sizeFormat, m_temporaryFiles, m_projectManagement, m_currentProject};
    const char *captions[paneCount] = {
        "General",         "Appearance",         "Ignore lists",   "Plug-ins",
        "Logging",         "File commands",      "Time shifting",  "Size format",
        "Temporary files", "Project management", "Current project"};
    const char *tags[paneCount] = {"", "", "Current project", "", "", "", "Current project", "Appearance", "",
                                   "", ""};
    // Every pane sits at the first pane's place; only the one selected is shown. The place is as
    // large as the largest pane, so the dialog keeps its size from pane to pane.
    m_paneArea = new QStackedLayout;
    for (int i = 0; i < paneCount; ++i) {
        auto *pane = new SmartFrame;
        pane->setObjectName(QStringLiteral("sfrOptions_%1").arg(i + 1));
        pane->setCaption(OptionsPane::text(QString::fromLatin1(captions[i])));
        // AddPaneNode reads this property back to place the node under its parent.
        pane->setProperty("Tag", tags[i][0] ? OptionsPane::text(QString::fromLatin1(tags[i])) : QString());
        auto *inside = new QVBoxLayout(pane);
        // The extra top margin, the font height plus 14, leaves room for the frame's caption above
        // the pane.
        inside->setContentsMargins(12, 14 + pane->fontMetrics().height(), 12, 10);
        inside->addWidget(contents[i]);
        inside->addStretch();
        m_paneArea->addWidget(pane);
        m_panes.append(pane);
        // Frames in the control set show their tooltip in the status line.
        m_controls.insert(pane);
        // An enabling change in any pane runs CheckControls, which updates the enabling of four
        // panes.
        connect(contents[i], &OptionsPane::EnablingChanged, this, &frmOptions::CheckControls);
    }
    // The two "Show log bar" boxes follow each other.
    QCheckBox *logBarShown[] = {m_logging->LogBarBox(), m_appearance->LogBarBox()};
    // clicked is not emitted by setChecked, so updating one box does not bounce back to the other.
    connect(logBarShown[0], &QCheckBox::clicked, logBarShown[1], &QCheckBox::setChecked);
    connect(logBarShown[1], &QCheckBox::clicked, logBarShown[0], &QCheckBox::setChecked);
    connect(m_projectManagement, &OptionsProjectManagementPane::RegisterClicked, this,
            &frmOptions::registerClicked);
    connect(m_fileCommands, &OptionsFileCommandsPane::Refused, this, &frmOptions::refusedCommand);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(OptionsPane::text(QStringLiteral("OK")));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setText(OptionsPane::text(QStringLiteral("Cancel")));
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdApply->setText(OptionsPane::withMnemonic(OptionsPane::text(QStringLiteral("Apply")), u'A'));
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->SetPixelSize(25);
    OptionsPane::setPictures(
        m_cmdHelp, ImageList::themeIcon(QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton));
    m_cmdHelp->setFocusPolicy(Qt::StrongFocus);
    // The buttons join the control set so that their tooltips reach the status line.
    for (QWidget *control : {static_cast<QWidget *>(m_cmdOK), static_cast<QWidget *>(m_cmdCancel),
                             static_cast<QWidget *>(m_cmdApply), static_cast<QWidget *>(m_cmdHelp)})
        m_controls.insert(control);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmOptions::ok);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmOptions::WriteOptions);
    connect(m_cmdHelp, &ImageButton::Click, this, &frmOptions::help);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch();
    for (QPushButton *button : {m_cmdOK, m_cmdCancel, m_cmdApply}) {
        // With auto default off, a focused Cancel or Apply does not take over Enter; Enter stays
        // with OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *top = new QHBoxLayout;
    top->addWidget(m_trvMain);
    top->addLayout(m_paneArea, 1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->addLayout(top, 1);
    body->addLayout(buttons);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(body, 1);
    m_staMain->setObjectName(QStringLiteral("staMain"));
    m_staMain->setSizeGripEnabled(false);
    frame->addWidget(m_staMain);
    setTabOrder(m_trvMain, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdApply);
    setTabOrder(m_cmdApply, m_cmdHelp);
}

// Loading ----------------------------------------------------------------------------------------

void frmOptions::ReadOptions()
{
    modMain::PrepareForm(this, QStringLiteral("settings"));
    // Loading stays true until every pane is read, so registerClicked ignores the boxes being set.
    Loading = true;
    // Without a form host the four panes' buttons are not prepared.
    if (const FormHost *host = modMain::gFormHost) {
        m_fileCommands->PrepareButtons(*host);
        m_temporaryFiles->PrepareButtons(*host);
        m_logging->PrepareButtons(*host);
        m_projectManagement->PrepareButtons(*host);
    }
    // The tree gets its nodes before SelectPane runs, because SelectPane looks its node up.
    for (const int index : paneOrder)
        AddPaneNode(index);
    // Every node is opened once; the tree forbids closing them again.
    m_trvMain->expandAll();

    const cSettings &s = settings();
    // A stored value of 0 or less selects no pane, and the stacked layout keeps showing the first
    // one added.
    if (s.LastOptionPane > 0)
        SelectPane(s.LastOptionPane);

    const std::shared_ptr<cInterface> &engine = modMain::gInterface;
    const SmartLog *bar = OptionsLoggingPane::logBar();
    m_general->Read(s);
    m_appearance->Read(s, bar);
    // The second argument is true only when the engine's file classes map the "zlp" extension to
    // the project class name.
    m_projectManagement->Read(s, engine && engine->FileClass &&
                                     engine->FileClass->ClassOf(QStringLiteral("zlp"), false) ==
                                         QStringLiteral("Zaltor.Project"));
    m_ignoreLists->Read(s, engine ? engine->Ignore.get() : nullptr);
    m_logging->Read(s, bar);
    m_plugins->readPlugins();
    m_fileCommands->Read(s);
    // Without a project, the current project and time shifting panes are not read.
    if (const std::shared_ptr<cProject> &project = modMain::gProject) {
        m_currentProject->Read(*project);
        m_timeShifting->Read(*project);
    }
    m_currentProject->speedLimitClicked();
    m_sizeFormat->Read(s);
    m_temporaryFiles->Read(s);

    // Enabling is worked out once all panes hold their loaded values.
    CheckControls();
    Loading = false;
}

// Panes ------------------------------------------------------------------------------------------

void frmOptions::AddPaneNode(int index)
{
    SmartFrame *pane = Pane(index);
    m_paneTree->AddPaneNode(index, pane->property("Tag").toString(), pane->Caption());
}

void frmOptions::SelectPane(int index)
{
    CurrentPane = index;
    const QModelIndex node = m_paneTree->node(index);
    if (!node.isValid())
        return;
    m_trvMain->setCurrentIndex(node);
    nodeClicked(node);
}

void frmOptions::nodeClicked(const QModelIndex &node)
{
    // A node whose tag is shorter than two characters selects no pane.
    if (OptionsPaneTree::tagOf(node).size() < 2)
        return;
    CurrentPane = OptionsPaneTree::paneOf(node);
    // The pane is stored, so the next opening of the dialog returns to it.
    settings().LastOptionPane = CurrentPane;
    // An unknown pane number leaves the shown pane unchanged.
    if (SmartFrame *pane = Pane(CurrentPane))
        m_paneArea->setCurrentWidget(pane);
}

void frmOptions::CheckControls()
{
    m_projectManagement->EnableControls();
    m_logging->EnableControls();
    m_fileCommands->EnableControls();
    m_timeShifting->EnableControls();
}

// Apply ------------------------------------------------------------------------------------------

bool frmOptions::openLogFile(const QString &path)
{
    SmartLog *bar = OptionsLoggingPane::logBar();
    // Without a log bar any file name passes.
    if (!bar)
        return true;
    // A name that fails must not end the logging that runs: the file open before is opened again.
    const bool wasOpen = bar->FileOpen();
    const QString previous = bar->DefaultFilePath();
    if (bar->OpenFile(path))
        return true;
    // A file that was not open before stays closed.
    if (wasOpen)
        bar->OpenFile(previous);
    return false;
}

void frmOptions::WriteOptions()
{
    // ApplyFailed is cleared at each apply; ok reads it to decide whether to close.
    ApplyFailed = false;
    OptionsRules::CheckedValues values;
    m_general->AddChecked(values);
    m_logging->AddChecked(values);
    m_currentProject->AddChecked(values);
    // The checked values are checked before anything is written. The first failure selects its
    // pane, shows a critical or alert message, and stops the apply.
    if (const auto failure =
            OptionsRules::Check(values, [this](const QString &path) { return openLogFile(path); })) {
        SelectPane(failure->Pane);
        modMain::ShowMessageBox(modMain::Localized(failure->Message, {failure->Value}),
                                failure->Critical ? MessageBoxCritical : MessageBoxAlert, windowTitle());
        ApplyFailed = true;
        return;
    }
    // When the shown command cannot be stored, the apply stops before anything is written;
    // ApplyFailed is not set here.
    if (!m_fileCommands->StoreShownCommand())
        return;

    cSettings &s = settings();
    const std::shared_ptr<cInterface> &engine = modMain::gInterface;
    FormHost *host = modMain::gFormHost;
    m_general->Write(s);
    // The engine's TagFiles follows the CompareTagFiles bit of the compare options just written.
    if (engine)
        engine->TagFiles = (s.CompareOptions & CompareTagFiles) != 0;
    m_appearance->Write(s);
    applyAppearance(s);
    // reread starts from whether the size format changed; a time shifting change also sets it.
    bool reread = m_sizeFormat->Write(s);
    m_projectManagement->Write(s);
    m_ignoreLists->Write(s, engine ? engine->Ignore.get() : nullptr);
    m_logging->Write(s, OptionsLoggingPane::logBar());
    applyLogging();
    m_fileCommands->Write(s);
    if (const std::shared_ptr<cProject> &project = modMain::gProject) {
        m_currentProject->Write(*project);
        if (m_timeShifting->Write(*project) && engine) {
            // After a time shifting change, every displayed root that has a root folder has its
            // copy directions worked out again.
            for (const cRootPtr &root : engine->Roots)
                if (root->RootType() == RootDisplay && root->RootFolder)
                    root->RootFolder->SetCopyDirection(retagOptions);
            reread = true;
        }
    }
    m_temporaryFiles->Write(s);

    // The main list is built again for the folder it shows, so that new sizes or copy directions
    // appear.
    if (reread && host) {
        if (HostListView *shown = host->listHost())
            if (const std::shared_ptr<cFolder> folder = shown->listFolder())
                shown->listBuild(folder);
    }
    if (host)
        host->arrangeMainWindow();
    // The settings are saved only after every pane is written and applied.
    s.WriteSettings();
}

void frmOptions::applyAppearance(const cSettings &settings)
{
    FormHost *host = modMain::gFormHost;
    if (!host)
        return;
    // The tree's check boxes are set only when they differ from the setting.
    if (TreeViewEx *tree = host->folderTree(); tree && tree->CheckBoxes() != settings.ViewMainTreeCheckBoxes)
        tree->setCheckBoxes(settings.ViewMainTreeCheckBoxes);
    if (ListViewEx *list = host->fileList()) {
        list->setGridLines(settings.ViewGridLines);
        list->setFullRowSelect(settings.BehaviourFullRowSelect);
        list->setTrackSelect(settings.BehaviourSingleClick);
    }
    if (MainMenuEx *menu = host->mainMenu()) {
        if (MenuItemEx *item = menu->Item(QStringLiteral("viewtreecheck")))
            item->setCheckState(settings.ViewMainTreeCheckBoxes ? 1 : -1);
        if (MenuItemEx *item = menu->Item(QStringLiteral("viewstatus")))
            item->setCheckState(settings.ViewMainStatusBar ? 1 : -1);
    }
    if (QStatusBar *bar = host->mainStatusBar())
        bar->setVisible(settings.ViewMainStatusBar);
}

void frmOptions::applyLogging()
{
    const SmartLog *bar = OptionsLoggingPane::logBar();
    if (!bar)
        return;
    // The "viewlog" menu item follows the logging pane's "Show log bar" box.
    if (MainMenuEx *menu = modMain::gFormHost->mainMenu())
        if (MenuItemEx *item = menu->Item(QStringLiteral("viewlog")))
            item->setCheckState(m_logging->LogBarBox()->isChecked() ? 1 : -1);
    // The engine takes the log type from the log bar.
    if (modMain::gInterface)
        modMain::gInterface->LogType = bar->LogType();
}

void frmOptions::ok()
{
    WriteOptions();
    // A failed check or a refused command keeps the dialog open.
    if (!ApplyFailed)
        accept();
}

void frmOptions::help()
{
    // The shown pane takes the focus first, so the F1 sent below goes to that pane, or to the
    // dialog when nothing has the focus.
    if (SmartFrame *pane = Pane(CurrentPane))
        pane->setFocus();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Tooltip line -----------------------------------------------------------------------------------

QString frmOptions::ToolTipLine(QWidget *underPointer) const
{
    // The walk goes from the widget under the pointer up through its parents to the dialog, and
    // the first one in the control set decides. A widget outside the set gives its nearest listed
    // ancestor's tooltip.
    for (QWidget *widget = underPointer; widget && widget != this; widget = widget->parentWidget()) {
        if (!m_controls.contains(widget))
            continue;
        // Labels and pictures have no window of their own to point at.
        if (qobject_cast<QLabel *>(widget))
            return QString();
        return widget->toolTip();
    }
    return QString();
}

void frmOptions::UpdateToolTipLine()
{
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    // The message changes only when the pointer reaches another widget, not at every tick.
    if (under == m_lastToolTipWindow)
        return;
    m_staMain->showMessage(ToolTipLine(under));
    m_lastToolTipWindow = under;
}

// Other click handlers ---------------------------------------------------------------------------

void frmOptions::refusedCommand(const QString &message)
{
    // A refused command selects the file commands pane, shows why, and marks the apply as failed.
    SelectPane(OptionsRules::PaneFileCommands);
    modMain::ShowMessageBox(modMain::Localized(message), MessageBoxAlert, windowTitle());
    ApplyFailed = true;
}

void frmOptions::registerClicked(bool registered)
{
    // While loading, or without a form host, the box's state does not register anything.
    if (Loading || !modMain::gFormHost)
        return;
    modMain::gFormHost->registerProjectFiles(registered);
}

} // namespace zaltor
