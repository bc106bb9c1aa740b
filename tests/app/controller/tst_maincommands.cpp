/*
 * Drives the main window's commands through menu items, bar buttons, status panels, location bars
 * and keys, and checks what each command reached: the form asked for, the controller's selection
 * and filters, the root's connection, the list's rows, the settings, the clipboard and the URLs
 * opened. The Commands fixture builds the tree and list views and the bars, attaches MainCommands,
 * and opens one root over two temporary folders holding the same files, with the root folder
 * listed. A test usually sets the controller's selection directly with select, then emits a click
 * with press. Helpers such as RecordingMaker, BoxAnswer, UrlCatcher and ArgumentScript capture
 * what the command asked for or ran.
 */
#include "app/controller/MainCommands.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartList.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/ProcessForm.h"
#include "app/views/FileListModel.h"
#include "app/views/ListViewEx.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/cFile.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "tests/app/controller/ArgumentScript.h"
#include "tests/app/controller/RecordingMaker.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/JobProject.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"
#include "tests/support/UrlCatcher.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTreeView>

#include <array>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A process window that runs nothing.
class IdleProcess : public ProcessForm
{
public:
    // The form gets an empty content widget and no buttons. Initialize and StartProcess do
    // nothing, so the window can be minimized and brought back in statusClick without any job
    // running.
    explicit IdleProcess(QWidget *owner = nullptr)
        : ProcessForm(owner)
    {
        layOut(new QWidget, QList<QPushButton *>());
    }
    void Initialize(const std::shared_ptr<cJobTask> &) override {}
    void StartProcess() override {}
};

// The main window with its commands over one shown root of two real folders: "a/g.txt" and
// "f.txt" on both sides; the list shows the root folder.
struct Commands
{
    // The files are written before the root is opened, so the first read of both sides finds them.
    // The views and the bars must exist before MainCommands attaches to the window.
    Commands()
    {
        for (TestSide *side : {&source, &target}) {
            side->createFile(QStringLiteral("a/g.txt"), "g");
            side->createFile(QStringLiteral("f.txt"), "f");
        }
        f.base->InitializeTreeView(*f.window);
        f.base->InitializeListView(*f.window);
        f.window->BuildBars();
        commands = MainCommands::attach(*f.window);
        // The only root opened here. folder() and the tests address its elements by paths under
        // "r1000".
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        list().BuildList(root->RootFolder, true, false);
    }

    cqListView &list() const { return *f.base->ListView; }
    // An empty path gives the root folder itself. Any other path is joined below it with a
    // backslash, e.g. "a" gives "r1000\a".
    cFolderPtr folder(const QString &below) const
    {
        return f.engine->GetFolder(below.isEmpty() ? QStringLiteral("r1000")
                                                   : QStringLiteral("r1000\\") + below);
    }
    // The controller's selection: folders end with "\", "" is the root folder.
    void select(const QStringList &items)
    {
        // Both lists are keyed by each element's Path.
        auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        for (const QString &item : items) {
            // Traced: "a\" ends with a backslash, is chopped to "a" and gives folder r1000\a. ""
            // stays "" and gives the root folder. "f.txt" gives file r1000\f.txt.
            if (item.isEmpty() || item.endsWith(u'\\')) {
                const cFolderPtr found = folder(item.chopped(item.isEmpty() ? 0 : 1));
                folders->add(found->Path(), found);
            } else {
                const cFilePtr file = f.engine->GetFile(QStringLiteral("r1000\\") + item);
                files->add(file->Path(), file);
            }
        }
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), folders, files);
        // Replacing the controller's Selection directly bypasses the views, so the next command
        // acts on exactly these elements.
        f.base->Selection = selection;
    }
    // A menu item chosen, a button of the main ("main:") or root ("root:") bar clicked.
    void press(const QString &what)
    {
        // The five-character prefix is cut off and the rest names the button, e.g. "main:compare"
        // gives main-bar button "compare". Anything without a prefix is a menu key.
        if (what.startsWith(QStringLiteral("main:")))
            emit f.window->tlbMain()->Button(what.mid(5))->Click();
        else if (what.startsWith(QStringLiteral("root:")))
            emit f.window->tlbRoot()->Button(what.mid(5))->Click();
        else
            emit f.window->Menu()->OnItemClick(item(what));
    }
    MenuItemEx *item(const QString &key) const { return f.window->Menu()->Item(key); }
    // The keys of the folders list are the selected folders' paths.
    QStringList selectedFolders() const { return f.base->Selection->Folders->keys(); }

    // Members are built in declaration order and destroyed in reverse, so the fixture exists
    // before both sides and outlives them.
    ControllerFixture f;
    TestSide source;
    TestSide target;
    MainCommands *commands = nullptr;
    cRootPtr root;
};

} // namespace

