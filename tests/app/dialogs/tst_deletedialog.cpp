/*
 * Drives the delete dialog through Qt Test against two real temporary folders joined as one root.
 * DeleteScene builds that root, writes the same small tree on the chosen sides, selects its
 * top-level file and folder, and opens frmDelete on that selection. The slots tick side boxes and
 * the bin box, click OK or Cancel, and check four things: the dialog's controls, its
 * cDeleteInterface counters and status messages, what is left on disk, and what reached the trash.
 * The delete-to-bin choice is read from and written back to the global settings, so tests set it
 * before open().
 */
#include "app/controller/cBase.h"
#include "app/dialogs/frmDelete.h"
#include "app/program/modMain.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDirIterator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>

#include <bit>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Bit flags for where elements exist or which side boxes are ticked; Both equals Source|Target, so
// `mask & Target` tests one side and std::popcount of a mask counts its sides, e.g. Both gives 2.
enum Side { Source = 1, Target = 2, Both = 3 };

// The program over one root of two real folders, with a selection of its elements.
struct DeleteScene
{
    // The root is built once over both folders; selectOn and open both use it afterwards.
    DeleteScene()
    {
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
    }

    // A file "f.txt" and a folder "d" holding "d/in.txt" on the given sides, listed and selected.
    void selectOn(int sides)
    {
        // A side gets the two files only if its bit is set in sides; with Both, source and target
        // each hold f.txt and d/in.txt, so the one selected file and folder exist on both.
        for (TestSide *side : {&source, &target})
            if (sides & (side == &source ? Source : Target)) {
                side->createFile(QStringLiteral("f.txt"), "f", day(1));
                side->createFile(QStringLiteral("d/in.txt"), "i", day(1));
            }
        // The root folder is listed before File and Folder look the elements up in it.
        ModelEngine::list(root->RootFolder);
        // Only the top-level file and folder are selected, with in.txt inside the folder, which is
        // why the deleting test counts two elements per ticked side, not three.
        files->add(root->RootFolder->File(QStringLiteral("f.txt")));
        folders->add(root->RootFolder->Folder(QStringLiteral("d")));
    }

