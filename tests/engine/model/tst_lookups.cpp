#include "tests/support/ModelEngine.h"

#include "engine/model/cVirtualFolder.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Fresh listings of a folder's files and subfolders, as a view would ask for them.
QStringList fileNames(const cFolderPtr &folder)
{
    QStringList names;
    for (const cFilePtr &file : folder->Files())
        names.append(file->Name);
    names.sort();
    return names;
}

// A record of an element as the connection reads it now.
cpFilePtr readFile(const iPCPtr &plugin, const QString &relative)
{
    return plugin->GetFile(plugin->Location() + u'\\' + relative);
}

cpFolderPtr readFolder(const iPCPtr &plugin, const QString &relative)
{
    return plugin->GetFolder(plugin->Location() + u'\\' + relative);
}

} // namespace

class TestLookups : public QObject
{
    Q_OBJECT

private slots:
    void lookups()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("Docs/a.txt"), "a", day(1));
        engine.source.createFile(QStringLiteral("Docs/B/c.txt"), "c", day(1));
        engine.target.createFile(QStringLiteral("Docs/a.txt"), "a", day(1));
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        const cFolderPtr rootFolder = root->RootFolder;

        QCOMPARE(front.GetFolder(QStringLiteral("r1000")), rootFolder);
        for (const char *path : {"", "r1000", "x\\y", "r1001\\Docs\\a.txt"})
            QVERIFY2(!front.GetFile(QString::fromLatin1(path)), path);
        for (const char *path :
             {"", "x", "x\\y", "r1001", "R1000", "r1000\\docs", "r1000\\Docs\\missing\\deeper"})
            QVERIFY2(!front.GetFolder(QString::fromLatin1(path)), path);

        // GetFile never lists: nothing is loaded yet.
        rootFolder->ClearChildren();
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\Docs\\a.txt")));
        QCOMPARE(rootFolder->CountFolders(), -1);

        // GetFolder lists the levels on the way, but not the files.
        const cFolderPtr b = front.GetFolder(QStringLiteral("r1000\\Docs\\B"));
        QVERIFY(b);
        QCOMPARE(b->Name, QStringLiteral("B"));
        const cFolderPtr docs = rootFolder->Folder(QStringLiteral("Docs"));
        QCOMPARE(docs->CountFiles(), -1);
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\Docs\\a.txt")));
        QCOMPARE(docs->CountFiles(), -1);

        docs->GetFiles();
        QCOMPARE(front.GetFile(QStringLiteral("r1000\\Docs\\a.txt")), docs->File(QStringLiteral("a.txt")));
        // Names compare exactly.
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\Docs\\A.txt")));
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\docs\\a.txt")));
        // A level below whose subfolders are not loaded.
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\Docs\\B\\c.txt")));
        QCOMPARE(b->CountFiles(), -1);

        // A removed root names nothing any more.
        root->Remove();
        QVERIFY(!front.GetFolder(QStringLiteral("r1000")));
        QVERIFY(!front.GetFile(QStringLiteral("r1000\\Docs\\a.txt")));
    }

    void collectionItems()
    {
        Collection<QString> texts;
        texts.add(QStringLiteral("one"), QStringLiteral("1"));
        texts.add(QStringLiteral("two"), QStringLiteral("2"));
        QCOMPARE(cInterface::GetCollectionItem(texts, QStringLiteral("TWO")), QStringLiteral("2"));
        QVERIFY(cInterface::GetCollectionItem(texts, QStringLiteral("three")).isNull());
        QCOMPARE(cInterface::GetCollectionItem(texts, qsizetype(1)), QStringLiteral("1"));
        for (const qsizetype position : {0, 3, -1})
            QVERIFY(cInterface::GetCollectionItem(texts, position).isNull());
        Collection<cRootPtr> roots;
        QVERIFY(!cInterface::GetCollectionItem(roots, QStringLiteral("r1000")));
    }

    void pathBelow_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("contained");
        QTest::addColumn<QString>("below");
        QTest::newRow("itself") << "/data"
                                << "/data" << true << "";
        QTest::newRow("engine form") << "/data"
                                     << "/data\\a\\b.txt" << true << "\\a\\b.txt";
        QTest::newRow("own form") << "/data"
                                  << "/data/a/b.txt" << true << "\\a\\b.txt";
        QTest::newRow("location in own form") << "/data/sub"
                                              << "/data\\sub\\x" << true << "\\x";
        QTest::newRow("trailing separator") << "/data"
                                            << "/data/" << true << "";
        QTest::newRow("longer name") << "/data"
                                     << "/data2\\x" << false << "";
        QTest::newRow("shorter") << "/data"
                                 << "/dat" << false << "";
        QTest::newRow("case") << "/data"
                              << "/DATA\\x" << false << "";
        QTest::newRow("top") << "/"
                             << "/\\x" << true << "\\x";
        QTest::newRow("top, own form") << "/"
                                       << "/x/y" << true << "\\x\\y";
        QTest::newRow("ftp host") << "ftp://Host/dir"
                                  << "ftp://host/dir\\x" << true << "\\x";
        QTest::newRow("ftp path") << "ftp://host/dir"
                                  << "ftp://host/Dir\\x" << false << "";
    }

    void pathBelow()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(bool, contained);
        QFETCH(QString, below);
        const std::optional<QString> result = cInterface::pathBelow(location, path);
        QCOMPARE(result.has_value(), contained);
        if (contained)
            QCOMPARE(*result, below);
    }

    void relativeAndAbsolutePaths()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createDir(QStringLiteral("docs"));
        engine.target.createDir(QStringLiteral("docs"));
        TestSide mapped;
        TestSide sibling; // its path begins with no other test folder's path
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const QString source = engine.source.path();
        const iPCPtr plugin = root->SourcePlugin;

        QCOMPARE(front.GetRelativePath(plugin, source), QStringLiteral("r1000"));
        QCOMPARE(front.GetRelativePath(plugin, source + QStringLiteral("\\a\\b.txt")),
                 QStringLiteral("r1000\\a\\b.txt"));
        QCOMPARE(front.GetRelativePath(plugin, source + QStringLiteral("/a/b.txt")),
                 QStringLiteral("r1000\\a\\b.txt"));
        // A location is matched as a whole path up to an element boundary, exactly.
        QCOMPARE(front.GetRelativePath(plugin, source + QStringLiteral("2\\x")), QString());
        QCOMPARE(front.GetRelativePath(plugin, source.toUpper() + QStringLiteral("\\x")), QString());
        QCOMPARE(front.GetRelativePath(plugin, sibling.path()), QString());
        QCOMPARE(front.GetRelativePath(iPCPtr(), source), QString());

        QCOMPARE(front.GetAbsolutePath(plugin, QStringLiteral("r1000\\x\\y.txt")),
                 source + QStringLiteral("\\x\\y.txt"));
        QCOMPARE(front.GetAbsolutePath(plugin, QStringLiteral("r1000")), source);

        // Through a mapped folder the path begins at the mapped folder's relative path.
        const iPCPtr mappedPlugin = front.GetNewPlugin(QString(), mapped.path(), QStringLiteral("v1000-1000"),
                                                       QStringLiteral("Mapped"));
        QVERIFY(root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), mappedPlugin,
                                       2));
        QCOMPARE(front.GetRelativePath(mappedPlugin, mapped.path() + QStringLiteral("\\sub")),
                 QStringLiteral("r1000\\docs\\ext\\sub"));

        // A root's relative paths: its own side first, then its mapped folders of that side.
        QCOMPARE(root->GetRelativePaths(mapped.path() + QStringLiteral("/sub"), 2),
                 QStringList({"r1000\\docs\\ext\\sub"}));
        QCOMPARE(root->GetRelativePaths(mapped.path(), 1), QStringList());
        QCOMPARE(root->GetRelativePaths(source + QStringLiteral("\\docs"), 1), QStringList({"r1000\\docs"}));
        QCOMPARE(root->GetRelativePaths(sibling.path(), 2), QStringList());
        const cRootPtr inside = front.GetNewRoot(source, mapped.path(), true, RootDisplay);
        QCOMPARE(inside->GetRelativePaths(mapped.path() + QStringLiteral("\\x"), 2),
                 QStringList({"r1001\\x"}));
    }

    void friendsOnTheSameFolder()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("a.txt"), "a", day(1));
        engine.source.createFile(QStringLiteral("sub/s.txt"), "s", day(1));
        TestSide other;
        cInterface &front = engine.front;
        const cRootPtr first = engine.root();
        const cRootPtr second = front.GetNewRoot(engine.source.path(), other.path(), true, RootDisplay);
        QVERIFY(first->SourcePlugin->Properties().FriendPlugins.contains(QStringLiteral("s1001")));
        const cFolderPtr firstFolder = first->RootFolder;
        const cFolderPtr secondFolder = second->RootFolder;
        firstFolder->GetFiles();
        firstFolder->GetFolders();
        secondFolder->GetFiles();
        secondFolder->GetFolders();

        // A new folder made through the first root.
        QVERIFY(firstFolder->CreateFolder(QStringLiteral("made"), 1));
        const cFolderPtr made = secondFolder->Folder(QStringLiteral("made"));
        QVERIFY(made);
        QCOMPARE(made->Exists, 1);

        // A rename through the first root: the old name leaves, the new one arrives.
        QVERIFY(
            firstFolder->RenameFile(firstFolder->File(QStringLiteral("a.txt")), QStringLiteral("b.txt"), 1));
        QCOMPARE(fileNames(secondFolder), QStringList({"b.txt"}));
        QCOMPARE(secondFolder->File(QStringLiteral("b.txt"))->Exists(), 1);

        // A file written through the first root (as a copy does) reaches the second with its size.
        QVERIFY(engine.source.createFile(QStringLiteral("b.txt"), "longer", day(2)));
        firstFolder->UpdateFile(*readFile(first->SourcePlugin, QStringLiteral("b.txt")), 1, BoolTrue, true);
        const cFilePtr b = secondFolder->File(QStringLiteral("b.txt"));
        QCOMPARE(b->SourceSize, 6);
        QCOMPARE(b->SourceDate, day(2));

        // A list the second root has not loaded stays unloaded.
        const cFolderPtr secondSub = secondFolder->Folder(QStringLiteral("sub"));
        QCOMPARE(secondSub->CountFiles(), -1);
        const cFolderPtr firstSub = firstFolder->Folder(QStringLiteral("sub"));
        firstSub->GetFiles();
        QVERIFY(engine.source.createFile(QStringLiteral("sub/t.txt"), "t", day(1)));
        firstSub->UpdateFile(*readFile(first->SourcePlugin, QStringLiteral("sub\\t.txt")), 1, BoolTrue, true);
        QCOMPARE(secondSub->CountFiles(), -1);

        // A folder deleted through the first root.
        QVERIFY(engine.source.removeDir(QStringLiteral("made")));
        firstFolder->UpdateFolder(*readFolder(first->SourcePlugin, QStringLiteral("made")), 1, BoolTrue,
                                  true);
        QVERIFY(!firstFolder->Folder(QStringLiteral("made")));
        QVERIFY(!secondFolder->Folder(QStringLiteral("made")));

        // An update listing of the first root reaches the second in full: deletions as well as
        // additions, of files and folders.
        QVERIFY(engine.source.remove(QStringLiteral("b.txt")));
        QVERIFY(engine.source.removeDir(QStringLiteral("sub")));
        QVERIFY(engine.source.createFile(QStringLiteral("c.txt"), "c", day(1)));
        QVERIFY(engine.source.createDir(QStringLiteral("fresh")));
        firstFolder->GetFiles(CompareUpdate);
        firstFolder->GetFolders(CompareUpdate);
        QCOMPARE(fileNames(secondFolder), QStringList({"c.txt"}));
        QVERIFY(!secondFolder->Folder(QStringLiteral("sub")));
        QVERIFY(secondFolder->Folder(QStringLiteral("fresh")));
    }

    void friendsNested()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("inner/f.txt"), "f", day(1));
        TestSide other;
        cInterface &front = engine.front;
        const cRootPtr outer = engine.root();
        // Its location given in the system's own form inside the outer one.
        const cRootPtr inner = front.GetNewRoot(engine.source.absolute(QStringLiteral("inner")), other.path(),
                                                true, RootDisplay);
        ModelEngine::list(outer->RootFolder);
        ModelEngine::list(inner->RootFolder);

        // Made through the inner root, shown in the outer root one level down.
        QVERIFY(inner->RootFolder->CreateFolder(QStringLiteral("n"), 1));
        const cFolderPtr outerInner = front.GetFolder(QStringLiteral("r1000\\inner"));
        QVERIFY(outerInner->Folder(QStringLiteral("n")));
        QCOMPARE(outerInner->Folder(QStringLiteral("n"))->Exists, 1);

        // Renamed through the outer root, seen by the inner one at its top.
        QVERIFY(
            outerInner->RenameFile(outerInner->File(QStringLiteral("f.txt")), QStringLiteral("g.txt"), 1));
        QCOMPARE(fileNames(inner->RootFolder), QStringList({"g.txt"}));
    }

    void friendsReachOnlyTheirOwnNodes()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // The source holds a folder named as itself, so a wrong mapping would find a node.
        TestSide base;
        base.createDir(QStringLiteral("src/src"));
        base.createDir(QStringLiteral("src/m"));
        engine.target.createDir(QStringLiteral("src"));
        engine.target.createDir(QStringLiteral("m"));
        TestSide mapped;
        cInterface &front = engine.front;
        const cRootPtr root =
            front.GetNewRoot(base.absolute(QStringLiteral("src")), engine.target.path(), true, RootDisplay);
        ModelEngine::list(root->RootFolder);
        const cFolderPtr folder = root->RootFolder;
        QVERIFY(
            root->AddVirtualFolder(folder, QString(), QStringLiteral("m"),
                                   front.GetNewPlugin(QString(), mapped.path(), QStringLiteral("v1000-1000"),
                                                      QStringLiteral("Mapped")),
                                   1));
        ModelEngine::list(folder);

        // A connection that shows no tree (a synchroniser's backup location around the source).
        const iPCPtr backup = engine.connection(base, QStringLiteral("d1000"));
        QVERIFY(root->SourcePlugin->Properties().FriendPlugins.contains(QStringLiteral("d1000")));
        QVERIFY(base.createFile(QStringLiteral("src/a.txt"), "a", day(1)));
        folder->UpdateFile(*readFile(root->SourcePlugin, QStringLiteral("a.txt")), 1, BoolTrue, true);
        QCOMPARE(folder->File(QStringLiteral("a.txt"))->Exists(), 1);
        const cFolderPtr inner = folder->Folder(QStringLiteral("src"));
        QCOMPARE(inner->CountFiles(), 0);

        // A second root on the same source: its change in src/m must not reach the mapped node,
        // which shows another location on that side.
        const cRootPtr second =
            front.GetNewRoot(base.absolute(QStringLiteral("src")), engine.target.path(), true, RootDisplay);
        ModelEngine::list(second->RootFolder);
        const cFolderPtr mappedNode = folder->Folder(QStringLiteral("m"));
        QCOMPARE(mappedNode->Source->Location(), mapped.path());
        QVERIFY(second->RootFolder->Folder(QStringLiteral("m"))->CreateFolder(QStringLiteral("z"), 1));
        QVERIFY(base.exists(QStringLiteral("src/m/z")));
        QVERIFY(!mappedNode->Folder(QStringLiteral("z")));
        // A change made in the mapped location through a root of its own does reach it.
        TestSide other;
        const cRootPtr third = front.GetNewRoot(mapped.path(), other.path(), true, RootDisplay);
        ModelEngine::list(third->RootFolder);
        QVERIFY(third->RootFolder->CreateFolder(QStringLiteral("y"), 1));
        QVERIFY(mappedNode->Folder(QStringLiteral("y")));
        QCOMPARE(mappedNode->Folder(QStringLiteral("y"))->Exists, 1);
    }
};

ZALTOR_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
