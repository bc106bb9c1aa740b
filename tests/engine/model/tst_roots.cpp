/*
 * Tests roots made by cInterface::GetNewRoot: numbering from 1000 to 9999, with key "r" plus the
 * number and connection identifiers "s" and "t" plus it, display names with counters, saving to an
 * ini file, connecting and disconnecting, refusing sides that are one folder or nested, removal
 * and disposal, replacing a side, root types and relative paths. Each test uses a ModelEngine
 * whose host records the roots it is told about and the messages logged, plus its own Locations
 * tree. Passing true as GetNewRoot's third argument connects the root at once; the fourth sets its
 * type.
 */
#include "tests/support/ModelEngine.h"

#include "engine/storage/IniFile.h"
#include "tests/support/Mounts.h"
#include "tests/support/TestMain.h"


using namespace zaltor;
using namespace zaltor::test;

namespace {

// Folders named as the roots show them: a root over A and B is "A ¤ B".
struct Locations
{
    // Five empty sibling folders A to E, enough for distinct sources and targets.
    Locations()
    {
        for (const char *name : {"A", "B", "C", "D", "E"})
            tree.createDir(QString::fromLatin1(name));
    }
    // Absolute path of a name in the tree, so at("A") is folder A.
    QString operator()(const char *name) const { return tree.absolute(QString::fromLatin1(name)); }
    TreeFixture tree;
};

} // namespace

class TestRoots : public QObject
{
    Q_OBJECT

private slots:
    // The first root takes number 1000, which names its key, its connections and its root folder.
    void newRoot()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        const cRootPtr root = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        QVERIFY(root->Connected());
        QCOMPARE(root->Key(), QStringLiteral("r1000"));
        QCOMPARE(front.Root(QStringLiteral("r1000")), root);
        QCOMPARE(front.NextRootID, 1001);
        QCOMPARE(front.DisplayRootsCount(), 1);
        // Only r1000 exists, so asking for r1001 throws.
        QVERIFY_THROWS_EXCEPTION(Error, front.Root(QStringLiteral("r1001")));

        const QString ids[] = {QStringLiteral("s1000"), QStringLiteral("t1000")};
        const QString descriptions[] = {QStringLiteral("Root source"), QStringLiteral("Root target")};
        // Side 1 reads ids[0] and descriptions[0], side 2 index 1; each connection carries its
        // root and side and is found again by identifier and by root.
        for (const qint32 side : {1, 2}) {
            const iPCPtr plugin = root->Plugin(side);
            cPluginProperties &properties = plugin->Properties();
            QCOMPARE(properties.ID, ids[side - 1]);
            QCOMPARE(properties.Description, descriptions[side - 1]);
            QCOMPARE(properties.Root, root.get());
            QCOMPARE(properties.Direction, side);
            QCOMPARE(front.Plugin(properties.ID), plugin);
            QCOMPARE(front.RootOfPlugin(*plugin), root);
        }
        QCOMPARE(root->SourcePlugin->InitialLocation(), at("A"));

