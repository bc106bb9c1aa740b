/*
 * Builds the main window's widgets in the constructor as direct children of the central widget,
 * with no layout: their rectangles come from MainLayout::arrange in Form_Resize. That runs
 * whenever the central widget is resized, the log pane reports a resize, or the splitter is
 * dragged. The command state lives in the MainWindowHost handed over by setHost; without a host
 * the forwarding methods do nothing. The expected sequence is constructor, setHost, BuildMainMenu,
 * BuildBars, then CompleteLoad, which starts the state timer last. Closing always passes through
 * CloseRequest until one close is let through.
 */
#include "app/mainwindow/frmMain.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartLog.h"
#include "app/controls/SmartLogPlan.h"
#include "app/mainwindow/MainLayout.h"
#include "app/mainwindow/MainMenuTree.h"
#include "app/mainwindow/MainWindowHost.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/program/modMain.h"
#include "app/settings/DebugChord.h"
#include "app/views/ListViewEx.h"
#include "app/views/PluginBar.h"
#include "app/views/ViewPictures.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

// The pictures live in the program's static library: a program links them only when asked to.
static void initMainWindowPictures()
{
    // Registers the resource before the constructor loads the window icon and the splash picture
    // by their ":/" paths.
    Q_INIT_RESOURCE(ZaltorMainWindow);
}

