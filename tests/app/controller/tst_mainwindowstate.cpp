#include "app/controller/MainCommands.h"
#include "app/controller/ProgramStart.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartBar.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/views/FileListModel.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/JobProject.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program after its window loaded, its tree and list in place; the test gives the ticks.
struct LoadedWindow : ControllerFixture
{
    LoadedWindow()
    {
        base->InitializeTreeView(*window);
        base->InitializeListView(*window);
        window->BuildBars();
        window->CompleteLoad();
        window->tmrMain()->stop();
    }

    // A root over two folders with the files on both sides ("a/b/c/d" by default), made as the
    // program makes roots: registered, then connected and shown.
    cRootPtr addRoot(const QStringList &files = {QStringLiteral("a/b/c/d/f.txt"), QStringLiteral("top.txt")})
    {
        auto &pair = sides.emplace_back(std::make_unique<TreeFixture>(), std::make_unique<TreeFixture>());
        for (TreeFixture *side : {pair.first.get(), pair.second.get()})
            for (const QString &file : files)
                side->createFile(file, "f");
        const cRootPtr root = engine->GetNewRoot(pair.first->path(), pair.second->path(), false, RootVirtual);
        root->Connect();
        root->setRootType(RootDisplay);
        return root;
    }
    void tick() const
    {
        window->tmrMain_Timer();
        QCoreApplication::processEvents();
    }
    TreeViewEx &nodes() const { return *base->TreeView->wTreeView; }
    QString selectedKey() const
    {
        const TreeViewNode *node = nodes().SelectedNode();
        return node ? node->Key : QString();
    }
    cqListView &list() const { return *base->ListView; }
    bool mainEnabled(const char *key) const { return window->tlbMain()->Button(QLatin1String(key))->isEnabled(); }

    std::vector<std::pair<std::unique_ptr<TreeFixture>, std::unique_ptr<TreeFixture>>> sides;
};

const char *const namedMenus[] = {"tools", "project", "projectjobcontrol", "file"};

} // namespace

class TestMainWindowState : public QObject
{
    Q_OBJECT

private slots:
    // The commands' states by direct ticks: no roots, enabled, busy while a process window runs
    // or the lock is held, back on the first tick after the lock is given back.
    void commandStates_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("process");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("state");

