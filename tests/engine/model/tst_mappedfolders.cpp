/*
 * Tests mapped folders: a separate connection attached under a folder of a root on one side, so
 * that the folder's contents on that side come from another location. Each test builds a
 * MappedEngine, opens a connection with mappedConnection and passes it to cRoot::AddVirtualFolder
 * with a parent (as a folder or as a path), a name and a side. AddVirtualFolder returns the
 * grafted folder when the parent is already listed. It returns null when it only registers the
 * mapping, which is grafted later when the parent is listed, or when it refuses the mapping. The
 * checks follow the registry entries, the connection's properties and the tree through listing,
 * disconnecting, unreachable locations, refused names, duplicates and removal.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/CFolderState.h"
#include "engine/model/cVirtualFolder.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A root over source docs/a.txt and target docs/, a location to map with m.txt and sub/n.txt, and
// another to map on the other side.
struct MappedEngine : ModelEngine
{
    MappedEngine()
    {
        source.createFile(QStringLiteral("docs/a.txt"), "a", day(1));
        target.createDir(QStringLiteral("docs"));
        // m.txt holds two bytes, which survivesDisconnectAndConnect reads back as TargetSize 2
        // once the mapping is on the target side.
        mapped.createFile(QStringLiteral("m.txt"), "mm", day(1));
        mapped.createFile(QStringLiteral("sub/n.txt"), "n", day(1));
    }

    // A connection to mapped, or to the location given.
    iPCPtr mappedConnection(const QString &location = QString())
    {
        // The identifier joins the owner's ID and its NextVirtualPluginID: with ID 1000 and next
        // value 1000 it is "v1000-1000", the key eitherSide looks up with front.Plugin. It is read
        // before AddVirtualFolder, which the tests show advancing the counter on an accepted
        // mapping and leaving it on a refused one.
        const cRootPtr owner = front.Roots.item(1);
        // An empty location falls back to mapped's path; eitherSide passes otherMapped's path to
        // give the twin on the other side a folder of its own.
        return front.GetNewPlugin(QString(), location.isEmpty() ? mapped.path() : location,
                                  QStringLiteral("v") + QString::number(owner->ID) + u'-' +
                                      QString::number(owner->NextVirtualPluginID),
                                  QStringLiteral("Mapped folder"));
    }

    TestSide mapped;
    TestSide otherMapped;
};

// Builds the VirtualFolders key for a side: side 1 takes "s:", every other value "t:", so
// sideKey(2, "r1000\\docs\\ext") gives "t:r1000\\docs\\ext", the key other tests spell out by
// hand.
QString sideKey(qint32 side, const QString &path)
{
    return (side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) + path;
}

} // namespace

// Qt Test slots; each _data slot adds rows that QFETCH reads in the slot of the same name, which
// then runs once per row with a fresh engine.
class TestMappedFolders : public QObject
{
    Q_OBJECT

private slots:
    // One row per side, 1 for the source and 2 for the target, so every check below runs with the
    // mapping on each side in turn.
    void eitherSide_data()
    {
        QTest::addColumn<qint32>("side");
        QTest::newRow("source") << 1;
        QTest::newRow("target") << 2;
    }

    void eitherSide()
    {
        QFETCH(qint32, side);
        MappedEngine engine;
        // loaded tells whether the engine's setup succeeded; nothing below means anything without
        // it.
        QVERIFY(engine.loaded);
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        const iPCPtr plugin = engine.mappedConnection();

        // The parent's subfolders are not loaded: registered, and grafted when they are listed.
        QVERIFY(
            !root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), plugin, side));
        QVERIFY(plugin->Connected());
        // The connection is registered under the identifier mappedConnection built, and the
        // counter moved from 1000 to 1001 so the next connection gets a fresh one.
        QCOMPARE(front.Plugin(QStringLiteral("v1000-1000")), plugin);
        QCOMPARE(root->NextVirtualPluginID, 1001);
        // The parent path is recorded so that listing r1000\docs later knows a mapped folder must
        // be grafted beneath it.
        QVERIFY(root->VirtualParentFolders.exists(QStringLiteral("r1000\\docs")));
        // Entries are keyed by side prefix and full path, so one path can hold one entry per side.
        const cVirtualFolderPtr virtualFolder = root->VirtualFolders->item(sideKey(side, "r1000\\docs\\ext"));
        QCOMPARE(virtualFolder->Path, QStringLiteral("r1000\\docs\\ext"));
        QCOMPARE(virtualFolder->Direction, side);
        QCOMPARE(virtualFolder->AbsolutePath(), engine.mapped.path());
        const cPluginProperties &properties = plugin->Properties();
        QCOMPARE(properties.VirtualFolder, virtualFolder.get());
        QVERIFY(properties.HasVirtualFolder);
        QCOMPARE(properties.Direction, side);
        // No folder is bound yet because docs has not been listed.
        QVERIFY(!virtualFolder->Folder);

        // Listing the tree grafts ext under docs and binds the entry to the new folder.
        ModelEngine::list(root->RootFolder);
        const cFolderPtr ext = front.GetFolder(QStringLiteral("r1000\\docs\\ext"));
        QVERIFY(ext);
        QCOMPARE(virtualFolder->Folder, ext);
        QCOMPARE(ext->Plugin(side), plugin);
        // 3 - side gives the other side, 2 for 1 and 1 for 2; there the folder keeps the root's
        // own connection, so its absolute path is that connection's location plus \docs\ext.
        QCOMPARE(ext->Plugin(3 - side), root->Plugin(3 - side));
        QCOMPARE(ext->VirtualFolderState, side);
        QCOMPARE(ext->AbsolutePath(side), engine.mapped.path());
        QCOMPARE(ext->AbsolutePath(3 - side),
                 root->Plugin(3 - side)->Location() + QStringLiteral("\\docs\\ext"));

        // Listed through its own connection, with absolute paths in the mapped location.
        const cFilePtr m = ext->File(QStringLiteral("m.txt"));
        // Exists equals side because m.txt is only in the mapped location, not under the root's
        // other side.
        QCOMPARE(m->Exists(), side);
        QCOMPARE(m->AbsolutePath(side), engine.mapped.path() + QStringLiteral("\\m.txt"));
        const cFilePtr n = front.GetFile(QStringLiteral("r1000\\docs\\ext\\sub\\n.txt"));
        QVERIFY(n);
        QCOMPARE(n->Exists(), side);
        QCOMPARE(n->AbsolutePath(side), engine.mapped.path() + QStringLiteral("\\sub\\n.txt"));
        // Going back from an absolute path in the mapped location gives the model path, both
        // through the connection and through the root for that side.
        QCOMPARE(front.GetRelativePath(plugin, n->AbsolutePath(side)), n->Path());
        QCOMPARE(root->GetRelativePaths(n->AbsolutePath(side), side), QStringList({n->Path()}));

        // Under a loaded parent the node comes back at once; the same name maps on the other side
        // (a folder of its own there: one folder on both sides would be a root onto itself).
        const iPCPtr other = engine.mappedConnection(engine.otherMapped.path());
        const cFolderPtr docs = front.GetFolder(QStringLiteral("r1000\\docs"));
        // docs is already listed, so passing it as a folder with an empty parent path returns the
        // node at once.
        const cFolderPtr twin =
            root->AddVirtualFolder(docs, QString(), QStringLiteral("ext"), other, 3 - side);
        QCOMPARE(twin, ext);
        // VirtualFolderState becomes 3 once both sides are mapped, and the two entries sit under
        // the "s:" and "t:" keys of the same path.
        QCOMPARE(ext->VirtualFolderState, 3);
        QCOMPARE(root->VirtualFolders->count(), 2);
    }

    // A mapping made on the target after the tree is listed must outlast a disconnect and come
    // back on connect.
    void survivesDisconnectAndConnect()
    {
        MappedEngine engine;
        QVERIFY(engine.loaded);
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const iPCPtr plugin = engine.mappedConnection();
        // Here the parent is listed, so AddVirtualFolder returns the folder.
        QVERIFY(root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), plugin, 2));

        // Disconnecting the root also disconnects the mapped connection and removes its
        // registration, and the rebuilt tree leaves the entry with no folder.
        QVERIFY(root->Disconnect());
        QVERIFY(!plugin->Connected());
        QVERIFY(!front.Plugin(QStringLiteral("v1000-1000")));
        const cVirtualFolderPtr virtualFolder =
            root->VirtualFolders->item(QStringLiteral("t:r1000\\docs\\ext"));
        QVERIFY(!virtualFolder->Folder);

        // Connecting reconnects the same connection object under the same identifier; the folder
        // is bound again only after the next listing.
        QVERIFY(root->Connect());
        QVERIFY(plugin->Connected());
        QCOMPARE(front.Plugin(QStringLiteral("v1000-1000")), plugin);
        ModelEngine::list(root->RootFolder);
        const cFolderPtr ext = front.GetFolder(QStringLiteral("r1000\\docs\\ext"));
        QVERIFY(ext);
        QVERIFY(!ext->Ignored());
        QCOMPARE(virtualFolder->Folder, ext);
        QCOMPARE(ext->Target, plugin);
        // TargetSize 2 is the two bytes of m.txt, read through the mapped connection.
        QCOMPARE(ext->File(QStringLiteral("m.txt"))->TargetSize, 2);
    }

    void unreachableMappedFolderIsLeftOut()
    {
        MappedEngine engine;
        QVERIFY(engine.loaded);
        // On the other side the folder exists and holds a file that must not look like an orphan.
        engine.source.createFile(QStringLiteral("docs/ext/o.txt"), "o", day(1));
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        const iPCPtr plugin = engine.mappedConnection();
        // Nothing is listed yet, so the mapping is only registered.
        QVERIFY(!root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), plugin, 2));
        QVERIFY(root->Disconnect());

        // The mapped location is broken while the root is disconnected, so the next Connect brings
        // up the root but not the mapped connection.
        engine.mapped.breakLocation();
        engine.host.answers = {1}; // don't create the missing folder
        // Cleared so that only messages from this Connect are checked.
        engine.host.log.clear();
        QVERIFY(root->Connect());
        QVERIFY(!plugin->Connected());
        // Left out as soon as it is grafted, before anything lists it.
        const cFolderPtr ext = front.GetFolder(QStringLiteral("r1000\\docs\\ext"));
        QVERIFY(ext);
        QVERIFY(ext->Ignored());
        ModelEngine::list(root->RootFolder);
        // An ignored folder lists no files, so the source's o.txt is not in the tree.
        QCOMPARE(ext->CountFiles(), 0);
        QVERIFY(engine.host.messages(LogErrors).join(u'\n').contains(QStringLiteral("folder left out")));

        CFolderState source;
        CFolderState target;
        // Collects state counts over the whole tree; the ignored ext must add nothing to them, and
        // ext itself is not tagged.
        root->RootFolder->GetStateInfo(source, target, true, true, false);
        QCOMPARE(source.OrphanFilesCount, 1); // docs/a.txt only
        QCOMPARE(source.OrphanFoldersCount, 0);
        QVERIFY(!ext->Tagged(true));

        // Detached while unreachable: the real folder beneath is listed and compared again.
        engine.target.createFile(QStringLiteral("docs/ext/o.txt"), "o", day(1));
        // With o.txt now on the target too, the real folder beneath holds it on both sides once
        // relisted; removing the mapping succeeds while its location is unreachable and clears the
        // ignored mark.
        QVERIFY(root->RemoveVirtualFolder(ext, 2));
        QVERIFY(!ext->Ignored());
        ModelEngine::list(ext);
        QCOMPARE(ext->CountFiles(), 1);
        // Exists 3 here, with o.txt present in both the root's source and target.
        QCOMPARE(ext->File(QStringLiteral("o.txt"))->Exists(), 3);
    }

    // Names that are not a single path element are refused; the empty name is refused without a
    // logged error, each other one with exactly one.
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("logged");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("dot dot") << ".." << true;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("control") << "a\tb" << true;
    }

    void refused()
    {
        QFETCH(QString, name);
        QFETCH(bool, logged);
        MappedEngine engine;
        QVERIFY(engine.loaded);
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const iPCPtr plugin = engine.mappedConnection();
        engine.host.log.clear();
        // Refused with the parent already listed, so the refusal comes from the name alone.
        QVERIFY(!root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), name, plugin, 2));
        // Refused before the connection is called.
        QVERIFY(!plugin->Connected());
        QVERIFY(root->VirtualFolders->isEmpty());
        // A refused name uses up no identifier and leaves no entry.
        QCOMPARE(root->NextVirtualPluginID, 1000);
        QCOMPARE(engine.host.messages(LogErrors).size(), logged ? 1 : 0);
    }

    // A second mapping at the same path and side is refused, whether or not the parent can be
    // found.
    void mappedTwice()
    {
        MappedEngine engine;
        QVERIFY(engine.loaded);
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const iPCPtr first = engine.mappedConnection();
        const cFolderPtr ext =
            root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), first, 2);
        QVERIFY(ext);
        engine.host.log.clear();
        QVERIFY(!root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"),
                                        engine.mappedConnection(), 2));
        // One message for the refusal, naming the path relative to its root, with "f:" plus the
        // folder path as its handler.
        QCOMPARE(engine.host.log.size(), 1);
        // Named as the views show a path below its root.
        QVERIFY(engine.host.log[0].message.contains(QStringLiteral("(../docs/ext)")));
        QCOMPARE(engine.host.log[0].handler, QStringLiteral("f:r1000\\docs\\ext"));
        // The first mapping stays as it was, and the refusal used no identifier.
        QCOMPARE(root->VirtualFolders->count(), 1);
        QCOMPARE(ext->Target, first);
        QCOMPARE(root->NextVirtualPluginID, 1001);
        // Also when the parent can't be found to check it against.
        const cRootPtr other =
            engine.front.GetNewRoot(engine.source.path(), engine.target.path(), false, RootVirtual);
        // A second root, made without connecting, so its docs is in no tree and the duplicate is
        // caught from the registry alone; the connection's identifier is written out because
        // mappedConnection builds one only for the root at item 1 of Roots.
        const iPCPtr plugin = engine.front.GetNewPlugin(QString(), engine.mapped.path(),
                                                        QStringLiteral("v1001-1000"), QString());
        // The first call registers the mapping and returns null since nothing can be grafted; the
        // second is refused with one message.
        QVERIFY(
            !other->AddVirtualFolder({}, QStringLiteral("r1001\\docs"), QStringLiteral("ext"), plugin, 1));
        engine.host.log.clear();
        QVERIFY(
            !other->AddVirtualFolder({}, QStringLiteral("r1001\\docs"), QStringLiteral("ext"), plugin, 1));
        QCOMPARE(engine.host.log.size(), 1);
        QCOMPARE(other->VirtualFolders->count(), 1);
    }

    void restoredBeforeConnecting()
    {
        // As a project restores its roots: made unconnected, mapped folders added, then connected.
        MappedEngine engine;
        QVERIFY(engine.loaded);
        cInterface &front = engine.front;
        const cRootPtr root =
            front.GetNewRoot(engine.source.path(), engine.target.path(), false, RootVirtual);
        const iPCPtr plugin = engine.mappedConnection();
        // Registered before connecting, so no folder is returned; Connect then brings up the
        // mapped connection along with the root's sides.
        QVERIFY(!root->AddVirtualFolder({}, QStringLiteral("r1000\\docs"), QStringLiteral("ext"), plugin, 1));
        QVERIFY(root->Connect());
        root->setRootType(RootDisplay);
        ModelEngine::list(root->RootFolder);
        const cFolderPtr ext = front.GetFolder(QStringLiteral("r1000\\docs\\ext"));
        QVERIFY(ext);
        QCOMPARE(ext->Source, plugin);
        // Mapped on the source, so m.txt exists on side 1 only.
        QCOMPARE(ext->File(QStringLiteral("m.txt"))->Exists(), 1);
    }

    // RemoveVirtualFolder throws Error for a folder not mapped on the given side; otherwise it
    // removes the entry, disconnects the connection and hands the side back to the root.
    void remove()
    {
        MappedEngine engine;
        QVERIFY(engine.loaded);
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const cFolderPtr docs = front.GetFolder(QStringLiteral("r1000\\docs"));
        const iPCPtr plugin = engine.mappedConnection();
        const cFolderPtr ext = root->AddVirtualFolder(docs, QString(), QStringLiteral("ext"), plugin, 1);
        QVERIFY(ext);

        // A folder that carries the root's own connection on that side.
        try {
            root->RemoveVirtualFolder(docs, 1);
            QFAIL("no error");
        } catch (const Error &error) {
            QCOMPARE(error.number(), Error::EngineError);
        }
        // ext is mapped on the source only, so asking for the target throws.
        QVERIFY_THROWS_EXCEPTION(Error, root->RemoveVirtualFolder(ext, 2));

        // After removal the side goes back to the root's source connection and the state to 0.
        QVERIFY(root->RemoveVirtualFolder(ext, 1));
        QVERIFY(!plugin->Connected());
        QVERIFY(root->VirtualFolders->isEmpty());
        QCOMPARE(ext->Source, root->SourcePlugin);
        QCOMPARE(ext->VirtualFolderState, 0);
        // Not on the source: the folder goes.
        QVERIFY(!docs->Folder(QStringLiteral("ext")));
        // The parent stays recorded after its last mapped folder is removed.
        QVERIFY(root->VirtualParentFolders.exists(QStringLiteral("r1000\\docs")));

        // Without a folder only the entry goes; its connection stays, and no longer names a
        // mapped folder that is gone.
        const iPCPtr second = engine.mappedConnection();
        // A second mapping on the target, removed below by its key with no folder given.
        QVERIFY(root->AddVirtualFolder(docs, QString(), QStringLiteral("ext"), second, 2));
        QVERIFY(root->RemoveVirtualFolder({}, 2, QStringLiteral("t:r1000\\docs\\ext")));
        QVERIFY(root->VirtualFolders->isEmpty());
        QVERIFY(second->Connected());
        QVERIFY(!second->Properties().VirtualFolder);
        // With no mapped folder named, the connection no longer turns its location into a model
        // path.
        QCOMPARE(front.GetRelativePath(second, engine.mapped.path()), QString());
        // The key is gone now, so removing it again throws.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 root->RemoveVirtualFolder({}, 2, QStringLiteral("t:r1000\\docs\\ext")));
    }
};

ZALTOR_TEST_MAIN(TestMappedFolders)
#include "tst_mappedfolders.moc"