namespace zaltor {

namespace {

// Logical size of the splash picture; it is rendered at this size times the device pixel ratio.
constexpr int splashWidth = 400;
constexpr int splashHeight = 240;

} // namespace

// QPointer clears itself when the window it holds is destroyed, so readers see null rather than a
// dangling window.
QPointer<frmMain> modMain::gMainForm;

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_smlMain(new SmartLog)
    , m_tlbMain(new SmartBar)
    , m_tlbRoot(new SmartBar)
    , m_tlbNavigation(new SmartBar)
    , m_pbrSource(new PluginBar)
    , m_pbrTarget(new PluginBar)
    , m_imgSplitter(new QWidget)
    , m_tmrMain(new QTimer(this))
    , m_trvMain(new QTreeView)
    , m_cmdTreeCancel(new QPushButton)
    , m_staMain(new QStatusBar(this))
    , m_pgbProcess(new QProgressBar)
    , m_imgSplash(new QLabel(this))
    , m_processPicture(new QLabel)
    , m_lvwMain(new QTreeView)
    , m_txtLocation(new QLineEdit)
    , m_cmdListCancel(new QPushButton)
    , m_fs16(ViewPictures::MakeViewPictures())
    , m_systemTray(new cSystemtray(this))
{
    initMainWindowPictures();
    // Behind the states' pictures, those of roots, jobs and tasks under their keys.
    if (modMain::Images16)
        for (const char *key :
             {"root", "job", "task", "sync", "compare", "folderboth_capt", "foldertagging", "cmd"})
            m_fs16->Add(QLatin1String(key), modMain::Images16->Icon(QLatin1String(key)));
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zaltor ") + QCoreApplication::applicationVersion());
    setWindowIcon(QIcon(QStringLiteral(":/mainwindow/pictures/zaltor.svg")));
    resize(836, 531);
    m_systemTray->Initialize(this);
    connect(m_systemTray, &cSystemtray::OnClick, this, &frmMain::SystemTray_OnClick);

    // The log pane lies over the bottom of the client area, where the folder tree and the file
    // list come; expanding, it grows upwards over them.
    auto *client = new QWidget;
    setCentralWidget(client);
    const std::pair<QWidget *, const char *> named[] = {
        {m_tlbMain, "tlbMain"},         {m_tlbRoot, "tlbRoot"},     {m_tlbNavigation, "tlbNavigation"},
        {m_pbrSource, "pbrSource"},     {m_pbrTarget, "pbrTarget"}, {m_imgSplitter, "imgSplitter"}};
    // Only parenting and naming happen here; position and size come from Form_Resize.
    for (const auto &[widget, name] : named) {
        widget->setParent(client);
        widget->setObjectName(QLatin1String(name));
    }
    m_pbrSource->InToolBar = true;
    m_pbrTarget->InToolBar = true;
    m_imgSplitter->setCursor(Qt::SizeHorCursor);
    // The splitter's mouse events reach splitterEvent through eventFilter.
    m_imgSplitter->installEventFilter(this);
    m_tmrMain->setObjectName(QStringLiteral("tmrMain"));
    // The timer is only configured here; CompleteLoad starts it, so Tick never runs before the
    // load is complete.
    m_tmrMain->setInterval(250);
    connect(m_tmrMain, &QTimer::timeout, this, &frmMain::tmrMain_Timer);
    m_trvMain->setParent(client);
    m_trvMain->setObjectName(QStringLiteral("trvMain"));
    // The tree's width is the splitter's; every start begins with the design's.
    m_trvMain->resize(MainLayout::TreeWidth, m_trvMain->height());
    new DebugChord(m_trvMain);
    m_cmdTreeCancel->setParent(client);
    m_cmdTreeCancel->setObjectName(QStringLiteral("cmdTreeCancel"));
    // Without a localization the English word is used; both cancel buttons share the text.
    const QString cancel = modMain::gLocalization ? modMain::gLocalization->Item(QStringLiteral("Cancel"))
                                                  : QStringLiteral("Cancel");
    m_cmdTreeCancel->setText(cancel);
    // Both cancel buttons start hidden; Form_Resize raises them above the views whenever they are
    // placed.
    m_cmdTreeCancel->hide();
    m_txtLocation->setParent(client);
    m_txtLocation->setObjectName(QStringLiteral("txtLocation"));
    m_txtLocation->setReadOnly(true);
    m_lvwMain->setParent(client);
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_cmdListCancel->setParent(client);
    m_cmdListCancel->setObjectName(QStringLiteral("cmdListCancel"));
    m_cmdListCancel->setText(cancel);
    m_cmdListCancel->hide();
    m_smlMain->setParent(client);
    m_smlMain->setObjectName(QStringLiteral("smlMain"));
    // The same sum is logCollapsedHeight in Form_Resize, so the pane starts at its collapsed
    // height.
    m_smlMain->setFixedHeight(m_smlMain->OriginalHeight() + SmartLogPlan::SplitterHeight);
    // The splitter lies under the file list's left edge: the gap between the views is its handle.
    m_imgSplitter->lower();
    // Resizes of the central widget, which follow the window's, trigger Form_Resize in
    // eventFilter.
    client->installEventFilter(this);
    connect(m_smlMain, &SmartLog::OnResize, this, &frmMain::Form_Resize);
    connect(m_tlbMain, &SmartBar::ButtonClick, this, &frmMain::MainButtonClick);
    connect(m_tlbRoot, &SmartBar::ButtonClick, this, &frmMain::RootButtonClick);
    connect(m_tlbNavigation, &SmartBar::ButtonClick, this, &frmMain::NavigationButtonClick);

    m_staMain->setObjectName(QStringLiteral("staMain"));
    setStatusBar(m_staMain);
    // Shares of the width: the status messages get the most; all panels shrink with the window.
    const int shares[] = {2, 4, 2, 2};
    // The object names run from staMain_1 to staMain_4, matching the one-based index of Panel. The
    // shares act as stretch factors: on a 1000 px bar the second panel gets about 400 px and the
    // others about 200, never below 40. The Ignored policy lets a panel shrink below its text.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("staMain_%1").arg(i + 1));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(40);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_staMain->addWidget(panel, shares[i]);
        m_panels.append(panel);
    }
    // The progress bar fills the third panel, inside a 1 px margin, and stays hidden until a
    // process shows it.
    auto *progressPlace = new QHBoxLayout(m_panels[2]);
    progressPlace->setContentsMargins(1, 1, 1, 1);
    m_pgbProcess->setObjectName(QStringLiteral("pgbProcess"));
    m_pgbProcess->setTextVisible(false);
    progressPlace->addWidget(m_pgbProcess);
    m_pgbProcess->hide();
    // The picture sits at panel 4's left edge, held there by the stretch; setProcessPicture
    // indents the panel's own text past it.
    auto *processPlace = new QHBoxLayout(m_panels[3]);
    processPlace->setContentsMargins(3, 0, 0, 0);
    m_processPicture->setObjectName(QStringLiteral("staMain_4_picture"));
    processPlace->addWidget(m_processPicture);
    processPlace->addStretch();