        QTest::newRow("no roots") << false << "" << 0 << "no roots";
        QTest::newRow("no roots, jobs menu empty") << false << "" << 0 << "no roots";
        // A process that starts without roots leaves that state as it is.
        QTest::newRow("no roots, lock held") << false << "lock" << 0 << "no roots";
        QTest::newRow("root") << true << "" << 0 << "enabled";
        QTest::newRow("root, jobs") << true << "" << 2 << "enabled";
        QTest::newRow("lock held") << true << "lock" << 1 << "busy";
        QTest::newRow("lock released") << true << "released" << 1 << "enabled";
        QTest::newRow("process window busy") << true << "window" << 1 << "busy";
        QTest::newRow("process window finished") << true << "finished" << 1 << "enabled";
    }

    void commandStates()
    {
        QFETCH(bool, root);
        QFETCH(QString, process);
        QFETCH(int, jobs);
        QFETCH(QString, state);

        LoadedWindow f;
        QVERIFY(f.loaded);
        MainMenuEx &menu = *f.window->Menu();
        // Jobs with a task each, as a project brings them: the menu makes their items only as it
        // opens.
        for (int id = 1; id <= jobs; ++id) {
            const auto job = std::make_shared<cJob>();
            job->ID = id;
            job->Project = f.base->CurrentProject.get();
            job->AddNewTask();
            f.base->CurrentProject->Jobs.add(job->Key(), job);
        }
        if (jobs > 0) {
            f.base->ProjectUpdateJobMenu();
            QVERIFY(menu.Item(QStringLiteral("jobs"))->Items.isEmpty());
        }
        if (root)
            f.addRoot();
        f.tick();
        if (process == u"lock" || process == u"released")
            f.engine->LockProcess();
        if (process == u"window" || process == u"finished") {
            auto *window = new frmSyncProcess(f.window);
            window->Task = std::make_shared<cJobTask>();
            window->Task->State = TaskStarted;
            f.base->SyncProcessForm = window;
        }
        f.tick();
        if (process == u"released") {
            QVERIFY(!f.window->ControlsEnabled);
            f.engine->UnlockProcess();
        }
        if (process == u"finished") {
            QVERIFY(!f.window->ControlsEnabled);
            f.base->SyncProcessForm->Task->State = TaskCompleted;
            f.base->SyncProcessForm->Task->Closed = true;
        }
        f.tick();

        const bool enabled = state == u"enabled";
        const bool noRoots = state == u"no roots";
        QCOMPARE(f.window->ControlsEnabled, enabled);
        QCOMPARE(f.mainEnabled("projectnew"), !(state == u"busy"));
        for (const char *key : {"open", "save", "saveas", "settings", "ignore"})
            QVERIFY2(f.mainEnabled(key) == (enabled || noRoots), key);
        for (const char *key : {"compare", "sync"})
            QVERIFY2(f.mainEnabled(key) == enabled, key);
        for (ImageButton *button : f.window->tlbRoot()->Buttons())
            QCOMPARE(button->isEnabled(), enabled || noRoots);
        for (const char *key : namedMenus)
            QVERIFY2(menu.Item(QLatin1String(key))->Enabled() == (enabled || noRoots), key);
        // Comparing and syncing the roots, like their buttons, need one.
        for (const char *key : {"toolscompare", "toolssync"})
            QVERIFY2(menu.Item(QLatin1String(key))->Enabled() == enabled, key);
        // Enabled, the jobs menu needs a job; without roots it stays open even empty.
        QCOMPARE(menu.Item(QStringLiteral("jobs"))->Enabled(), noRoots || (enabled && jobs > 0));
        // It opens, to make its items, where it has jobs to show.
        QCOMPARE(menu.Item(QStringLiteral("jobs"))->Action()->menu() != nullptr, enabled && jobs > 0);
        QCOMPARE(f.window->pbrSource()->isEnabled(), enabled);
        QCOMPARE(f.window->pbrTarget()->isEnabled(), enabled);
        // Never touched: the filters, help and about.
        for (const char *key : {"fileall", "fileequal", "filetarget", "help", "info"})
            QVERIFY2(f.mainEnabled(key), key);
        if (process == u"lock")
            f.engine->UnlockProcess();
    }

    // A compare window opened over nothing (Tools > Compare roots... is disabled without a root,
    // but a failed project open leaves the same state) makes the commands busy; its Cancel takes
    // them back to what no roots allow.
    void processWindowWithoutRoots()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        MainCommands::attach(*f.window);
        f.tick();
        MainMenuEx &menu = *f.window->Menu();
        const auto noRoots = [&] {
            return !f.window->ControlsEnabled && f.mainEnabled("open") && !f.mainEnabled("compare") &&
                   f.window->tlbRoot()->Button(QStringLiteral("rootnew"))->isEnabled() &&
                   menu.Item(QStringLiteral("project"))->Enabled() && menu.Item(QStringLiteral("tools"))->Enabled() &&
                   menu.Item(QStringLiteral("file"))->Enabled() && menu.Item(QStringLiteral("jobs"))->Enabled() &&
                   !f.window->pbrSource()->isEnabled();
        };
        QVERIFY(noRoots());
        QVERIFY(!menu.Item(QStringLiteral("toolscompare"))->Enabled());
        std::shared_ptr<cJobTask> task;
        f.base->ShowCompare(nullptr, task);
        QTRY_VERIFY(f.base->CompareForm && f.base->CompareForm->isVisible());
        f.tick();
        QVERIFY(!menu.Item(QStringLiteral("tools"))->Enabled());
        QVERIFY(!f.window->tlbRoot()->Button(QStringLiteral("rootnew"))->isEnabled());
        f.base->CompareForm->cmdCancel()->click();
        f.tick();
        QVERIFY(!f.base->CompareForm);
        QVERIFY(noRoots());
    }

    // After the last root goes, the list is emptied and disabled and nothing can be compared;
    // projects can still be opened.
    void lastRootRemoved()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        const cRootPtr root = f.addRoot();
        f.tick();
        QCOMPARE(f.list().Folder, root->RootFolder);
        QVERIFY(f.window->lvwMain()->isEnabled());
        QVERIFY(f.list().model()->rowCount() > 0);

        f.engine->RemoveRoot(root.get());
        f.tick();
        QCOMPARE(f.list().model()->rowCount(), 0);
        QVERIFY(!f.window->lvwMain()->isEnabled());
        QVERIFY(!f.mainEnabled("compare") && !f.mainEnabled("sync"));
        QVERIFY(f.mainEnabled("open"));
        QVERIFY(!f.window->pbrSource()->isEnabled());
        QVERIFY(!f.window->ControlsEnabled);
    }

    // The tree follows a folder the list opened below its loaded nodes, when the settings ask
    // for it; else it stays where it is.
    void treeFollowsList_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::newRow("follows") << true;
        QTest::newRow("stays") << false;
    }

    void treeFollowsList()
    {
        QFETCH(bool, follows);
        LoadedWindow f;
        QVERIFY(f.loaded);
        modMain::gSettings->ViewMainTreeNodeFollowsList = follows;
        const cRootPtr root = f.addRoot();
        f.tick();
        QCOMPARE(f.selectedKey(), root->RootFolder->Path());
        // The first folder down "a/b/c/d" whose node the tree has not loaded: its parent has one.
        QString deep = root->Key();
        for (const char *name : {"a", "b", "c", "d"}) {
            deep += u'\\' + QLatin1String(name);
            if (!f.base->TreeView->Node(deep))
                break;
        }
        QVERIFY(!f.base->TreeView->Node(deep));
        const cFolderPtr folder = f.engine->GetFolder(deep);
        QVERIFY(folder);

        f.list().BuildList(folder, true, false);
        f.tick();
        QCOMPARE(f.selectedKey(), follows ? deep : root->RootFolder->Path());
        QCOMPARE(f.list().Folder, folder);
    }

    // A list that holds an outdated object of the shown folder is built again on the folder of
    // the same path.
    void outdatedFolderObject()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        const cRootPtr root = f.addRoot();
        f.tick();
        auto outdated = std::make_shared<cFolder>();
        outdated->Name = root->Key();
        f.list().Folder = outdated;
        f.tick();
        QCOMPARE(f.list().Folder, root->RootFolder);
        QVERIFY(f.list().model()->rowCount() > 0);
    }

    // A tick that comes while one is under way (a fill lets the window's events in) does nothing.
    void noTickInsideATick()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        const cRootPtr root = f.addRoot();
        f.tick();
        QVERIFY(f.window->ControlsEnabled);
        auto outdated = std::make_shared<cFolder>();
        outdated->Name = root->Key();
        f.list().Folder = outdated;
        // While the tick fills the list again, a held lock would disable the commands at once.
        QList<bool> enabledInside;
        const auto inside = [&] {
            f.engine->LockProcess();
            f.window->tmrMain_Timer();
            enabledInside.append(f.window->ControlsEnabled);
            f.engine->UnlockProcess();
        };
        QObject::connect(f.list().model(), &QAbstractItemModel::modelReset, f.window, inside);
        QObject::connect(f.list().model(), &QAbstractItemModel::rowsInserted, f.window, inside);
        f.tick();
        QVERIFY(!enabledInside.isEmpty());
        QVERIFY(!enabledInside.contains(false));
        QCOMPARE(f.list().Folder, root->RootFolder);
    }

    // A folder that left the engine's tree empties the list.
    void vanishedFolder()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        const cRootPtr root = f.addRoot();
        f.tick();
        const cFolderPtr folder = f.engine->GetFolder(root->Key() + QStringLiteral("\\a\\b"));
        QVERIFY(folder);
        f.list().BuildList(folder, true, false);
        f.tick();
        QCOMPARE(f.list().Folder, folder);

        for (const auto &[source, target] : f.sides)
            QVERIFY(QDir(source->absolute(QStringLiteral("a"))).removeRecursively() &&
                    QDir(target->absolute(QStringLiteral("a"))).removeRecursively());
        root->RootFolder->GetFolders(CompareUpdate);
        f.tick();
        QVERIFY(!f.list().Folder || f.list().Folder != folder);
        QCOMPARE(f.list().model()->rowCount(), 0);
    }

    // The location bars show the selected node's root; the connect button its connection.
    void barsFollowTheSelectedRoot()
    {
        LoadedWindow f;
        QVERIFY(f.loaded);
        const cRootPtr first = f.addRoot();
        const cRootPtr second = f.addRoot();
        f.tick();
        f.nodes().setSelectedNode(f.base->TreeView->Node(first->RootFolder->Path()));
        f.tick();
        QCOMPARE(f.window->pbrSource()->Plugin, first->SourcePlugin);
        QCOMPARE(f.window->pbrTarget()->Plugin, first->TargetPlugin);

        f.nodes().setSelectedNode(f.base->TreeView->Node(second->RootFolder->Path()));
        f.tick();
        QCOMPARE(f.window->pbrSource()->Plugin, second->SourcePlugin);
        QCOMPARE(f.window->pbrTarget()->Plugin, second->TargetPlugin);
        const ImageButton *connect = f.window->tlbRoot()->Button(QStringLiteral("rootconnect"));
        QCOMPARE(connect->toolTip(), QStringLiteral("Disconnect"));
        QCOMPARE(connect->Picture().toImage(),
                 modMain::Images16->Picture(QStringLiteral("rootdisconnect")).toImage());
    }

    // The user's choice in the tree wins over the state timer and over the program's own
    // selections. A key or a click in the tree while the list fills a folder ends with the list
    // showing, completely, the folder the user moved to, though the timer ticks at every look the
    // fill takes at the window; roots loaded, refreshed or added while the tree has the focus
    // leave the list on what the user chose.
    void userChoiceWins_data()
    {
        QTest::addColumn<QString>("road");
        // The folder shown at the end: the root's place in the order they were made, and the
        // path below it.
        QTest::addColumn<int>("root");
        QTest::addColumn<QString>("below");

        QTest::newRow("Down during a fill") << "Down" << 1 << "\\c";
        QTest::newRow("Up during a fill") << "Up" << 1 << "\\a";
        QTest::newRow("Right during a fill") << "Right" << 1 << "\\big\\inner";
        QTest::newRow("Left during a fill") << "Left" << 1 << "";
        QTest::newRow("click during a fill") << "click" << 1 << "\\c";
        QTest::newRow("Down, then Up once the fill stopped") << "Down, Up" << 1 << "\\big";
        QTest::newRow("project with two roots loaded") << "load" << 1 << "";
        QTest::newRow("another root refreshed") << "refresh" << 2 << "";
        QTest::newRow("a root added") << "add" << 1 << "";
    }

    void userChoiceWins()
    {
        QFETCH(QString, road);
        QFETCH(int, root);
        QFETCH(QString, below);
        LoadedWindow f;
        QVERIFY(f.loaded);
        modMain::gSettings->ViewMainTreeNodeFollowsList = true;
        f.window->resize(900, 600);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        QTreeView &view = *f.window->trvMain();
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        // Each row the list adds it looks at the window, and each look the state timer ticks.
        FakeClock clock(0, 100);
        f.list().Clock = &clock;
        std::function<void()> atLook;
        QObject::connect(f.list().model(), &QAbstractItemModel::rowsInserted, f.window, [&] {
            if (f.list().InProcess)
                QTimer::singleShot(0, f.window, [&] {
                    if (atLook)
                        std::exchange(atLook, nullptr)();
                    f.window->tmrMain_Timer();
                });
        });
        const auto settle = [&] {
            for (int turn = 0; turn < 20; ++turn)
                QCoreApplication::processEvents();
            f.tick();
            f.tick();
        };
        const auto nodeKey = [&](const cRootPtr &of, const char *path) {
            return of->RootFolder->Path() + QLatin1String(path);
        };
        const auto point = [&](const QString &key) {
            const QModelIndex index = f.nodes().Nodes()->IndexOf(f.base->TreeView->Node(key));
            view.scrollTo(index);
            return view.visualRect(index).center();
        };

        std::vector<cRootPtr> roots;
        JobProject project;
        if (road == u"load") {
            QVERIFY(project.write(*f.engine));
            QVERIFY(f.base->ProjectLoad(false, project.file, QString()));
            for (const cRootPtr &each : f.engine->Roots)
                if (each->RootType() == RootDisplay)
                    roots.push_back(each);
            QCOMPARE(roots.size(), size_t(2));
        } else if (road == u"refresh" || road == u"add") {
            roots.push_back(f.addRoot());
            if (road == u"refresh")
                roots.push_back(f.addRoot());
            settle();
            if (road == u"refresh") {
                // The user chooses the second root; the first is connected again.
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                                  point(roots[1]->RootFolder->Path()));
                settle();
                QCOMPARE(f.list().Folder, roots[1]->RootFolder);
                QVERIFY(roots[0]->Disconnect());
                QVERIFY(roots[0]->Connect());
            } else {
                roots.push_back(f.addRoot());
            }
        } else {
            QStringList files{QStringLiteral("a/x.txt"), QStringLiteral("big/inner/n.txt"), QStringLiteral("c/y.txt")};
            for (int file = 0; file < 40; ++file)
                files.append(QStringLiteral("big/f%1.txt").arg(file, 2, 10, QLatin1Char('0')));
            roots.push_back(f.addRoot(files));
            settle();
            // The user goes down to "a"; with the right key "big" is open, so that the key
            // goes into it.
            QTest::keyClick(&view, Qt::Key_Down);
            settle();
            QCOMPARE(f.list().Folder->Path(), nodeKey(roots[0], "\\a"));
            if (road == u"Right")
                f.nodes().setNodeExpanded(f.base->TreeView->Node(nodeKey(roots[0], "\\big")), true);
            bool during = false;
            QMetaObject::Connection backUp;
            // At the fill's third look at the window, the user acts.
            int looks = 0;
            std::function<void()> third;
            third = [&] {
                if (++looks < 3) {
                    atLook = third;
                    return;
                }
                during = f.list().InProcess && f.list().Folder->Path() == nodeKey(roots[0], "\\big");
                if (road == u"click")
                    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                                      point(nodeKey(roots[0], "\\c")));
                else
                    QTest::keyClick(&view, road.startsWith(u"Down") ? Qt::Key_Down
                                           : road == u"Up"          ? Qt::Key_Up
                                           : road == u"Right"       ? Qt::Key_Right
                                                                    : Qt::Key_Left);
                // The user comes back before the list followed the first key.
                if (road == u"Down, Up")
                    backUp = QObject::connect(&f.list(), &cqListView::BusyChanged, f.window, [&](bool busy) {
                        if (!busy) {
                            QObject::disconnect(backUp);
                            QTest::keyClick(&view, Qt::Key_Up);
                        }
                    });
            };
            atLook = third;
            QTest::keyClick(&view, Qt::Key_Down);
            settle();
            QVERIFY(during);
        }
        settle();

        const QString chosen = roots[size_t(root - 1)]->RootFolder->Path() + below;
        QCOMPARE(f.selectedKey(), chosen);
        const cFolderPtr folder = f.engine->GetFolder(chosen);
        QVERIFY(folder);
        QCOMPARE(f.list().Folder, folder);
        QVERIFY(!f.list().InProcess);
        // All of it.
        QCOMPARE(f.list().model()->folderCount(), folder->CountFolders());
        QCOMPARE(f.list().model()->fileCount(), folder->CountFiles());
        QCOMPARE(f.window->txtLocation()->text(), folder->DisplayPath());
    }

    // A filter set from code presses its button and ticks only its own menu item; the other
    // group keeps its state. A value of no control leaves its group without a choice.
    void filters_data()
    {
        QTest::addColumn<bool>("copyDirection");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");

        QTest::newRow("requiring no sync") << true << 4 << "fileequal" << "filterSyncNo";
        QTest::newRow("undefined status") << true << 8 << "filequestion" << "filterSyncBinary";
        QTest::newRow("existing on source") << false << 5 << "filesourceplus" << "filterExistSource";
        QTest::newRow("only on target") << false << 2 << "filetarget" << "filterExistTargetOnly";
        QTest::newRow("no such copy direction") << true << 7 << "" << "";
        QTest::newRow("no such existence") << false << 4 << "" << "";
    }

    void filters()
    {
        QFETCH(bool, copyDirection);
        QFETCH(int, value);
        QFETCH(QString, button);
        QFETCH(QString, item);

        LoadedWindow f;
        // Loaded: both "show all" choices.
        QVERIFY(f.window->tlbMain()->Button(QStringLiteral("fileall"))->Pressed());
        QVERIFY(f.window->tlbMain()->Button(QStringLiteral("fileall2"))->Pressed());
        if (copyDirection)
            f.window->SetSyncFilter(value);
        else
            f.window->SetExistsFilter(value);
        QCOMPARE(copyDirection ? f.base->CopyFilter : f.base->ExistFilter, value);

        const QString group = QLatin1String(copyDirection ? "fs" : "fe");
        const QString otherChoice = QLatin1String(copyDirection ? "fileall2" : "fileall");
        for (const QString &key : f.window->tlbMain()->Buttons().keys()) {
            const ImageButton *each = f.window->tlbMain()->Button(key);
            const QString tag = each->TagA.toString();
            if (tag.startsWith(group))
                QVERIFY2(each->Pressed() == (key == button), qPrintable(key));
            else if (!tag.isEmpty())
                QVERIFY2(each->Pressed() == (key == otherChoice), qPrintable(key));
        }
        const QString otherItem = QLatin1String(copyDirection ? "filterexistshowall" : "filtersyncshowall");
        for (const MenuItemExPtr &each : f.window->Menu()->Item(QStringLiteral("filter"))->Items) {
            const QString tag = each->Tag.toString();
            if (tag.startsWith(group))
                QVERIFY2((each->CheckState() == 2) == (each->Key.compare(item, Qt::CaseInsensitive) == 0),
                         qPrintable(each->Key));
            else if (!tag.isEmpty())
                QVERIFY2((each->CheckState() == 2) == (each->Key.compare(otherItem, Qt::CaseInsensitive) == 0),
                         qPrintable(each->Key));
        }
    }

    // The bars' tooltips follow the language: translated texts, and the filter buttons their
    // menu commands' captions.
    void tooltips()
    {
        LoadedWindow f;
        const auto tip = [&f](const SmartBar *bar, const char *key) {
            return bar->Button(QLatin1String(key))->toolTip();
        };
        QCOMPARE(tip(f.window->tlbMain(), "compare"), QStringLiteral("Compare all roots"));
        QCOMPARE(tip(f.window->tlbMain(), "fileequal"), QStringLiteral("Requiring no sync"));
        QCOMPARE(tip(f.window->tlbRoot(), "rootnew"), QStringLiteral("Add new root..."));

        TreeFixture folder;
        cLocalization german;
        german.setItemA(QStringLiteral("Compare all roots"), QStringLiteral("Alle Wurzeln vergleichen"));
        german.setItemA(QStringLiteral("Requiring no sync"), QStringLiteral("Ohne Abgleich"));
        german.setItemA(QStringLiteral("Add new root..."), QStringLiteral("Neue Wurzel..."));
        german.setItemA(QStringLiteral("Lock"), QStringLiteral("Sperren"));
        QVERIFY(german.Save(folder.absolute(QStringLiteral("Deutsch.lng"))));
        QVERIFY(modMain::gLocalization->GetFiles(folder.path(), QStringLiteral("lng")));
        cBase::LoadLanguage(QStringLiteral("Deutsch"));

        QCOMPARE(tip(f.window->tlbMain(), "compare"), QStringLiteral("Alle Wurzeln vergleichen"));
        QCOMPARE(tip(f.window->tlbMain(), "fileequal"), QStringLiteral("Ohne Abgleich"));
        QCOMPARE(tip(f.window->tlbMain(), "fileequal"),
                 f.window->Menu()->Item(QStringLiteral("filterSyncNo"))->Text());
        QCOMPARE(tip(f.window->tlbRoot(), "rootnew"), QStringLiteral("Neue Wurzel..."));
        QCOMPARE(f.window->smlMain()->cmdAction(1)->toolTip(), QStringLiteral("Sperren"));
        cBase::LoadLanguage(QString());
        QCOMPARE(tip(f.window->tlbMain(), "compare"), QStringLiteral("Compare all roots"));
    }
};

ZALTOR_TEST_MAIN(TestMainWindowState)
#include "tst_mainwindowstate.moc"
