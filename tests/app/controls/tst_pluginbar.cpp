/*
 * Tests PluginBar, the location field with its plug-in menu and command buttons, against a real
 * engine holding the program's plug-ins and a local FTP server. The Bar fixture builds the engine,
 * its host and a shown bar, and records OnBeforeChange and OnAfterChange in the order they come.
 * Its before-handler can cancel or rewrite the location. Each test loads a connection made by
 * Bar::plugin through LoadPlugin, then drives the bar by clicks, keys, menu triggers, drag events
 * or CheckLocation. It then checks the recorded events, the shown text and which connection the
 * bar holds. The FTP server and its home folder are started once in initTestCase and serve every
 * test.
 */
#include "app/controller/cBase.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartList.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace zaltor;
using zaltor::test::DialogDriver;
using zaltor::test::FtpServer;
using zaltor::test::RecordingHost;
using zaltor::test::TreeFixture;

namespace {

// The plug-in names as the menu shows them and as Properties().Name reports them; menuItem looks
// entries up by this exact text.
const QString FileSystem = QStringLiteral("File System");
const QString Ftp = QStringLiteral("File Transfer Protocol");

// A shown bar on the real engine with the program's plug-ins; its events are recorded in order,
// and the handler of OnBeforeChange cancels or rewrites as told.
struct Bar
{
    // Asked for the plug-in pictures only after LoadPlugins, so it sees just the plug-ins this
    // fixture loaded.
    cBase base;
    // The engine's host; its log is cleared after loading, so messages() holds only what a test
    // causes, and folders is set before the File System menu entry to supply the folder it
    // returns.
    RecordingHost host;
    // Shared because the same engine is also installed as modMain::gInterface for the bar's
    // lifetime; the destructor resets that global before Dispose.
    std::shared_ptr<cInterface> engine = std::make_shared<cInterface>();
    QWidget window;
    // A child of window, but deleted explicitly in the destructor so the bar is gone before the
    // global engine is reset and disposed; deleting a Qt child detaches it, so window does not
    // delete it again.
    PluginBar *bar = nullptr;
    // "before <location>" with the location as the bar proposed it, and "after", in arrival order.
    QStringList events;
    // Written into the bar's cancel flag on every OnBeforeChange.
    bool cancel = false;
    // When non-empty, replaces the proposed location after it has been recorded; an empty string
    // leaves it alone.
    QString rewrite;
    // LoadPlugins' result: false for a folder with no plug-ins, as withoutPlugins checks.
    bool loaded = false;

    explicit Bar(const QString &pluginFolder = test::programPluginFolder())
    {
        // Uses the program's global localization and settings with a fresh project, so settings
        // written by one test, such as history, live in the same global object.
        engine->Initialize(&host, QStringLiteral("/opt/zaltor/Zaltor"), modMain::gLocalization,
                           modMain::gSettings, std::make_shared<cProject>());
        loaded = engine->LoadPlugins(pluginFolder);
        // Drops the loading messages so tests that read host.messages() see only their own.
        host.log.clear();
        // The global engine and the plug-in pictures are in place before the bar is created; the
        // destructor undoes these steps in reverse.
        modMain::gInterface = engine;
        base.AddPluginPictures(*engine);
        bar = new PluginBar(&window);
        // 500 pixels wide: the layout test derives the field width from it, 500 - 3 x 22 - 10 =
        // 424.
        bar->setGeometry(0, 0, 500, bar->height());
        // DirectConnection makes the handler run inside the emit, so its writes through location
        // and cancelled are seen by the bar before it goes on; a queued call would write through
        // pointers the bar no longer waits on.
        QObject::connect(
            bar, &PluginBar::OnBeforeChange, bar,
            [this](QString *location, bool *cancelled) {
                // Recorded before any rewrite, so events show what the bar proposed, not what the
                // handler returned.
                events.append(QStringLiteral("before ") + *location);
                *cancelled = cancel;
                if (!rewrite.isEmpty())
                    *location = rewrite;
            },
            Qt::DirectConnection);
        QObject::connect(bar, &PluginBar::OnAfterChange, bar,
                         [this] { events.append(QStringLiteral("after")); });
        // The window is a little wider than the bar, and it must be exposed before tests send
        // mouse, key and drag events to the real widgets; qFatal stops the run because no test can
        // work without it.
        window.resize(520, 100);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("The window did not show");
    }
    ~Bar()
    {
        delete bar;
        modMain::gInterface.reset();
        engine->Dispose();
    }

