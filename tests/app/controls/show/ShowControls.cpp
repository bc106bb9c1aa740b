// Shows the program's controls on a real display, to look at them:
//   zaltor-show-controls bar | frame | tooltip | log [collapsed] | list [open] |
//                        location [menu | history] | messagebox STYLE [MESSAGE [OPTION [TITLE]]]
//   zaltor-show-controls menu [plain] [open | popup] (menus, colour pickers, duration editors)
// SHOW_SIZE=WxH in the environment gives the window that size.
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/ColorPicker.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartList.h"
#include "app/controls/SmartLog.h"
#include "app/controls/TimeEdit.h"
#include "app/controls/frmTooltip.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "contract/iUI.h"
#include "engine/model/cInterface.h"
#include "engine/model/iUIBase.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>

using namespace zaltor;

namespace {

// Builds a window with a horizontal SmartBar, a vertical SmartBar and a row of ImageButtons, all
// taking pictures from modMain::Images16 and button styles from base; main shows the window and
// later deletes it.
QWidget *showBars(const cBase &base)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bars and buttons"));
    auto *layout = new QGridLayout(window);

    auto *bar = new SmartBar;
    bar->setImages(modMain::Images16.get());
    // The fifth argument is 1 for both group buttons, 0 for the toggle and left out for the push
    // button; setPressed on the returned button makes Info start pressed.
    bar->AddButton(QStringLiteral("info"), QStringLiteral("Info (group 1)"), QString(), QString(), 1)
        ->setPressed(true);
    bar->AddButton(QStringLiteral("alert"), QStringLiteral("Alert (group 1)"), QString(), QString(), 1);
    bar->AddSpacer();
    bar->AddButton(QStringLiteral("question"), QStringLiteral("Toggle"), QString(), QString(), 0);
    bar->AddButton(QStringLiteral("critical"), QStringLiteral("Push"));
    // The third argument, info, is a second picture key given with the disabled button.
    bar->AddButton(QStringLiteral("disabled"), QStringLiteral("Disabled"), QStringLiteral("info"))
        ->setEnabled(false);
    // Gives the bar the toolbar style of base; the vertical bar below uses the same styles with 20
    // in place of 22.
    bar->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 22);
    layout->addWidget(new QLabel(QStringLiteral("Horizontal bar:")), 0, 0);
    layout->addWidget(bar, 0, 1);

    auto *column = new SmartBar;
    column->setOrientation(SmartBar::OrientationVertical);
    column->setImages(modMain::Images16.get());
    column->AddButton(QStringLiteral("info"));
    column->AddButton(QStringLiteral("alert"));
    column->AddSpacer();
    column->AddButton(QStringLiteral("question"));
    column->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 20);
    layout->addWidget(new QLabel(QStringLiteral("Vertical bar:")), 1, 0);
    // AlignLeft keeps the narrow column at the left of its cell.
    layout->addWidget(column, 1, 1, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    const QList<QPair<QString, int>> buttons{{QStringLiteral("info"), 0},
                                             {QStringLiteral("alert"), 1},
                                             {QStringLiteral("question"), 2},
                                             {QStringLiteral("critical"), 3}};
    // kind picks the state of each picture button: 0 stays normal, 1 pressed, 2 disabled, and 3
    // gets fill style 1, the one the label calls horizontal.
    for (const auto &[key, kind] : buttons) {
        auto *button = new ImageButton;
        base.PrepareButton(button, key, false);
        button->setToolTip(key);
        if (kind == 1)
            button->setPressed(true);
        if (kind == 2)
            button->setEnabled(false);
        if (kind == 3)
            button->setFillStyle(1);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Picture buttons (normal, pressed, disabled, horizontal):")),
                      2, 0);
    layout->addLayout(row, 2, 1);
    // The empty row 3 takes the spare height, so the three filled rows stay at the top when the
    // window grows.
    layout->setRowStretch(3, 1);
    window->resize(520, 180);
    return window;
}