    m_imgSplash->setObjectName(QStringLiteral("imgSplash"));
    m_imgSplash->setPixmap(QIcon(QStringLiteral(":/mainwindow/pictures/splash.svg"))
                               .pixmap(QSize(splashWidth, splashHeight), devicePixelRatio()));
    m_imgSplash->hide();

    // Tab goes through what the user works in, as it reads: the two location bars, the tree, the
    // list and the log.
    m_txtLocation->setFocusPolicy(Qt::ClickFocus);
    // F10 opens the first menu, as the desktops have it.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &frmMain::openFirstMenu);
}

// Opens the first top-level menu that is both visible and enabled, skipping hidden or disabled
// ones; with none, nothing happens.
void frmMain::openFirstMenu()
{
    QMenuBar *bar = menuBar();
    const QList<QAction *> entries = bar->actions();
    const auto first = std::find_if(entries.cbegin(), entries.cend(), [](const QAction *entry) {
        return entry->isVisible() && entry->isEnabled();
    });
    if (first != entries.cend())
        bar->setActiveAction(*first);
}

// Any host held before is destroyed by the assignment; the log pane takes the new host's looks at
// once.
void frmMain::setHost(std::unique_ptr<MainWindowHost> host)
{
    m_host = std::move(host);
    styleLog();
}

void frmMain::styleLog()
{
    // Without a host or without looks the log keeps its button style, but its height is set again
    // either way.
    if (const auto looks = m_host ? m_host->BarButtonLooks() : std::nullopt)
        m_smlMain->UpdateButtonStyle(looks->normal, looks->hover, looks->pressed, 22);
    m_smlMain->setFixedHeight(m_smlMain->OriginalHeight() + SmartLogPlan::SplitterHeight);
}

frmMain::~frmMain()
{
    // Hidden while whole: the base class would hide it later, moving the focus out of the log
    // pane, whose collapse lays out a window that is half gone. A window the close hid already
    // may still hold the focus, which its controls would give up half gone.
    hide();
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Dispose runs while the window is still whole; the unique_ptr deletes the menu later, with
    // the members.
    if (m_menu)
        m_menu->Dispose();
}

// The main bar's buttons serve as the built flag, so a second call returns early and leaves the
// root and navigation bars alone as well.
void frmMain::BuildBars()
{
    if (!m_tlbMain->Buttons().isEmpty())
        return;
    struct Button
    {
        const char *key;
        const char *picture;
        qint32 group;
        const char *tag;
    };
    // An empty key is a spacer; the tags carry the filter each latch sets.
    static const Button mainButtons[] = {
        {"projectnew", "projectnew", -1, ""}, {"open", "open", -1, ""},
        {"save", "save", -1, ""},             {"saveas", "saveas", -1, ""},
        {"", "", 0, ""},                      {"compare", "compare", -1, ""},
        {"sync", "sync", -1, ""},             {"", "", 0, ""},
        {"fileall", "fileall", 1, "fs0"},     {"fileequal", "fileequal", 1, "fs4"},
        {"fileboth", "fileboth", 1, "fs3"},   {"fileright", "fileright", 1, "fs1"},
        {"fileleft", "fileleft", 1, "fs2"},   {"filequestion", "filequestion", 1, "fs8"},
        {"", "", 0, ""},                      {"fileall2", "fileall", 2, "fe0"},
        {"file", "file", 2, "fe3"},           {"filesourceplus", "filesourceplus", 2, "fe5"},
        {"filesource", "filesource", 2, "fe1"}, {"filetargetplus", "filetargetplus", 2, "fe6"},
        {"filetarget", "filetarget", 2, "fe2"}, {"", "", 0, ""},
        {"ignore", "folderinfo", -1, ""},     {"", "", 0, ""},
        {"settings", "settings", -1, ""},     {"", "", 0, ""},
        {"help", "help", -1, ""},             {"info", "info", -1, ""},
    };
    // The root and navigation buttons are added with their key alone; the pictures are set on the
    // bar before any button is added, as for the main bar.
    auto fill = [](SmartBar *bar, const QStringList &keys) {
        bar->setImages(modMain::Images16.get());
        for (const QString &key : keys)
            bar->AddButton(key);
    };
    m_tlbMain->setImages(modMain::Images16.get());
    for (const Button &button : mainButtons) {
        // A spacer row's other fields are never read.
        if (!*button.key) {
            m_tlbMain->AddSpacer();
            continue;
        }
        // The filter pictures have no greyed variants: the bar leaves a missing one out.
        ImageButton *added = m_tlbMain->AddButton(QLatin1String(button.key), QString(),
                                                  QLatin1String(button.picture), QString(), button.group);
        added->TagA = QLatin1String(button.tag);
    }
    fill(m_tlbRoot, {QStringLiteral("rootnew"), QStringLiteral("rootdelete"), QStringLiteral("rootconnect")});
    fill(m_tlbNavigation, {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("up")});
    // Toolbar buttons are the mouse's, as in other desktop programs: Tab goes from the location
    // bars to the tree and the list, and the menus carry the commands.
    for (const SmartBar *bar : {m_tlbMain, m_tlbRoot, m_tlbNavigation})
        for (ImageButton *button : bar->Buttons())
            button->setFocusPolicy(Qt::NoFocus);
    // Without a host or without looks the bars keep their default style.
    if (const auto looks = m_host ? m_host->BarButtonLooks() : std::nullopt) {
        m_tlbMain->UpdateButtonStyle(looks->normal, looks->hover, looks->pressed, 22);
        m_tlbRoot->UpdateButtonStyle(looks->normal, looks->hover, looks->pressed, 22);
        m_tlbNavigation->UpdateButtonStyle(looks->normal, looks->hover, looks->pressed, 20);
    }
}

