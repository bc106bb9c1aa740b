/*
 * Qt Test cases for the element properties dialog. Each case builds a PropertiesScene, which makes
 * two real folders, a root over them and a selection, then opens the dialog on that selection and
 * reads its fields by object name. The cases check the caption, the paths, the counts, sizes in
 * each format, sync dates, what the Compare button lists, closing while it lists, and translated
 * captions. Cases that change global settings or translations restore them at the end, so later
 * cases see the defaults.
 */
#include "app/dialogs/frmElementProperties.h"
#include "app/program/modMain.h"
#include "engine/model/CFolderState.h"
#include "engine/model/cFile.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/Mnemonics.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A root over two real folders: "a.txt" (10 bytes) and "b.txt" (20) on the source, "a.txt" on
// the target too, and "d" on both sides holding "d/c.txt" (30) on the source and, never listed,
// "d/e/f.txt" (40).
struct PropertiesScene
{
    PropertiesScene()
    {
        // "a.txt" exists on both sides, so it is the one pair the sizes test counts on the target,
        // while "b.txt" stays source-only.
        for (TestSide *side : {&source, &target}) {
            side->createFile(QStringLiteral("a.txt"), QByteArray(10, 'a'), day(1));
            side->createDir(QStringLiteral("d"));
        }
        source.createFile(QStringLiteral("b.txt"), QByteArray(20, 'b'), day(1));
        source.createFile(QStringLiteral("d/c.txt"), QByteArray(30, 'c'), day(1));
        source.createFile(QStringLiteral("d/e/f.txt"), QByteArray(40, 'f'), day(1));
        // From here the root is listed by hand: the root's files and folders, then the files of
        // "d". The folder "d/e" stays unlisted, which leaves Compare something to list.
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        root->RootFolder->GetFiles();
        root->RootFolder->GetFolders();
        root->RootFolder->Folder(QStringLiteral("d"))->GetFiles();
    }

    // The selection of the named elements of the root folder, "/" naming the root folder itself;
    // folders are those without a dot.
    std::shared_ptr<cSelection> select(const QStringList &names)
    {
        // A name with no matching element is not checked here, so every name passed in must exist
        // in the scene.
        auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        for (const QString &name : names) {
            if (name == u'/')
                folders->add(root->RootFolder);
            else if (name.contains(u'.'))
                files->add(root->RootFolder->File(name));
            else
                folders->add(root->RootFolder->Folder(name));
        }
        // The selection needs the engine as well as the two lists, so it is built only after the
        // lists are filled.
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), folders, files);
        return selection;
    }

    // Reads a named field whether the dialog shows it as an editable box or as a label; the box is
    // tried first.
    QString text(const char *name) const
    {
        if (auto *box = window->findChild<QLineEdit *>(QLatin1String(name)))
            return box->text();
        return window->findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Init runs before show, so the dialog is filled when it first appears; a second call replaces
    // the earlier window.
    void open(const QStringList &names)
    {
        window = std::make_unique<frmElementProperties>(f.window);
        window->Init(select(names));
        window->show();
    }

    // Members are destroyed in reverse order, so the window goes first, then the root, the two
    // sides and the fixture.
    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
    std::unique_ptr<frmElementProperties> window;
};

} // namespace