    // These helpers search the dialog's children by object name, so they work only after open()
    // has created a dialog.
    QCheckBox *box(const char *name) const { return dialog->findChild<QCheckBox *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const
    {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    }
    QStatusBar *status() const { return dialog->findChild<QStatusBar *>(QStringLiteral("staMain")); }
    void open()
    {
        // Assigning a new dialog destroys the previous one, so each open() gives a freshly
        // initialised dialog that reads the current settings again.
        dialog = std::make_unique<frmDelete>(f.window);
        // The dialog receives the same shared selection lists the scene filled, before it is
        // shown.
        dialog->Initialize(files, folders);
        dialog->show();
    }

    // The names in the trash of the test's home.
    static QStringList trashed()
    {
        // Looks in the files folder of the Trash under the generic data location, the freedesktop
        // trash layout; names are sorted so the result does not depend on iteration order.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files");
        QStringList names;
        QDirIterator it(trash, QDir::AllEntries | QDir::NoDotAndDotDot);
        while (it.hasNext())
            names.append(QFileInfo(it.next()).fileName());
        names.sort();
        return names;
    }
    static void emptyTrash()
    {
        // Removes the whole Trash folder so a later count includes only what one test row moved
        // there.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
            .removeRecursively();
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
    // The dialog gets these same shared lists, so whatever selectOn adds before open() is what it
    // shows.
    std::shared_ptr<cFolder::FileList> files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
    std::shared_ptr<cFolder::FolderList> folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
    std::unique_ptr<frmDelete> dialog;
};

} // namespace

class TestDeleteDialog : public QObject
{
    Q_OBJECT

private slots:
    // A side is preselected only when it alone holds elements; OK waits for a ticked side.
    void choosing_data()
    {
        // present is a Side mask of where f.txt and d exist; the next four columns give the
        // expected starting state of the two side boxes.
        QTest::addColumn<int>("present");
        QTest::addColumn<bool>("sourceEnabled");
        QTest::addColumn<bool>("targetEnabled");
        QTest::addColumn<bool>("sourceChecked");
        QTest::addColumn<bool>("targetChecked");
        QTest::newRow("source only") << int(Source) << true << false << true << false;
        QTest::newRow("target only") << int(Target) << false << true << false << true;
        QTest::newRow("both sides") << int(Both) << true << true << false << false;
        // With nothing present no element is created or selected, and the info line shows the
        // fixed "No items selected" text instead of a path.
        QTest::newRow("neither side") << 0 << false << false << false << false;
    }
    void choosing()
    {
        QFETCH(int, present);
        QFETCH(bool, sourceEnabled);
        QFETCH(bool, targetEnabled);
        QFETCH(bool, sourceChecked);
        QFETCH(bool, targetChecked);
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        // Nothing selected exists on either side when nothing is selected.
        if (present)
            scene.selectOn(present);
        // Each row opens the dialog twice, once per stored bin setting, to show that the bin box
        // starts from the setting and that the side boxes do not depend on it.
        for (bool bin : {false, true}) {
            modMain::gSettings->DeleteToBin = bin;
            scene.open();
            QCOMPARE(scene.dialog->windowTitle(), QStringLiteral("Delete"));
            QCOMPARE(scene.box("chkSource")->isEnabled(), sourceEnabled);
            QCOMPARE(scene.box("chkTarget")->isEnabled(), targetEnabled);
            QCOMPARE(scene.box("chkSource")->isChecked(), sourceChecked);
            QCOMPARE(scene.box("chkTarget")->isChecked(), targetChecked);
            // OK is enabled exactly when some side box is ticked, e.g. disabled in the "both
            // sides" row, where neither box starts ticked.
            QCOMPARE(scene.button("cmdOK")->isEnabled(), sourceChecked || targetChecked);
            QCOMPARE(scene.box("chkDeleteToBin")->isChecked(), bin);
            QVERIFY(scene.box("chkAutoClose")->isChecked());
            QVERIFY(!scene.dialog->findChild<QProgressBar *>(QStringLiteral("pgbMain"))->isVisible());
            // With a selection, the info line reads "From: " plus the root folder's display path.
            QCOMPARE(scene.dialog->findChild<QLineEdit *>(QStringLiteral("txtInfo"))->text(),
                     present ? QStringLiteral("From: ") + scene.root->RootFolder->DisplayPath()
                             : QStringLiteral("No items selected"));
            // Only the both-sides row has two enabled boxes; ticking the target enables OK, and
            // unticking it disables OK again because the source box stays unticked.
            if (sourceEnabled && targetEnabled) {
                QTest::mouseClick(scene.box("chkTarget"), Qt::LeftButton);
                QVERIFY(scene.button("cmdOK")->isEnabled());
                QTest::mouseClick(scene.box("chkTarget"), Qt::LeftButton);
                QVERIFY(!scene.button("cmdOK")->isEnabled());
            }
            // Cancel before OK deletes nothing.
            QTest::mouseClick(scene.button("cmdCancel"), Qt::LeftButton);
            QVERIFY(scene.dialog->isHidden());
            // Cancel sets Canceled on the interface even though no deletion run started.
            QVERIFY(scene.dialog->DeleteInterface()->Canceled);
        }
        // After the cancelled openings the tree is still where selectOn put it: present on a side
        // exactly when that side's bit was set.
        QCOMPARE(scene.source.exists(QStringLiteral("d/in.txt")), bool(present & Source));
        QCOMPARE(scene.target.exists(QStringLiteral("d/in.txt")), bool(present & Target));
    }

