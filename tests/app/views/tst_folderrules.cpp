#include "app/views/FolderNodeRules.h"
#include "engine/model/cVirtualFolder.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

class TestFolderRules : public QObject
{
    Q_OBJECT

private slots:
    // Only the collapsed node itself, or a node below it, counts as inside.
    void collapseShows_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<bool>("shows");
        QTest::newRow("the node") << "r1000\\a"
                                  << "r1000\\a" << true;
        QTest::newRow("below") << "r1000\\a\\b"
                               << "r1000\\a" << true;
        QTest::newRow("deep below") << "r1000\\a\\b\\c"
                                    << "r1000" << true;
        QTest::newRow("sibling with the same start") << "r1000\\ab"
                                                     << "r1000\\a" << false;
        QTest::newRow("other root") << "r10001"
                                    << "r1000" << false;
        QTest::newRow("above") << "r1000"
                               << "r1000\\a" << false;
        QTest::newRow("other case") << "r1000\\A\\b"
                                    << "r1000\\a" << false;
    }
    void collapseShows()
    {
        QFETCH(QString, selected);
        QFETCH(QString, collapsed);
        QFETCH(bool, shows);
        QCOMPARE(FolderNodeRules::collapseShows(selected, collapsed), shows);
    }

    // A check-box click turns the state round, with Ctrl for the folders below too; under the
    // process lock nothing is tagged.
    void checkClick_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("tags");
        QTest::addColumn<bool>("tagged");
        QTest::newRow("tick") << false << false << false << true << true;
        QTest::newRow("clear") << false << true << false << true << false;
        QTest::newRow("clear with Ctrl") << false << true << true << true << false;
        QTest::newRow("locked") << true << false << false << false << false;
        QTest::newRow("locked with Ctrl") << true << true << true << false << false;
    }
    void checkClick()
    {
        QFETCH(bool, locked);
        QFETCH(bool, checked);
        QFETCH(bool, control);
        QFETCH(bool, tags);
        QFETCH(bool, tagged);
        const auto tagging = FolderNodeRules::checkClick(locked, checked, control);
        QCOMPARE(tagging.has_value(), tags);
        if (tagging) {
            QCOMPARE(tagging->tagged, tagged);
            QCOMPARE(tagging->recursive, control);
        }
    }

    // What a node shows of real folders: the root in bold under its display name, the exact
    // path as key, the overlay of an ignored folder, the tick of files to copy.
    void looks()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("Docs/new.txt"), "n", day(2));
        engine.target.createDir(QStringLiteral("Docs"));
        for (TestSide *side : {&engine.source, &engine.target})
            side->createDir(QStringLiteral("other"));
        const cRootPtr root = engine.root();
        const cFolderPtr top = root->RootFolder;

        FolderNodeRules::Look look = FolderNodeRules::look(*top);
        QCOMPARE(look.key, root->Key());
        QCOMPARE(look.caption, root->DisplayName(false));
        QVERIFY(look.bold);
        QCOMPARE(look.image, top->IconIndex());

        const cFolderPtr upper = top->Folder(QStringLiteral("Docs"));
        const cFolderPtr lower = top->Folder(QStringLiteral("other"));
        QVERIFY(upper && lower);
        upper->GetFiles();
        look = FolderNodeRules::look(*upper);
        QCOMPARE(look.key, root->Key() + QStringLiteral("\\Docs"));
        QCOMPARE(look.caption, QStringLiteral("Docs"));
        QVERIFY(!look.bold);
        QCOMPARE(look.checked, upper->FilesToCopy > 0);
        QVERIFY(look.checked);
        QCOMPARE(look.overlay, 21);
        // Untagged files leave the box clear though they still have a direction.
        upper->setTagged(false);
        QVERIFY(upper->FilesFromSource > 0);
        QVERIFY(!FolderNodeRules::look(*upper).checked);

        lower->setIgnored(true);
        look = FolderNodeRules::look(*lower);
        QVERIFY(look.ghosted);
        QCOMPARE(look.overlay, 22);
    }

    // A shown node lists its subfolders once, and not while the folder is being processed.
    void listsSubfolders()
    {
        cFolder folder;
        QVERIFY(FolderNodeRules::listsSubfolders(true, folder));
        QVERIFY(!FolderNodeRules::listsSubfolders(false, folder));
        folder.InProcess = true;
        QVERIFY(!FolderNodeRules::listsSubfolders(true, folder));
    }
};

ZALTOR_TEST_MAIN(TestFolderRules)
#include "tst_folderrules.moc"