    // A new connection as the windows make them.
    iPCPtr plugin(const QString &location, const QString &id = QStringLiteral("s1000"), qint32 direction = 1)
    {
        // The description is chosen by the id's first letter: "s1000" gives "Root source", any
        // other id "Root target"; autoUpdateSwapsThePlugin checks a swap keeps it. Direction is
        // set afterwards, 1 by default and 2 for the target connections used in the FTP tests.
        const iPCPtr made = engine->GetNewPlugin(QString(), location, id,
                                                 id.startsWith(u's') ? QStringLiteral("Root source")
                                                                     : QStringLiteral("Root target"));
        made->Properties().Direction = direction;
        return made;
    }
    SmartList *list() const { return bar->LocationList(); }
    // Returns the first action whose text matches exactly, or nullptr; callers trigger the result
    // directly, so the name must be in the menu.
    QAction *menuItem(const QString &name) const
    {
        for (QAction *item : bar->PluginMenu()->actions())
            if (item->text() == name)
                return item;
        return nullptr;
    }
    // Drags the urls over the field and drops them there.
    void drop(const QList<QUrl> &urls)
    {
        // The drag-enter comes first because a widget normally takes a drop only after accepting
        // the enter. The drop is sent whatever dragOver answered, so a refused drop can be checked
        // to change nothing.
        QMimeData data;
        data.setUrls(urls);
        dragOver(data);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list()->txtMain(), &event);
    }
    // Offers both copy and move at (5, 5) inside the field; a refused enter is reported as
    // IgnoreAction instead of the event's own proposed action.
    Qt::DropAction dragOver(const QMimeData &data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list()->txtMain(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
};

// Starts at index 1 because slot 0 is no command button: PluginCommandButton(0) is null, and
// CommandButtonCount counts it, so a count of 3 yields the tooltips of buttons 1 and 2.
QStringList tooltips(const PluginBar &bar)
{
    QStringList texts;
    for (int i = 1; i < bar.CommandButtonCount(); ++i)
        texts.append(bar.PluginCommandButton(i)->toolTip());
    return texts;
}

} // namespace

class TestPluginBar : public QObject
{
    Q_OBJECT

private:
    // The served home holds a "pub" folder; the server picks its own port, which ftpLocation puts
    // into every FTP location.
    TreeFixture m_ftpHome;
    FtpServer m_server;