// Each slot builds its own scene, so no files, root or window carry over from one case to the
// next.
class TestProperties : public QObject
{
    Q_OBJECT

private slots:
    // The caption and the element whose paths show, by the shape of the selection; the counts
    // cover only what is selected.
    void shapes_data()
    {
        // "element" is the path shown for the selection: "/" means the root path itself and "-"
        // means no path at all.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("sourceFiles");
        QTest::newRow("one folder") << QStringList{"d"} << "Folder properties" << "d" << "1";
        QTest::newRow("one file") << QStringList{"b.txt"} << "File properties" << "b.txt" << "1";
        // The file counts cover only listed files. Two files give 2. "b.txt" plus "d" gives b.txt
        // and d/c.txt, so 2. The root gives a.txt, b.txt and d/c.txt, so 3, because d/e/f.txt was
        // never listed.
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << "Selection properties" << "/" << "2";
        QTest::newRow("file, then folder") << QStringList{"b.txt", "d"} << "Selection properties" << "/" << "2";
        QTest::newRow("root folder") << QStringList{"/"} << "Folder properties" << "/" << "3";
        // The root plus "a.txt" counts a.txt twice, so 3 + 1 = 4.
        QTest::newRow("root folder and a file") << QStringList{"/", "a.txt"} << "Selection properties" << "-"
                                                << "4";
        QTest::newRow("nothing") << QStringList() << "Selection properties" << "-" << "0";
    }
    void shapes()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, caption);
        QFETCH(QString, element);
        QFETCH(QString, sourceFiles);
        PropertiesScene scene;
        QVERIFY(scene.f.loaded);
        scene.open(names);
        QCOMPARE(scene.window->windowTitle(), caption);
        QString sourcePath;
        QString targetPath;
        // For "-" both paths stay empty; "/" adds nothing to the side path.
        if (element != u'-') {
            const QString relative = element == u'/' ? QString() : u'/' + element;
            sourcePath = scene.source.path() + relative;
            targetPath = scene.target.path() + relative;
        }
        // Paths shown as a person reads them.
        QCOMPARE(scene.text("txtSourcePath"), sourcePath);
        // The target path of "b.txt" still shows even though the file has no copy on the target.
        QCOMPARE(scene.text("txtTargetPath"), element == QStringLiteral("b.txt")
                                                  ? scene.target.path() + QStringLiteral("/b.txt")
                                                  : targetPath);
        // The plugin label and the root line are empty only when nothing shows; any selection
        // names the root by display name and ID.
        QCOMPARE(scene.text("lblSourcePlugin"), element == u'-' ? QString() : QStringLiteral("File System"));
        QCOMPARE(scene.text("txtRootInfo"),
                 names.isEmpty() ? QString()
                                 : QStringLiteral("Root: %1   (ID: %2)").arg(scene.root->DisplayName()).arg(scene.root->ID));
        QCOMPARE(scene.text("lblSourceFilesCount"), sourceFiles);
        // No sync date is set in the scene, so the label shows the "--" that syncDateText gives
        // for an empty date.
        QCOMPARE(scene.text("lblLastCompleteSync"), QStringLiteral("--"));
        // The general page shows first.
        QCOMPARE(scene.window->findChild<QTabBar *>(QStringLiteral("tabMain"))->currentIndex(), 0);
        // Only the frame of the current tab is visible, so the visibility of the two frames tells
        // which page is showing.
        QVERIFY(scene.window->findChild<QWidget *>(QStringLiteral("fraProperties_0"))->isVisible());
        QVERIFY(!scene.window->findChild<QWidget *>(QStringLiteral("fraProperties_1"))->isVisible());
    }

    // A date up to the year 2000 is no sync; later ones show as date and time.
    void syncDates_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty date") << 0 << false;
        QTest::newRow("2000") << 2000 << false;
        QTest::newRow("2001") << 2001 << true;
        QTest::newRow("2024") << 2024 << true;
    }
    void syncDates()
    {
        QFETCH(int, year);
        QFETCH(bool, shown);
        // Year 0 gives a default DateTime; the others fall at the last minute of their year, so
        // 2000 tests the very end of the cut-off year.
        const DateTime date = year ? DateTime::fromParts(year, 12, 31, 23, 59, 0) : DateTime();
        // The text is taken from the static helper first, then compared with what the dialog shows
        // for the same date.
        const QString text = frmElementProperties::syncDateText(date);
        QCOMPARE(text, shown ? QLocale::system().toString(date.toQDateTime(), QLocale::ShortFormat)
                             : QStringLiteral("--"));
        PropertiesScene scene;
        // The date is set on the root before the dialog opens, since the dialog reads it when it
        // is filled.
        scene.root->LastPartialSync = date;
        scene.open({"d"});
        QCOMPARE(scene.text("lblLastPartialSync"), text);
    }

    // Sizes follow the user's size format; counts read "count (size)".
    void sizes_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("Windows") << int(SizeWindows);
        QTest::newRow("optimized") << int(SizeOptimized);
        QTest::newRow("bytes") << int(SizeBytes);
    }
    void sizes()
    {
        QFETCH(int, format);
        PropertiesScene scene;
        // The global setting is set before open, because the dialog formats its sizes when it is
        // filled.
        modMain::gSettings->ViewSizeFormat = format;
        scene.open({"a.txt", "b.txt"});
        // Source 30 is 10 + 20 from a.txt and b.txt. Target 10 is a.txt alone. The only source
        // orphan is b.txt (20); the target has none, so 0 (0).
        QCOMPARE(scene.text("lblSourceFileSize"), scene.f.engine->GetDisplaySize(30, format));
        QCOMPARE(scene.text("lblTargetFileSize"), scene.f.engine->GetDisplaySize(10, format));
        QCOMPARE(scene.text("lblSourceOrphans"), QStringLiteral("1 (%1)").arg(scene.f.engine->GetDisplaySize(20, format)));
        QCOMPARE(scene.text("lblTargetOrphans"), QStringLiteral("0 (%1)").arg(scene.f.engine->GetDisplaySize(0, format)));
        // The global is put back to the default so later cases format sizes as they expect.
        modMain::gSettings->ViewSizeFormat = SizeWindows;
    }

    // Compare lists the folders not listed yet, and the counts take them in.
    void compareListsTheRest()
    {
        PropertiesScene scene;
        scene.open({"d"});
        // Before Compare only d/c.txt is listed. Compare lists d/e, which adds f.txt, so the count
        // becomes 2 and the orphans 2 files of 30 + 40 = 70.
        QCOMPARE(scene.text("lblSourceFilesCount"), QStringLiteral("1"));
        QTest::mouseClick(scene.window->findChild<QPushButton *>(QStringLiteral("cmdCompare")), Qt::LeftButton);
        QCOMPARE(scene.text("lblSourceFilesCount"), QStringLiteral("2"));
        QCOMPARE(scene.text("lblSourceOrphans"),
                 QStringLiteral("2 (%1)").arg(scene.f.engine->GetDisplaySize(70, -1)));
        // A finished Compare leaves the status bar empty and the window open.
        QVERIFY(scene.window->findChild<QStatusBar *>(QStringLiteral("staMain"))->currentMessage().isEmpty());
        QVERIFY(scene.window->isVisible());
    }

    // The close box while Compare lists stops the listing and closes the window after it returned.
    void closeWhileListing()
    {
        PropertiesScene scene;
        // A second subfolder "d/g" gives the listing more than one folder to go through.
        scene.source.createFile(QStringLiteral("d/g/h.txt"), "h");
        scene.open({"d"});
        QString status;
        // The close event and the timer are queued before the click. They can only run while the
        // listing started by the click processes events, so the timer sees the status bar
        // mid-listing.
        QCoreApplication::postEvent(scene.window.get(), new QCloseEvent);
        QTimer::singleShot(0, scene.window.get(), [&] {
            status = scene.window->findChild<QStatusBar *>(QStringLiteral("staMain"))->currentMessage();
        });
        QTest::mouseClick(scene.window->findChild<QPushButton *>(QStringLiteral("cmdCompare")), Qt::LeftButton);
        // The status read during the listing proves that the close came in while Compare was still
        // running.
        QCOMPARE(status, QStringLiteral("Comparing..."));
        QVERIFY(scene.window->isHidden());
        // The close sets the source state's cancel flag rather than ending the listing at once.
        QVERIFY(scene.window->Selection->SourceState->CancelLoad);
        // The first subfolder was listed to its end; the second one never was.
        QCOMPARE(scene.text("lblSourceFilesCount"), QStringLiteral("2"));
    }

    // The window and its tabs in the language.
    void translated()
    {
        PropertiesScene scene;
        // Translations are set before open, since the dialog reads its captions when it is built.
        modMain::gLocalization->setItemA(QStringLiteral(" Sync Info "), QStringLiteral(" Abgleich "));
        modMain::gLocalization->setItemA(QStringLiteral("Folder properties"), QStringLiteral("Ordnereigenschaften"));
        scene.open({"d"});
        QCOMPARE(scene.window->windowTitle(), QStringLiteral("Ordnereigenschaften"));
        auto *tabs = scene.window->findChild<QTabBar *>(QStringLiteral("tabMain"));
        // The tab text may carry a mnemonic marker, so it is stripped before comparing.
        QCOMPARE(Mnemonics::plain(tabs->tabText(1)), QStringLiteral(" Abgleich "));
        tabs->setCurrentIndex(1);
        QVERIFY(!scene.window->findChild<QWidget *>(QStringLiteral("fraProperties_0"))->isVisible());
        QVERIFY(scene.window->findChild<QWidget *>(QStringLiteral("fraProperties_1"))->isVisible());
        // Clearing the translation keeps the German captions out of later cases.
        modMain::gLocalization->ClearTranslation();
    }
};

ZALTOR_TEST_MAIN(TestProperties)
#include "tst_properties.moc"
