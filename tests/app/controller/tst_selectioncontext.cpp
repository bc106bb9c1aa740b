/*
 * Checks how building the file menu's context for a selection of folders and files shows, hides,
 * enables and disables the menu's items and fills its open submenus. ContextEngine creates two
 * real folder trees, registers one custom open command and shows a root over them. Its build turns
 * path strings into folder and file lists, stores them as the controller's selection and calls
 * BuildContext. Its states reads back each named item as "key" or "!key", so a whole data row
 * compares as one list. Each test makes a fresh ContextEngine and creates a root before building.
 */
#include "app/controls/MainMenuEx.h"
#include "contract/cCommands.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/storage/IniFile.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The file menu's items that BuildContext enables; it shows or hides the others.
const QStringList enabledItems{"filecopyitemssource", "filecopyitemstarget", "filesync", "filerename",
                               "filedelete", "fileignore", "fileunignore"};

// The program over one shown root of two real folders: "a/sub", "b/g.txt", "f.txt" on both sides,
// "t.txt" on the target only; a custom command that opens files and folders.
struct ContextEngine
{
    ContextEngine()
    {
        // Both sides get the same three items so they count as present on both; t.txt goes to the
        // target alone and gives the "target only" rows.
        for (TestSide *side : {&source, &target}) {
            side->createDir(QStringLiteral("a/sub"));
            side->createFile(QStringLiteral("b/g.txt"), "g");
            side->createFile(QStringLiteral("f.txt"), "f");
        }
        target.createFile(QStringLiteral("t.txt"), "t");
        // Replaces the settings' custom commands with a list holding just "Edit" (id 1), typed to
        // open files and folders; openCommands expects it as the third entry of each open submenu.
        f.engine->Settings->CustomCommands = std::make_shared<cCommands>();
        f.engine->Settings->CustomCommands->Add(1, QStringLiteral("Edit"), QStringLiteral("/bin/true"), QString(),
                                                QString(), CommandTypeOpen | CommandTypeFiles | CommandTypeFolders);
    }
    void show(const QString &targetLocation = QString())
    {
        // An empty location falls back to the local target folder, while ftpSide passes an FTP
        // address; unconnectedRoot shows that false in the third argument leaves the root
        // unconnected.
        root = f.engine->GetNewRoot(source.path(), targetLocation.isEmpty() ? target.path() : targetLocation, true,
                                    RootDisplay);
        // Lists the root folder's contents before any build looks its folders and files up.
        root->RootFolder->GetFolders();
        root->RootFolder->GetFiles();
    }
    MainMenuEx &menu() const { return *f.window->Menu(); }
    // Items by path below the root: folders end with "\", "" is the root folder.
    bool build(const QStringList &items)
    {
        // Both lists are keyed by each item's Path() with exact key comparison.
        auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        for (const QString &item : items) {
            // An empty string stands for the root folder; a trailing backslash marks a folder and
            // is chopped, so "a\\" is looked up as "r1000\\a".
            if (item.isEmpty() || item.endsWith(u'\\')) {
                const cFolderPtr folder = f.engine->GetFolder(
                    item.isEmpty() ? QStringLiteral("r1000") : QStringLiteral("r1000\\") + item.chopped(1));
                folders->add(folder->Path(), folder);
            } else {
                // For "b\\g.txt", cut is 1, so the parent is "r1000\\b" and the name "g.txt"; for
                // "f.txt", cut is -1, so the parent is the root folder and mid(0) keeps the whole
                // name.
                const qsizetype cut = item.lastIndexOf(u'\\');
                const cFolderPtr parent = f.engine->GetFolder(
                    cut < 0 ? QStringLiteral("r1000") : QStringLiteral("r1000\\") + item.left(cut));
                const cFilePtr file = parent->File(item.mid(cut + 1));
                files->add(file->Path(), file);
            }
        }
        // The selection is stored on the controller as well as passed to BuildContext;
        // openCommands later reads ContextCommands from this stored selection.
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), folders, files);
        f.base->Selection = selection;
        // BuildContext's result is returned as is; openCommands shows that an empty selection
        // yields false.
        return f.base->BuildContext(*folders, *files);
    }
    // "key" where the item shows (or is enabled), "!key" where not, for each key.
    QStringList states(const QStringList &keys) const
    {
        QStringList result;
        for (const QString &key : keys) {
            const MenuItemEx *item = menu().Item(key);
            // Keys in enabledItems are judged by Enabled and all others by Visible, so
            // "filedelete" reads Enabled and "files7" reads Visible.
            const bool on = enabledItems.contains(key) ? item->Enabled() : item->Visible();
            result.append(on ? key : QStringLiteral("!") + key);
        }
        return result;
    }
    static QStringList keysOf(const QStringList &expected)
    {
        QStringList keys;
        // {"!filerename", "files7"} gives {"filerename", "files7"}; states rebuilds the same
        // spelling only where the state matches, so a single QCOMPARE checks every key in order.
        for (const QString &state : expected)
            keys.append(state.startsWith(u'!') ? state.mid(1) : state);
        return keys;
    }
    QStringList captions(const QString &submenu) const
    {
        QStringList texts;
        // Each entry becomes "key=text"; openCommands expects separators to read "-".
        for (const MenuItemExPtr &item : menu().Item(submenu)->Items)
            texts.append(item->Key + QStringLiteral("=") + item->Text());
        return texts;
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    // Set by show, or directly by tests that create their own root; build does not replace it.
    cRootPtr root;
};

} // namespace