    QString ftpLocation(const QString &folder) const
    {
        return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(m_server.port()).arg(folder);
    }

private slots:
    // Runs once before all tests; a server that does not start fails the run with its own error
    // text.
    void initTestCase()
    {
        QVERIFY(m_ftpHome.createDir(QStringLiteral("pub")));
        m_server.allowAnonymous(m_ftpHome.path());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    // A button for each location command of the plug-in, rebuilt for each connection; the menu of
    // plug-ins is made once.
    void commandButtonsAndMenu()
    {
        Bar b;
        QVERIFY(b.loaded);
        TreeFixture dir;
        // Taken before LoadPlugin so the focus can be compared afterwards.
        const QWidget *focus = QApplication::focusWidget();
        b.bar->LoadPlugin(b.plugin(dir.path()));
        // Two command buttons for the file-system connection plus the counted slot 0.
        QCOMPARE(b.bar->CommandButtonCount(), 3);
        QCOMPARE(tooltips(*b.bar), (QStringList{"Select parent folder", "Open folder"}));
        QCOMPARE(b.bar->PluginCommandButton(1)->TagA.toString(), QStringLiteral("1_272"));
        QCOMPARE(b.bar->PluginCommandButton(2)->TagA.toString(), QStringLiteral("2_272"));
        QVERIFY(!b.bar->PluginCommandButton(1)->Picture().isNull());
        QVERIFY(!b.bar->PluginCommandButton(1)->DisabledPicture().isNull());
        // Indices outside the command buttons give null, not an error.
        QVERIFY(!b.bar->PluginCommandButton(0));
        QVERIFY(!b.bar->PluginCommandButton(3));
        QCOMPARE(b.bar->Text(), dir.path());
        // Showing a location takes no focus: only the user moves it.
        QCOMPARE(QApplication::focusWidget(), focus);

        // Only visible entries are counted; the menu holds one action more than these, and that
        // total is the same after the FTP connection is loaded, so the menu is not rebuilt.
        QStringList names;
        for (QAction *item : b.bar->PluginMenu()->actions())
            if (item->isVisible())
                names.append(item->text());
        QCOMPARE(names, b.engine->TemplatePlugins.keys());
        QVERIFY(names.contains(FileSystem) && names.contains(Ftp));
        QCOMPARE(b.bar->PluginSelectButton()->toolTip(), QStringLiteral("Select plug-in"));
        QCOMPARE(b.bar->PluginSelectButton()->Picture().toImage(),
                 modMain::Images16->Picture(QStringLiteral("plugin")).toImage());
        QVERIFY(b.list()->OLEDropEnabled());

        const QString location = ftpLocation(QStringLiteral("pub"));
        // An FTP target connection (id t1000, direction 2) replaces the buttons with its one
        // command and shows its location.
        b.bar->LoadPlugin(b.plugin(location, QStringLiteral("t1000"), 2));
        QCOMPARE(tooltips(*b.bar), QStringList{"Connection properties"});
        QCOMPARE(b.bar->Text(), location);
        QCOMPARE(b.bar->PluginMenu()->actions().size(), names.size() + 1);

        // Nothing: no buttons, the text as it was.
        b.bar->LoadPlugin(nullptr);
        // With no connection only slot 0 is counted, the old text stays and Plugin is cleared.
        QCOMPARE(b.bar->CommandButtonCount(), 1);
        QCOMPARE(b.bar->Text(), location);
        QVERIFY(!b.bar->Plugin);
    }

    // In a dialog the bar's buttons are the keyboard's road to the plug-ins and the folder picker:
    // Tab reaches them. On the main window's toolbar they are the mouse's, as the toolbar's are.
    void buttonsInTheTabChain_data()
    {
        QTest::addColumn<bool>("inToolBar");
        QTest::newRow("dialog") << false;
        QTest::newRow("toolbar") << true;
    }
    void buttonsInTheTabChain()
    {
        QFETCH(bool, inToolBar);
        Bar b;
        QVERIFY(b.loaded);
        TreeFixture dir;
        // Set before LoadPlugin, which builds the command buttons whose focus policy is checked.
        b.bar->InToolBar = inToolBar;
        b.bar->LoadPlugin(b.plugin(dir.path()));
        QCOMPARE(b.bar->CommandButtonCount(), 3);
        for (const QWidget *button :
             {static_cast<QWidget *>(b.bar->PluginSelectButton()), static_cast<QWidget *>(b.bar->PluginCommandButton(1)),
              static_cast<QWidget *>(b.bar->PluginCommandButton(2))})
            QCOMPARE(bool(button->focusPolicy() & Qt::TabFocus), !inToolBar);
    }

    void withoutPlugins()
    {
        TreeFixture empty;
        // An empty folder makes LoadPlugins return false; the menu then holds a single visible,
        // disabled entry.
        Bar b(empty.path());
        QVERIFY(!b.loaded);
        b.bar->LoadPlugin(nullptr);
        const QList<QAction *> items = b.bar->PluginMenu()->actions();
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first()->isVisible());
        QCOMPARE(items.first()->text(), QStringLiteral("No plug-ins loaded"));
        QVERIFY(!items.first()->isEnabled());
    }