// Builds one SmartFrame for showFrames. The caller gives the caption, expand direction, button
// position and expanded size; the collapsed size is always 25. A check box and a path field fill
// the frame.
SmartFrame *frame(const cBase &base, const QString &caption, qint32 direction, qint32 position, int expanded)
{
    auto *frame = new SmartFrame;
    frame->setCaption(caption);
    frame->setExpandDirection(direction);
    frame->setButtonPosition(position);
    frame->UpdateButtonStyle(base.ButtonDefault, base.ButtonHover, base.ButtonPressed, 20);
    frame->setExpandedSize(expanded);
    frame->setCollapsedSize(25);
    auto *grid = new QGridLayout(frame);
    // The 30-pixel top and right margins keep the check box and the field clear of that strip of
    // the frame.
    grid->setContentsMargins(10, 30, 30, 10);
    grid->addWidget(new QCheckBox(QStringLiteral("&Recursive")), 0, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("/home/user/data")), 1, 0);
    grid->setRowStretch(2, 1);
    return frame;
}

// Lays out one frame for each of the four expand directions and a frame with ExpandNone and sizes
// of 0 across both columns. Two frames start collapsed, and one collapses and expands by itself.
QWidget *showFrames(const cBase &base)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Collapsible frames"));
    auto *layout = new QGridLayout(window);
    layout->addWidget(frame(base, QStringLiteral("Expands down"), SmartFrame::ExpandDown, 10, 120), 0, 0,
                      Qt::AlignTop);
    // Expands upward, sits at the bottom of its cell and starts collapsed.
    SmartFrame *collapsed = frame(base, QStringLiteral("Collapsed, up"), SmartFrame::ExpandUp, 4, 120);
    collapsed->setCollapsed(true);
    layout->addWidget(collapsed, 0, 1, Qt::AlignBottom);
    SmartFrame *right = frame(base, QStringLiteral("Right, auto"), SmartFrame::ExpandRight, 4, 220);
    right->setAutoCollapse(true);
    right->setAutoExpand(true);
    layout->addWidget(right, 1, 0, Qt::AlignLeft);
    SmartFrame *left = frame(base, QStringLiteral("Left"), SmartFrame::ExpandLeft, 1, 220);
    left->setCollapsed(true);
    layout->addWidget(left, 1, 1, Qt::AlignRight);
    layout->addWidget(frame(base, QStringLiteral("Plain panel"), SmartFrame::ExpandNone, 0, 0), 2, 0, 1, 2);
    window->resize(520, 420);
    return window;
}

// Shows a frmTooltip over the second row of a list, half a second after the event loop starts.
QWidget *showTooltip()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Tooltip"));
    auto *list = new QListWidget(window);
    list->addItems({QStringLiteral("Backup.zlp"), QStringLiteral("Photos.zlp"), QStringLiteral("Music.zlp")});
    list->setGeometry(10, 10, 300, 200);
    auto *tip = new frmTooltip(window);
    window->resize(400, 260);
    // The timer fires only once app.exec runs, after main has shown the window, so visualItemRect
    // gives the laid-out place of row 1, Photos.zlp. The tip is anchored at that row's bottom-left
    // in viewport coordinates.
    QTimer::singleShot(500, window, [list, tip] {
        const QRect row = list->visualItemRect(list->item(1));
        tip->ShowToolTip(list->viewport(), row.left(), row.bottom(),
                         QStringLiteral("Project: Photos\nRoots: 3, jobs: 2\nLast sync: 2024-05-01 14:05"),
                         500, 0);
    });
    return window;
}

