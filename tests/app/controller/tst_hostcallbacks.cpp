/*
 * Drives the program's host callbacks through a running controller and checks what reaches the
 * user: log lines going to the log pane, its file and the status bar; message boxes with their
 * buttons, answers and check box; the folder-creation questions plug-ins ask; the route a question
 * takes when nobody can see it; localized texts; the folder picker's owner; and the folder and
 * root refreshes into the tree and list views. RecordingViews stands in for both views, keeping
 * node state by path and recording list requests, and can throw at one named request. RootFixture
 * builds a root over two real folders. Every slot but routes builds its own ControllerFixture.
 */
#include "app/controller/MessageRouting.h"
#include "app/program/HostViews.h"
#include "app/program/frmMessageBox.h"
#include "contract/Error.h"
#include "engine/model/cFolder.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The views as the host callbacks see them: nodes by path with their expanded state, the list's
// folder, and what was asked of them. failAt names a request that fails.
class RecordingViews : public HostListView, public HostTreeView
{
public:
    // Name of the one request that throws; it is compared with the names each override passes to
    // fail().
    QString failAt;
    // Tree nodes keyed by folder path, true when expanded: treeUpdateFolder adds a node closed,
    // treeExpand opens it, and treeRemove drops it.
    QHash<QString, bool> nodes;
    // Path last passed to treeSelect.
    QString selected;
    // Folder the list shows. listBuild sets it and listFolder returns it; a test can also set it
    // to put the list on a folder without a build.
    cFolderPtr shown;
    // Record of list requests, compared whole by the tests. Only listBuild and listUpdateFolder
    // carry a path; the children-change notices record nothing.
    QStringList calls;

    cFolderPtr listFolder() const override
    {
        fail(QStringLiteral("listFolder"));
        return shown;
    }
    void listUpdateFile(cFile *) override { calls.append(QStringLiteral("listUpdateFile")); }
    void listUpdateFolder(cFolder *folder) override
    {
        calls.append(QStringLiteral("listRow ") + folder->Path());
    }
    // fail() runs before anything is recorded, so a failing build leaves calls and shown as they
    // were.
    void listBuild(const cFolderPtr &folder) override
    {
        fail(QStringLiteral("listBuild"));
        calls.append(QStringLiteral("listBuild ") + folder->Path());
        shown = folder;
    }
    void listChildrenChanging(const ChildChange &) override {}
    void listChildrenChanged(const ChildChange &) override {}
    // A node is added closed only when its path is missing, so refreshing an existing node keeps
    // its expanded state.
    void treeUpdateFolder(cFolder *folder) override
    {
        fail(QStringLiteral("treeUpdateFolder"));
        if (!nodes.contains(folder->Path()))
            nodes.insert(folder->Path(), false);
    }
    void treeRemove(const QString &path) override
    {
        fail(QStringLiteral("treeRemove"));
        nodes.remove(path);
    }
    // std::nullopt tells the caller the path has no node at all, as opposed to a closed one.
    std::optional<bool> treeExpanded(const QString &path) const override
    {
        fail(QStringLiteral("treeExpanded"));
        return nodes.contains(path) ? std::optional<bool>(nodes.value(path)) : std::nullopt;
    }
    void treeExpand(const QString &path) override
    {
        // operator[] creates a missing node already open, so expanding needs no earlier
        // treeUpdateFolder.
        fail(QStringLiteral("treeExpand"));
        nodes[path] = true;
    }
    void treeSelect(const QString &path) override
    {
        fail(QStringLiteral("treeSelect"));
        selected = path;
    }

    // The host callbacks reach both views here while it lives.
    void attach(HostCallbacks &host)
    {
        // Both host pointers point at this one object, which serves as list and tree at once; the
        // host is remembered so the destructor can clear them.
        host.List = this;
        host.Tree = this;
        m_host = &host;
    }
    // Clears the host's view pointers when this object goes, so callbacks after the test cannot
    // reach it. An object that was never attached has no host to clear.
    ~RecordingViews() override
    {
        if (!m_host)
            return;
        m_host->List = nullptr;
        m_host->Tree = nullptr;
    }

private:
    void fail(const QString &request) const
    {
        // Throws the program's Error as an engine error with the text "<request> failed", which
        // updateRootFailure expects at the end of the logged line.
        if (request == failAt)
            throw Error(Error::EngineError, request + QStringLiteral(" failed"));
    }