    void layout()
    {
        Bar b;
        TreeFixture dir;
        b.bar->LoadPlugin(b.plugin(dir.path()));
        SmartList *list = b.list();
        // The bar is two pixels taller than the field, which sits one pixel down, right of the
        // 22-pixel select button at x 2: 2 + 22 + 1 = 25.
        QCOMPARE(b.bar->height(), list->height() + 2);
        QCOMPARE(b.bar->PluginSelectButton()->size(), QSize(22, 22));
        QCOMPARE(b.bar->PluginSelectButton()->x(), 2);
        QCOMPARE(list->geometry().topLeft(), QPoint(25, 1));
        // The hidden template counts: 500 - 3 x 22 - 10.
        QCOMPARE(list->width(), 424);
        // The command buttons sit 22 apart after the field; with the field 424 wide they come at
        // 451 and 473.
        QCOMPARE(b.bar->PluginCommandButton(1)->x(), 424 + 22 + 5);
        QCOMPARE(b.bar->PluginCommandButton(2)->x(), 424 + 44 + 5);
        // The dropdown reaches from the field's left edge to the bar's right: 500 - 25 = 475, and
        // after resizing to 300, 275 with a 224-wide field.
        QCOMPARE(list->DroppedWidth(), 475);
        b.bar->resize(300, b.bar->height());
        QCOMPARE(list->width(), 224);
        QCOMPARE(list->DroppedWidth(), 275);
    }

    // Each way to a new location asks the host first, with its own rule for a refusal.
    void acceptingALocation_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("cancel");
        // Six ways times cancelled or not gives twelve rows named like "menu, cancelled".
        for (const char *way : {"command", "menu", "drop folder", "enter", "history", "typed"})
            for (const bool cancel : {false, true})
                QTest::addRow("%s%s", way, cancel ? ", cancelled" : "") << QString::fromLatin1(way) << cancel;
    }
    void acceptingALocation()
    {
        QFETCH(QString, way);
        QFETCH(bool, cancel);
        TreeFixture dir;
        QVERIFY(dir.createDir(QStringLiteral("a/b")));
        QVERIFY(dir.createFile(QStringLiteral("other/file.txt"), "x"));
        const QString start = dir.absolute(QStringLiteral("a/b"));
        const QString other = dir.absolute(QStringLiteral("other"));
        Bar b;
        // With AutoUpdate an accepted location gives the bar a new connection;
        // hostRewritesTheLocation checks the case without it.
        b.bar->AutoUpdate = true;
        const iPCPtr old = b.plugin(start, QStringLiteral("s1000"), 1);
        b.bar->LoadPlugin(old);
        b.cancel = cancel;

        // Every way targets "other" except the first command button, which selects the parent of
        // a/b, that is "a".
        QString expected = other;
        if (way == u"command") {
            expected = dir.absolute(QStringLiteral("a"));
            QTest::mouseClick(b.bar->PluginCommandButton(1), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (way == u"menu") {
            b.host.folders = QStringList{other};
            b.menuItem(FileSystem)->trigger();
        } else if (way == u"drop folder") {
            b.drop({QUrl::fromLocalFile(other)});
        } else if (way == u"enter") {
            b.list()->setText(other);
            QTest::keyClick(b.list()->cboMain(), Qt::Key_Return);
        } else if (way == u"history") {
            // The history entry is added to the global settings before expanding, and the first
            // row is clicked.
            modMain::gSettings->HistoryLocations.add(other, QString());
            b.list()->setExpanded(true);
            QAbstractItemView *view = b.list()->cboMain()->view();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(0, 0)).center());
        } else {
            b.list()->setText(other);
            // A typed location is taken only when CheckLocation is called; no key is sent.
            b.bar->CheckLocation();
        }

        QStringList events{QStringLiteral("before ") + expected};
        // Before is always sent; after follows only an accepted change, except for a typed
        // location, where it follows a cancel too.
        if (!cancel || way == u"typed")
            events.append(QStringLiteral("after"));
        QCOMPARE(b.events, events);
        // A cancel restores the old text and keeps the very same connection object. An accepted
        // change gives a new object with the new location, the old id and rebuilt command buttons.
        QCOMPARE(b.bar->Text(), cancel ? start : expected);
        if (cancel) {
            QCOMPARE(b.bar->Plugin, old);
        } else {
            QVERIFY(b.bar->Plugin != old);
            QCOMPARE(b.bar->Plugin->InitialLocation(), expected);
            QCOMPARE(b.bar->Plugin->Properties().ID, QStringLiteral("s1000"));
            QCOMPARE(b.bar->CommandButtonCount(), 3);
        }
    }