// Builds a main window with a MainMenuEx bar, colour pickers and time editors; args may hold
// plain, open and popup.
QWidget *showMenus(const QStringList &args)
{
    auto *window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Menus and editors"));
    auto *menu = new MainMenuEx(window);
    // The controller's pictures hold the menus' check marks.
    ImageList &images = *modMain::Images16;
    // plain passes false as the third argument of Initialize; without it true is passed.
    menu->Initialize(window, &images, !args.contains(QStringLiteral("plain")));
    menu->Localizer = modMain::gLocalization;
    menu->IconKeyChecked = QStringLiteral("checked");
    menu->IconKeyUnChecked = QStringLiteral("unchecked");

    MenuItemEx *project = menu->AddMenuItem(QStringLiteral("project"), QStringLiteral("&Project"));
    project->AddItem(QStringLiteral("projectNew"), QStringLiteral("&New"), QStringLiteral("info"));
    project->AddItem(QStringLiteral("projectOpen"), QStringLiteral("&Open..."));
    project
        ->AddItem(QStringLiteral("projectSave"), QStringLiteral("&Save"), QStringLiteral("alert"),
                  QStringLiteral("alert_d"))
        ->setEnabled(false);
    project->AddItem(QStringLiteral("projectSep1"), QStringLiteral("-"));
    MenuItemEx *recent =
        project->AddItem(QStringLiteral("projectRecent"), QStringLiteral("&Recent projects"));
    recent->AddItem(QStringLiteral("recent1"), QStringLiteral("Backup.zlp"));
    recent->AddItem(QStringLiteral("recent2"), QStringLiteral("Photos.zlp"));
    project->AddItem(QStringLiteral("projectSep2"), QStringLiteral("-"));
    project->AddItem(QStringLiteral("projectExit"), QStringLiteral("E&xit"), QStringLiteral("critical"));
    MenuItemEx *view = menu->AddMenuItem(QStringLiteral("view"), QStringLiteral("&View"));
    // Check states 1, -1 and 2 put one item of each kind in View; the click handler below swaps
    // view items between 1 and -1.
    view->AddItem(QStringLiteral("viewLog"), QStringLiteral("&Log bar"))->setCheckState(1);
    view->AddItem(QStringLiteral("viewToolbar"), QStringLiteral("&Toolbar"))->setCheckState(-1);
    view->AddItem(QStringLiteral("viewDetails"), QStringLiteral("&Details"), QStringLiteral("question"))
        ->setCheckState(2);
    view->AddItem(QStringLiteral("viewHidden"), QStringLiteral("Hidden entry"))->setVisible(false);
    menu->AddMenuItem(QStringLiteral("help"), QStringLiteral("&Help"))
        ->AddItem(QStringLiteral("helpAbout"), QStringLiteral("&About..."));
    MenuItemEx *drop = menu->AddMenuItem(QStringLiteral("drop"), QStringLiteral("Drop"));
    drop->AddItem(QStringLiteral("dropCopy"), QStringLiteral("Copy here"), QStringLiteral("info"));
    drop->AddItem(QStringLiteral("dropMove"), QStringLiteral("Move here"));
    drop->AddItem(QStringLiteral("dropSep"), QStringLiteral("-"));
    drop->AddItem(QStringLiteral("dropCancel"), QStringLiteral("Cancel"));
    // Drop is hidden from the bar but is still opened by its key through PopupMenu, from the
    // right-click handler and from the popup argument.
    drop->setVisible(false);
    // Each click prints the item's key to stdout, so a run shows which entries fired.
    QObject::connect(menu, &MainMenuEx::OnItemClick, window, [menu](MenuItemEx *item) {
        QTextStream(stdout) << "clicked " << item->Key << '\n';
        if (item->Key.startsWith(QStringLiteral("view")))
            item->setCheckState(item->CheckState() == 1 ? -1 : 1);
    });

    auto *central = new QWidget;
    auto *layout = new QGridLayout(central);
    const QList<QPair<QString, qint32>> colors{{QStringLiteral("Exists on the source:"), 0x00C0FF},
                                               {QStringLiteral("Exists on the target:"), 0xFFC000},
                                               {QStringLiteral("Newer on the source:"), 0x80FF80}};
    int row = 0;
    for (const auto &[caption, color] : colors) {
        // The chooser looks up gCommonDialogs at each click and answers -1 when there is none, so
        // the pickers can be built with or without the dialogs.
        auto *picker = new ColorPicker([](const QVariant &current) {
            return modMain::gCommonDialogs ? modMain::gCommonDialogs->GetColor(current) : QVariant(-1);
        });
        picker->setColor(color);
        picker->setFixedSize(24, 20);
        layout->addWidget(new QLabel(caption), row, 0);
        layout->addWidget(picker, row++, 1, Qt::AlignLeft);
    }
    // 3723 seconds is 1 hour, 2 minutes and 3 seconds; -3600 gives a negative shift of one hour.
    for (const double seconds : {3723.0, -3600.0}) {
        auto *edit = new TimeEdit;
        edit->setSeconds(seconds);
        layout->addWidget(new QLabel(QStringLiteral("Time shift (%1 s):").arg(seconds)), row, 0);
        layout->addWidget(edit, row++, 1, Qt::AlignLeft);
    }
    auto *disabled = new TimeEdit;
    disabled->setEnabled(false);
    layout->addWidget(new QLabel(QStringLiteral("Disabled:")), row, 0);
    layout->addWidget(disabled, row++, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Right-click here for the context menu.")), row++, 0, 1, 2);
    // The row after the last control and column 2 take the spare space, which holds the controls
    // at the top-left.
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(2, 1);
    // CustomContextMenu makes a right-click emit customContextMenuRequested with the point in
    // central's coordinates, and PopupMenu is given central with that point.
    central->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(central, &QWidget::customContextMenuRequested, window,
                     [menu, central](const QPoint &at) {
                         menu->PopupMenu(QStringLiteral("drop"), at.x(), at.y(), central);
                     });
    window->setCentralWidget(central);
    window->resize(460, 300);

    // open activates the first action of the menu bar, Project, half a second after start, so the
    // menu drops down without a click.
    if (args.contains(QStringLiteral("open")))
        QTimer::singleShot(500, window, [window] {
            window->menuBar()->setActiveAction(window->menuBar()->actions().first());
        });
    // popup opens the drop menu at 150,60 of central without a right-click.
    if (args.contains(QStringLiteral("popup")))
        QTimer::singleShot(500, window,
                           [menu, central] { menu->PopupMenu(QStringLiteral("drop"), 150, 60, central); });
    return window;
}

// Builds the log pane that showLog and showLocation share: default button style, log type -1,
// expand on error and a maximum height of 140.
SmartLog *logPane(const cBase &base, QWidget *parent)
{
    auto *pane = new SmartLog(parent);
    pane->UpdateButtonStyle(base.ButtonDefault, base.ButtonHover, base.ButtonPressed, 22);
    pane->setLogType(-1);
    pane->setExpandOnError(true);
    pane->setMaxHeight(140);
    // Fixes the pane's height 3 pixels above its OriginalHeight.
    pane->setFixedHeight(pane->OriginalHeight() + 3);
    return pane;
}

// Fills a window with a focused line field and a log pane holding several entries; unless
// collapsed is given, one more entry of type 4 is logged.
QWidget *showLog(const cBase &base, bool collapsed)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Log pane"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window's content takes the focus; the list would expand the pane when it got it.
    auto *content = new QLineEdit(QStringLiteral("The window's content"));
    layout->addWidget(content, 1, Qt::AlignCenter);
    content->setFocus();
    SmartLog *pane = logPane(base, window);
    layout->addWidget(pane);
    pane->Log(QStringLiteral("Project loaded: Photos.zlp"), 1);
    pane->Log(QStringLiteral("Compare completed."), 1);
    // The tab and the carriage return with line feed stay in the text, so the pane gets an entry
    // that contains both.
    pane->Log(QStringLiteral("FS(s1000) Error listing folder: /home/user/Photos/2023\t\r\nPermission denied"),
              16);
    // Only this entry also gets a third and a fourth argument, an empty string and task.
    pane->Log(QStringLiteral("Sync canceled.\tErrors were encountered."), 16, QString(),
              QStringLiteral("task"));
    pane->Log(
        QStringLiteral("A line long enough to be wider than the list, so that it shows whole as the row's "
                       "tooltip when the pointer rests on it"),
        1);
    if (!collapsed)
        pane->Log(
            QStringLiteral("FTP(t1000) Connection to ftp://127.0.0.1/pub failed: The server refused the "
                           "login (12014)"),
            4);
    window->resize(640, 320);
    return window;
}