    HostCallbacks *m_host = nullptr;
};

// A root over two real folders that both hold "docs/a.txt".
struct RootFixture
{
    // Both sides get the same file, so "docs" exists on the source and the target alike.
    RootFixture()
    {
        for (TreeFixture *side : {&source, &target})
            side->createFile(QStringLiteral("docs/a.txt"), "a");
    }
    // Defaults to a display root. RootSync gives a root the views ignore until setRootType turns
    // it into a display root, as updateRootShowsTheRoots shows.
    cRootPtr make(cInterface &engine, qint32 rootType = RootDisplay)
    {
        return engine.GetNewRoot(source.path(), target.path(), true, rootType);
    }

    TreeFixture source;
    TreeFixture target;
};

} // namespace

// Qt Test slots. Each *_data slot fills a table, and the slot of the same name runs once per row,
// reading that row with QFETCH.
class TestHostCallbacks : public QObject
{
    Q_OBJECT

private slots:
    // What the log pane and its file take is the pane's decision; a status line only replaces
    // panel 2 of the status bar.
    void logLevels_data()
    {
        // logType is the type sent with the line, and paneTypes and fileTypes are set on the pane
        // and its file. row, fileLine and status say whether a pane row, a line in the log file,
        // and the status text are expected.
        QTest::addColumn<int>("logType");
        QTest::addColumn<int>("paneTypes");
        QTest::addColumn<int>("fileTypes");
        QTest::addColumn<bool>("row");
        QTest::addColumn<bool>("fileLine");
        QTest::addColumn<bool>("status");
        QTest::newRow("event shown and written") << 1 << 1 << 1 << true << true << false;
        // The same event with file settings 4 still gets a row, but no line in the file.
        QTest::newRow("event shown only") << 1 << 1 << 4 << true << false << false;
        // With pane settings 4 the event is neither shown nor written, even though the file
        // settings are 1.
        QTest::newRow("event not shown, not written") << 1 << 4 << 1 << false << false << false;
        QTest::newRow("debug line, pane without debug") << 2 << 29 << 31 << false << false << false;
        QTest::newRow("error") << 4 << 5 << 4 << true << true << false;
        QTest::newRow("alert") << 16 << 16 << 0 << true << false << false;
        // A status line replaces panel 2 and nothing else, even with pane and file settings of 0.
        QTest::newRow("status") << 128 << 255 << 255 << false << false << true;
        QTest::newRow("status with everything off") << 128 << 0 << 0 << false << false << true;
    }
    void logLevels()
    {
        QFETCH(int, logType);
        QFETCH(int, paneTypes);
        QFETCH(int, fileTypes);
        QFETCH(bool, row);
        QFETCH(bool, fileLine);
        QFETCH(bool, status);
        ControllerFixture f;
        TreeFixture logs;
        // The pane writes to a file in a temporary folder, so the test can read it back.
        SmartLog *pane = f.window->smlMain();
        pane->setLogType(paneTypes);
        pane->setFileLogType(fileTypes);
        QVERIFY(pane->OpenFile(logs.absolute(QStringLiteral("zaltor.log"))));
        // Panel 2 starts with a known text, so a status line can be told apart from no change.
        f.window->Panel(2)->setText(QStringLiteral("before"));

        // The way every plug-in reaches the program.
        const QString line = QStringLiteral("FS(s1000) Folder listed: /home/user/data");
        // Sent through the engine's plug-in interface, the same way every plug-in logs.
        f.engine->PluginInterface->UI->LogMessage(line, logType, QStringLiteral("f:r1000\\docs"));

        QCOMPARE(f.rows().size(), row ? 1 : 0);
        if (row)
            QVERIFY(f.rows().first().endsWith(QStringLiteral(" » ") + line));
        // The file is read back as bytes, so the line is compared in UTF-8.
        QCOMPARE(logs.readFile(QStringLiteral("zaltor.log")).contains(line.toUtf8()), fileLine);
        QCOMPARE(f.window->Panel(2)->text(), status ? line : QStringLiteral("before"));
        // Panels 1, 3 and 4 must stay empty in every row of the table.
        for (int panel : {1, 3, 4})
            QCOMPARE(f.window->Panel(panel)->text(), QString());
    }

