#include "app/mainwindow/frmMain.h"

#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/PluginBar.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartLog.h"
#include "app/controls/SmartLogPlan.h"
#include "app/mainwindow/MainMenuTree.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/settings/DebugChord.h"
#include "app/views/ListViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

// The pictures live in the program's static library: a program links them only when asked to.
static void initMainWindowPictures()
{
    Q_INIT_RESOURCE(ZaltorMainWindow);
}

namespace zaltor {

namespace {

constexpr int splashWidth = 400;
constexpr int splashHeight = 240;
// The tree's width until the splitter comes; the gaps below and between the views; the cancel
// buttons' size.
constexpr int treeWidth = 233;
constexpr int gapBelowViews = 2;
constexpr int gapBetweenViews = 3;
constexpr QSize cancelSize(97, 25);
// The views' pictures, in the order of their file names.
const QString viewPictures = QStringLiteral(":/mainwindow/pictures/views");

} // namespace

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
    , m_fs16(MakeViewPictures())
    , m_systemTray(new cSystemtray(this))
{
    initMainWindowPictures();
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
    for (const auto &[widget, name] : named) {
        widget->setParent(client);
        widget->setObjectName(QLatin1String(name));
    }
    m_pbrSource->InToolBar = true;
    m_pbrTarget->InToolBar = true;
    m_imgSplitter->setCursor(Qt::SplitHCursor);
    m_tmrMain->setObjectName(QStringLiteral("tmrMain"));
    m_tmrMain->setInterval(250);
    m_trvMain->setParent(client);
    m_trvMain->setObjectName(QStringLiteral("trvMain"));
    new DebugChord(m_trvMain);
    m_cmdTreeCancel->setParent(client);
    m_cmdTreeCancel->setObjectName(QStringLiteral("cmdTreeCancel"));
    const QString cancel = modMain::gLocalization ? modMain::gLocalization->Item(QStringLiteral("Cancel"))
                                                  : QStringLiteral("Cancel");
    m_cmdTreeCancel->setText(cancel);
    m_cmdTreeCancel->hide();
    connect(m_cmdTreeCancel, &QPushButton::clicked, this, [] {
        if (modMain::gBase && modMain::gBase->TreeView)
            modMain::gBase->TreeView->InProcess = false;
    });
    m_txtLocation->setParent(client);
    m_txtLocation->setObjectName(QStringLiteral("txtLocation"));
    m_txtLocation->setReadOnly(true);
    m_lvwMain->setParent(client);
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_cmdListCancel->setParent(client);
    m_cmdListCancel->setObjectName(QStringLiteral("cmdListCancel"));
    m_cmdListCancel->setText(cancel);
    m_cmdListCancel->hide();
    connect(m_cmdListCancel, &QPushButton::clicked, this, &frmMain::cmdListCancel_Click);
    m_smlMain->setParent(client);
    m_smlMain->setObjectName(QStringLiteral("smlMain"));
    if (modMain::gBase)
        m_smlMain->UpdateButtonStyle(modMain::gBase->ButtonDefaultToolBar, modMain::gBase->ButtonHover,
                                     modMain::gBase->ButtonPressed, 22);
    m_smlMain->setFixedHeight(m_smlMain->OriginalHeight() + SmartLogPlan::SplitterHeight);
    client->installEventFilter(this);
    connect(m_smlMain, &SmartLog::OnResize, this, &frmMain::placeControls);

    m_staMain->setObjectName(QStringLiteral("staMain"));
    setStatusBar(m_staMain);
    // Shares of the width: the status messages get the most; all panels shrink with the window.
    const int shares[] = {2, 4, 2, 2};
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
    auto *progressPlace = new QHBoxLayout(m_panels[2]);
    progressPlace->setContentsMargins(1, 1, 1, 1);
    m_pgbProcess->setObjectName(QStringLiteral("pgbProcess"));
    m_pgbProcess->setTextVisible(false);
    progressPlace->addWidget(m_pgbProcess);
    m_pgbProcess->hide();
    auto *processPlace = new QHBoxLayout(m_panels[3]);
    processPlace->setContentsMargins(3, 0, 0, 0);
    m_processPicture->setObjectName(QStringLiteral("staMain_4_picture"));
    processPlace->addWidget(m_processPicture);
    processPlace->addStretch();

    m_imgSplash->setObjectName(QStringLiteral("imgSplash"));
    m_imgSplash->setPixmap(QIcon(QStringLiteral(":/mainwindow/pictures/splash.svg"))
                               .pixmap(QSize(splashWidth, splashHeight), devicePixelRatio()));
    m_imgSplash->hide();

    BuildMainMenu();
}

frmMain::~frmMain()
{
    if (m_menu)
        m_menu->Dispose();
}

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
    auto fill = [](SmartBar *bar, const QStringList &keys) {
        bar->setImages(modMain::Images16.get());
        for (const QString &key : keys)
            bar->AddButton(key);
    };
    m_tlbMain->setImages(modMain::Images16.get());
    for (const Button &button : mainButtons) {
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
    if (modMain::gBase) {
        const cBase &base = *modMain::gBase;
        m_tlbMain->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 22);
        m_tlbRoot->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 22);
        m_tlbNavigation->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed,
                                           20);
    }
}

