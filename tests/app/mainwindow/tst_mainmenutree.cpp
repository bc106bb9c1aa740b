/*
 * Checks the main menu that frmMain::BuildMainMenu and MainMenuTree produce: the bar's eight menus
 * and two hidden ones, item captions, positions and pictures, the filter codes, the language list,
 * the platform shortcuts, the ticks drawn from cSettings and the owner-drawn choice. Each test
 * constructs a cBase before any window or menu and keeps it alive to the end. BuiltMenu gives the
 * language and shortcut tests a MainMenuEx on a bare QMainWindow: it is initialised, the language
 * files are listed, and only then is the tree built. The owner-drawn test goes through
 * ProgramStart::LoadMainWindow, which reads the settings file before it builds the menus.
 */
#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/mainwindow/MainMenuTree.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/LanguageFiles.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The keys of an item's sub-items in menu order.
QStringList keysOf(const MenuItemEx &item)
{
    // Walks only the direct children, not their sub-items, so an item without sub-items gives an
    // empty list.
    QStringList keys;
    for (const MenuItemExPtr &child : item.Items)
        keys.append(child->Key);
    return keys;
}

// A menu system on a window of its own, built over a languages folder.
struct BuiltMenu
{
    // The member objects are constructed before this body runs, so the menu can be handed the
    // window and the filled language list even though they are declared below.
    explicit BuiltMenu(const QString &languageFolder)
    {
        // The menu must be initialised on the window and image list before the tree is built over
        // it.
        menu.Initialize(&window, modMain::Images16.get());
        LanguageFiles::ListFiles(languages, {languageFolder});
        MainMenuTree::build(menu, &languages);
    }
    // Dispose runs before the members are destroyed, which happens in reverse order: languages,
    // menu, then window.
    ~BuiltMenu() { menu.Dispose(); }

    QMainWindow window;
    MainMenuEx menu;
    cLocalization languages;
};

} // namespace

class TestMainMenuTree : public QObject
{
    Q_OBJECT

private slots:
    // The menu bar shows eight menus; "drop" and "plugin" exist but never show there.
    void bar()
    {
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        QStringList titles;
        for (const QAction *action : window.menuBar()->actions())
            titles.append(QString(action->text()).remove(u'&'));
        QCOMPARE(titles, QStringList({"Project", "File", "Tools", "View", "Filter", "Languages", "Jobs", "Help"}));
        MainMenuEx &menu = *window.Menu();
        for (const QString key : {"drop", "plugin"}) {
            QVERIFY(menu.Item(key));
            QVERIFY(!menu.Item(key)->Visible());
        }
        // Separator entries have keys of their own here ("dropS1", "dropS2") and count among the
        // sub-items.
        QCOMPARE(keysOf(*menu.Item(QStringLiteral("drop"))),
                 QStringList({"dropCopySource", "dropCopyTarget", "dropS1", "dropMoveSource", "dropMoveTarget",
                              "dropS2", "dropCancel"}));
        QVERIFY(!menu.Item(QStringLiteral("plugin"))->HasSubItems());
        // Jobs come with a project.
        QVERIFY(!menu.Item(QStringLiteral("jobs"))->Enabled());
        QVERIFY(!menu.Item(QStringLiteral("jobs"))->HasSubItems());
        QCOMPARE(menu.IconKeyChecked.toString(), QStringLiteral("checked"));
        QCOMPARE(menu.IconKeyUnChecked.toString(), QStringLiteral("unchecked"));
        QCOMPARE(menu.Localizer, modMain::gLocalization);
        // Built once.
        window.BuildMainMenu();
        QCOMPARE(window.Menu(), &menu);
        QCOMPARE(window.menuBar()->actions().size(), 8);
    }

