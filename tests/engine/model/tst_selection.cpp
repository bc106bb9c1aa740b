/*
 * Tests for cSelection, which gathers selected folders and files from connected roots and works
 * out side statistics, a summary, a common extension, root and multiselect answers, and a context
 * command list. The TwoRoots fixture puts items on disk under two roots, lists both, and turns
 * strings such as "2/docs/a.txt" into model nodes. Its select method wraps those nodes in
 * exact-key lists and initializes a selection against the engine's front interface. Each test then
 * calls GetState before reading results, and several tests show that commands and plug-in checks
 * return nothing useful until GetState has run. Data-driven tests pair each _data method with the
 * slot of the same name through QFETCH.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/CFolderState.h"
#include "engine/model/cSelection.h"
#include "engine/storage/cFileClass.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Two connected roots over real folders. Items are named by the root's number in the fixture and
// the path below its root folder: "2/docs/a.txt"; "1" alone is the first root folder.
struct TwoRoots
{
    // Root number 1 maps to the engine's own source side and any other number maps to source2, so
    // items are only written to the source half of a root.
    TestSide &source(int root) { return root == 1 ? engine.source : source2; }

    // Makes every item on the source side of its root, then connects and lists both roots.
    void build(const QStringList &folders, const QStringList &files)
    {
        // Only items with a slash get a directory: "1" alone is the root folder, which already
        // exists. For example, "1/docs/sub" calls createDir("docs/sub") on engine.source.
        for (const QString &item : folders)
            if (item.contains(u'/'))
                source(rootOf(item)).createDir(below(item));
        // Every file gets the one-byte content "x", and nothing is written to a target side, so
        // each item built here exists only on the source.
        for (const QString &item : files)
            source(rootOf(item)).createFile(below(item), "x");
        // Connecting comes last so that listing sees everything just written to disk.
        connect();
    }

    void connect()
    {
        // The first root belongs to the engine, and the second is made here over source2 and
        // target2. Both slots stay empty until connect runs, and folder() and file() index them.
        roots[0] = engine.root();
        roots[1] = engine.front.GetNewRoot(source2.path(), target2.path(), true, RootDisplay);
        // Listing the root folders fills in the children that Folder and File look up below.
        for (const cRootPtr &root : roots)
            ModelEngine::list(root->RootFolder);
    }

    cFolderPtr folder(const QString &item) const
    {
        // rootOf yields 1 or 2, which becomes index 0 or 1. For example, "2/docs/a.txt" starts at
        // roots[1]->RootFolder and walks down "docs".
        cFolderPtr folder = roots[rootOf(item) - 1]->RootFolder;
        const QString path = below(item);
        // For "1" the part below the root is empty and the root folder itself is returned. Without
        // this guard, split would yield one empty name and look up a child named "".
        if (!path.isEmpty())
            for (const QString &name : path.split(u'/'))
                folder = folder->Folder(name);
        return folder;
    }

    cFilePtr file(const QString &item) const
    {
        // The item is split at its last slash. For "1/docs/b.txt" the slash is at index 6, so the
        // folder is "1/docs" and the name is "b.txt". For "1/a.txt" the folder is "1", the root
        // folder.
        const qsizetype slash = item.lastIndexOf(u'/');
        return folder(item.left(slash))->File(item.mid(slash + 1));
    }

    // A selection as the views make one: nodes keyed by their paths.
    std::unique_ptr<cSelection> select(const QStringList &folders, const QStringList &files)
    {
        // Keys are node paths compared exactly. Initialize only stores the lists, and nothing is
        // gathered until GetState.
        auto folderList = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        for (const QString &item : folders) {
            const cFolderPtr node = folder(item);
            folderList->add(node->Path(), node);
        }
        auto fileList = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        for (const QString &item : files) {
            const cFilePtr node = file(item);
            fileList->add(node->Path(), node);
        }
        auto selection = std::make_unique<cSelection>();
        selection->Initialize(&engine.front, folderList, fileList);
        return selection;
    }

    // rootOf reads the text before the first slash as a number, and below() returns everything
    // after it. For example, "2/docs/a.txt" gives 2 and "docs/a.txt", and "1" gives 1 and an empty
    // path.
    static int rootOf(const QString &item) { return item.section(u'/', 0, 0).toInt(); }
    static QString below(const QString &item) { return item.section(u'/', 1); }

    ModelEngine engine;
    // The source and target folders of the second root, passed to GetNewRoot in connect.
    TestSide source2;
    TestSide target2;
    cRootPtr roots[2];
};

// Gathers command names in list order, separator entries included, so a whole context menu can be
// compared as one list.
QStringList names(const cCommands &commands)
{
    QStringList result;
    for (const cCommandPtr &command : commands)
        result.append(command->Name);
    return result;
}

// Builds a user command that runs /usr/bin/true on the quoted item. CommandTypeCustom is always
// added to the given type, which is how the commands test tells user entries from built-in ones.
// An empty extension list is expected to match any file.
cCommandPtr command(qint32 id, const QString &name, qint32 type, const QString &extensions)
{
    auto command = std::make_shared<cCommand>();
    command->Build(id, name, QStringLiteral("/usr/bin/true"), extensions, QStringLiteral("\"%1\""),
                   type | CommandTypeCustom);
    return command;
}

} // namespace

class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    // Sizes and counts of both sides over folders and files of two roots.
    void statisticsAcrossRoots()
    {
        // Before connect, files are written on both sides of both roots so that the listing sees
        // every one of them.
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        TestSide &source1 = fixture.engine.source;
        TestSide &target1 = fixture.engine.target;
        // a.txt has the same size on both sides but a different day, which is why it counts as
        // neither orphan nor matching below.
        source1.createFile(QStringLiteral("a.txt"), QByteArray(10, 'a'), day(2));
        target1.createFile(QStringLiteral("a.txt"), QByteArray(10, 'a'), day(1));
        source1.createFile(QStringLiteral("new.txt"), QByteArray(7, 'n'), day(1));
        target1.createFile(QStringLiteral("old.txt"), QByteArray(3, 'o'), day(1));
        fixture.source2.createFile(QStringLiteral("docs/x.bin"), QByteArray(100, 'x'), day(1));
        fixture.source2.createFile(QStringLiteral("docs/y.bin"), QByteArray(20, 'y'), day(1));
        fixture.target2.createFile(QStringLiteral("docs/y.bin"), QByteArray(20, 'y'), day(1));
        fixture.target2.createFile(QStringLiteral("docs/z.bin"), QByteArray(4, 'z'), day(1));
        fixture.source2.createFile(QStringLiteral("docs/sub/deep.txt"), QByteArray(8, 'd'), day(1));
        fixture.connect();

        const auto selection = fixture.select({"2/docs"}, {"1/a.txt", "1/new.txt", "1/old.txt"});
        QVERIFY(selection->GetState());
        const CFolderState &source = *selection->SourceState;
        const CFolderState &target = *selection->TargetState;
        // Source: a 10, new 7, x 100, y 20; target: a 10, old 3, y 20, z 4. The subfolder only
        // on the source is an orphan folder, its file not counted without recursion.
        QCOMPARE(source.FilesCount, 4);
        QCOMPARE(source.FilesSize, 137);
        QCOMPARE(target.FilesCount, 4);
        QCOMPARE(target.FilesSize, 37);
        // Orphans are files on one side only. On the source these are new.txt and x.bin, 7 + 100 =
        // 107. On the target they are old.txt and z.bin, 3 + 4 = 7.
        QCOMPARE(source.OrphanFilesCount, 2);
        QCOMPARE(source.OrphanFilesSize, 107);
        QCOMPARE(target.OrphanFilesCount, 2);
        QCOMPARE(target.OrphanFilesSize, 7);
        QCOMPARE(source.OrphanFoldersCount, 1);
        QCOMPARE(target.OrphanFoldersCount, 0);
        // Only y.bin has the same size and day on both sides, so one match of 20 bytes.
        QCOMPARE(source.MatchingCount, 1);
        QCOMPARE(target.MatchingSize, 20);
        // These tests read 3 for items found on both sides and 2 for a selection found only on the
        // target, as targetOnly shows below.
        QCOMPARE(selection->FolderExists, 3);
        QCOMPARE(selection->FileExists, 3);
        QCOMPARE(selection->Exists(), 3);
        QVERIFY(!selection->IsRootFolder);
        QCOMPARE(selection->Extension, QString());
        // The folders show where the gathering is.
        QCOMPARE(fixture.engine.front.Progress.CurrentFolder, fixture.folder("2/docs").get());
        // The first selected folder names the plug-ins; folders come first.
        QCOMPARE(selection->Source, fixture.roots[1]->SourcePlugin);
        QCOMPARE(selection->Target, fixture.roots[1]->TargetPlugin);
        // Keys list the second root first because its folder is gathered before the files of the
        // first root. r1000 maps to roots[0].
        QCOMPARE(selection->Roots().keys(), QStringList({"r1001", "r1000"}));
        QCOMPARE(selection->Roots().item(QStringLiteral("r1000")), fixture.roots[0]);
        // The items come from two roots, so the summary names no single location.
        QCOMPARE(selection->GetSummary(), QStringLiteral("From various locations"));

        // Recursion counts the subfolder's file as an orphan-folder file; a second run starts over.
        QVERIFY(selection->GetState(true));
        // The recursive pass adds deep.txt: 4 + 1 files and 107 + 8 = 115 orphan bytes. The target
        // stays at 4, so counts from the first run are not added on top.
        QCOMPARE(selection->SourceState->FilesCount, 5);
        QCOMPARE(selection->SourceState->OrphanFilesSize, 115);
        QCOMPARE(selection->SourceState->OrphanFolderFilesCount, 1);
        QCOMPARE(selection->TargetState->FilesCount, 4);

        // Files only on the target side: nothing of the source, and no folder left as the one
        // being gathered.
        const auto targetOnly = fixture.select({}, {"1/old.txt"});
        QVERIFY(targetOnly->GetState());
        QCOMPARE(fixture.engine.front.Progress.CurrentFolder, nullptr);
        // Only old.txt is selected, and the side value is 2. Source still names the first root's
        // plug-in even though no source file exists.
        QCOMPARE(targetOnly->Exists(), 2);
        QCOMPARE(targetOnly->SourceState->FilesCount, 0);
        QCOMPARE(targetOnly->Source, fixture.roots[0]->SourcePlugin);
        QCOMPARE(targetOnly->Roots().keys(), QStringList({"r1000"}));
    }

    void missingListsAndIndexes()
    {
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        fixture.build({}, {"1/a.txt"});
        cSelection selection;
        auto folders = std::make_shared<cFolder::FolderList>();
        // The file list is null, so GetState fails and leaves SourceState unset. The calls below
        // show what a selection answers in that state.
        selection.Initialize(&fixture.engine.front, folders, nullptr);
        QVERIFY(!selection.GetState());
        QVERIFY(!selection.SourceState);
        QCOMPARE(selection.Exists(), 0);
        // Index lookups throw an Error instead of returning null when the list has nothing to
        // give.
        QVERIFY_THROWS_EXCEPTION(Error, selection.File(1));
        QVERIFY(!selection.IsRootSelection());
        QVERIFY(!selection.IsMultiselect());
        QCOMPARE(selection.GetSummary(), QStringLiteral("No items selected"));

        // Indexes start at 1: index 1 returns the only file, while 0 and 2 both throw Error number
        // 9.
        const auto one = fixture.select({}, {"1/a.txt"});
        QCOMPARE(one->File(1), fixture.file("1/a.txt"));
        for (const qsizetype index : {0, 2}) {
            try {
                one->File(index);
                QFAIL("an index outside the list was taken");
            } catch (const Error &error) {
                QCOMPARE(error.number(), 9);
            }
        }
        // The folder list here is empty, so even index 1 throws.
        QVERIFY_THROWS_EXCEPTION(Error, one->Folder(1));
    }

    void summary_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        // "{1}" stands for the first root folder's display path.
        QTest::addColumn<QString>("summary");
        const QStringList none;
        QTest::newRow("nothing") << none << none << "No items selected";
        // A single item shows "../" and its path below the root, while a root folder shows its own
        // display path. Several items sharing one parent show "From: " and that parent, and
        // anything spread over parents or roots shows the generic text.
        QTest::newRow("one file") << none << QStringList{"1/a.txt"} << "../a.txt";
        QTest::newRow("one deep file") << none << QStringList{"1/docs/sub/c.txt"} << "../docs/sub/c.txt";
        QTest::newRow("one folder") << QStringList{"1/docs"} << none << "../docs";
        QTest::newRow("one root folder") << QStringList{"1"} << none << "{1}";
        QTest::newRow("files of one folder")
            << none << QStringList{"1/a.txt", "1/b.txt", "1/c.log"} << "From: {1}";
        QTest::newRow("subfolders of one folder")
            << QStringList{"1/docs/sub", "1/docs/misc"} << none << "From: ../docs";
        QTest::newRow("file and folder of one folder")
            << QStringList{"1/docs/sub"} << QStringList{"1/docs/b.txt"} << "From: ../docs";
        QTest::newRow("files of two folders")
            << none << QStringList{"1/a.txt", "1/docs/b.txt"} << "From various locations";
        QTest::newRow("same path in two roots")
            << none << QStringList{"1/a.txt", "2/a.txt"} << "From various locations";
        QTest::newRow("two root folders") << QStringList{"1", "2"} << none << "From various locations";
        QTest::newRow("root folder and its file")
            << QStringList{"1"} << QStringList{"1/a.txt"} << "From various locations";
    }

    void summary()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, summary);
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        // The tree holds every item any row names: "1/docs" comes from "1/docs/sub", and "2/a.txt"
        // supplies the second root's file.
        fixture.build({"1/docs/sub", "1/docs/misc"},
                      {"1/a.txt", "1/b.txt", "1/c.log", "1/docs/b.txt", "1/docs/sub/c.txt", "2/a.txt"});
        const auto selection = fixture.select(folders, files);
        // The root folder's display path depends on where the test folders are, so the expected
        // text is filled in at run time.
        summary.replace(QStringLiteral("{1}"), fixture.roots[0]->RootFolder->DisplayPath());
        QCOMPARE(selection->GetSummary(), summary);
    }

    void commonExtension_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("extension");
        const QStringList none;
        // The rows show that a file without an extension is skipped while no extension has been
        // found yet. Once one has been found, such a file clears it, as "none first" and "none
        // between" show.
        QTest::newRow("nothing") << none << none << "";
        QTest::newRow("same") << none << QStringList{"1/a.txt", "1/b.txt"} << "txt";
        QTest::newRow("across roots") << none << QStringList{"1/a.txt", "2/b.txt"} << "txt";
        QTest::newRow("mixed") << none << QStringList{"1/a.txt", "1/b.log"} << "";
        // Extensions compare without regard to case; the first spelling is kept.
        QTest::newRow("case") << none << QStringList{"1/report.txt", "1/notes.TXT"} << "txt";
        QTest::newRow("case, none last")
            << none << QStringList{"1/report.txt", "1/notes.TXT", "1/readme"} << "";
        QTest::newRow("upper first") << none << QStringList{"1/notes.TXT", "1/a.txt"} << "TXT";
        QTest::newRow("none first") << none << QStringList{"1/readme", "1/a.txt", "1/b.txt"} << "txt";
        QTest::newRow("none between") << none << QStringList{"1/a.txt", "1/readme", "1/b.txt"} << "";
        QTest::newRow("none at all") << none << QStringList{"1/readme", "1/Makefile"} << "";
        // Only the text after the last dot counts, and a name ending in a dot has no extension.
        QTest::newRow("last dot") << none << QStringList{"1/archive.tar.gz", "1/b.gz"} << "gz";
        QTest::newRow("trailing dot") << none << QStringList{"1/odd."} << "";
        // A selection of folders alone gives the marker "_folder_", while mixing folders and files
        // gives an empty extension.
        QTest::newRow("folders") << QStringList{"1/docs", "2"} << none << "_folder_";
        QTest::newRow("folder and file") << QStringList{"1/docs"} << QStringList{"1/a.txt"} << "";
    }

    void commonExtension()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, extension);
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        // Only the row's own items are built, so every selected item exists only on the source
        // side.
        fixture.build(folders, files);
        const auto selection = fixture.select(folders, files);
        QVERIFY(selection->GetState());
        QCOMPARE(selection->Extension, extension);
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("commands");
        const QStringList none;
        // Without a file class of our own, the desktop's "open" serves every extension.
        QTest::newRow("one txt file")
            << none << QStringList{"1/a.txt"}
            << QStringList{"open", "-", "AnyFile", "TextLog", "SingleFile", "FileOrFolder"};
        // TextLog matches both "LOG" and "log" against "txt,log" regardless of case. SingleFile
        // drops out because two files are selected.
        QTest::newRow("two LOG files") << none << QStringList{"1/a.LOG", "1/b.log"}
                                       << QStringList{"open", "-", "AnyFile", "TextLog", "FileOrFolder"};
        // With no extension there is no "open" or separator, and TextLog does not match.
        QTest::newRow("file without extension")
            << none << QStringList{"1/readme"} << QStringList{"AnyFile", "SingleFile", "FileOrFolder"};
        // NamedFolder's "_FOLDER_" matches the folder marker "_folder_" regardless of case.
        // TextFolder, a folder command limited to "txt", shows up in no row.
        QTest::newRow("two folders") << QStringList{"1/docs", "1/misc"} << none
                                     << QStringList{"open", "-", "AnyFolder", "NamedFolder", "FileOrFolder"};
        QTest::newRow("one folder") << QStringList{"1/docs"} << none
                                    << QStringList{"open",         "-",           "AnyFolder", "NamedFolder",
                                                   "SingleFolder", "FileOrFolder"};
        // RootOnly appears only when a single root folder is selected. With two root folders, both
        // it and SingleFolder drop out.
        QTest::newRow("root folder") << QStringList{"1"} << none
                                     << QStringList{"open",         "-",        "AnyFolder",   "NamedFolder",
                                                    "SingleFolder", "RootOnly", "FileOrFolder"};
        QTest::newRow("root folders of two roots")
            << QStringList{"1", "2"} << none
            << QStringList{"open", "-", "AnyFolder", "NamedFolder", "FileOrFolder"};
        // A mixed selection gets no "open", only the commands for any file, any folder, or both.
        // Across all rows, user commands keep the order in which they were added.
        QTest::newRow("folder and file") << QStringList{"1/docs"} << QStringList{"1/a.txt"}
                                         << QStringList{"AnyFile", "AnyFolder", "FileOrFolder"};
    }

    void commands()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QStringList, commands);
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        // The user commands live in the settings and are added before the tree is built, so
        // BuildCommands sees all nine.
        cCommands &custom = *fixture.engine.settings->CustomCommands;
        custom.AddCommand(command(1, QStringLiteral("AnyFile"), CommandTypeUserDefault, QString()));
        custom.AddCommand(
            command(2, QStringLiteral("TextLog"), CommandTypeUserDefault, QStringLiteral("txt,log")));
        custom.AddCommand(
            command(3, QStringLiteral("AnyFolder"), CommandTypeOpen | CommandTypeFolders, QString()));
        custom.AddCommand(command(4, QStringLiteral("NamedFolder"), CommandTypeOpen | CommandTypeFolders,
                                  QStringLiteral("_FOLDER_")));
        custom.AddCommand(command(5, QStringLiteral("TextFolder"), CommandTypeOpen | CommandTypeFolders,
                                  QStringLiteral("txt")));
        custom.AddCommand(command(6, QStringLiteral("SingleFile"),
                                  CommandTypeUserDefault | CommandTypeSingleSelection, QString()));
        custom.AddCommand(command(7, QStringLiteral("SingleFolder"),
                                  CommandTypeOpen | CommandTypeFolders | CommandTypeSingleSelection,
                                  QString()));
        custom.AddCommand(
            command(8, QStringLiteral("RootOnly"), CommandTypeOpen | CommandTypeRoot, QString()));
        custom.AddCommand(command(9, QStringLiteral("FileOrFolder"),
                                  CommandTypeCompare | CommandTypeFiles | CommandTypeFolders, QString()));
        fixture.build(folders, files);
        const auto selection = fixture.select(folders, files);
        QVERIFY(selection->GetState());
        // BuildCommands stores the list it returns in ContextCommands, and the comparison checks
        // they are the same pointer.
        const cCommandsPtr built = selection->BuildCommands();
        QCOMPARE(built, selection->ContextCommands);
        QCOMPARE(names(*built), commands);
        // The user's commands are the settings' own objects.
        for (const cCommandPtr &entry : *built)
            if (entry->CommandType & CommandTypeCustom)
                QCOMPARE(custom.Find(entry->Key()), entry);
    }

    // A command for files needs a file that exists on a side; nothing without GetState.
    void commandsNeedState()
    {
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        fixture.engine.settings->CustomCommands->AddCommand(
            command(1, QStringLiteral("AnyFile"), CommandTypeUserDefault, QString()));
        fixture.build({}, {"1/a.txt"});
        const auto selection = fixture.select({}, {"1/a.txt"});
        // Without GetState the selection has no side states, so no command matches, not even the
        // desktop's "open".
        QCOMPARE(selection->BuildCommands()->Count(), 0);
        QVERIFY(selection->GetState());
        QCOMPARE(names(*selection->BuildCommands()), QStringList({"open", "-", "AnyFile"}));
    }

    // The verbs of the class an extension is registered to, default verb first, with their
    // captions and what the program needs to run them.
    void shellVerbs()
    {
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        cFileClass &fileClass = *fixture.engine.front.FileClass;
        // setClassName chooses the class that the following setters fill in. setClassOf then
        // registers an extension to the class named in its last argument.
        fileClass.setClassName(QStringLiteral("Zaltor.TestNote"));
        fileClass.setDescription(QStringLiteral("Test note"));
        fileClass.setCommandPath(QStringLiteral("print"), QStringLiteral("/usr/bin/true \"%1\""));
        fileClass.setCommandPath(QStringLiteral("edit"), QStringLiteral("/usr/bin/true \"%1\""));
        fileClass.setCommandDescription(QStringLiteral("edit"), QStringLiteral("Edit the note"));
        fileClass.setDefaultCommand(QStringLiteral("edit"));
        fileClass.setClassOf(QStringLiteral("note"), false, QStringLiteral("Zaltor.TestNote"));
        fileClass.setClassName(QStringLiteral("Zaltor.TestPlay"));
        fileClass.setCommandPath(QStringLiteral("Open"), QStringLiteral("/usr/bin/true \"%1\""));
        fileClass.setCommandPath(QStringLiteral("play"), QStringLiteral("/usr/bin/true \"%1\""));
        fileClass.setClassOf(QStringLiteral("tune"), false, QStringLiteral("Zaltor.TestPlay"));
        // The alias makes the TestPlay class's "Open" verb serve as "open", so no desktop "open"
        // is added for .tune files.
        fileClass.Aliases()->setItem(QStringLiteral("open"), QStringLiteral("Open"));
        // The current class is cleared after setup. The check inside the loop shows that
        // BuildCommands sets it again to the class of the selection's extension, or leaves it
        // empty when the extension is unregistered.
        fileClass.setClassName(QString());

        // a.NOTE and b.note share the note class because extensions compare regardless of case,
        // and the selection's Extension keeps the first spelling, "NOTE".
        fixture.build({}, {"1/a.NOTE", "1/b.note", "1/c.tune", "1/d.other"});
        struct Case
        {
            QStringList files;
            QString className;
            QStringList names;
            QStringList verbs;
        };
        const Case cases[] = {
            // No verb "open" of its own: the desktop's is added behind the class's verbs.
            {{"1/a.NOTE", "1/b.note"},
             "Zaltor.TestNote",
             {"Edit the note", "print", "Open"},
             {"edit", "print", "open"}},
            {{"1/c.tune"}, "Zaltor.TestPlay", {"Open", "play"}, {"Open", "play"}},
            {{"1/d.other"}, "", {"Open"}, {"open"}},
        };
        for (const Case &c : cases) {
            const auto selection = fixture.select({}, c.files);
            QVERIFY(selection->GetState());
            const cCommands &built = *selection->BuildCommands();
            QCOMPARE(fileClass.ClassName(), c.className);
            QStringList captions, verbs;
            // Each verb entry has a key made of its 1-based position and "_2145", an empty Path,
            // the selection's extension, the class name in Tag1 and the verb in Tag2. The default
            // verb's caption is its description, and the other verbs show their own names.
            for (qsizetype i = 1; i <= c.names.size(); ++i) {
                const cCommandPtr entry = built.Item(i);
                QCOMPARE(entry->Key(), QString::number(i) + QStringLiteral("_2145"));
                QCOMPARE(entry->Extensions, selection->Extension);
                QCOMPARE(entry->Path, QString());
                QCOMPARE(entry->Tag1.toString(), c.className);
                captions.append(entry->Name);
                verbs.append(entry->Tag2.toString());
            }
            QCOMPARE(captions, c.names);
            QCOMPARE(verbs, c.verbs);
            // One separator follows the verbs and ends the list.
            QCOMPARE(built.Count(), c.names.size() + 1);
            QCOMPARE(built.Item(built.Count())->CommandType, CommandTypeSeparator);
        }
    }

    void rootsAndParents_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("isRootFolder");
        QTest::addColumn<bool>("isRootSelection");
        QTest::addColumn<bool>("isMultiselect");
        const QStringList none;
        // IsRootFolder is true only in rows with exactly one folder, and that folder a root.
        // IsRootSelection also requires that no file is selected. IsMultiselect is false while
        // every item shares one parent, and true once items come from two parents or two roots.
        QTest::newRow("one root folder") << QStringList{"1"} << none << true << true << false;
        QTest::newRow("two root folders") << QStringList{"1", "2"} << none << false << true << true;
        QTest::newRow("root folder and its file")
            << QStringList{"1"} << QStringList{"1/a.txt"} << true << false << true;
        QTest::newRow("one subfolder") << QStringList{"1/docs"} << none << false << false << false;
        QTest::newRow("root folder and subfolder")
            << QStringList{"1", "1/docs"} << none << false << false << true;
        QTest::newRow("files of one folder")
            << none << QStringList{"1/a.txt", "1/b.txt"} << false << false << false;
        QTest::newRow("file and folder of one folder")
            << QStringList{"1/docs/sub"} << QStringList{"1/docs/b.txt"} << false << false << false;
        QTest::newRow("file and folder of two folders")
            << QStringList{"1/docs/sub"} << QStringList{"1/a.txt"} << false << false << true;
        QTest::newRow("files of two folders")
            << none << QStringList{"1/a.txt", "1/docs/b.txt"} << false << false << true;
        QTest::newRow("folders of two folders")
            << QStringList{"1/docs", "1/docs/sub"} << none << false << false << true;
    }

    void rootsAndParents()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(bool, isRootFolder);
        QFETCH(bool, isRootSelection);
        QFETCH(bool, isMultiselect);
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        // The tree holds every item the rows name, with "1/docs" created as the parent of
        // "1/docs/sub".
        fixture.build({"1/docs/sub"}, {"1/a.txt", "1/b.txt", "1/docs/b.txt"});
        const auto selection = fixture.select(folders, files);
        QVERIFY(selection->GetState());
        QCOMPARE(selection->IsRootFolder, isRootFolder);
        QCOMPARE(selection->IsRootSelection(), isRootSelection);
        QCOMPARE(selection->IsMultiselect(), isMultiselect);
    }

    // The answers are worked out once; only Clear forgets them.
    void answersKeptUntilClear()
    {
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        fixture.build({}, {"1/a.txt", "2/a.txt"});
        const auto selection = fixture.select({"1", "2"}, {});
        QVERIFY(selection->GetState());
        QVERIFY(selection->IsRootSelection());
        QVERIFY(selection->IsMultiselect());
        QCOMPARE(selection->Roots().count(), 2);

        const auto other = fixture.select({}, {"1/a.txt"});
        // The lists are swapped without Clear, and the answers worked out for the two root folders
        // stay in place.
        selection->Folders = other->Folders;
        selection->Files = other->Files;
        QVERIFY(selection->IsRootSelection());
        QVERIFY(selection->IsMultiselect());
        QCOMPARE(selection->Roots().count(), 2);

        // LocalHostRoot is set only so the next check can show that Clear resets it too.
        selection->LocalHostRoot = fixture.roots[1];
        selection->Clear();
        QVERIFY(!selection->Folders && !selection->Files && !selection->Source && !selection->SourceState);
        QVERIFY(!selection->LocalHostRoot && !selection->ContextCommands);
        // Clear keeps the front interface but drops both lists, so GetState has nothing to gather
        // and fails.
        QCOMPARE(selection->Interface, &fixture.engine.front);
        QVERIFY(!selection->GetState());

        // After Clear, the answers are worked out again from the new lists: one file under the
        // first root.
        selection->Folders = other->Folders;
        selection->Files = other->Files;
        QVERIFY(!selection->IsRootSelection());
        QVERIFY(!selection->IsMultiselect());
        QCOMPARE(selection->Roots().keys(), QStringList({"r1000"}));
    }

    // A root removed after it was selected: its nodes leave the tree and name no root any more.
    void removedRoot()
    {
        TwoRoots fixture;
        QVERIFY(fixture.engine.loaded);
        fixture.build({}, {"1/a.txt", "2/a.txt"});
        const auto selection = fixture.select({"2"}, {"1/a.txt", "2/a.txt"});
        // The first root is removed after the selection was made. Its file no longer names a root,
        // yet GetState still succeeds and the summary still covers items from two locations.
        fixture.engine.front.RemoveRoot(fixture.roots[0].get());
        QCOMPARE(selection->Roots().keys(), QStringList({"r1001"}));
        QVERIFY(selection->GetState());
        QCOMPARE(selection->GetSummary(), QStringLiteral("From various locations"));
    }

    // Only the local file-system plug-in counts, and only once GetState named the plug-ins.
    void localFileSystem()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // The second side must go through the FTP template plug-in, so the test needs that plug-in
        // loaded.
        QVERIFY(engine.front.TemplatePlugins.contains(QStringLiteral("File Transfer Protocol")));
        const cRootPtr root = engine.front.GetNewRoot(
            engine.source.path(), QStringLiteral("ftp://127.0.0.1/data"), false, RootDisplay);
        QVERIFY(root);
        auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        folders->add(root->RootFolder->Path(), root->RootFolder);
        cSelection selection;
        selection.Initialize(&engine.front, folders, std::make_shared<cFolder::FileList>());
        // Before GetState no plug-in has been named, so every side reads false.
        QVERIFY(!selection.PluginIsFS(1));
        QVERIFY(!selection.PluginIsFS(2));
        QVERIFY(selection.GetState());
        // After GetState side 1, the local source folder, is a file-system plug-in. Side 2 over
        // FTP is not, and an index past the sides also gives false.
        QVERIFY(selection.PluginIsFS(1));
        QVERIFY(!selection.PluginIsFS(2));
        QVERIFY(!selection.PluginIsFS(3));
    }
};

// A class with Q_OBJECT inside a .cpp file needs its moc output included at the end for the
// signals and slots to link.
ZALTOR_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