        const cFolderPtr folder = root->RootFolder;
        QCOMPARE(folder->Name, QStringLiteral("r1000"));
        QCOMPARE(folder->Exists, 3);
        QVERIFY(folder->IsRootFolder());
        QCOMPARE(folder->Root, root.get());
        QCOMPARE(folder->DisplayPath(), QStringLiteral("Root: A \u00a4 B"));
        QCOMPARE(folder->AbsolutePath(1), at("A"));
        // The host was told about the new root.
        QVERIFY(engine.host.roots.contains(root.get()));
    }

    // Roots with the same sides get the plain name, then " (1)" and " (2)", in the order their
    // names are first built.
    void displayNames()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        QStringList names;
        for (int i = 0; i < 3; ++i)
            names.append(front.GetNewRoot(at("A"), at("B"), true, RootDisplay)->DisplayName());
        QCOMPARE(names, QStringList({"A \u00a4 B", "A \u00a4 B (1)", "A \u00a4 B (2)"}));

        // A name never built takes no part: the later root asks first and gets the plain name.
        const cRootPtr first = front.GetNewRoot(at("C"), at("D"), true, RootDisplay);
        const cRootPtr second = front.GetNewRoot(at("C"), at("D"), true, RootDisplay);
        // DisplayName(true) reads the name without building it, so a root that never asked gets an
        // empty string.
        QCOMPARE(first->DisplayName(true), QString());
        QCOMPARE(second->DisplayName(), QStringLiteral("C \u00a4 D"));
        QCOMPARE(first->DisplayName(), QStringLiteral("C \u00a4 D (1)"));
        // A rebuilt tree forgets the name, which is then made again.
        second->UpdateRootFolder();
        QCOMPARE(second->DisplayName(true), QString());
        QCOMPARE(second->DisplayName(), QStringLiteral("C \u00a4 D"));
        // Names compare exactly.
        QCOMPARE(front.GetNewRoot(at("A"), at("E"), true, RootDisplay)->DisplayName(),
                 QStringLiteral("A \u00a4 E"));
    }

    // Root numbers stop at 9999, the last with four digits.
    void rootNumbersEnd()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        // Jumps the counter to the last number so that the next root is refused.
        front.NextRootID = 9999;
        const cRootPtr last = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        QCOMPARE(last->Key(), QStringLiteral("r9999"));
        QVERIFY(front.Roots.contains(QStringLiteral("r9999")));
        QCOMPARE(front.Plugin(QStringLiteral("t9999")), last->TargetPlugin);

        // Five digits would break every key and identifier: refused, with nothing made.
        engine.host.log.clear();
        const qint32 next = front.NextRootID;
        // 10000 is refused: no root is added, the counter stays, the root has no connections and
        // cannot connect, and one event is logged.
        const cRootPtr beyond = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        QCOMPARE(front.Roots.count(), 1);
        QCOMPARE(front.NextRootID, next);
        QVERIFY(!beyond->SourcePlugin && !beyond->TargetPlugin);
        QVERIFY(!beyond->Connect());
        // The two left are s9999 and t9999 of the last root.
        QCOMPARE(front.Plugins.count(), 2);
        QCOMPARE(
            engine.host.messages(LogEvents),
            QStringList({"Failed to connect root '10000': Root number 10000 is outside 1000 to 9999: no more "
                         "roots can be made in this run of the program."}));
        // The counter still reads 10000, so the next request is refused too and nothing is added.
        QVERIFY(front.GetNewRoot(at("A"), at("B"), true, RootDisplay)->Key() != QStringLiteral("r9999"));
        QCOMPARE(front.Roots.count(), 1);

        // A default-constructed root has no number; Key throws error -1 rather than make a key.
        cRoot unnumbered;
        try {
            unnumbered.Key();
            QFAIL("a root without a number has no key");
        } catch (const Error &error) {
            QCOMPARE(error.number(), -1);
            QCOMPARE(error.description(), QStringLiteral("Key: Root has no ID"));
        }
    }

    void iniKeys()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        const cRootPtr root = engine.front.GetNewRoot(at("A"), at("B"), false, RootDisplay);
        IniFile ini;
        QVERIFY(root->SaveSettings(&ini));
        QCOMPARE(ini.Keys(QStringLiteral("Roots\\r1000")),
                 QStringList({"SourcePath", "TargetPath", "SyncDisabled"}));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SourcePath")), at("A"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\TargetPath")), at("B"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SyncDisabled")), QStringLiteral("0"));
        root->SyncDisabled = true;
        QVERIFY(root->SaveSettings(&ini));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SyncDisabled")), QStringLiteral("1"));
        // Without an ini file there is nothing to write, and the call still succeeds.
        QVERIFY(root->SaveSettings(nullptr));
    }

    void connectAndDisconnect()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        const cRootPtr root = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        const cFolderPtr folder = root->RootFolder;
        engine.host.roots.clear();

        // Connected already: nothing rebuilt, nobody told.
        QVERIFY(root->Connect());
        QCOMPARE(root->RootFolder, folder);
        QVERIFY(engine.host.roots.isEmpty());

        // Disconnecting drops both connections from Plugins and replaces the root folder; the old
        // one ends with Exists 0, the new one has 3, and the host is told once.
        QVERIFY(root->Disconnect());
        QVERIFY(!root->Connected());
        QVERIFY(!root->SourcePlugin->Connected() && !root->TargetPlugin->Connected());
        QVERIFY(front.Plugins.isEmpty());
        QVERIFY(root->RootFolder != folder);
        QCOMPARE(folder->Exists, 0);
        QCOMPARE(root->RootFolder->Exists, 3); // whatever the connections' states
        // The icon index differs from the connected one checked below.
        QCOMPARE(root->RootFolder->IconIndex(), 26);
        QCOMPARE(engine.host.roots, QList<cRoot *>({root.get()}));

        // Connecting registers s1000 and t1000 again and tells the host a second time.
        QVERIFY(root->Connect());
        QCOMPARE(front.Plugins.keys(), QStringList({"s1000", "t1000"}));
        QCOMPARE(root->RootFolder->IconIndex(), 1);
        QCOMPARE(engine.host.roots.size(), 2);
    }

    // The target does not exist and the host answers not to create it, so the root fails to
    // connect.
    void connectRefused()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        engine.host.answers = {1}; // don't create the missing folder
        const cRootPtr root =
            front.GetNewRoot(at("A"), at.tree.absolute(QStringLiteral("refused")), true, RootDisplay);
        QVERIFY(!root->Connected());
        // A refused root is not registered and takes no number: the counter stays at 1000.
        QVERIFY(front.Roots.isEmpty());
        QCOMPARE(front.NextRootID, 1000);
        QVERIFY(!root->SourcePlugin->Connected());
        QVERIFY(front.Plugins.isEmpty());
        QVERIFY(!at.tree.exists(QStringLiteral("refused")));
    }

    // Sides that are one folder or lie one inside the other, however their paths say it, make no
    // root: refused before either side connects, so nothing is made for them. What a mount below a
    // side shows lies inside it too. Sides that only share the start of their names are apart.
    void nestedSides_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // "from>to": the folder from is shown at to as well; "disk>to": a file system of its own.
        QTest::addColumn<QString>("mount");
        QTest::addColumn<bool>("nested");
        QTest::newRow("target inside the source, not made yet") << "A"
                                                                << "A/new/inner" << "" << true;
        QTest::newRow("source inside the target") << "A/x"
                                                  << "A" << "" << true;
        QTest::newRow("one folder through a link") << "A"
                                                   << "linkA" << "" << true;
        QTest::newRow("inside through a link") << "linkA/x"
                                               << "A" << "" << true;
        QTest::newRow("inside through ..") << "B/../A/y"
                                           << "A" << "" << true;
        QTest::newRow("inside, .. after a link") << "linkAx/../z"
                                                 << "A" << "" << true;
        QTest::newRow("a folder mounted twice") << "A"
                                                << "mountA/x" << "A>mountA" << true;
        QTest::newRow("a subfolder mounted elsewhere") << "A"
                                                       << "mountAx" << "A/x>mountAx" << true;
        QTest::newRow("the target's folder shown inside the source") << "A"
                                                                     << "B" << "B/photos>A/inner" << true;
        QTest::newRow("the target shown inside the source") << "A"
                                                            << "B/photos" << "B>A/inner" << true;
        QTest::newRow("the source shown inside the target") << "A/x"
                                                            << "B" << "A>B/inner" << true;
        QTest::newRow("another folder shown inside the source") << "A"
                                                                << "B" << "C>A/inner" << false;
        QTest::newRow("a disk of its own inside the source") << "A"
                                                             << "B" << "disk>A/inner" << false;
        QTest::newRow("names that share their start") << "A"
                                                      << "AB" << "" << false;
        QTest::newRow("side by side") << "A/x"
                                      << "AB" << "" << false;
    }

    void nestedSides()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, mount);
        QFETCH(bool, nested);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        // Folders and links the rows refer to: linkA points at A and linkAx at A/x.
        QVERIFY(at.tree.createDir(QStringLiteral("A/x")));
        QVERIFY(at.tree.createDir(QStringLiteral("AB")));
        QVERIFY(at.tree.createDir(QStringLiteral("B/photos")));
        QVERIFY(QFile::link(at("A"), at("linkA")));
        QVERIFY(QFile::link(at.tree.absolute(QStringLiteral("A/x")), at("linkAx")));
        Mounts mounts;
        // The mount text splits at '>': before it the folder shown or "disk", after it the place
        // where it is shown, so "A/x>mountAx" binds A/x at mountAx and the target mountAx lies
        // inside the source A.
        if (!mount.isEmpty()) {
            const QString from = mount.section(u'>', 0, 0);
            const QString to = at.tree.absolute(mount.section(u'>', 1));
            // Rows that need a mount are skipped where none can be made.
            if (!(from == u"disk" ? mounts.disk(to) : mounts.bind(at.tree.absolute(from), to)))
                QSKIP("No mount here");
        }
        // Keeps missing sides such as A/new/inner from being created.
        engine.host.answers = {1}; // don't create a missing folder
        cInterface &front = engine.front;
        const cRootPtr root =
            front.GetNewRoot(at.tree.absolute(source), at.tree.absolute(target), true, RootDisplay);
        QCOMPARE(root->Connected(), !nested);
        const QStringList errors = engine.host.messages(LogErrors);
        // For rows whose sides are apart, the root connecting is all that is checked.
        if (!nested)
            return;
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("are one folder or lie one inside the other")),
                 qPrintable(errors.first()));
        // The same text is kept as the root's connect error.
        QCOMPARE(root->ConnectError(), errors.first());
        QVERIFY(!root->SourcePlugin->Connected() && !root->TargetPlugin->Connected());
        // Nothing was made for the refused sides: no A/new, and none of the folders the ".." rows
        // name.
        QVERIFY(!at.tree.exists(QStringLiteral("A/new")));
        QVERIFY(!at.tree.exists(QStringLiteral("A/y")) && !at.tree.exists(QStringLiteral("z")));
    }

    // A side put in later is refused the same way; the root keeps the side it had.
    void nestedSideRefused()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        QVERIFY(at.tree.createDir(QStringLiteral("A/inner")));
        const cRootPtr root = engine.front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        const iPCPtr target = root->TargetPlugin;
        engine.host.log.clear();
        // A/inner lies inside the source A, so the new target is refused with one error and the
        // old one kept.
        QVERIFY(!root->Update(at.tree.absolute(QStringLiteral("A/inner")), 2));
        QCOMPARE(root->TargetPlugin, target);
        QVERIFY(root->Connected());
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        // The folder holding A and B lies above the target, so a new source there is refused too
        // and A stays.
        QVERIFY(!root->Update(at.tree.path(), 1) && root->SourcePlugin->Location() == at("A"));
        // C lies apart from A, so it is accepted.
        QVERIFY(root->Update(at("C"), 2));
    }

    // FTP locations nest by server (its host in any case, the default port named or not) and path.
    void nestedFtpSides_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("nested");
        // Host names match in any case, and port 21 named or left out is the same server.
        QTest::newRow("inside") << "ftp://Host.example/a"
                                << "ftp://host.example:21/a/b" << true;
        // The user name takes no part, and a trailing separator is dropped.
        QTest::newRow("one folder, another user") << "ftp://anna@host.example/a/"
                                                  << "ftp://host.example/a" << true;
        QTest::newRow("the server's root") << "ftp://host.example"
                                           << "ftp://host.example/backup" << true;
        // Port 2121 is not the default 21, so these are two servers.
        QTest::newRow("another port") << "ftp://host.example:2121/a"
                                      << "ftp://host.example/a/b" << false;
        QTest::newRow("another server") << "ftp://host.example/a"
                                        << "ftp://other.example/a/b" << false;
        QTest::newRow("names that share their start") << "ftp://host.example/a"
                                                      << "ftp://host.example/ab" << false;
        // ".." is resolved before comparing: /x/../a is /a, which holds /a/b.
        QTest::newRow("through ..") << "ftp://host.example/x/../a"
                                    << "ftp://host.example/a/b" << true;
        QTest::newRow("through .") << "ftp://host.example/./a"
                                   << "ftp://host.example/a" << true;
        QTest::newRow("separators repeated, trailing, of either kind") << "ftp://host.example//a\\"
                                                                       << "ftp://host.example/a/b" << true;
        QTest::newRow("the server by another name") << "ftp://localhost:2121/a"
                                                    << "ftp://127.0.0.1:2121/a/b" << true;
        // ".." at the top stays there, so /../a is /a.
        QTest::newRow("above the top, .. stays there") << "ftp://host.example/../a"
                                                       << "ftp://host.example/a" << true;
        // /a/../b is /b, which lies beside /a rather than inside it.
        QTest::newRow("a name beside the place ..") << "ftp://host.example/a/../b"
                                                    << "ftp://host.example/a" << false;
    }

    void nestedFtpSides()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, nested);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // Made as a virtual root without connecting, so only the nesting check is compared:
        // NestingReason is empty when the sides are apart.
        const cRootPtr root = engine.front.GetNewRoot(source, target, false, RootVirtual);
        QCOMPARE(root->NestingReason().isEmpty(), !nested);
    }

    void teardown()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        const cRootPtr kept = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        const cRootPtr removed = front.GetNewRoot(at("C"), at("D"), true, RootDisplay);
        engine.host.roots.clear();

        // Removing a root unregisters it and its connections, disconnects it, drops its folder,
        // makes it virtual and tells the host.
        front.RemoveRoot(removed.get());
        QCOMPARE(front.Roots.keys(), QStringList({"r1000"}));
        QCOMPARE(removed->RootType(), RootVirtual);
        QVERIFY(!removed->RootFolder);
        QVERIFY(!removed->SourcePlugin->Connected());
        QVERIFY(!front.Plugin(QStringLiteral("s1001")));
        QVERIFY(engine.host.roots.contains(removed.get()));
        try {
            // A root no longer registered can't be removed again; error number 5 is compared as
            // thrown.
            front.RemoveRoot(removed.get());
            QFAIL("an unregistered root can't be removed");
        } catch (const Error &error) {
            QCOMPARE(error.number(), 5);
        }

        const cFolderPtr folder = kept->RootFolder;
        // Dispose can be called twice; it drops the root folder and the virtual folders, the old
        // folder ends with Exists 0, and the root is left disconnected.
        kept->Dispose();
        kept->Dispose();
        QVERIFY(!kept->RootFolder);
        QVERIFY(!kept->VirtualFolders);
        QCOMPARE(folder->Exists, 0);
        QVERIFY(!kept->Connected());
        // Disposing the interface twice is allowed too and leaves no roots.
        front.Dispose();
        front.Dispose();
        QVERIFY(front.Roots.isEmpty());
    }

    void replaceSide()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        cInterface &front = engine.front;
        const cRootPtr root = front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        const iPCPtr old = root->TargetPlugin;
        const cFolderPtr folder = root->RootFolder;
        engine.host.roots.clear();

        // Side 0 names no side: the call succeeds and the target is unchanged.
        QVERIFY(root->Update(at("C"), 0));
        QCOMPARE(root->TargetPlugin, old);

        // A new target connection takes over: it is connected, the old one disconnected, a new
        // root folder is built on it and the display name follows the new location.
        QVERIFY(root->Update(at("C"), 2));
        const iPCPtr replaced = root->TargetPlugin;
        QVERIFY(replaced != old);
        QVERIFY(replaced->Connected());
        QVERIFY(!old->Connected());
        // The new side stays registered under the side's identifier.
        QCOMPARE(front.Plugin(QStringLiteral("t1000")), replaced);
        QCOMPARE(replaced->Properties().Root, root.get());
        QVERIFY(root->RootFolder != folder);
        QCOMPARE(root->RootFolder->Target, replaced);
        QCOMPARE(root->DisplayName(), QStringLiteral("A \u00a4 C"));
        QCOMPARE(engine.host.roots, QList<cRoot *>({root.get()}));

        // A location that can't be connected leaves the side as it was.
        engine.host.answers = {1};
        // "refused" does not exist and the host declines to create it, so the side stays as it
        // was.
        QVERIFY(!root->Update(at.tree.absolute(QStringLiteral("refused")), 2));
        QCOMPARE(root->TargetPlugin, replaced);
        QCOMPARE(front.Plugin(QStringLiteral("t1000")), replaced);
        QVERIFY(replaced->Connected());

        // Side 3 replaces the target connection, which then carries Direction 3 and stays
        // registered as t1000.
        QVERIFY(root->Update(at("D"), 3));
        QCOMPARE(root->TargetPlugin->Properties().Direction, 3);
        QCOMPARE(front.Plugin(QStringLiteral("t1000")), root->TargetPlugin);

        // Disconnected, a side is replaced without connecting.
        root->Disconnect();
        QVERIFY(root->Update(at("E"), 1));
        QVERIFY(!root->SourcePlugin->Connected());
        // InitialLocation keeps the path passed in, here E.
        QCOMPARE(root->SourcePlugin->InitialLocation(), at("E"));
    }

    void rootTypes()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        // A virtual root shows no tree: Exists 0, not counted among display roots, and the host is
        // not told.
        const cRootPtr root = engine.front.GetNewRoot(at("A"), at("B"), true, RootVirtual);
        QCOMPARE(root->RootFolder->Exists, 0);
        QCOMPARE(engine.front.DisplayRootsCount(), 0);
        QVERIFY(engine.host.roots.isEmpty());

        // Becoming a display root sets Exists 3 and tells the host once; setting the same type
        // again tells nobody.
        root->setRootType(RootDisplay);
        QCOMPARE(root->RootFolder->Exists, 3);
        QCOMPARE(engine.front.DisplayRootsCount(), 1);
        QCOMPARE(engine.host.roots.size(), 1);
        root->setRootType(RootDisplay);
        QCOMPARE(engine.host.roots.size(), 1);

        // Suspending sets Exists 0 and tells the host; going from suspended to sync tells it
        // nothing.
        root->setRootType(RootSuspended);
        QCOMPARE(root->RootFolder->Exists, 0);
        QCOMPARE(engine.host.roots.size(), 2);
        root->setRootType(RootSync);
        QCOMPARE(engine.host.roots.size(), 2);
    }

    void relativePaths()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        Locations at;
        const cRootPtr root = engine.front.GetNewRoot(at("A"), at("B"), true, RootDisplay);
        const QString source = root->SourcePlugin->Location();
        // Model paths begin with the root's key, so an absolute path under the source becomes
        // r1000 plus the rest, and the source location itself becomes r1000.
        QCOMPARE(root->GetRelativePaths(source + QStringLiteral("\\x\\y.txt"), 1),
                 QStringList({"r1000\\x\\y.txt"}));
        QCOMPARE(root->GetRelativePaths(source, 1), QStringList({"r1000"}));
        // The source location asked for as a target path matches nothing.
        QCOMPARE(root->GetRelativePaths(source + QStringLiteral("\\x"), 2), QStringList());
        // Only at an element boundary, and names compare exactly.
        QCOMPARE(root->GetRelativePaths(source + QStringLiteral("2\\x"), 1), QStringList());
        QCOMPARE(root->GetRelativePaths(source.toLower() + QStringLiteral("\\x"), 1), QStringList());
    }
};

ZALTOR_TEST_MAIN(TestRoots)
#include "tst_roots.moc"