    // Where the elements are, the sides ticked and the bin: what is left on disk, what reached the
    // trash, and the bin choice stored.
    void deleting_data()
    {
        // Builds every combination of present sides, ticked sides and bin choice, skipping ticks
        // on empty sides. That leaves five side pairs and ten rows: present Source allows only
        // ticked Source, present Target only Target, and present Both allows all three.
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<bool>("bin");
        for (int present : {int(Source), int(Target), int(Both)})
            for (int ticked : {int(Source), int(Target), int(Both)})
                for (bool bin : {false, true}) {
                    if ((ticked & present) != ticked)
                        continue; // a side without elements can't be ticked
                    QTest::addRow("on %d, ticked %d%s", present, ticked, bin ? ", to bin" : "")
                        << present << ticked << bin;
                }
    }
    void deleting()
    {
        QFETCH(int, present);
        QFETCH(int, ticked);
        QFETCH(bool, bin);
        // The trash is emptied before the scene is built, so the trash count at the end covers
        // only this row.
        DeleteScene::emptyTrash();
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        scene.selectOn(present);
        // The stored setting starts opposite to the row's bin choice, so one click on the bin box
        // reaches it, and the check after OK shows the choice was written back to the settings.
        modMain::gSettings->DeleteToBin = !bin;
        scene.open();
        // Only boxes whose state differs from the row are clicked, because the dialog may already
        // have ticked a side that alone holds elements, and a second click would untick it.
        for (auto [side, name] : {std::pair{int(Source), "chkSource"}, std::pair{int(Target), "chkTarget"}})
            if (scene.box(name)->isChecked() != bool(ticked & side))
                QTest::mouseClick(scene.box(name), Qt::LeftButton);
        QTest::mouseClick(scene.box("chkDeleteToBin"), Qt::LeftButton);
        QCOMPARE(scene.box("chkDeleteToBin")->isChecked(), bin);
        QStringList shown;
        // Records the status bar's current message at each OnUpdate, while the run is in progress.
        connect(scene.dialog->DeleteInterface(), &cDeleteInterface::OnUpdate, this,
                [&] { shown.append(scene.status()->currentMessage()); });

        QTest::mouseClick(scene.button("cmdOK"), Qt::LeftButton);

        QCOMPARE(modMain::gSettings->DeleteToBin, bin);
        QVERIFY(scene.dialog->isHidden());
        // Two elements per ticked side, the file and the folder: ticked Both gives 2 * 2 = 4,
        // ticked Source gives 2.
        QCOMPARE(scene.dialog->DeleteInterface()->ItemsDeleted, qint64(2 * std::popcount(unsigned(ticked))));
        QStringList expected;
        // The expected messages are the full path of each element on each ticked side, sorted,
        // plus one empty message, which sorts first and matches the empty status seen at one of
        // the updates.
        for (const char *name : {"f.txt", "d"})
            for (auto [side, folder] : {std::pair{int(Source), &scene.source}, std::pair{int(Target), &scene.target}})
                if (ticked & side)
                    expected.append(QDir(folder->path()).filePath(QLatin1String(name)));
        std::sort(expected.begin(), expected.end());
        expected.prepend(QString());
        shown.sort();
        QCOMPARE(shown, expected);
        for (auto [side, folder] : {std::pair{int(Source), &scene.source}, std::pair{int(Target), &scene.target}}) {
            // A side keeps its files only when it held them and was not ticked.
            const bool left = (present & side) && !(ticked & side);
            QCOMPARE(folder->exists(QStringLiteral("f.txt")), left);
            QCOMPARE(folder->exists(QStringLiteral("d/in.txt")), left);
        }
        const QStringList inTrash = DeleteScene::trashed();
        // With the bin, each deleted element becomes one trash entry, so the count equals
        // ItemsDeleted; without it nothing lands there.
        QCOMPARE(inTrash.size(), bin ? 2 * std::popcount(unsigned(ticked)) : 0);
    }

    // "Close after delete" unticked: the dialog stays with "Close"; it is ticked again next time.
    void staysOpenWithoutAutoClose()
    {
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        scene.selectOn(Source);
        scene.open();
        // Auto-close is unticked before OK, so when the run ends the dialog stays visible, Cancel
        // has turned into Close, the choices are locked and the progress bar is full.
        QTest::mouseClick(scene.box("chkAutoClose"), Qt::LeftButton);
        QTest::mouseClick(scene.button("cmdOK"), Qt::LeftButton);
        QVERIFY(scene.dialog->isVisible());
        QCOMPARE(scene.button("cmdCancel")->text().remove(u'&'), QStringLiteral("Close"));
        QVERIFY(scene.button("cmdCancel")->isEnabled());
        for (const char *name : {"chkSource", "chkTarget", "chkDeleteToBin"})
            QVERIFY(!scene.box(name)->isEnabled());
        QVERIFY(!scene.button("cmdOK")->isEnabled());
        auto *progress = scene.dialog->findChild<QProgressBar *>(QStringLiteral("pgbMain"));
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->value(), progress->maximum());
        // Close hides the dialog; the next open() builds a new one whose auto-close box is ticked
        // again, so the untick lasts for one dialog only.
        QTest::mouseClick(scene.button("cmdCancel"), Qt::LeftButton);
        QVERIFY(scene.dialog->isHidden());
        scene.open();
        QVERIFY(scene.box("chkAutoClose")->isChecked());
    }