// Returns early once a menu exists, so the tree is built a single time; ownerDrawn is handed the
// settings pointer even when it is null.
void frmMain::BuildMainMenu()
{
    if (m_menu)
        return;
    m_menu = std::make_unique<MainMenuEx>();
    m_menu->Initialize(this, modMain::Images16.get(), MainMenuTree::ownerDrawn(modMain::gSettings.get()));
    connect(m_menu.get(), &MainMenuEx::OnItemClick, this, &frmMain::MenuItemClick);
    connect(m_menu.get(), &MainMenuEx::OnMenuPopup, this, &frmMain::MenuPopup);
    // Built in English; the language load relabels the items through the attached table.
    MainMenuTree::build(*m_menu, modMain::gLocalization.get());
    m_menu->Localizer = modMain::gLocalization;
    // With no engine interface the program folder is the application's directory.
    const QString programFolder =
        modMain::gInterface ? modMain::gInterface->ExePath : QCoreApplication::applicationDirPath();
    if (modMain::gSettings)
        MainMenuTree::applySettings(*m_menu, *modMain::gSettings, programFolder);
}

// A resize of the central widget is passed on to the base class after the layout; the splitter's
// events are swallowed when splitterEvent handles them.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Form_Resize();
    else if (watched == m_imgSplitter && splitterEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// A press or release of any button is consumed; a move outside a drag passes through.
bool frmMain::splitterEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        SplitterDragging = true;
        return true;
    case QEvent::MouseButtonRelease:
        SplitterDragging = false;
        return true;
    case QEvent::MouseMove: {
        if (!SplitterDragging)
            return false;
        // The position is local to the splitter, so it goes with the splitter's own x; a zero
        // width from draggedTreeWidth leaves the tree and the layout untouched.
        const int x = int(static_cast<QMouseEvent *>(event)->position().x());
        if (const int width = MainLayout::draggedTreeWidth(m_imgSplitter->x(), x)) {
            m_trvMain->resize(width, m_trvMain->height());
            Form_Resize();
        }
        return true;
    }
    default:
        return false;
    }
}

void frmMain::showEvent(QShowEvent *event)
{
    // Set before the base class runs, so anything reacting to the show already sees WasShown as
    // true.
    m_wasShown = true;
    QMainWindow::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // With no receiver, refused stays false and the window closes. A refusal leaves m_closing
    // false, so the next close asks again.
    bool refused = false;
    emit CloseRequest(&refused);
    if (refused) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
}