    // Where the bar applies the location itself the host's answer counts; a typed one is taken as
    // typed.
    void hostRewritesTheLocation()
    {
        TreeFixture dir;
        QVERIFY(dir.createDir(QStringLiteral("a/b")));
        QVERIFY(dir.createDir(QStringLiteral("other")));
        Bar b;
        b.bar->AutoUpdate = true;
        b.bar->LoadPlugin(b.plugin(dir.absolute(QStringLiteral("a/b"))));
        // From here the handler answers every change with "other".
        b.rewrite = dir.absolute(QStringLiteral("other"));
        QTest::mouseClick(b.bar->PluginCommandButton(1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(b.bar->Text(), b.rewrite);
        QCOMPARE(b.bar->Plugin->InitialLocation(), b.rewrite);

        // The rewrite is still set, yet a typed location is applied as typed.
        b.list()->setText(dir.absolute(QStringLiteral("a")));
        b.bar->CheckLocation();
        QCOMPARE(b.bar->Plugin->InitialLocation(), dir.absolute(QStringLiteral("a")));
        QCOMPARE(b.bar->Text(), dir.absolute(QStringLiteral("a")));

        // Without AutoUpdate the connection stays; the host makes its own.
        b.bar->AutoUpdate = false;
        b.rewrite.clear();
        // Without AutoUpdate the bar keeps this connection, though the text shows the new
        // location.
        const iPCPtr kept = b.bar->Plugin;
        b.list()->setText(dir.absolute(QStringLiteral("other")));
        b.bar->CheckLocation();
        QCOMPARE(b.bar->Plugin, kept);
        QCOMPARE(b.bar->Text(), dir.absolute(QStringLiteral("other")));
        // The same text as the connection's is no new location; another case of it is.
        b.events.clear();
        b.list()->setText(dir.absolute(QStringLiteral("a")));
        b.bar->CheckLocation();
        QVERIFY(b.events.isEmpty());
        b.list()->setText(dir.absolute(QStringLiteral("A")));
        b.bar->CheckLocation();
        QCOMPARE(b.events,
                 (QStringList{QStringLiteral("before ") + dir.absolute(QStringLiteral("A")), "after"}));
    }

    // A typed FTP location in a bar holding a connected file-system connection: a new FTP
    // connection takes its place, in the same role, and connects to the server.
    void autoUpdateSwapsThePlugin()
    {
        TreeFixture dir;
        Bar b;
        // Sets the Anonymous key under the FTP plug-in's section for this server's address to "1",
        // so the swapped connection can log in anonymously.
        modMain::gSettings->INI->setItem(
            QStringLiteral("Plugins\\File Transfer Protocol\\ftp://127.0.0.1:%1\\Anonymous")
                .arg(m_server.port()),
            QStringLiteral("1"));
        b.bar->AutoUpdate = true;
        const iPCPtr local = b.plugin(dir.path(), QStringLiteral("t1000"), 2);
        // Connecting registers the local connection in engine->Plugins under its id t1000, which
        // the swap must remove.
        QVERIFY(b.engine->ConnectPlugin(local, BoolFalse));
        QVERIFY(b.engine->Plugins.contains(QStringLiteral("t1000")));
        b.bar->LoadPlugin(local);

        const QString location = ftpLocation(QStringLiteral("pub"));
        b.list()->setText(location);
        b.bar->CheckLocation();
        // The swapped connection takes the FTP plug-in but keeps the id, description and direction
        // of the one it replaces; the old one is disconnected and leaves Plugins.
        const iPCPtr swapped = b.bar->Plugin;
        QCOMPARE(swapped->Properties().Name, Ftp);
        QCOMPARE(swapped->Properties().ID, QStringLiteral("t1000"));
        QCOMPARE(swapped->Properties().Description, QStringLiteral("Root target"));
        QCOMPARE(swapped->Properties().Direction, 2);
        QCOMPARE(swapped->InitialLocation(), location);
        QVERIFY(!local->Connected());
        QVERIFY(!b.engine->Plugins.contains(QStringLiteral("t1000")));
        QCOMPARE(tooltips(*b.bar), QStringList{"Connection properties"});
        QCOMPARE(b.bar->Text(), location);
        QCOMPARE(b.events, (QStringList{QStringLiteral("before ") + location, "after"}));
        // On failure the host's messages are shown.
        QVERIFY2(b.engine->ConnectPlugin(swapped, BoolFalse), qPrintable(b.host.messages().join(u'\n')));
    }

    // The menu's FTP entry shows the plug-in's dialog for a new location, owned by the bar.
    void menuOpensThePluginsDialog()
    {
        TreeFixture dir;
        Bar b;
        b.bar->AutoUpdate = true;
        b.bar->LoadPlugin(b.plugin(dir.path(), QStringLiteral("t1000"), 2));
        const QString location = ftpLocation(QStringLiteral("pub"));
        QWidget *owner = nullptr;
        {
            // Called for each dialog shown while the driver lives; it fills the path, ticks
            // anonymous login and presses OK.
            DialogDriver driver([&](QWidget *dialog, int) {
                // Captured inside the callback and compared after the driver is gone, so the check
                // is that the bar owns the dialog.
                owner = dialog->parentWidget();
                QCOMPARE(dialog->objectName(), QStringLiteral("frmProperties"));
                dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->setText(location);
                dialog->findChild<QCheckBox *>(QStringLiteral("chkAnonymousLogin"))->setChecked(true);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            b.menuItem(Ftp)->trigger();
            // Exactly one dialog was shown for one menu trigger.
            QCOMPARE(driver.count(), 1);
        }
        QCOMPARE(owner, b.bar);
        QCOMPARE(b.events, (QStringList{QStringLiteral("before ") + location, "after"}));
        QCOMPARE(b.bar->Text(), location);
        QCOMPARE(b.bar->Plugin->Properties().Name, Ftp);
        QCOMPARE(b.bar->Plugin->Properties().Direction, 2);
        QVERIFY2(b.engine->ConnectPlugin(b.bar->Plugin, BoolFalse),
                 qPrintable(b.host.messages().join(u'\n')));

        // A dialog closed with Cancel gives no location.
        b.events.clear();
        // The same object must remain after a cancelled dialog.
        const iPCPtr kept = b.bar->Plugin;
        {
            DialogDriver driver([](QWidget *dialog, int) {
                dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            });
            b.menuItem(Ftp)->trigger();
            QCOMPARE(driver.count(), 1);
        }
        QVERIFY(b.events.isEmpty());
        QCOMPARE(b.bar->Plugin, kept);
    }

    // Each history entry shows the location picture of the plug-in its scheme selects.
    void historyPictures()
    {
        Bar b;
        TreeFixture dir;
        b.bar->LoadPlugin(b.plugin(dir.path()));
        // Schemes are mixed in case; the two FTP entries must map to the same plug-in.
        for (const QString &location : {QStringLiteral("/tmp/x"), QStringLiteral("FTP://Host/x"),
                                        QStringLiteral("ftp://h/y"), QStringLiteral("img://z")})
            modMain::gSettings->HistoryLocations.add(location, QString());
        // The field gets its image list only when the history is first expanded.
        QVERIFY(!b.list()->Images());
        b.list()->setExpanded(true);
        QCOMPARE(b.list()->Images(), modMain::ImagesPlugins.get());
        QStringList entries;
        for (int i = 0; i < b.list()->ItemCount(); ++i)
            entries.append(b.list()->ItemText(i) + u'=' + b.list()->ItemImageKey(i));
        // Sorted without regard to case.
        QCOMPARE(entries, (QStringList{"/tmp/x=LFile System", "ftp://h/y=LFile Transfer Protocol",
                                       "FTP://Host/x=LFile Transfer Protocol", "img://z=LVirtual Image"}));
        QVERIFY(!b.list()->cboMain()->itemIcon(0).isNull());
        QVERIFY(!b.list()->cboMain()->itemIcon(1).isNull());
        b.list()->setExpanded(false);

        // An empty entry is passed over.
        b.bar->BuildList({QString(), QStringLiteral("/srv")});
        QCOMPARE(b.list()->ItemCount(), 1);
        QCOMPARE(b.list()->ItemText(0), QStringLiteral("/srv"));
    }

    // No plug-in serves the scheme: the bar says so and keeps its connection.
    void unknownSchemeKeepsTheConnection()
    {
        TreeFixture dir;
        Bar b;
        b.bar->AutoUpdate = true;
        const iPCPtr old = b.plugin(dir.path());
        b.bar->LoadPlugin(old);
        // The "img" scheme leads to the Virtual Image plug-in, which fails to load here; the bar
        // logs that error and keeps its connection and text, though both events were sent.
        b.list()->setText(QStringLiteral("img://backup"));
        b.bar->CheckLocation();
        QCOMPARE(b.bar->Plugin, old);
        QCOMPARE(b.bar->Text(), dir.path());
        QCOMPARE(b.events, (QStringList{"before img://backup", "after"}));
        QCOMPARE(b.host.messages(LogErrors), QStringList{"Error loading plug-in Virtual Image"});
    }

    // Only one existing local folder is taken; a file gives nothing.
    void dragOverTheField()
    {
        TreeFixture dir;
        QVERIFY(dir.createFile(QStringLiteral("file.txt"), "x"));
        Bar b;
        b.bar->LoadPlugin(b.plugin(dir.path()));
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(dir.path())});
        // Only a URL of an existing local folder is taken, as a copy.
        QCOMPARE(b.dragOver(folder), Qt::CopyAction);
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(dir.absolute(QStringLiteral("file.txt")))});
        QCOMPARE(b.dragOver(file), Qt::IgnoreAction);
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("ftp://example.org/pub"))});
        QCOMPARE(b.dragOver(remote), Qt::IgnoreAction);
        QMimeData text;
        text.setText(dir.path());
        QCOMPARE(b.dragOver(text), Qt::IgnoreAction);
        // Drops of a remote URL and of a file send no events and leave the text.
        b.drop({QUrl(QStringLiteral("ftp://example.org/pub"))});
        b.drop({QUrl::fromLocalFile(dir.absolute(QStringLiteral("file.txt")))});
        QVERIFY(b.events.isEmpty());
        QCOMPARE(b.bar->Text(), dir.path());
    }

    // The bar's enabled state reaches the field and every button; the menu is only reached through
    // its button.
    void enabling()
    {
        TreeFixture dir;
        Bar b;
        // Disabled before LoadPlugin, so the buttons built afterwards must take the bar's state
        // too.
        b.bar->setEnabled(false);
        b.bar->LoadPlugin(b.plugin(dir.path()));
        QVERIFY(!b.list()->isEnabled());
        QVERIFY(!b.bar->PluginSelectButton()->isEnabled());
        QVERIFY(!b.bar->PluginCommandButton(1)->isEnabled());
        b.bar->setEnabled(true);
        QVERIFY(b.list()->isEnabled());
        QVERIFY(b.bar->PluginSelectButton()->isEnabled());
        QVERIFY(b.bar->PluginCommandButton(2)->isEnabled());
        // After enabling again, the menu's own entries are enabled.
        QVERIFY(b.menuItem(FileSystem)->isEnabled());
    }
};

ZALTOR_TEST_MAIN(TestPluginBar)
#include "tst_pluginbar.moc"