void frmMain::BuildMainMenu()
{
    if (m_menu)
        return;
    m_menu = std::make_unique<MainMenuEx>();
    m_menu->Initialize(this, modMain::Images16.get(), MainMenuTree::ownerDrawn(modMain::gSettings.get()));
    // Built in English; the language load relabels the items through the attached table.
    const QString programFolder =
        modMain::gInterface ? modMain::gInterface->ExePath : QCoreApplication::applicationDirPath();
    MainMenuTree::build(*m_menu, modMain::gLocalization.get(), programFolder + QStringLiteral("/languages"));
    m_menu->Localizer = modMain::gLocalization;
    if (modMain::gSettings)
        MainMenuTree::applySettings(*m_menu, *modMain::gSettings, programFolder);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeControls();
    return QMainWindow::eventFilter(watched, event);
}

std::shared_ptr<ImageList> frmMain::MakeViewPictures()
{
    initMainWindowPictures();
    auto pictures = std::make_shared<ImageList>(16);
    for (const QString &name : QDir(viewPictures).entryList(QDir::Files, QDir::Name))
        pictures->Add(QIcon(viewPictures + u'/' + name));
    return pictures;
}

void frmMain::PrepareListView(ListViewEx &wrapper) const
{
    wrapper.setImages(m_fs16.get());
    wrapper.InitializeOverlayIcons(FirstOverlay, LastOverlay);
}

void frmMain::cmdListCancel_Click()
{
    if (modMain::gBase && modMain::gBase->ListView)
        modMain::gBase->ListView->InProcess = false;
}

void frmMain::placeControls()
{
    const QWidget *client = centralWidget();
    m_smlMain->setGeometry(0, client->height() - m_smlMain->height(), client->width(), m_smlMain->height());
    // An unlocked pane that opens covers the tree's lower part instead of pushing it up.
    const int logHeight = m_smlMain->isHidden() ? 0
                          : m_smlMain->Locked() ? m_smlMain->height()
                                                : m_smlMain->OriginalHeight() + SmartLogPlan::SplitterHeight;
    const QRect tree(0, 0, treeWidth, std::abs(client->height() - gapBelowViews - logHeight));
    m_trvMain->setGeometry(tree);
    m_cmdTreeCancel->setGeometry(QRect(
        tree.bottomRight() - QPoint(cancelSize.width(), cancelSize.height()) + QPoint(1, 1), cancelSize));
    m_cmdTreeCancel->raise();
    // The list fills the rest of the width, under its location.
    const int locationHeight = m_txtLocation->sizeHint().height();
    const int listLeft = tree.right() + 1 + gapBetweenViews;
    const int listWidth = std::max(0, client->width() - listLeft);
    m_txtLocation->setGeometry(listLeft, 0, listWidth, locationHeight);
    const QRect list(listLeft, locationHeight + gapBelowViews, listWidth,
                     std::max(0, tree.bottom() + 1 - locationHeight - gapBelowViews));
    m_lvwMain->setGeometry(list);
    m_cmdListCancel->setGeometry(QRect(
        list.bottomRight() - QPoint(cancelSize.width(), cancelSize.height()) + QPoint(1, 1), cancelSize));
    m_cmdListCancel->raise();
}

QLabel *frmMain::Panel(int index) const
{
    return m_panels.value(index - 1);
}

void frmMain::setProcessPicture(const QIcon &icon)
{
    m_processIcon = icon;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_processPicture->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, size));
    // The text starts behind the picture.
    m_panels[3]->setIndent(icon.isNull() ? -1 : size + 6);
}

void frmMain::DisableControl(bool) {}

void frmMain::EnableControl() {}

void frmMain::CheckControls() {}

void frmMain::SetSyncFilter(qint32) {}

void frmMain::SetExistsFilter(qint32) {}

void frmMain::UpdateRootControls(bool) {}

void frmMain::UpdateFilterControls() {}

void frmMain::SetDynLanguage() {}

void frmMain::tmrMain_Timer() {}

void frmMain::SystemTray_OnClick(qint32 button)
{
    if (button != 1)
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (modMain::gSettings && modMain::gSettings->StartupHidden) {
        if (!isVisible())
            show();
        modMain::gSettings->StartupHidden = false;
        m_systemTray->setShowInTaskBar(true);
    }
    if (isVisible())
        activateWindow();
}

} // namespace zaltor