// Builds three SmartLists: one with pictures and five places, one locked and one disabled. open
// drops down the first list half a second after start.
QWidget *showList(bool open)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Drop-down list"));
    auto *layout = new QGridLayout(window);
    auto *list = new SmartList;
    list->setImages(modMain::Images16.get());
    // ExpandOnChange is set only on the first list.
    list->ExpandOnChange = true;
    for (const QString &text : {QStringLiteral("D:\\"), QStringLiteral("C:\\Program Files"),
                                QStringLiteral("C:\\Data"), QStringLiteral("c:\\backup")})
        list->AddItem(text, QStringLiteral("info"));
    list->AddItem(QStringLiteral("ftp://example.org/pub"), QStringLiteral("alert"));
    auto *label = new QLabel(QStringLiteral("&Location:"));
    // The buddy makes Alt+L, from &Location:, move the focus to the list.
    label->setBuddy(list);
    layout->addWidget(label, 0, 0);
    layout->addWidget(list, 0, 1);
    auto *locked = new SmartList;
    locked->setText(QStringLiteral("Locked text"));
    locked->setLocked(true);
    layout->addWidget(new QLabel(QStringLiteral("Locked:")), 1, 0);
    layout->addWidget(locked, 1, 1);
    auto *disabled = new SmartList;
    disabled->setText(QStringLiteral("Disabled text"));
    disabled->setEnabled(false);
    layout->addWidget(new QLabel(QStringLiteral("Disabled:")), 2, 0);
    layout->addWidget(disabled, 2, 1);
    layout->setRowStretch(3, 1);
    window->resize(420, 260);
    // Clears the list's text after the items are added, so it opens empty.
    list->setText(QString());
    if (open)
        QTimer::singleShot(500, list, [list] { list->setExpanded(true); });
    return window;
}