    // The close box and Cancel reach the dialog between elements: the run stops after the current
    // element and the dialog closes once the run has returned.
    void cancelWhileDeleting_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelWhileDeleting()
    {
        QFETCH(bool, closeBox);
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        // A third element, g.txt, placed before the folder in the selection, gives the run more
        // than one element before d, so a cancel can land between them.
        scene.source.createFile(QStringLiteral("g.txt"), "g");
        scene.selectOn(Source);
        scene.files->add(scene.root->RootFolder->File(QStringLiteral("g.txt")));
        scene.open();
        int updates = 0;
        bool cancelDisabled = false;
        connect(scene.dialog->DeleteInterface(), &cDeleteInterface::OnUpdate, this, [&] {
            // At the first update the cancel is queued rather than delivered at once, so the
            // dialog only gets it when the run lets events through between elements.
            if (++updates == 1) {
                // Posted, as a click or the window manager's close would arrive.
                if (closeBox)
                    QCoreApplication::postEvent(scene.dialog.get(), new QCloseEvent);
                else
                    QMetaObject::invokeMethod(scene.button("cmdCancel"), &QPushButton::click, Qt::QueuedConnection);
            } else if (updates == 2) {
                // By the second update the cancel has been taken in, and the Cancel button is
                // already disabled while the run winds down.
                cancelDisabled = !scene.button("cmdCancel")->isEnabled();
            }
        });
        QTest::mouseClick(scene.button("cmdOK"), Qt::LeftButton);
        QVERIFY(scene.dialog->DeleteInterface()->Canceled);
        // cancelDisabled can only become true at a second update, so this also shows the run went
        // on to one more element after the cancel was posted.
        QVERIFY(cancelDisabled);
        QVERIFY(scene.dialog->isHidden());
        // The element being deleted when Cancel came went too; the folder, after it, stays.
        QVERIFY(!scene.source.exists(QStringLiteral("f.txt")));
        QVERIFY(!scene.source.exists(QStringLiteral("g.txt")));
        QVERIFY(scene.source.exists(QStringLiteral("d/in.txt")));
    }

    // An element a side refuses to delete keeps the dialog open and says that the log has why;
    // the user's file stays.
    void refusedElement()
    {
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        scene.selectOn(Source);
        // A file now stands where the listed folder was.
        QVERIFY(scene.source.removeDir(QStringLiteral("d")));
        // The listed folder d is now a file holding "keep", so deleting d as a folder is refused,
        // while f.txt, also selected, is deleted.
        QVERIFY(scene.source.createFile(QStringLiteral("d"), "keep"));
        scene.open();
        QTest::mouseClick(scene.button("cmdOK"), Qt::LeftButton);
        QVERIFY(scene.dialog->isVisible());
        QCOMPARE(scene.status()->currentMessage(),
                 QStringLiteral("Not every element was deleted; the log holds the reasons."));
        QCOMPARE(scene.button("cmdCancel")->text().remove(u'&'), QStringLiteral("Close"));
        QCOMPARE(scene.source.readFile(QStringLiteral("d")), QByteArray("keep"));
        QVERIFY(!scene.source.exists(QStringLiteral("f.txt")));
        // The refusal's reason, containing "not a folder", appears among the logged rows.
        QVERIFY(!scene.f.rows().filter(QStringLiteral("not a folder")).isEmpty());
    }

    // With a language file loaded, the dialog opens under the translation.
    void translated()
    {
        DeleteScene scene;
        QVERIFY(scene.f.loaded);
        QTemporaryDir languages;
        const QString file = languages.filePath(QStringLiteral("Deutsch.lng"));
        // Two items are saved to a language file, the table is cleared and the file is loaded, so
        // the dialog gets its texts through loading rather than from items set in memory.
        modMain::gLocalization->setItemA(QStringLiteral("Delete"), QStringLiteral("Löschen"));
        modMain::gLocalization->setItemA(QStringLiteral("Delete from source"), QStringLiteral("Quelle löschen"));
        QVERIFY(modMain::gLocalization->Save(file));
        modMain::gLocalization->ClearTranslation();
        QVERIFY(modMain::gLocalization->LoadFile(file));
        scene.selectOn(Source);
        scene.open();
        QCOMPARE(scene.dialog->windowTitle(), QStringLiteral("Löschen"));
        // The dialog places the accelerator inside the translated text, while the target box has
        // no translation and keeps its English caption with its own accelerator.
        QCOMPARE(scene.box("chkSource")->text(), QStringLiteral("Quelle lö&schen"));
        QCOMPARE(scene.box("chkTarget")->text(), QStringLiteral("Delete from &target"));
        // Cleared at the end so the loaded translation does not reach later tests through the
        // global table.
        modMain::gLocalization->ClearTranslation();
    }
};

ZALTOR_TEST_MAIN(TestDeleteDialog)
#include "tst_deletedialog.moc"