    // Items sit in their menus with their English captions and pictures; keys are found in any case.
    void items_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("icon");
        QTest::newRow("new project") << "projectNew" << "project" << 1 << "New project..." << "projectnew";
        QTest::newRow("exit") << "projectExit" << "project" << 11 << "Exit" << "exit";
        QTest::newRow("open source") << "fileOpenSource" << "file" << 1 << "Open source" << "open";
        QTest::newRow("clipboard names") << "fileCopyNames" << "fileClipboard" << 1 << "Names" << "";
        QTest::newRow("to source") << "fileDirectionToSource" << "fileDirection" << 2 << "Target to source"
                                   << "fileleft";
        QTest::newRow("ignore") << "fileIgnore" << "file" << 18 << "Ignore..." << "ignoreitem";
        QTest::newRow("detach target") << "fileVirtualFolderDetachTarget" << "fileVirtualFolder" << 3
                                       << "Detach from target" << "";
        QTest::newRow("remove root") << "fileRootRemove" << "file" << 28 << "Remove" << "rootdelete";
        QTest::newRow("ignore lists") << "toolsIgnore" << "tools" << 4 << "Ignore lists..." << "folderinfo";
        QTest::newRow("column") << "viewListext" << "viewList" << 6 << "Extension" << "";
        QTest::newRow("refresh") << "viewRefresh" << "view" << 6 << "Refresh" << "refresh";
        QTest::newRow("filter") << "filterExistTargetOnly" << "filter" << 13 << "Existing only on target"
                                << "filetarget";
        QTest::newRow("web") << "helpWebZaltorDe" << "helpWeb" << 5 << "Zaltor Home [de]" << "";
        QTest::newRow("about") << "helpAbout" << "help" << 5 << "About" << "info";
    }
    void items()
    {
        QFETCH(QString, key);
        QFETCH(QString, parent);
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(QString, icon);
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        // The lookup uses the lowercased key, while the comparison below expects the item's Key in
        // its original case. This shows that lookup ignores case.
        const MenuItemEx *item = window.Menu()->Item(key.toLower());
        QVERIFY(item);
        QCOMPARE(item->Key, key);
        QCOMPARE(item->Parent->Key, parent);
        QCOMPARE(item->IndexA(), position);
        QCOMPARE(item->Text(), caption);
        // An item without a picture reports the key "-1", so an empty expected icon is mapped to
        // that.
        QCOMPARE(item->IconKey.toString(), icon.isEmpty() ? QStringLiteral("-1") : icon);
    }

    // Every picture an item names is in Images16, with the check marks.
    void pictures()
    {
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        QStringList missing;
        // A std::function lets the lambda call itself. It visits depth first every item below each
        // menu it is given, skipping "-1" keys.
        const std::function<void(const MenuItemEx &)> visit = [&](const MenuItemEx &item) {
            for (const MenuItemExPtr &child : item.Items) {
                const QString icon = child->IconKey.toString();
                if (icon != QStringLiteral("-1") && modMain::Images16->Picture(icon).isNull())
                    missing.append(child->Key + QStringLiteral(": ") + icon);
                visit(*child);
            }
        };
        // "jobs", "drop" and "plugin" are not walked; the language menu's key is "language".
        for (const QString key : {"project", "file", "tools", "view", "filter", "language", "help"})
            visit(*window.Menu()->Item(key));
        QCOMPARE(missing, QStringList());
        for (const QString key : {"checked", "unchecked"})
            QVERIFY(!modMain::Images16->Picture(key).isNull());
    }

    // The filter items carry their view filter codes.
    void filterTags()
    {
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        const MainMenuEx &menu = *window.Menu();
        QStringList tags;
        for (const MenuItemExPtr &item : menu.Item(QStringLiteral("filter"))->Items)
            tags.append(item->Tag.toString());
        // The seventh item's Tag converts to an empty string, so it carries no filter code.
        QCOMPARE(tags, QStringList({"fs0", "fs4", "fs3", "fs1", "fs2", "fs8", "", "fe0", "fe3", "fe5", "fe1", "fe6",
                                    "fe2"}));
    }

    // The language files of the folder follow "English" by name; without a folder only "English".
    void languages_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two files") << QStringList{"Deutsch.lng", "Français.LNG", "notes.txt"} << true
                                   << QStringList{"Deutsch", "Français"};
        QTest::newRow("empty folder") << QStringList{} << true << QStringList{};
        QTest::newRow("no folder") << QStringList{} << false << QStringList{};
    }
    void languages()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, folder);
        QFETCH(QStringList, names);
        cBase base;
        TreeFixture place;
        // Creating the files makes the folder; createDir is what makes it in the "empty folder"
        // row.
        for (const QString &file : files)
            QVERIFY(place.createFile(QStringLiteral("languages/") + file, "x"));
        place.createDir(QStringLiteral("languages"));
        // In the "no folder" row the path names "none", which is never created.
        BuiltMenu built(folder ? place.absolute(QStringLiteral("languages")) : place.absolute(QStringLiteral("none")));
        const MenuItemEx &language = *built.menu.Item(QStringLiteral("language"));
        // Expected keys: "langx0" for English, one numbered key per language file, then
        // "languageS1" and "languageTranslate". With two files this gives langx0, langx1, langx2,
        // languageS1, languageTranslate. "notes.txt" is skipped, and the upper-case ".LNG"
        // extension is accepted.
        QStringList expected{QStringLiteral("langx0")};
        for (int n = 1; n <= names.size(); ++n)
            expected.append(QStringLiteral("langx%1").arg(n));
        expected << QStringLiteral("languageS1") << QStringLiteral("languageTranslate");
        QCOMPARE(keysOf(language), expected);
        QCOMPARE(built.menu.Item(QStringLiteral("langx0"))->Text(), QStringLiteral("English"));
        // Only English has no Tag; every other language item's Tag is its name.
        QVERIFY(!built.menu.Item(QStringLiteral("langx0"))->Tag.isValid());
        for (int n = 1; n <= names.size(); ++n) {
            const MenuItemEx *item = built.menu.Item(QStringLiteral("langx%1").arg(n));
            QCOMPARE(item->Text(), names[n - 1]);
            QCOMPARE(item->Tag.toString(), names[n - 1]);
        }
    }

    // The project's files and the program's end take the platform's keys (Linux's where it names
    // none), shown beside their entries; while the project menu is grey its keys do nothing.
    void standardKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QKeySequence>("usual");
        QTest::newRow("new") << "projectNew" << int(QKeySequence::New) << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("open") << "projectOpen" << int(QKeySequence::Open) << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("save") << "projectSave" << int(QKeySequence::Save) << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("exit") << "projectExit" << int(QKeySequence::Quit) << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }
    void standardKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, standard);
        QFETCH(QKeySequence, usual);
        cBase base;
        TreeFixture program;
        BuiltMenu built(program.path());
        // Where the platform binds no keys to the standard key, the usual sequence stands in.
        // Either way it must be among the bindings, so sending it below reaches the item.
        QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
        if (keys.isEmpty())
            keys.append(usual);
        QVERIFY(keys.contains(usual));
        MenuItemEx *item = built.menu.Item(key);
        QCOMPARE(item->Action()->shortcuts(), keys);
        // The owner-drawn menu writes the key at the right of the entry.
        auto *project = qobject_cast<QMenu *>(built.menu.Item(QStringLiteral("project"))->hPopupMenu.data());
        // Sizing the popup first gives actionGeometry and grab a laid-out menu.
        project->adjustSize();
        const QImage drawn = project->grab().toImage();
        const QRect entry = project->actionGeometry(item->Action());
        const int width = project->fontMetrics().horizontalAdvance(keys.first().toString(QKeySequence::NativeText));
        int ink = 0;
        // Scans a strip as wide as the key's text that ends 10 pixels left of the entry's right
        // edge. Pixels darker than grey 128 count as ink: for a 40-pixel text and an entry ending
        // at x 300, columns 250 to 289 are scanned.
        for (int x = entry.right() - width - 10; x < entry.right() - 10; ++x)
            for (int y = entry.top(); y <= entry.bottom(); ++y)
                ink += qGray(drawn.pixel(x, y)) < 128;
        QVERIFY(ink > 10);

        // The shortcut is sent to the window, which must be shown and active for it to be
        // delivered.
        built.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&built.window));
        QSignalSpy clicks(&built.menu, &MainMenuEx::OnItemClick);
        QTest::keySequence(&built.window, usual);
        // QTRY_COMPARE keeps processing events until the click arrives or the wait ends.
        QTRY_COMPARE(clicks.size(), 1);
        // takeFirst empties the spy, so the count checked after disabling covers only the second
        // key press.
        QCOMPARE(clicks.takeFirst().at(0).value<MenuItemEx *>(), item);

        built.menu.Item(QStringLiteral("project"))->setEnabled(false);
        QTest::keySequence(&built.window, usual);
        // Pending events are delivered before counting, so a late click would still be caught.
        QCoreApplication::processEvents();
        QCOMPARE(clicks.size(), 0);
    }

    // The view items are ticked as the settings say; the help items need their files.
    void startSettings_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("files");
        QTest::newRow("set, with files") << true << true;
        QTest::newRow("cleared, without files") << false << false;
    }
    void startSettings()
    {
        QFETCH(bool, on);
        QFETCH(bool, files);
        cBase base;
        TreeFixture program;
        if (files) {
            program.createFile(QStringLiteral("ReadMe.txt"), "read me");
            program.createFile(QStringLiteral("help/index.html"), "<html/>");
        }
        cSettings &settings = *modMain::gSettings;
        // The chained assignment sets all three view settings to the same value.
        settings.ViewMainLogBar = settings.ViewMainStatusBar = settings.ViewMainTreeCheckBoxes = on;
        BuiltMenu built(program.path());
        // In both rows the read-me file and help index are either both present or both absent. So
        // the test does not tell which file each help item depends on.
        MainMenuTree::applySettings(built.menu, settings, program.path());
        for (const QString key : {"viewlog", "viewstatus", "viewtreecheck"})
            QCOMPARE(built.menu.Item(key)->CheckState(), on ? 1 : -1);
        QCOMPARE(built.menu.Item(QStringLiteral("helpreadme"))->Enabled(), files);
        QCOMPARE(built.menu.Item(QStringLiteral("helpcontent"))->Enabled(), files);
        // applySettings also writes the help availability back into the settings.
        QCOMPARE(settings.HelpEnabled, files);
    }

    // Only the text "0" in the settings file gives plain menus: the window's load reads the file
    // of the user folder, then builds the menus, as the program's start does.
    void ownerDrawn_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ownerDrawn");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("other") << "no" << true;
    }
    void ownerDrawn()
    {
        QFETCH(QString, value);
        QFETCH(bool, ownerDrawn);
        cBase base;
        // The window's load finds the user folder through this global. It is reset at the end so
        // it does not point past the local cBase.
        modMain::gInterface = base.Interface;
        const QString folder = base.Interface->UserFolder + QStringLiteral("/settings");
        QVERIFY(QDir().mkpath(folder));
        IniFile ini;
        ini.UseUnicode = true;
        ini.File = folder + QStringLiteral("/Zaltor.ini");
        // No settings file at all for a missing value.
        QFile::remove(ini.File);
        if (!value.isNull()) {
            ini.setItem(QStringLiteral("MenuOwnerDrawn"), value);
            QVERIFY(ini.Save());
        }
        frmMain window;
        // Constructing frmMain builds no menu; only LoadMainWindow does.
        QVERIFY(!window.Menu());
        ProgramStart::LoadMainWindow(base, window);
        QVERIFY(window.Menu());
        QCOMPARE(window.Menu()->IsOwnerDrawn(), ownerDrawn);
        modMain::gInterface.reset();
    }
};

ZALTOR_TEST_MAIN(TestMainMenuTree)
#include "tst_mainmenutree.moc"