class TestMainCommands : public QObject
{
    Q_OBJECT

private slots:
    // Menu items (by their own keys, in mixed case) and buttons reach their dialogs.
    void dialogs_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("form");
        // Each row pairs what is pressed with the object name of the form that must be asked for.
        // Menu keys appear in mixed case and bar buttons in lower case. Rename asks for the
        // new-folder form.
        const QList<std::pair<const char *, const char *>> rows{
            {"projectNew", "frmStart"},
            {"main:projectnew", "frmStart"},
            {"projectJobControl", "frmJobControl"},
            {"projectVirtualFolders", "frmVirtualFolders"},
            {"fileDirection2", "frmCopyDirection"},
            {"fileTagging", "frmTagging"},
            {"fileRename", "frmNewFolder"},
            {"fileDelete", "frmDelete"},
            {"fileIgnore", "frmAddIgnore"},
            {"fileUnignore", "frmIgnore"},
            {"fileVirtualFolderAttach", "frmAttachFolder"},
            {"fileNewFolder", "frmNewFolder"},
            {"fileProperties", "frmElementProperties"},
            {"toolsOptions", "frmOptions"},
            {"main:settings", "frmOptions"},
            {"toolsIgnore", "frmIgnore"},
            {"main:ignore", "frmIgnore"},
            {"helpAbout", "frmAbout"},
            {"main:info", "frmAbout"},
            {"root:rootnew", "frmNewConnection"},
        };
        for (const auto &[press, form] : rows)
            QTest::newRow(press) << QString::fromLatin1(press) << QString::fromLatin1(form);
    }
    void dialogs()
    {
        QFETCH(QString, press);
        QFETCH(QString, form);
        Commands t;
        QVERIFY(t.f.loaded && t.root);
        // A folder is selected, so the file commands have an element to act on.
        t.select({QStringLiteral("a\\")});
        RecordingMaker maker(form);
        t.press(press);
        // Exactly one request for the form must come, and its owner must be the main window.
        QCOMPARE(maker.requests.size(), 1);
        QCOMPARE(maker.owners.constFirst(), t.f.window);
    }

    // The new-root dialog is the controller's while it shows, and made with its Initialize.
    void newRootDialog()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        RecordingMaker maker(QStringLiteral("frmNewConnection"), true);
        bool held = false;
        // A zero-delay timer fires only once events are processed, which here happens while the
        // pressed command shows the dialog. At that moment NewConnectionForm must be set, and
        // after press returns it must be empty again.
        QTimer::singleShot(0, [&] { held = !t.f.base->NewConnectionForm.isNull(); });
        t.press(QStringLiteral("root:rootnew"));
        QVERIFY(held);
        QVERIFY(t.f.base->NewConnectionForm.isNull());
    }

    // Compare runs on the selection from the file menu, on every shown root from the tools
    // menu and the bar.
    void compare_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("folders");
        // The file menu compares only the selected folder a. The tools menu and the bar compare
        // the root folder of each shown root, here the single one.
        QTest::newRow("file menu") << "fileCompare" << QStringList{"r1000\\a"};
        QTest::newRow("tools menu") << "toolsCompare" << QStringList{"r1000"};
        QTest::newRow("bar") << "main:compare" << QStringList{"r1000"};
    }
    void compare()
    {
        QFETCH(QString, press);
        QFETCH(QStringList, folders);
        Commands t;
        QVERIFY(t.f.loaded);
        t.select({QStringLiteral("a\\")});
        t.press(press);
        QVERIFY(t.f.base->CompareForm);
        QStringList compared;
        // The compare task's folders are collected by path in the task's order.
        for (const cFolderPtr &folder : *t.f.base->CompareForm->Task->Folders())
            compared.append(folder->Path());
        QCOMPARE(compared, folders);
        delete t.f.base->CompareForm.data();
    }

    // Only the selected files change their direction; the folders given with them do not.
    void directionChange_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("directions");
        // Each digit is the CopyDirection of f.txt, then of a\g.txt. In "10" only the selected
        // file changed, and g.txt inside the selected folder a kept 0.
        QTest::newRow("to target") << "fileDirectionToTarget" << QStringList{"f.txt", "a\\"} << "10";
        QTest::newRow("to source") << "fileDirectionToSource" << QStringList{"f.txt"} << "20";
        QTest::newRow("folders only") << "fileDirectionToSource" << QStringList{"a\\", ""} << "00";
    }
    void directionChange()
    {
        QFETCH(QString, press);
        QFETCH(QStringList, selected);
        QFETCH(QString, directions);
        Commands t;
        QVERIFY(t.f.loaded);
        ModelEngine::list(t.root->RootFolder);
        t.select(selected);
        t.press(press);
        QString found;
        for (const char *path : {"r1000\\f.txt", "r1000\\a\\g.txt"})
            found += QString::number(t.f.engine->GetFile(QLatin1String(path))->CopyDirection());
        QCOMPARE(found, directions);
    }

    // A filter menu item or bar button sets its filter, presses its own button and ticks its own
    // item only, leaves the other group as it was, and the list keeps the rows that pass. Files:
    // "f.txt" equal on both sides, "s.txt" only on the source going to the target, "t.txt" only
    // on the target coming back. An existence filter is tried over the direction filter "to
    // target", which it overrides; a direction filter with no existence filter set.
    void filters_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("shown");
        // Columns: the press; the tag, whose first two letters name the group and whose rest is
        // the filter value (e.g. "fe6" is group "fe" with value 6); the bar button and the menu
        // key that must end up ticked; and the file names left in the list, separated by spaces.
        const QList<std::array<const char *, 5>> rows{
            {"filterSyncNo", "fs4", "fileequal", "filtersyncno", "f.txt"},
            {"main:fileright", "fs1", "fileright", "filtersynctotarget", "s.txt"},
            {"filterSyncToSource", "fs2", "fileleft", "filtersynctosource", "t.txt"},
            {"main:fileboth", "fs3", "fileboth", "filtersyncyes", "s.txt t.txt"},
            {"filterSyncShowAll", "fs0", "fileall", "filtersyncshowall", "f.txt s.txt t.txt"},
            {"filterExistSourceOnly", "fe1", "filesource", "filterexistsourceonly", "s.txt"},
            {"main:filetargetplus", "fe6", "filetargetplus", "filterexisttarget", "f.txt t.txt"},
            {"main:file", "fe3", "file", "filterexistboth", "f.txt"},
            // Without an existence filter the direction filter set before takes effect again.
            {"filterExistShowAll", "fe0", "fileall2", "filterexistshowall", "s.txt"},
        };
        for (const auto &[press, tag, button, item, shown] : rows)
            QTest::newRow(press) << QString::fromLatin1(press) << QString::fromLatin1(tag)
                                 << QString::fromLatin1(button) << QString::fromLatin1(item)
                                 << QString::fromLatin1(shown).split(u' ');
    }
    void filters()
    {
        QFETCH(QString, press);
        QFETCH(QString, tag);
        QFETCH(QString, button);
        QFETCH(QString, item);
        QFETCH(QStringList, shown);
        Commands t;
        QVERIFY(t.f.loaded);
        t.source.createFile(QStringLiteral("s.txt"), "s");
        t.target.createFile(QStringLiteral("t.txt"), "t");
        // Refresh reads the two new files into the model before their directions are set.
        t.press(QStringLiteral("viewRefresh"));
        const QStringList names{"f.txt", "s.txt", "t.txt"};
        // The directions go with the names in order: f.txt none, s.txt to the target, t.txt to the
        // source.
        const qint32 directions[] = {DirectionNone, DirectionSourceToTarget, DirectionTargetToSource};
        for (int at = 0; at < names.size(); ++at)
            t.f.engine->GetFile(QStringLiteral("r1000\\") + names.at(at))->setCopyDirection(directions[at]);
        const bool existence = tag.startsWith(QLatin1String("fe"));
        // The other group's choice beforehand: a direction under an existence filter, none else.
        if (existence)
            t.press(QStringLiteral("filterSyncToTarget"));
        else
            t.f.window->SetExistsFilter(ExistsFilterNone);
        // This holds the other group's value from before the press. For an "fe" row it is the
        // CopyFilter left by filterSyncToTarget.
        const qint32 otherBefore = existence ? t.f.base->CopyFilter : t.f.base->ExistFilter;
        // The list is rebuilt with the preset filters, so the press below is the only change the
        // checks see.
        t.list().BuildList(t.root->RootFolder, true, false);

        t.press(press);
        // The pressed group takes the tag's number, e.g. "fs3" sets CopyFilter to 3, and the other
        // group's value is unchanged.
        QCOMPARE(existence ? t.f.base->ExistFilter : t.f.base->CopyFilter, tag.mid(2).toInt());
        QCOMPARE(existence ? t.f.base->CopyFilter : t.f.base->ExistFilter, otherBefore);
        const QString group = tag.left(2);
        // The other group's tag is built from its value, e.g. "fs" plus the CopyFilter, and that
        // button or item must stay pressed or ticked.
        const QString otherTag = (existence ? QStringLiteral("fs") : QStringLiteral("fe")) +
                                 QString::number(otherBefore);
        // For each tagged main-bar button: in the pressed group only the expected button is
        // pressed, and in the other group only the one whose tag matches otherTag.
        for (const QString &key : t.f.window->tlbMain()->Buttons().keys()) {
            const ImageButton *each = t.f.window->tlbMain()->Button(key);
            const QString eachTag = each->TagA.toString();
            if (!eachTag.isEmpty())
                QVERIFY2(each->Pressed() == (eachTag.startsWith(group) ? key == button : eachTag == otherTag),
                         qPrintable(key));
        }
        // The filter menu's items follow the same rule, with check state 2 as ticked and keys
        // compared in lower case.
        for (const MenuItemExPtr &each : t.item(QStringLiteral("filter"))->Items) {
            const QString eachTag = each->Tag.toString();
            if (!eachTag.isEmpty())
                QVERIFY2((each->CheckState() == 2) ==
                             (eachTag.startsWith(group) ? each->Key.toLower() == item : eachTag == otherTag),
                         qPrintable(each->Key));
        }
        // The files the list still holds, in the order of names, must equal the expected ones.
        QStringList listed;
        for (const QString &name : names)
            if (t.list().Exists(*t.f.engine->GetFile(QStringLiteral("r1000\\") + name)))
                listed.append(name);
        QCOMPARE(listed, shown);
    }

    // The view items show and hide the bars and the tree's check boxes, with their settings and
    // ticks.
    void viewToggles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("log") << "viewlog";
        QTest::newRow("status") << "viewstatus";
        QTest::newRow("tree check boxes") << "viewtreecheck";
    }
    void viewToggles()
    {
        QFETCH(QString, key);
        Commands t;
        cSettings &settings = *modMain::gSettings;
        // Pairs whether the bar or the check boxes show with the setting that stores it, since
        // each press must change both together.
        const auto state = [&]() -> std::pair<bool, bool> {
            if (key == QLatin1String("viewlog"))
                return {!t.f.window->smlMain()->isHidden(), settings.ViewMainLogBar};
            if (key == QLatin1String("viewstatus"))
                return {!t.f.window->staMain()->isHidden(), settings.ViewMainStatusBar};
            return {t.f.base->TreeView->wTreeView->CheckBoxes(), settings.ViewMainTreeCheckBoxes};
        };
        const bool before = state().first;
        // Two presses flip the state and flip it back. Each time the item's check state is 1 when
        // shown and -1 when hidden.
        for (const bool shown : {!before, before}) {
            t.press(key);
            QCOMPARE(state(), std::make_pair(shown, shown));
            QCOMPARE(t.item(key)->CheckState(), shown ? 1 : -1);
        }
    }

    // Refresh reads the shown folder again, but not while a process holds the lock.
    void refresh_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("free") << false;
        QTest::newRow("locked") << true;
    }
    void refresh()
    {
        QFETCH(bool, locked);
        Commands t;
        QVERIFY(t.f.loaded);
        t.source.createFile(QStringLiteral("new.txt"), "n");
        // While the engine's process lock is held, the refresh must not read the folder, so
        // new.txt gets no row (rowOfFile is negative).
        if (locked)
            t.f.engine->LockProcess();
        t.press(QStringLiteral("viewRefresh"));
        if (locked)
            t.f.engine->UnlockProcess();
        QCOMPARE(t.root->RootFolder->rowOfFile(QStringLiteral("new.txt")) >= 0, !locked);
    }

    // The root commands of the file menu act on the root of the first selected folder, those of
    // the bar on the root of the listed folder; without one they do nothing.
    void connection_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("connected");
        // The bar's button toggles: one press disconnects and a second reconnects. With the list
        // emptied there is no listed root, so the button leaves the root connected.
        QTest::newRow("menu disconnect") << QStringList{"fileRootDisconnect"} << true << false;
        QTest::newRow("menu connect") << QStringList{"fileRootDisconnect", "fileRootConnect"} << true << true;
        QTest::newRow("button") << QStringList{"root:rootconnect"} << true << false;
        QTest::newRow("button twice") << QStringList{"root:rootconnect", "root:rootconnect"} << true << true;
        QTest::newRow("no listed root") << QStringList{"root:rootconnect"} << false << true;
    }
    void connection()
    {
        QFETCH(QStringList, presses);
        QFETCH(bool, listed);
        QFETCH(bool, connected);
        Commands t;
        QVERIFY(t.f.loaded);
        t.select({QString()});
        // Emptying the list leaves the bar's commands with no listed folder, and so with no root.
        if (!listed)
            t.list().FreeItems();
        for (const QString &press : presses) {
            t.press(press);
            // The views catch up with the root's new tree, as the state timer has them do.
            if (listed)
                t.list().BuildList(t.root->RootFolder, true, false);
            // The root folder is looked up again after each press, so the next command gets the
            // folder of the root's current tree.
            t.select({QString()});
        }
        QCOMPARE(t.root->Connected(), connected);
        // With nothing selected the menu's commands do nothing.
        t.select({});
        t.press(QStringLiteral("fileRootDisconnect"));
        QCOMPARE(t.root->Connected(), connected);
    }

    // The question names the root; only Yes removes it.
    void removeRoot_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("roots");
        // The rows use 0 for Yes, 1 for No and -1 for closing the box without a button. The last
        // column is the number of roots left.
        QTest::newRow("menu, yes") << "fileRootRemove" << 0 << 0;
        QTest::newRow("menu, no") << "fileRootRemove" << 1 << 1;
        QTest::newRow("button, yes") << "root:rootdelete" << 0 << 0;
        QTest::newRow("button, closed") << "root:rootdelete" << -1 << 1;
    }
    void removeRoot()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QFETCH(int, roots);
        Commands t;
        QVERIFY(t.f.loaded);
        t.select({QStringLiteral("a\\")});
        const QString name = t.root->DisplayName();
        BoxAnswer box;
        box.answer(answer);
        t.press(press);
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Remove root"));
        QVERIFY(box.message.startsWith(QStringLiteral("Do you really want to remove the root?")));
        // The message ends with the root's display name in single quotes, and the box offers two
        // buttons.
        QVERIFY(box.message.endsWith(u'\'' + name + u'\''));
        QCOMPARE(box.captions.size(), 2);
        QCOMPARE(t.f.engine->Roots.count(), roots);
    }

    // Without a root in the list or the selection, nothing is asked.
    void removeNoRoot()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        t.list().FreeItems();
        t.select({});
        // No box may appear, and the single root stays.
        NoBoxAllowed none;
        t.press(QStringLiteral("root:rootdelete"));
        t.press(QStringLiteral("fileRootRemove"));
        QVERIFY(!none.shown);
        QCOMPARE(t.f.engine->Roots.count(), 1);
    }

    // The file menu opened from the menu bar takes the list's selection, else its folder; a view's
    // own selection ("valid") stays; nothing resolved leaves the selection empty.
    void filePopup_data()
    {
        QTest::addColumn<QString>("selectedRow");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("built");
        // selectedRow is selected in the list view, listed false empties the list, and valid tags
        // the file menu so the view's own selection stays. built tells whether the folder commands
        // were made visible again.
        QTest::newRow("nothing selected") << QString() << true << false << QStringList{"r1000"} << true;
        QTest::newRow("a row") << "r1000\\a" << true << false << QStringList{"r1000\\a"} << true;
        QTest::newRow("no folder listed") << QString() << false << false << QStringList{} << false;
        QTest::newRow("view's own") << QString() << true << true << QStringList{"r1000\\f"} << false;
    }
    void filePopup()
    {
        QFETCH(QString, selectedRow);
        QFETCH(bool, listed);
        QFETCH(bool, valid);
        QFETCH(QStringList, folders);
        QFETCH(bool, built);
        Commands t;
        QVERIFY(t.f.loaded);
        if (!selectedRow.isEmpty())
            t.f.window->lvwMain()->selectionModel()->select(t.list().Item(selectedRow),
                                                            QItemSelectionModel::Select);
        if (!listed)
            t.list().FreeItems();
        // What a view built: a made-up folder, to be kept.
        auto own = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        // A made-up folder with its own key. If it is still selected after the popup, the view's
        // own selection was kept.
        own->add(QStringLiteral("r1000\\f"), std::make_shared<cFolder>());
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(t.f.engine.get(), own, std::make_shared<cFolder::FileList>(KeyCompare::Exact));
        t.f.base->Selection = selection;
        MenuItemEx *file = t.item(QStringLiteral("file"));
        file->Tag = valid ? QStringLiteral("valid") : QString();
        // Hidden first, so only a context built by this popup can make it visible again.
        t.item(QStringLiteral("filerecursivelist"))->setVisible(false);
        emit t.f.window->Menu()->OnMenuPopup(file);
        QCOMPARE(t.selectedFolders(), folders);
        // The context shows the folder commands only when it was built.
        QCOMPARE(t.item(QStringLiteral("filerecursivelist"))->Visible(), built);
    }

    // The status bar counts the list's rows also when they change outside a fill: a new folder, a
    // deleted file.
    void countsFollowTheRows()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        QLabel *counts = t.f.window->Panel(1);
        // Panel 1 counts the listed root folder: folder a and file f.txt.
        QCOMPARE(counts->text(), QStringLiteral("1 folders, 1 files"));
        QVERIFY(t.root->RootFolder->CreateFolder(QStringLiteral("new"), 3));
        // Processing events lets the model's row change reach the status panel.
        QCoreApplication::processEvents();
        QCOMPARE(counts->text(), QStringLiteral("2 folders, 1 files"));
        // With f.txt removed on both sides and read again, its row goes and the count drops to 0
        // files.
        QVERIFY(t.source.remove(QStringLiteral("f.txt")) && t.target.remove(QStringLiteral("f.txt")));
        t.press(QStringLiteral("viewRefresh"));
        QCoreApplication::processEvents();
        QCOMPARE(counts->text(), QStringLiteral("2 folders, 0 files"));
    }

    // After a rename the list's current row is the renamed element, under its new name.
    void renameKeepsTheRow()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        for (TestSide *side : {&t.source, &t.target})
            for (const char *name : {"b.txt", "c.txt"})
                side->createFile(QLatin1String(name), "x");
        t.press(QStringLiteral("viewRefresh"));
        QTreeView *view = t.f.window->lvwMain();
        // b.txt is made the view's current and only selected row, and the controller's selection
        // is set to it as well.
        view->selectionModel()->setCurrentIndex(t.list().Item(QStringLiteral("r1000\\b.txt")),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        t.select({QStringLiteral("b.txt")});
        // The handler answers the next modal dialog. It is set up before the press because the
        // dialog opens during it: both sides ticked, the new name typed, OK clicked.
        answerModal<QDialog>([](QDialog *dialog) {
            for (const char *side : {"chkOnSource", "chkOnTarget"})
                dialog->findChild<QCheckBox *>(QLatin1String(side))->setChecked(true);
            dialog->findChild<QLineEdit *>(QStringLiteral("txtFolderName"))->setText(QStringLiteral("z.txt"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        t.press(QStringLiteral("fileRename"));
        // The target now lists z.txt in place of b.txt.
        QCOMPARE(t.target.entries(), QStringList({"a", "c.txt", "f.txt", "z.txt"}));
        // The current index moved to the row under the new name, and only that row is selected.
        QCOMPARE(view->currentIndex(), t.list().Item(QStringLiteral("r1000\\z.txt")));
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    }

    // Opened from the menu bar with nothing to act on, the file menu offers no command; once
    // something is selected its commands follow the selection again.
    void fileCommandsFollowTheSelection()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        MenuItemEx *file = t.item(QStringLiteral("file"));
        // With the list emptied nothing resolves, so every item of the file menu must be disabled.
        t.list().FreeItems();
        emit t.f.window->Menu()->OnMenuPopup(file);
        for (const MenuItemExPtr &command : file->Items)
            QVERIFY2(!command->Enabled(), qPrintable(command->Key));

        t.list().BuildList(t.root->RootFolder, true, false);
        // With folder a selected in the view, these five commands are enabled.
        t.f.window->lvwMain()->selectionModel()->select(t.list().Item(QStringLiteral("r1000\\a")),
                                                        QItemSelectionModel::Select);
        emit t.f.window->Menu()->OnMenuPopup(file);
        for (const char *key : {"filedelete", "filerename", "filetagging", "fileclipboard", "filecompare"})
            QVERIFY2(t.item(QLatin1String(key))->Enabled(), key);
        // The root folder itself can't be deleted.
        t.f.window->lvwMain()->selectionModel()->clearSelection();
        emit t.f.window->Menu()->OnMenuPopup(file);
        QVERIFY(!t.item(QStringLiteral("filedelete"))->Enabled());
        QVERIFY(t.item(QStringLiteral("filetagging"))->Enabled());
    }

    // A location typed in a bar replaces that side of the root; one that can't connect, or a bar
    // whose connection is no side of a root, leaves bar, root and history as they were.
    void location_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("templateBar");
        QTest::addColumn<bool>("taken");
        // Side 1 is the source bar and side 2 the target bar. "relative/folder" cannot connect.
        // templateBar loads the bar with the engine's "File System" template plugin, which belongs
        // to no side of the root.
        QTest::newRow("source") << 1 << "other" << false << true;
        QTest::newRow("target") << 2 << "other" << false << true;
        QTest::newRow("source can't connect") << 1 << "relative/folder" << false << false;
        QTest::newRow("target can't connect") << 2 << "relative/folder" << false << false;
        QTest::newRow("no root") << 1 << "other" << true << false;
        QTest::newRow("source with a placeholder") << 1 << "other/%Y%" << false << true;
        QTest::newRow("target with a placeholder") << 2 << "other/%Y%" << false << true;
    }
    void location()
    {
        QFETCH(int, side);
        QFETCH(QString, typed);
        QFETCH(bool, templateBar);
        QFETCH(bool, taken);
        Commands t;
        QVERIFY(t.f.loaded);
        TestSide other;
        const QString year = QString::number(QDate::currentDate().year());
        // A subfolder named after the current year exists, so "other/%Y%" filled in is a real
        // folder.
        other.createDir(year);
        QString location = typed;
        location.replace(QLatin1String("other"), other.path());
        // The source keeps the location as typed, the target its placeholders filled in.
        const QString filled = QString(location).replace(QLatin1String("%Y%"), year);
        PluginBar &bar = side == 1 ? *t.f.window->pbrSource() : *t.f.window->pbrTarget();
        // The plugin the bar shows before typing: the root's own side, or the template plugin.
        const iPCPtr old = templateBar ? t.f.engine->TemplatePlugins.value(QStringLiteral("File System"))
                                       : t.root->Plugin(side);
        bar.LoadPlugin(old);
        const iPCPtr rootSide = t.root->Plugin(side);
        const QString shown = bar.Text();
        cSettings &settings = *modMain::gSettings;
        // The history holds marker values, so a rejected location visibly leaves them untouched.
        settings.HistoryLastSourcePath = QStringLiteral("last source");
        settings.HistoryLastTargetPath = QStringLiteral("last target");

        bar.LocationList()->setText(location);
        bar.CheckLocation();
        // Accepted: the side gets a new plugin at the filled location and the bar shows it. The
        // history keeps the typed text for the source and the filled text for the target.
        if (taken) {
            QVERIFY(t.root->Plugin(side) != rootSide);
            QCOMPARE(t.root->Plugin(side)->Location(), filled);
            QCOMPARE(bar.Plugin, t.root->Plugin(side));
            QCOMPARE(side == 1 ? settings.HistoryLastSourcePath : settings.HistoryLastTargetPath,
                     side == 1 ? location : filled);
        } else {
            QCOMPARE(t.root->Plugin(side), rootSide);
            QCOMPARE(bar.Plugin, old);
            QCOMPARE(bar.Text(), shown);
            QCOMPARE(settings.HistoryLastSourcePath, QStringLiteral("last source"));
            QCOMPARE(settings.HistoryLastTargetPath, QStringLiteral("last target"));
        }
    }

    // A click on a panel with text brings the mirrored process window to the front.
    void statusClick_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("activated");
        // Panels 1 and 4 get text and panel 2 stays empty. The window is brought up only when
        // StatusTag equals the process window's object name.
        QTest::newRow("process panel") << 4 << "frmSyncProcess" << true;
        QTest::newRow("count panel") << 1 << "frmSyncProcess" << true;
        QTest::newRow("empty panel") << 2 << "frmSyncProcess" << false;
        QTest::newRow("no process mirrored") << 4 << QString() << false;
        QTest::newRow("another window's tag") << 4 << "frmCompare" << false;
    }
    void statusClick()
    {
        QFETCH(int, panel);
        QFETCH(QString, tag);
        QFETCH(bool, activated);
        Commands t;
        t.f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.f.window));
        // The process window starts minimized, so being restored and made active shows that the
        // click reached it.
        auto *sync = new IdleProcess(t.f.window);
        sync->setObjectName(QStringLiteral("frmSyncProcess"));
        t.f.base->SyncProcessForm = sync;
        sync->showMinimized();
        t.f.window->StatusTag = tag;
        t.f.window->Panel(1)->setText(QStringLiteral("3 folders, 2 files"));
        t.f.window->Panel(4)->setText(QStringLiteral("Synchronising"));
        QTest::mouseClick(t.f.window->Panel(panel), Qt::LeftButton);
        QCOMPARE(!sync->isMinimized(), activated);
        if (activated)
            QTRY_COMPARE(QApplication::activeWindow(), sync);
        delete sync;
    }

    // Help, the ReadMe and the web pages open on the desktop; help and the ReadMe only where the
    // program folder has them.
    void help_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("opened");
        // opened is a path inside the program folder or a web address, and empty means nothing
        // opens. present both writes the files and sets HelpEnabled.
        QTest::newRow("help content") << "helpContent" << true << "help/index.html";
        QTest::newRow("help button") << "main:help" << true << "help/index.html";
        QTest::newRow("F1") << "F1" << true << "help/index.html";
        QTest::newRow("no help") << "main:help" << false << QString();
        QTest::newRow("ReadMe") << "helpReadMe" << true << "ReadMe.txt";
        QTest::newRow("no ReadMe") << "helpReadMe" << false << QString();
        QTest::newRow("web page") << "helpWebZaltorEn" << false << "https://zaltor.org/";
    }
    void help()
    {
        QFETCH(QString, press);
        QFETCH(bool, present);
        QFETCH(QString, opened);
        Commands t;
        TreeFixture program;
        if (present) {
            program.createFile(QStringLiteral("help/index.html"), "<html/>");
            program.createFile(QStringLiteral("ReadMe.txt"), "read me");
        }
        // Pointing ExePath at the temporary folder makes help and the ReadMe be looked up there.
        t.f.engine->ExePath = program.path();
        modMain::gSettings->HelpEnabled = present;
        UrlCatcher catcher({QStringLiteral("file"), QStringLiteral("https")});
        // The window must be shown and active for the F1 key to reach its shortcut.
        if (press == QLatin1String("F1")) {
            t.f.window->show();
            QVERIFY(QTest::qWaitForWindowActive(t.f.window));
            QTest::keyClick(t.f.window, Qt::Key_F1);
        } else {
            t.press(press);
        }
        // Local files are expected as file URLs of their absolute path, and web pages as the
        // address itself.
        QList<QUrl> expected;
        if (opened.startsWith(QLatin1String("https")))
            expected.append(QUrl(opened));
        else if (!opened.isEmpty())
            expected.append(QUrl::fromLocalFile(program.absolute(opened)));
        QCOMPARE(catcher.opened, expected);
    }

    // Web items without an address stay disabled.
    void webItems()
    {
        Commands t;
        // These web items are disabled, while the English Zaltor page is enabled.
        for (const char *key : {"helpwebqelten", "helpwebqeltde", "helpwebzaltorde"})
            QVERIFY(!t.item(QLatin1String(key))->Enabled());
        QVERIFY(t.item(QStringLiteral("helpwebzaltoren"))->Enabled());
    }

    // The list's commands: recursive list, select all, a column hidden and shown again, names
    // copied.
    void listCommands()
    {
        Commands t;
        QVERIFY(t.f.loaded);
        t.select({QStringLiteral("a\\")});
        // The recursive list shows the selected folder a and sets Recursive.
        t.press(QStringLiteral("fileRecursiveList"));
        QCOMPARE(t.list().Folder, t.folder(QStringLiteral("a")));
        QVERIFY(t.list().Recursive);

        // Rebuilt flat on the root folder, the list has two rows, a and f.txt, and select all
        // selects both.
        t.list().BuildList(t.root->RootFolder, true, false);
        t.press(QStringLiteral("viewSelectAll"));
        QCOMPARE(t.f.window->lvwMain()->selectionModel()->selectedRows().size(), 2);

        // The item's tick follows whether the path column is shown, and two presses hide it and
        // show it again.
        const bool shown = t.list().ColumnPosition(FileListModel::ColumnPath) >= 0;
        QCOMPARE(t.item(QStringLiteral("viewListpath"))->CheckState(), shown ? 1 : -1);
        for (const bool now : {!shown, shown}) {
            t.press(QStringLiteral("viewListpath"));
            QCOMPARE(t.list().ColumnPosition(FileListModel::ColumnPath) >= 0, now);
        }

        t.select({QStringLiteral("f.txt"), QStringLiteral("a\\")});
        t.press(QStringLiteral("fileCopyNames"));
        // The names are copied one per line with either line ending, a before f.txt, although
        // f.txt was selected first.
        QCOMPARE(QGuiApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r?\n")),
                                                            Qt::SkipEmptyParts),
                 (QStringList{"a", "f.txt"}));
    }

    // An open command of the file menu runs on the selection's side its submenu names.
    void openCommand_data()
    {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<int>("side");
        QTest::newRow("source") << "fileopensource" << 1;
        QTest::newRow("target") << "fileopentarget" << 2;
    }
    void openCommand()
    {
        QFETCH(QString, submenu);
        QFETCH(int, side);
        Commands t;
        QVERIFY(t.f.loaded);
        ArgumentScript script;
        // The command list is replaced by one custom command "Mine" that runs the script with the
        // element as its only argument. BuildContext must succeed, which puts it into the open
        // submenus.
        t.f.engine->Settings->CustomCommands = std::make_shared<cCommands>();
        t.f.engine->Settings->CustomCommands->Add(
            100, QStringLiteral("Mine"), script.path, QString(), QStringLiteral("%1"),
            CommandTypeCustom | CommandTypeOpen | CommandTypeFiles | CommandTypeFolders);
        t.select({QStringLiteral("f.txt")});
        QVERIFY(t.f.base->BuildContext(*t.f.base->Selection->Folders, *t.f.base->Selection->Files));
        MenuItemEx *mine = nullptr;
        for (const MenuItemExPtr &item : t.item(submenu)->Items)
            if (item->Text() == QLatin1String("Mine"))
                mine = item.get();
        QVERIFY(mine);
        t.press(mine->Key);
        // The script runs apart from the press, so the test waits up to 20 seconds for its single
        // call.
        QTRY_COMPARE_WITH_TIMEOUT(script.count(), 1, 20000);
        const TestSide &folder = side == 1 ? t.source : t.target;
        // The argument is f.txt's absolute path on the side the submenu names.
        QCOMPARE(script.arguments(), QList<QStringList>{{folder.absolute(QStringLiteral("f.txt"))}});
    }

    // "English" clears the translation, another language item loads the language of its tag.
    void language()
    {
        Commands t;
        modMain::gSettings->LanguageName = QStringLiteral("Deutsch");
        // This item clears the language name and becomes ticked.
        t.press(QStringLiteral("langx0"));
        QCOMPARE(modMain::gSettings->LanguageName, QString());
        QCOMPARE(t.item(QStringLiteral("langx0"))->CheckState(), 1);
        // A new item whose tag carries the language name. Pressing it stores that name and ticks
        // it.
        MenuItemEx *other =
            t.item(QStringLiteral("language"))->AddItem(QStringLiteral("langx9"), QStringLiteral("Klingon"));
        other->Tag = QStringLiteral("Klingon");
        t.press(QStringLiteral("langx9"));
        QCOMPARE(modMain::gSettings->LanguageName, QStringLiteral("Klingon"));
        QCOMPARE(other->CheckState(), 1);
    }

    // A recent project loads by the path in its item's tag, "&" and all.
    void recentProject()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        f.window->BuildBars();
        MainCommands::attach(*f.window);
        // A name with "&" checks that the tag keeps the path as written.
        JobProject project(QStringLiteral("Tom & Jerry.zlp"));
        JobProject earlier;
        QVERIFY(project.write(*f.engine) && earlier.write(*f.engine));
        // Up to 10 entries. The project added last becomes projectLast0 and the earlier one moves
        // to projectLast1.
        modMain::gSettings->HistoryMaxProjects = 10;
        cBase::BuildProjectHistory(earlier.file);
        cBase::BuildProjectHistory(project.file);
        MenuItemEx *recent = f.window->Menu()->Item(QStringLiteral("projectLast0"));
        QCOMPARE(recent->Tag.toString(), project.file);
        // Clicked as a user does: the load rebuilds the menu the item is in while its click runs.
        recent->Action()->trigger();
        // The load finishes through the event loop, so the test waits for the project's ini file
        // to change. The rebuilt menu keeps the same order.
        QTRY_COMPARE(modMain::gProject->INI->File, project.file);
        QCOMPARE(f.window->Menu()->Item(QStringLiteral("projectLast0"))->Tag.toString(), project.file);
        QCOMPARE(f.window->Menu()->Item(QStringLiteral("projectLast1"))->Tag.toString(), earlier.file);
    }

    // The log pane collapses when it loses the focus, unless locked.
    void logFocus_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("unlocked") << false;
        QTest::newRow("locked") << true;
    }
    void logFocus()
    {
        QFETCH(bool, locked);
        Commands t;
        SmartLog &log = *t.f.window->smlMain();
        // Without animation, Expanded changes at once when the focus leaves.
        log.setAnimated(false);
        log.setVisible(true);
        t.f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(t.f.window));
        log.Expand();
        log.setLocked(locked);
        // Focus moves from the log's list to the tree, and the log stays expanded only when it is
        // locked.
        log.lvwMain()->setFocus();
        QTRY_VERIFY(log.lvwMain()->hasFocus());
        t.f.window->trvMain()->setFocus();
        QTRY_VERIFY(t.f.window->trvMain()->hasFocus());
        QCOMPARE(log.Expanded(), locked);
    }
};

ZALTOR_TEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