class TestSelectionContext : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists only the keys it checks, each with its expected state; other items go
    // unchecked for that row.
    void items_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("root folder")
            << QStringList{""}
            << QStringList{"!filerename", "!filedelete", "!fileignore", "!fileunignore", "files7",
                           "filerootdisconnect", "!filerootconnect", "filerootremove", "filerecursiveexpand",
                           "filerecursivelist", "filenewfolder", "filevirtualfolder", "files5", "fileproperties",
                           "filecompare", "!filedirection", "filesync"};
        QTest::newRow("one file")
            << QStringList{"f.txt"}
            << QStringList{"fileproperties", "files6", "filedirection", "!filecompare", "!filenewfolder",
                           "!filevirtualfolder", "!filerecursiveexpand", "!filerecursivelist", "!files5",
                           "filerename", "filedelete", "!files7", "!filerootconnect", "!filerootdisconnect",
                           "!filerootremove", "fileopensource", "fileopentarget", "fileopencompare",
                           "filecopyitemssource", "filecopyitemstarget", "filesync"};
        QTest::newRow("files of two folders")
            << QStringList{"f.txt", "b\\g.txt"}
            << QStringList{"!fileopensource", "!fileopentarget", "!fileopencompare", "!filesync",
                           "!filecopyitemssource", "!filecopyitemstarget", "!filerename", "filedelete",
                           "!fileproperties", "!files6", "filedirection"};
        QTest::newRow("target only")
            << QStringList{"t.txt"}
            << QStringList{"!fileopensource", "fileopentarget", "!filecopyitemssource", "filecopyitemstarget"};
        QTest::newRow("two folders")
            << QStringList{"a\\", "b\\"}
            << QStringList{"filecompare", "!filedirection", "!filerecursiveexpand", "!filenewfolder",
                           "!fileproperties", "!filerename", "filesync",
                           "fileopensource"};
    }
    // Each selection sets the file menu's items as the selection allows.
    void items()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        // A fresh fixture per row keeps menu state from carrying over between rows.
        ContextEngine t;
        QVERIFY(t.f.loaded);
        t.show();
        QVERIFY(t.build(selected));
        QCOMPARE(t.states(ContextEngine::keysOf(expected)), expected);
    }

    // A root folder whose root is not connected offers to connect it, not to disconnect it; one
    // disconnected after it was connected alike. It is still a root folder: no rename, delete or
    // ignore.
    void unconnectedRoot_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("never connected") << false;
        QTest::newRow("disconnected") << true;
    }
    void unconnectedRoot()
    {
        QFETCH(bool, connectedBefore);
        ContextEngine t;
        QVERIFY(t.f.loaded);
        // The root is created here rather than through show, so the row decides whether it starts
        // connected.
        t.root = t.f.engine->GetNewRoot(t.source.path(), t.target.path(), connectedBefore, RootDisplay);
        QVERIFY(t.root);
        if (connectedBefore)
            QVERIFY(t.root->Disconnect());
        QVERIFY(!t.root->Connected());
        const QStringList expected{"filerootconnect", "!filerootdisconnect", "filerootremove", "files7",
                                   "!filerename", "!filedelete", "!fileignore", "!fileunignore",
                                   "filerecursiveexpand", "filenewfolder", "fileproperties"};
        // A single empty string selects the root folder.
        QVERIFY(t.build({QString()}));
        QCOMPARE(t.states(ContextEngine::keysOf(expected)), expected);
    }

    // With the target on an FTP server (the loopback one, logged in anonymously) the target's
    // items can't be copied to the clipboard as files; the source's still can.
    void ftpSide_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file on both sides")
            << QStringList{"f.txt"}
            << QStringList{"filecopyitemssource", "!filecopyitemstarget", "filesync", "filerename",
                           "fileproperties"};
        QTest::newRow("target only") << QStringList{"t.txt"}
                                     << QStringList{"!filecopyitemssource", "!filecopyitemstarget", "!fileopensource"};
        QTest::newRow("folder") << QStringList{"a\\"}
                                << QStringList{"filecopyitemssource", "!filecopyitemstarget", "filecompare",
                                               "filenewfolder"};
    }
    void ftpSide()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        ContextEngine t;
        QVERIFY(t.f.loaded);
        FtpServer server;
        // The server shares the local target folder to anonymous users.
        server.allowAnonymous(t.target.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // This setting marks the server's address as an anonymous login; the port comes from the
        // running server so the key matches the address given to show.
        t.f.engine->Settings->INI->setItem(
            QStringLiteral("Plugins\\File Transfer Protocol\\ftp://127.0.0.1:%1\\Anonymous").arg(server.port()),
            QStringLiteral("1"));
        // Only the target side becomes the FTP address; the source stays local.
        t.show(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
        QVERIFY(t.root && t.root->Connected());
        QVERIFY(t.build(selected));
        QCOMPARE(t.states(ContextEngine::keysOf(expected)), expected);
        // Disconnecting here happens while the server is still running, since the server is
        // destroyed before t at the end of the scope.
        QVERIFY(t.root->Disconnect());
    }

    // The open submenus list the shell's "open", a separator and the custom command, each keyed by
    // its submenu and a running number and tagged with the command's key; compare commands only
    // for items on both sides. Nothing selected changes nothing.
    void openCommands()
    {
        ContextEngine t;
        QVERIFY(t.f.loaded);
        t.show();
        QVERIFY(t.build({QStringLiteral("f.txt")}));
        const QStringList source = t.captions(QStringLiteral("fileopensource"));
        // Three entries are expected: the shell's open, a separator and "Edit".
        QCOMPARE(source.size(), 3);
        QVERIFY(source[0].startsWith(QStringLiteral("fileopensource1=")));
        QCOMPARE(source[1], QStringLiteral("fileopensource2=-"));
        QCOMPARE(source[2], QStringLiteral("fileopensource3=Edit"));
        // The menu item's Tag must carry the key of the selection's context command number 3.
        QCOMPARE(t.menu().Item(QStringLiteral("fileopensource3"))->Tag.toString(),
                 t.f.base->Selection->ContextCommands->Item(3)->Key());
        QCOMPARE(t.captions(QStringLiteral("fileopentarget")).size(), 3);
        // The separator is typed as open and compare, so it alone is listed for comparing.
        QCOMPARE(t.captions(QStringLiteral("fileopencompare")), QStringList{"fileopencompare1=-"});

        // An empty selection returns false and leaves the submenus from the previous build in
        // place, so source still lists three entries.
        QVERIFY(!t.build({}));
        QCOMPARE(t.captions(QStringLiteral("fileopensource")).size(), 3);

        // A file on the target only empties the source submenu, and the compare submenu too,
        // because the file is not on both sides.
        QVERIFY(t.build({QStringLiteral("t.txt")}));
        QCOMPARE(t.captions(QStringLiteral("fileopensource")), QStringList());
        QCOMPARE(t.captions(QStringLiteral("fileopentarget")).size(), 3);
        QCOMPARE(t.captions(QStringLiteral("fileopencompare")), QStringList());
    }

    // The detach items follow a single folder and keep their state for other selections.
    void mappedThenPlain()
    {
        ContextEngine t;
        QVERIFY(t.f.loaded);
        TestSide mapped;
        mapped.createFile(QStringLiteral("m.txt"), "m");
        t.show();
        // A plugin over a separate real folder supplies the mapped content.
        const iPCPtr plugin = t.f.engine->GetNewPlugin(QString(), mapped.path(), QStringLiteral("s1000-1000"),
                                                       QStringLiteral("Mapped folder"));
        QVERIFY(t.f.engine->ConnectPlugin(plugin));
        // Adds "ext" under the root folder as a virtual folder backed by the plugin; its detach
        // items are what this test follows.
        QVERIFY(t.root->AddVirtualFolder(t.root->RootFolder, QString(), QStringLiteral("ext"), plugin, 1));
        const QStringList detach{"filevirtualfolderdetachsource", "filevirtualfolderdetachtarget"};
        QVERIFY(t.build({QStringLiteral("ext\\")}));
        // A single mapped folder shows detach for the source and hides it for the target.
        QCOMPARE(t.states(detach), QStringList({"filevirtualfolderdetachsource", "!filevirtualfolderdetachtarget"}));
        QVERIFY(t.build({QStringLiteral("a\\"), QStringLiteral("b\\")}));
        // Two folders are not a single folder, so the detach items keep the state they had.
        QCOMPARE(t.states(detach), QStringList({"filevirtualfolderdetachsource", "!filevirtualfolderdetachtarget"}));
        QVERIFY(t.build({QStringLiteral("a\\")}));
        // A single plain folder hides both detach items.
        QCOMPARE(t.states(detach), QStringList({"!filevirtualfolderdetachsource", "!filevirtualfolderdetachtarget"}));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included here for the test class to build.
ZALTOR_TEST_MAIN(TestSelectionContext)
#include "tst_selectioncontext.moc"