    // Both plug-ins of the program folder hold the controller's host, and their lines arrive.
    void pluginsReachTheHost()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        // The engine's UI and UIBase both point at the controller's host, and so does each of the
        // two template plug-ins.
        QCOMPARE(f.engine->UI, &f.host());
        QCOMPARE(f.engine->UIBase, &f.host());
        QCOMPARE(f.engine->TemplatePlugins.count(), 2);
        for (const iPCPtr &plugin : f.engine->TemplatePlugins)
            QCOMPARE(plugin->PluginInterface()->UI, &f.host());

        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("file")));
        // A file plug-in rooted at a plain file, and an FTP plug-in at port 1 on the loopback
        // address. Both connects are expected to return false; the test only needs the lines they
        // log.
        const iPCPtr fs = f.engine->GetNewPlugin(QString(), tree.absolute(QStringLiteral("file")),
                                                 QStringLiteral("s1000"), QStringLiteral("Root source"));
        QVERIFY(!f.engine->ConnectPlugin(fs, BoolTrue));
        const iPCPtr ftp = f.engine->GetNewPlugin(QString(), QStringLiteral("ftp://127.0.0.1:1/pub"),
                                                  QStringLiteral("t1000"), QStringLiteral("Root target"));
        QVERIFY(!f.engine->ConnectPlugin(ftp, BoolFalse));
        // The joined rows are printed when a check fails, so a missing plug-in prefix shows what
        // did arrive.
        const QString rows = f.rows().join(u'\n');
        QVERIFY2(rows.contains(QStringLiteral("FS(s1000) ")), qPrintable(rows));
        QVERIFY2(rows.contains(QStringLiteral("FTP(t1000) ")), qPrintable(rows));
    }

    // The program's box shows the buttons of the style; the pressed one's index comes back, -1
    // for a box closed without a button.
    void messageBoxAnswers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("userButtons");
        QTest::addColumn<int>("press");
        // captions are the button texts the box is expected to show, in order; press is the index
        // of the button the box answers with.
        QTest::addColumn<QStringList>("captions");
        const QStringList yesNo{"Yes", "No"};
        QTest::newRow("Yes") << 12 << QString() << 0 << yesNo;
        QTest::newRow("No") << 12 << QString() << 1 << yesNo;
        // -1 stands for closing the box without pressing a button, and MessageBox returns it
        // unchanged.
        QTest::newRow("closed") << 12 << QString() << -1 << yesNo;
        QTest::newRow("OK alone") << 0 << QString() << 0 << QStringList{"OK"};
        QTest::newRow("Cancel of four")
            << 114 << QString() << 3 << QStringList{"Retry", "Skip", "Skip all", "Cancel"};
        QTest::newRow("OK of OK, Cancel") << 3 << QString() << 0 << QStringList{"OK", "Cancel"};
        // Caller buttons come as one string separated by '|', and each part becomes a button in
        // order; pressing index 1 returns 1, "Keep both".
        QTest::newRow("caller's second") << 1024 << QStringLiteral("Overwrite|Keep both|Skip") << 1
                                         << QStringList{"Overwrite", "Keep both", "Skip"};
    }
    void messageBoxAnswers()
    {
        QFETCH(int, style);
        QFETCH(QString, userButtons);
        QFETCH(int, press);
        QFETCH(QStringList, captions);
        ControllerFixture f;
        BoxAnswer box;
        // The answer is arranged before the call, which returns the pressed index.
        box.answer(press);
        // No option text and a null option pointer, so the box has no check box here.
        QCOMPARE(f.host().MessageBox(QStringLiteral("Go on?"), style, QStringLiteral("Question"), QString(),
                                     nullptr, QIcon(), userButtons),
                 press);
        QCOMPARE(box.captions, captions);
        QCOMPARE(box.title, QStringLiteral("Question"));
    }

    // The file-system plug-in asks before it makes a missing root folder: Yes is 0, No is 1.
    void createRootFolder_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("created");
        QTest::newRow("Yes") << 0 << true;
        QTest::newRow("No") << 1 << false;
    }
    void createRootFolder()
    {
        QFETCH(int, press);
        QFETCH(bool, created);
        ControllerFixture f;
        QVERIFY(f.loaded);
        TreeFixture tree;
        // The folder does not exist yet; connecting the plug-in is what prompts the question.
        const QString location = tree.absolute(QStringLiteral("new root"));
        const iPCPtr plugin = f.engine->GetNewPlugin(QString(), location, QStringLiteral("s1000"),
                                                     QStringLiteral("Root source"));
        BoxAnswer box;
        box.answer(press);
        // ConnectPlugin returns true only when the folder was made, that is, after Yes.
        QCOMPARE(f.engine->ConnectPlugin(plugin, BoolNotSet), created);
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Create root folder"));
        QCOMPARE(box.captions, (QStringList{"Yes", "No"}));
        QCOMPARE(QFileInfo(location).isDir(), created);
    }

    // A folder that is not a root's own is named in the question's title for what it is used for.
    void createFolderTitles_data()
    {
        // use is the purpose given to the plug-in, and title is the title expected on the
        // question.
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("title");
        QTest::newRow("a sync's backup folder") << "Backup" << "Create backup folder";
        QTest::newRow("a temporary folder") << "Temporary folder" << "Create temporary folder";
        QTest::newRow("a mapped folder") << "Target mapped folder" << "Create mapped folder";
        QTest::newRow("an alternate destination") << "Target sync" << "Create folder";
    }
    void createFolderTitles()
    {
        QFETCH(QString, use);
        QFETCH(QString, title);
        ControllerFixture f;
        QVERIFY(f.loaded);
        TreeFixture tree;
        QVERIFY(tree.createDir(QStringLiteral("source")) && tree.createDir(QStringLiteral("target")));
        const QString location = tree.absolute(QStringLiteral("new folder"));
        iPCPtr plugin;
        cRootSynchronizer sync;
        const cRootPtr root = f.engine->GetNewRoot(tree.absolute(QStringLiteral("source")),
                                                   tree.absolute(QStringLiteral("target")), false, RootDisplay);
        // The backup plug-in comes from a synchronizer set up to back up target files, not from
        // GetNewPlugin.
        if (use == u"Backup") {
            // As a sync makes it for the target's backups.
            SyncTaskSettings settings;
            settings.TargetSyncOptions = SyncBackupFiles;
            settings.TargetBackupDestination = location;
            sync.Initialize(root.get(), 2, nullptr, nullptr, &settings);
            plugin = sync.BackupPlugin;
        } else {
            plugin = f.engine->GetNewPlugin(QString(), location, QStringLiteral("x1000"), use);
        }
        BoxAnswer box;
        // Answering No (index 1) leaves the folder uncreated, which the check further down
        // confirms on disk.
        box.answer(1);
        QVERIFY(!f.engine->ConnectPlugin(plugin, BoolNotSet));
        QVERIFY(box.shown);
        QCOMPARE(box.title, title);
        // The message ends with the purpose, so "Backup" here is both the row's key and the
        // synchronizer's text.
        QVERIFY(box.message.endsWith(QStringLiteral("The folder is used as: ") + use));
        QVERIFY(!QFileInfo::exists(location));
        // The root is taken off the engine before the fixture goes.
        f.engine->RemoveRoot(root.get());
    }

    // The check box starts unticked whatever the caller passed, and its state comes back.
    void optionComesBack_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("ticked") << true;
        QTest::newRow("left") << false;
    }
    void optionComesBack()
    {
        QFETCH(bool, tick);
        ControllerFixture f;
        BoxAnswer box;
        // The second argument is the check box state the answer leaves behind.
        box.answer(0, tick);
        // option starts as the opposite of tick. With tick false, option goes in as true; the box
        // still starts unticked and is left that way, so false comes back.
        bool option = !tick;
        QCOMPARE(f.host().MessageBox(QStringLiteral("Delete old logs?"), 12, QString(),
                                     QStringLiteral("Don't ask anymore"), &option, QIcon(), QString()),
                 0);
        QCOMPARE(option, tick);
    }

    void routes_data()
    {
        QTest::addColumn<bool>("startupHidden");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("route");
        // Whenever the start was not hidden or the window is visible, the route is ShowBox
        // whatever the display; that gives six rows.
        for (const bool display : {false, true}) {
            const QByteArray on = display ? "display" : "no display";
            QTest::addRow("visible start, %s", on.constData())
                << false << true << display << int(MessageRouting::ShowBox);
            QTest::addRow("visible start, window hidden, %s", on.constData())
                << false << false << display << int(MessageRouting::ShowBox);
            QTest::addRow("hidden start, window shown, %s", on.constData())
                << true << true << display << int(MessageRouting::ShowBox);
        }
        // Only a hidden start with a hidden window depends on the display: ShowWindowFirst with
        // one, NobodyToAnswer without.
        QTest::newRow("hidden start, display")
            << true << false << true << int(MessageRouting::ShowWindowFirst);
        QTest::newRow("hidden start, no display")
            << true << false << false << int(MessageRouting::NobodyToAnswer);
    }
    void routes()
    {
        QFETCH(bool, startupHidden);
        QFETCH(bool, visible);
        QFETCH(bool, display);
        QFETCH(int, route);
        // route() is a plain function of the three flags, so no controller is needed here.
        QCOMPARE(int(MessageRouting::route(startupHidden, visible, display)), route);
    }

    // A hidden run on the offscreen platform: no box, a line at LogAlerts, and Cancel, else No,
    // else -1; never Yes nor a caller's button. The window stays hidden and the run hidden.
    void nobodyToAnswer_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("userButtons");
        QTest::addColumn<int>("answer");
        // answer is the index MessageBox returns, and answerText is how the logged line names it.
        QTest::addColumn<QString>("answerText");
        QTest::newRow("Yes No") << 4108 << QString() << 1 << QStringLiteral("No");
        QTest::newRow("Yes No Cancel") << 14 << QString() << 2 << QStringLiteral("Cancel");
        QTest::newRow("Retry Skip Skip all Cancel") << 114 << QString() << 3 << QStringLiteral("Cancel");
        QTest::newRow("OK Cancel") << 3 << QString() << 1 << QStringLiteral("Cancel");
        // With no Cancel or No among the buttons, the answer is -1, logged as "none, closed".
        QTest::newRow("OK") << 8192 << QString() << -1 << QStringLiteral("none, closed");
        QTest::newRow("Yes alone") << 4 << QString() << -1 << QStringLiteral("none, closed");
        QTest::newRow("Skip Skip all") << 96 << QString() << -1 << QStringLiteral("none, closed");
        // Caller buttons give -1 even when one of them reads Cancel.
        QTest::newRow("caller's buttons")
            << 1026 << QStringLiteral("Overwrite|Cancel") << -1 << QStringLiteral("none, closed");
    }
    void nobodyToAnswer()
    {
        QFETCH(int, style);
        QFETCH(QString, userButtons);
        QFETCH(int, answer);
        QFETCH(QString, answerText);
        // The check holds only where no display is available, such as the offscreen platform.
        QVERIFY(!MessageRouting::hasDisplay());
        ControllerFixture f;
        // Set after the fixture is built, with its window not shown, which routes() maps to
        // NobodyToAnswer.
        modMain::gSettings->StartupHidden = true;
        // Records any box that opens, so the test can check that none did.
        NoBoxAllowed guard;
        // Starts ticked, so the check below shows the option coming back unticked.
        bool option = true;
        QCOMPARE(f.host().MessageBox(QStringLiteral("Overwrite the file?"), style, QStringLiteral("Copy"),
                                     QStringLiteral("Remember"), &option, QIcon(), userButtons),
                 answer);
        QVERIFY(!guard.shown);
        QVERIFY(!option);
        QVERIFY(modMain::gSettings->StartupHidden);
        QVERIFY(!f.window->isVisible());
        // Exactly one row, with the alert icon, reading "<title>: <message> - Answer:
        // <answerText>".
        QCOMPARE(f.window->smlMain()->rows()->rowCount(), 1);
        const LogModel::Row row = f.window->smlMain()->rows()->row(0);
        QCOMPARE(row.iconKey, QStringLiteral("alert"));
        QVERIFY2(row.text.endsWith(QStringLiteral("Copy: Overwrite the file? - Answer: ") + answerText),
                 qPrintable(row.text));
    }

    void aboutImageAndTexts()
    {
        ControllerFixture f;
        const QIcon about = f.host().AboutImage();
        QVERIFY(!about.isNull());
        // The about icon drawn at the splash pixmap's size must match that pixmap pixel for pixel.
        QCOMPARE(about.pixmap(f.window->imgSplash()->pixmap().size()).toImage(),
                 f.window->imgSplash()->pixmap().toImage());

        // The one translation table of the program, with its values filled in.
        QCOMPARE(f.engine->Localizer, modMain::gLocalization);
        modMain::gLocalization->setItemA(QStringLiteral("Copied %1 of %2"),
                                         QStringLiteral("%1 von %2 kopiert"));
        // %1 and %2 are filled with 3 and 7 after the translation is looked up.
        QCOMPARE(f.host().Localize(QStringLiteral("Copied %1 of %2"), {3, 7}),
                 QStringLiteral("3 von 7 kopiert"));
        // %b becomes CR LF even though the table has no entry for this text.
        QCOMPARE(f.host().Localize(QStringLiteral("Line%bbreak"), {}), QStringLiteral("Line\r\nbreak"));
    }

    // Without an owner of its own the folder picker is owned by the main window.
    void browseForFolderOwner()
    {
        ControllerFixture f;
        QWidget other;
        // Runs once with no owner and once with another widget as owner.
        for (QWidget *owner : {static_cast<QWidget *>(nullptr), &other}) {
            QWidget *parent = nullptr;
            // Registered before the call: it records the dialog's parent and rejects it, and
            // BrowseForFolder then returns an empty string.
            answerModal<QFileDialog>([&parent](QFileDialog *dialog) {
                parent = dialog->parentWidget();
                dialog->reject();
            });
            QCOMPARE(f.host().BrowseForFolder(QStringLiteral("Pick"), QString(), 17, false, false, owner),
                     QString());
            // A null owner falls back to the main window; a given owner is kept.
            QCOMPARE(parent, owner ? owner : f.window);
        }
    }

    // A queued folder whose path changed since it was queued (its node took a new name in place)
    // is taken off all the same: the drain ends, and the folders queued behind it are refreshed.
    void updateFoldersAfterAPathChanged()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture sides;
        sides.source.createFile(QStringLiteral("other/b.txt"), "b");
        const cRootPtr root = sides.make(*f.engine);
        const cFolderPtr top = root->RootFolder;
        top->TreeSubFoldersLoaded = true;
        const cFolderPtr docs = top->Folder(QStringLiteral("docs"));
        const cFolderPtr other = top->Folder(QStringLiteral("other"));
        // Drains whatever making the root queued, so the queue holds exactly the two folders added
        // next.
        f.base->UpdateFolders();
        f.engine->AddUpdateFolder(docs.get());
        f.engine->AddUpdateFolder(other.get());
        QCOMPARE(f.engine->UpdateFolders.count(), 2);
        // Renames the node in place, so docs->Path() no longer matches the path it was queued
        // under.
        docs->Name = QStringLiteral("papers");

        // Views are attached only now, so the node map records just what this drain does.
        RecordingViews views;
        views.attach(f.host());
        f.base->UpdateFolders();
        QVERIFY(f.engine->UpdateFolders.isEmpty());
        // Exactly two nodes, under the current paths of docs and other: the renamed folder was
        // refreshed too, and the drain did not stop at it.
        QCOMPARE(views.nodes.keys().size(), 2);
        QVERIFY(views.nodes.contains(docs->Path()) && views.nodes.contains(other->Path()));
    }

    // A real rename of a folder above a queued one: the drain ends too.
    void updateFoldersAfterARename()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture sides;
        for (TreeFixture *side : {&sides.source, &sides.target})
            QVERIFY(side->createFile(QStringLiteral("docs/deep/b.txt"), "b"));
        const cRootPtr root = sides.make(*f.engine);
        const cFolderPtr top = root->RootFolder;
        top->TreeSubFoldersLoaded = true;
        const cFolderPtr docs = top->Folder(QStringLiteral("docs"));
        docs->TreeSubFoldersLoaded = true;
        const cFolderPtr deep = docs->Folder(QStringLiteral("deep"));
        QVERIFY(deep);
        f.engine->AddUpdateFolder(deep.get());
        // Renames docs to papers on both sides while deep, below it, is still queued under its old
        // path.
        QVERIFY(top->RenameFolder(docs, QStringLiteral("papers"), StateBoth));
        f.base->UpdateFolders();
        QVERIFY(f.engine->UpdateFolders.isEmpty());
        // The rename reached the target on disk, with the queued folder's contents moved along.
        QVERIFY(sides.target.exists(QStringLiteral("papers/deep/b.txt")));
    }

    // A folder refreshed by itself leaves the queue as it is, also an entry of another folder
    // under its path.
    void updateFolderLeavesOthersQueued()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture sides;
        const cRootPtr root = sides.make(*f.engine);
        f.engine->AddUpdateFolder(root->RootFolder.get());
        // The queue is keyed by path, and the root folder's path equals the root's key.
        QCOMPARE(f.engine->UpdateFolders.keys(), QStringList{root->Key()});
        cFolder stranger;
        // A separate folder whose name equals that key, so it has the same path as the queued root
        // folder.
        stranger.Name = root->Key();
        f.host().UpdateFolder(&stranger);
        // Refreshing the stranger leaves the root folder's entry queued; only refreshing the
        // queued object itself removes it.
        QCOMPARE(f.engine->UpdateFolders.count(), 1);
        f.host().UpdateFolder(root->RootFolder.get());
        QVERIFY(f.engine->UpdateFolders.isEmpty());
    }

    // The list's row of a folder: a direct child of the very folder shown, or with a recursive
    // display any folder below it (while loading, below the list's own folder).
    void listRows()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture sides;
        sides.source.createFile(QStringLiteral("docs/deep/c.txt"), "c");
        const cRootPtr root = sides.make(*f.engine);
        const cFolderPtr top = root->RootFolder;
        const cFolderPtr docs = top->Folder(QStringLiteral("docs"));
        const cFolderPtr deep = docs->Folder(QStringLiteral("deep"));
        QVERIFY(deep);
        cInterface &engine = *f.engine;

        engine.DisplayedFolder = top;
        // With top shown, docs, a direct child, has a row; deep, a grandchild, does not, and
        // neither does top itself.
        QVERIFY(HostCallbacks::listHoldsRow(engine, nullptr, *docs));
        QVERIFY(!HostCallbacks::listHoldsRow(engine, nullptr, *deep));
        QVERIFY(!HostCallbacks::listHoldsRow(engine, nullptr, *top));
        // Another object with the shown folder's path is not the shown folder.
        auto twin = std::make_shared<cFolder>();
        twin->Name = top->Name;
        engine.DisplayedFolder = twin;
        // The twin has the same path as top but is another object, so docs is not its child.
        QVERIFY(!HostCallbacks::listHoldsRow(engine, nullptr, *docs));

        engine.DisplayedFolder = top;
        engine.DisplayIsRecursive = true;
        QVERIFY(HostCallbacks::listHoldsRow(engine, nullptr, *deep));
        // While a folder is loading, the second argument (the list's own folder) decides: null
        // gives no row; with docs as that folder, deep below it has a row; with deep, docs above
        // it has none.
        engine.DisplayLoadingFolder = top;
        QVERIFY(!HostCallbacks::listHoldsRow(engine, nullptr, *deep));
        QVERIFY(HostCallbacks::listHoldsRow(engine, docs.get(), *deep));
        QVERIFY(!HostCallbacks::listHoldsRow(engine, deep.get(), *docs));
        // The engine's display state is put back before the fixture goes.
        engine.DisplayIsRecursive = false;
        engine.DisplayLoadingFolder.reset();
        engine.DisplayedFolder.reset();
    }

    // Without views the first root that shows becomes current all the same, under the lock.
    void firstRootCurrentWithoutViews()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture first;
        RootFixture second;
        const cRootPtr one = first.make(*f.engine, RootSync);
        // A sync root does not become current; the ID stays 0.
        QCOMPARE(f.engine->CurrentRootID, 0);
        const cRootPtr two = second.make(*f.engine);
        QCOMPARE(f.engine->CurrentRootID, two->ID);
        one->setRootType(RootDisplay);
        // Once a current root exists, a root that later turns into a display root does not replace
        // it.
        QCOMPARE(f.engine->CurrentRootID, two->ID);
        QVERIFY(!f.engine->ProcessLocked());
        // Without views, making the root current opens nothing, and the process lock is free
        // again.
        QVERIFY(!one->RootFolder->TreeSubFoldersLoaded);
    }

    // A failure anywhere in the rebuild gives the process lock back as it was and is logged.
    void updateRootFailure_data()
    {
        QTest::addColumn<QString>("failAt");
        // Each row names the request at which RecordingViews throws during UpdateRoot.
        QTest::newRow("removing the node") << QStringLiteral("treeRemove");
        QTest::newRow("adding the node") << QStringLiteral("treeUpdateFolder");
        QTest::newRow("scanning the nodes") << QStringLiteral("treeExpanded");
        QTest::newRow("building the list") << QStringLiteral("listBuild");
    }
    void updateRootFailure()
    {
        QFETCH(QString, failAt);
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture sides;
        const cRootPtr root = sides.make(*f.engine);
        RecordingViews views;
        views.failAt = failAt;
        views.attach(f.host());
        // Rows logged while the root was built are cleared, so the failure is the only row.
        f.window->smlMain()->rows()->clear();

        // The lock is held before the call; it is still held afterwards, and one unlock frees it,
        // so UpdateRoot leaves the lock as it found it.
        f.engine->LockProcess();
        f.host().UpdateRoot(root.get());
        QVERIFY(f.engine->ProcessLocked());
        f.engine->UnlockProcess();
        QVERIFY(!f.engine->ProcessLocked());
        QCOMPARE(f.rows().size(), 1);
        QVERIFY(f.rows().first().endsWith(QStringLiteral("iUIBase_UpdateRoot: ") + failAt +
                                          QStringLiteral(" failed")));
    }

    // The first display root becomes current, its node open and selected, its folder in the list;
    // a second one is selected and left closed; a root not on both sides leaves the tree.
    void updateRootShowsTheRoots()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        RootFixture first;
        RootFixture second;
        const cRootPtr one = first.make(*f.engine, RootSync);
        const cRootPtr two = second.make(*f.engine, RootSync);
        RecordingViews views;
        views.attach(f.host());
        // With only sync roots, no root is current.
        QCOMPARE(f.engine->CurrentRootID, 0);

        one->setRootType(RootDisplay);
        const QString onePath = one->RootFolder->Path();
        QCOMPARE(f.engine->CurrentRootID, one->ID);
        QCOMPARE(views.nodes.value(onePath), true);
        QCOMPARE(views.selected, onePath);
        // One list build, on the new current root's folder, and no other list request.
        QCOMPARE(views.calls, QStringList{QStringLiteral("listBuild ") + onePath});
        QVERIFY(!f.engine->ProcessLocked());

        views.calls.clear();
        two->setRootType(RootDisplay);
        const QString twoPath = two->RootFolder->Path();
        QCOMPARE(f.engine->CurrentRootID, one->ID);
        // The default of true makes a missing node fail the check, so the node must exist and be
        // closed.
        QCOMPARE(views.nodes.value(twoPath, true), false);
        QCOMPARE(views.selected, twoPath);
        // A second display root is selected, but the list is not rebuilt.
        QCOMPARE(views.calls, QStringList());

        // Leaving the display: its node goes, the list stays as it was, also on its folder.
        views.shown = two->RootFolder;
        two->setRootType(RootSync);
        QVERIFY(!views.nodes.contains(twoPath));
        QVERIFY(views.nodes.contains(onePath));
        QCOMPARE(views.calls, QStringList());
        QCOMPARE(f.engine->CurrentRootID, one->ID);

        // Another type of root changes nothing.
        views.nodes.clear();
        // A further sync root, built from the first fixture's folders, adds no node when
        // UpdateRoot is called on it.
        const cRootPtr three = first.make(*f.engine, RootSync);
        f.host().UpdateRoot(three.get());
        QVERIFY(views.nodes.isEmpty());
    }
};

ZALTOR_TEST_MAIN(TestHostCallbacks)
#include "tst_hostcallbacks.moc"