// The program's side of the engine for the location bars: its log goes to the pane.
class ShowHost : public iUI, public iUIBase
{
public:
    // Null until showLocation sets it. main clears it again after deleting the window, because the
    // pane is the window's child and is deleted with it.
    SmartLog *pane = nullptr;

    // Messages of type LogStatus are dropped, and so is every message while pane is null, for
    // example during Dispose in main.
    void LogMessage(const QString &message, qint32 logType, const QString &) override
    {
        if (pane && logType != LogStatus)
            pane->Log(message, logType);
    }
    // The update calls have nothing to show here and do nothing.
    void Update() override {}
    void UpdateFile(cFile *) override {}
    void UpdateFolder(cFolder *) override {}
    void UpdateRoot(cRoot *) override {}
    void PreloadProject(cProject *) override {}
};

// Creates an engine cInterface for host, loads plug-ins, publishes the engine as
// modMain::gInterface and shows three PluginBars over a log pane; open may be menu or history.
QWidget *showLocation(const cBase &base, ShowHost &host, const QString &open)
{
    auto engine = std::make_shared<cInterface>();
    engine->Initialize(&host, QCoreApplication::applicationFilePath(), modMain::gLocalization,
                       modMain::gSettings, std::make_shared<cProject>());
    // When ZALTOR_BIN_DIR is set, plug-ins are loaded from its plugins folder; otherwise they come
    // from applicationDirPath()/../bin/plugins.
    const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
    engine->LoadPlugins(
        (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
        QStringLiteral("/plugins"));
    // main disposes of this global and resets it after the event loop ends.
    modMain::gInterface = engine;
    base.AddPluginPictures(*engine);
    // Seeds the location history with four entries, each added with an empty second argument.
    for (const QString &location :
         {QDir::homePath(), QStringLiteral("/tmp"), QStringLiteral("ftp://example.org/pub"),
          QStringLiteral("/usr/share/doc")})
        modMain::gSettings->HistoryLocations.add(location, QString());

    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Location bars"));
    auto *layout = new QVBoxLayout(window);
    auto *source = new PluginBar;
    // Each bar loads a new plug-in made for its location, with an empty first argument, a key and
    // a caption.
    source->LoadPlugin(engine->GetNewPlugin(QString(), QDir::homePath(), QStringLiteral("s1000"),
                                            QStringLiteral("Root source")));
    auto *target = new PluginBar;
    // AutoUpdate is on only for the target, the bar whose label says it replaces its plug-in by
    // itself.
    target->AutoUpdate = true;
    target->LoadPlugin(engine->GetNewPlugin(QString(), QStringLiteral("ftp://example.org/pub"),
                                            QStringLiteral("t1000"), QStringLiteral("Root target")));
    auto *disabled = new PluginBar;
    disabled->LoadPlugin(engine->GetNewPlugin(QString(), QStringLiteral("/tmp"), QStringLiteral("s1001"),
                                              QStringLiteral("Backup")));
    disabled->setEnabled(false);
    layout->addWidget(new QLabel(QStringLiteral("Source:")));
    layout->addWidget(source);
    layout->addWidget(new QLabel(QStringLiteral("Target (replaces its plug-in by itself):")));
    layout->addWidget(target);
    layout->addWidget(new QLabel(QStringLiteral("Disabled:")));
    layout->addWidget(disabled);
    layout->addStretch(1);
    host.pane = logPane(base, window);
    layout->addWidget(host.pane);
    // After each change of the target bar, logs the plug-in's name and the bar's text as type 1.
    // host is captured by reference and lives in main past the event loop.
    QObject::connect(target, &PluginBar::OnAfterChange, host.pane, [target, &host] {
        host.pane->Log(QStringLiteral("Target: ") + target->Plugin->Properties().Name + QStringLiteral(", ") +
                           target->Text(),
                       1);
    });
    window->resize(560, 300);
    // menu clicks the plug-in selection button and history expands the location list, each half a
    // second after start; any other value opens nothing.
    if (open == QStringLiteral("menu"))
        QTimer::singleShot(500, source, [source] { source->PluginSelectButton()->Click(); });
    else if (open == QStringLiteral("history"))
        QTimer::singleShot(500, source, [source] { source->LocationList()->setExpanded(true); });
    return window;
}

} // namespace