void frmMain::PrepareListView(ListViewEx &wrapper) const
{
    // The overlay range handed over is positions 22 to 25 of the same list.
    wrapper.setImages(m_fs16.get());
    wrapper.InitializeOverlayIcons(FirstOverlay, LastOverlay);
}

void frmMain::Form_Resize()
{
    MainLayout::Input input;
    // The status bar lies below the client area: the area below the menu bar holds both.
    const bool statusShown = !m_staMain->isHidden();
    // isHidden rather than isVisible: in a hidden run every child counts as invisible, yet the
    // layout must still follow which panes were shown or hidden.
    input.statusHeight = statusShown ? m_staMain->height() : 0;
    input.client = QSize(centralWidget()->width(), centralWidget()->height() + input.statusHeight);
    // The tree's current width is where a splitter drag stores its result.
    input.treeWidth = m_trvMain->width();
    input.logVisible = !m_smlMain->isHidden();
    input.logLocked = m_smlMain->Locked();
    input.logHeight = m_smlMain->height();
    input.logCollapsedHeight = m_smlMain->OriginalHeight() + SmartLogPlan::SplitterHeight;
    // The desktop's font may need more than the design's rows.
    input.locationBarHeight = std::max(input.locationBarHeight, m_pbrSource->sizeHint().height());
    input.locationHeight = std::max(input.locationHeight, m_txtLocation->sizeHint().height());
    const MainLayout::Placement p = MainLayout::arrange(input);
    const std::pair<QWidget *, QRect> placed[] = {
        {m_tlbMain, p.tlbMain},         {m_tlbRoot, p.tlbRoot},
        {m_pbrSource, p.pbrSource},     {m_pbrTarget, p.pbrTarget},
        {m_trvMain, p.trvMain},         {m_imgSplitter, p.imgSplitter},
        {m_cmdTreeCancel, p.cmdTreeCancel}, {m_tlbNavigation, p.tlbNavigation},
        {m_txtLocation, p.txtLocation}, {m_lvwMain, p.lvwMain},
        {m_cmdListCancel, p.cmdListCancel}, {m_smlMain, p.smlMain}};
    for (const auto &[widget, rect] : placed)
        widget->setGeometry(rect);
    // Raised after placement so that, where their rectangles overlap the views, the buttons stay
    // on top.
    m_cmdTreeCancel->raise();
    m_cmdListCancel->raise();
}

QLabel *frmMain::Panel(int index) const
{
    // One-based: Panel(1) is the first panel, and Panel(0) or Panel(5) give null through
    // QList::value.
    return m_panels.value(index - 1);
}

void frmMain::setProcessPicture(const QIcon &icon)
{
    m_processIcon = icon;
    // With a 16 px small-icon size the text is indented 22 px: past the 3 px margin and the
    // picture, with 3 px to spare. A null icon sets -1, the label's own indent rule.
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_processPicture->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, size));
    // The text starts behind the picture.
    m_panels[3]->setIndent(icon.isNull() ? -1 : size + 6);
}

// This and the following forwarding methods do nothing until setHost has given the window a host.
void frmMain::DisableControl(bool noRoots)
{
    if (m_host)
        m_host->DisableControl(noRoots);
}

void frmMain::EnableControl()
{
    if (m_host)
        m_host->EnableControl();
}

void frmMain::CheckControls()
{
    if (m_host)
        m_host->CheckControls();
}

void frmMain::SetSyncFilter(qint32 value)
{
    if (m_host)
        m_host->SetSyncFilter(value);
}

void frmMain::SetExistsFilter(qint32 value)
{
    if (m_host)
        m_host->SetExistsFilter(value);
}

void frmMain::UpdateRootControls(bool buttonOnly)
{
    if (m_host)
        m_host->UpdateRootControls(buttonOnly);
}

void frmMain::UpdateFilterControls()
{
    if (m_host)
        m_host->UpdateFilterControls();
}

void frmMain::tmrMain_Timer()
{
    if (m_host)
        m_host->Tick();
}