// Runs the one display chosen by the first argument and returns the event loop's exit code. A
// missing or unknown first argument prints the usage and returns 2.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    cBase base;
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    // The message box runs alone with no window. STYLE is read with toInt, so it is 0 when it is
    // not a number. The call passes TITLE, argument 5, before OPTION, argument 4.
    if (what == QStringLiteral("messagebox")) {
        bool option = false;
        // Callers pass translated texts, with their line breaks.
        const QString message =
            modMain::gLocalization->Item(args.value(3, QStringLiteral("The file could not be copied.")));
        const qint32 button =
            modMain::ShowMessageBox(message, args.value(2).toInt(), args.value(5), args.value(4), &option);
        // Prints the pressed button and the option's final state.
        QTextStream(stdout) << "button " << button << ", option " << option << '\n';
        return 0;
    }
    // host must outlive the window, because the target bar's change handler captures it by
    // reference.
    ShowHost host;
    // A missing or unknown first argument gives nullptr.
    QWidget *window = what == QStringLiteral("bar")       ? showBars(base)
                      : what == QStringLiteral("frame")   ? showFrames(base)
                      : what == QStringLiteral("tooltip") ? showTooltip()
                      : what == QStringLiteral("menu")    ? showMenus(args)
                      : what == QStringLiteral("log")
                          ? showLog(base, args.value(2) == QStringLiteral("collapsed"))
                      : what == QStringLiteral("list")     ? showList(args.value(2) == QStringLiteral("open"))
                      : what == QStringLiteral("location") ? showLocation(base, host, args.value(2))
                                                           : nullptr;
    if (!window) {
        QTextStream(stderr)
            << "usage: zaltor-show-controls bar | frame | tooltip | menu [plain] [open | popup] | log "
               "[collapsed] | list [open] | location [menu | history] | messagebox STYLE [MESSAGE [OPTION "
               "[TITLE]]]\n";
        return 2;
    }
    // SHOW_SIZE=WxH shows the window at another size, a small one for instance.
    const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
    if (size.size() == 2)
        window->resize(size[0].toInt(), size[1].toInt());
    window->show();
    const int result = app.exec();
    // The window has no parent, so it is deleted here, and any log pane inside it goes with it.
    delete window;
    // Clears the freed pane pointer before Dispose, so messages the engine logs while shutting
    // down go nowhere.
    host.pane = nullptr;
    // Only the location display sets gInterface.
    if (modMain::gInterface) {
        modMain::gInterface->Dispose();
        modMain::gInterface.reset();
    }
    return result;
}