void frmMain::SetDynLanguage()
{
    // A key without a button on the bar is skipped.
    const auto tip = [](const SmartBar *bar, const char *key, const QString &text) {
        if (ImageButton *button = bar->Button(QLatin1String(key)))
            button->setToolTip(text);
    };
    // Bars not yet built are skipped; the QT_TR_NOOP texts are English keys translated at run time
    // by modMain::Localized.
    if (!m_tlbMain->Buttons().isEmpty()) {
        static const std::pair<const char *, const char *> translated[] = {
            {"projectnew", QT_TR_NOOP("New project...")},
            {"open", QT_TR_NOOP("Open project")},
            {"save", QT_TR_NOOP("Save project")},
            {"saveas", QT_TR_NOOP("Save project as...")},
            {"compare", QT_TR_NOOP("Compare all roots")},
            {"sync", QT_TR_NOOP("Sync all roots")},
            {"ignore", QT_TR_NOOP("Ignore lists")},
            {"settings", QT_TR_NOOP("Options and project settings")},
            {"help", QT_TR_NOOP("Show help file")},
            {"info", QT_TR_NOOP("About Zaltor")}};
        for (const auto &[key, text] : translated)
            tip(m_tlbMain, key, modMain::Localized(QLatin1String(text)));
        // Each filter button says what its menu command says.
        static const std::pair<const char *, const char *> captions[] = {
            {"fileall", "filterSyncShowAll"},        {"fileequal", "filterSyncNo"},
            {"fileboth", "filterSyncYes"},           {"fileright", "filterSyncToTarget"},
            {"fileleft", "filterSyncToSource"},      {"filequestion", "filterSyncBinary"},
            {"fileall2", "filterExistShowAll"},      {"file", "filterExistBoth"},
            {"filesourceplus", "filterExistSource"}, {"filesource", "filterExistSourceOnly"},
            {"filetargetplus", "filterExistTarget"}, {"filetarget", "filterExistTargetOnly"}};
        // These tips take the menu items' current text, so they follow the menu's language once
        // BuildMainMenu has run; without a menu or an item the tip stays as it was.
        for (const auto &[key, item] : captions)
            if (const MenuItemEx *menuItem = m_menu ? m_menu->Item(QLatin1String(item)) : nullptr)
                tip(m_tlbMain, key, menuItem->Text());
    }
    if (!m_tlbRoot->Buttons().isEmpty()) {
        tip(m_tlbRoot, "rootnew", modMain::Localized(QStringLiteral("Add new root...")));
        tip(m_tlbRoot, "rootdelete", modMain::Localized(QStringLiteral("Remove current root...")));
        // Only the connect button is refreshed, not the locations.
        UpdateRootControls(true);
    }
    m_smlMain->SetButtonToolTips(modMain::Localized(QStringLiteral("Expand/Collapse")),
                                 modMain::Localized(QStringLiteral("Lock")), modMain::Localized(QStringLiteral("Copy")),
                                 modMain::Localized(QStringLiteral("Clear")),
                                 modMain::Localized(QStringLiteral("Open log file")));
}

void frmMain::CompleteLoad()
{
    // A null plugin leaves each location bar empty.
    m_pbrSource->LoadPlugin(nullptr);
    m_pbrTarget->LoadPlugin(nullptr);
    SetDynLanguage();
    styleLog();
    m_smlMain->Collapse();
    DisableControl(true);
    UpdateFilterControls();
    // The user starts in the folder tree.
    m_trvMain->setFocus();
    // Started last, so the first Tick sees the whole load done.
    m_tmrMain->start();
}

void frmMain::SystemTray_OnClick(qint32 button)
{
    // Only the left button acts; the right and middle clicks are ignored here.
    if (button != 1)
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // StartupHidden is cleared on the first left click, so later clicks only restore the window
    // from the minimised state and activate it, without telling the host again.
    if (modMain::gSettings && modMain::gSettings->StartupHidden) {
        if (!isVisible())
            show();
        modMain::gSettings->StartupHidden = false;
        // The taskbar entry returns with the first visible run.
        m_systemTray->setShowInTaskBar(true);
        if (m_host)
            m_host->LeftHiddenRun();
    }
    if (isVisible())
        activateWindow();
}

} // namespace zaltor
