/*
 * Drives the whole program through one user session in a single Qt Test slot. Two TestSide folders
 * are filled with files of known text and dates, and a RunningProgram starts the main window. Each
 * modal dialog is answered ahead of time with answerModal before program.choose runs the menu
 * command that opens it. Each step checks the engine's state (the shown root, the files' copy
 * directions, the process forms) and the disk contents. The steps depend on each other: the sync
 * needs the compare's directions, and the reopen needs the saved file and its history entry.
 */
#include "app/controller/CommandLine.h"
#include "app/controller/MainCommands.h"
#include "app/controller/ProcessForms.h"
#include "app/controller/ProgramStart.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/frmStart.h"
#include "app/dialogs/frmSync.h"
#include "app/views/FileListModel.h"
#include "app/views/ListRoles.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeNodeModel.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "tests/app/controller/StartedProgram.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void newProjectCompareSyncSaveReopen();
};

// A user's session: a new project over two folders, compared, synchronised from the source to the
// target, saved, closed and opened again from the recent projects.
void TestEndToEnd::newProjectCompareSyncSaveReopen()
{
    TestSide source;
    TestSide target;
    const DateTime earlier = DateTime::fromParts(2024, 3, 1, 10, 0, 0);
    // One day after earlier: changed.txt is newer on the source, which is why its copy direction
    // is expected to be source to target.
    const DateTime later = DateTime::fromParts(2024, 3, 2, 10, 0, 0);
    source.createFile(QStringLiteral("new.txt"), "only on the source", earlier);
    source.createFile(QStringLiteral("docs/inner.txt"), "inside a subfolder", earlier);
    source.createFile(QStringLiteral("changed.txt"), "the newer text", later);
    target.createFile(QStringLiteral("changed.txt"), "old", earlier);
    target.createFile(QStringLiteral("kept.txt"), "only on the target", earlier);
    // The same text and date on both sides, so the compare is expected to give same.txt no
    // direction.
    for (TestSide *side : {&source, &target})
        side->createFile(QStringLiteral("same.txt"), "same", earlier);

    RunningProgram program;
    QVERIFY(program.started);
    QVERIFY(QTest::qWaitForWindowExposed(program.window));
    // A project of an earlier session in the history: with the current project alone there, the
    // recent projects' menu stays hidden.
    program.folder.createFile(QStringLiteral("Earlier.zlp"), "an earlier project");
    const QString earlierFile = program.folder.absolute(QStringLiteral("Earlier.zlp"));
    // Puts the earlier project in the history; after the save and the clear, the menu is expected
    // to hold it at projectLast1, behind the saved project.
    modMain::gSettings->HistoryProjects.setItem(earlierFile, earlier);

    // 1. "New project...": the start dialog, answered with the two folders.
    bool asked = false;
    answerModal<frmStart>([&](frmStart *dialog) {
        // Records that the dialog opened with New project ticked and the source picker enabled.
        asked = dialog->chkNewProject()->isChecked() && dialog->pbrSource()->isEnabled();
        dialog->pbrSource()->LocationList()->setText(source.path());
        dialog->pbrTarget()->LocationList()->setText(target.path());
        dialog->cmdOK()->click();
    });
    program.choose(QStringLiteral("projectnew"));
    QVERIFY(asked);
    const cRootPtr root = program.displayRoot();
    QVERIFY(root);
    // The root must exist and report itself connected, with the locations typed into the dialog.
    QVERIFY(root->Connected());
    QCOMPARE(root->SourcePlugin->Location(), source.path());
    QCOMPARE(root->TargetPlugin->Location(), target.path());

    // 2. Compare.
    QVERIFY(program.compare());
    // Polls until the compare's process form has gone; only then must the process forms report
    // Idle.
    QTRY_VERIFY(program.base->CompareForm.isNull());
    QCOMPARE(program.base->CheckProcessForms(false), qint32(ProcessForms::Idle));

    // 3. The state timer selects the root's node and lists the root folder.
    QTRY_VERIFY(program.window->ControlsEnabled);
    QTRY_COMPARE(program.list().Folder, root->RootFolder);
    const TreeViewNode *node = program.base->TreeView->wTreeView->SelectedNode();
    QVERIFY(node);
    QCOMPARE(node->Key, root->RootFolder->Path());
    // The folder comes first, then the files by name; kept.txt is listed though it exists only on
    // the target.
    QTRY_COMPARE(program.rows(), (QStringList{"docs", "changed.txt", "kept.txt", "new.txt", "same.txt"}));
    const cFilePtr added = program.file(QStringLiteral("new.txt"));
    QCOMPARE(added->CopyDirection(), qint32(DirectionSourceToTarget));
    // The list row's image role must carry the file's own icon index.
    QCOMPARE(program.list().Item(added->Path()).data(ListRoles::Image).toInt(), added->IconIndex());
    QCOMPARE(program.file(QStringLiteral("changed.txt"))->CopyDirection(), qint32(DirectionSourceToTarget));
    QCOMPARE(program.file(QStringLiteral("same.txt"))->CopyDirection(), qint32(DirectionNone));

    // 4. Sync: the settings of a new project tick nothing, orphan deletion included; the user
    // ticks the copies from the source to the target and starts.
    QList<bool> ticked;
    answerModal<frmSync>([&](frmSync *dialog) {
        for (const SyncOptionRules::Box box :
             {SyncOptionRules::SourceToTarget, SyncOptionRules::TargetOrphans, SyncOptionRules::TargetToSource,
              SyncOptionRules::SourceOrphans, SyncOptionRules::SourceOrphanFolders})
            ticked.append(dialog->box(box)->isChecked());
        QCheckBox *copies = dialog->box(SyncOptionRules::SourceToTarget);
        // The click lands near the box's left edge, vertically centred.
        QTest::mouseClick(copies, Qt::LeftButton, Qt::NoModifier, QPoint(8, copies->height() / 2));
        dialog->cmdOK()->click();
    });
    program.choose(QStringLiteral("toolssync"));
    QCOMPARE(ticked, (QList<bool>{false, false, false, false, false}));
    ProcessForm *progress = program.base->SyncProcessForm;
    QVERIFY(progress);
    // The sync has already completed when the command returns; its progress form stays open until
    // Cancel closes it.
    QCOMPARE(progress->Task->State, qint32(TaskCompleted));
    progress->cmdCancel()->click();
    QTRY_VERIFY(program.base->SyncProcessForm.isNull());
    // changed.txt was overwritten, docs/ and new.txt were created, and kept.txt stayed because
    // orphan deletion was left unticked.
    QCOMPARE(TreeFixture::contents(target.path()),
             QStringLiteral("changed.txt=the newer text docs/ docs/inner.txt=inside a subfolder "
                            "kept.txt=only on the target new.txt=only on the source same.txt=same"));
    // Nothing came back to the source.
    QCOMPARE(TreeFixture::contents(source.path()),
             QStringLiteral("changed.txt=the newer text docs/ docs/inner.txt=inside a subfolder "
                            "new.txt=only on the source same.txt=same"));

    // 5. "Save as...", answered in the save dialog.
    const QString projectFile = program.folder.absolute(QStringLiteral("Mirror.zlp"));
    answerModal<QFileDialog>([&projectFile](QFileDialog *dialog) {
        // Finds the dialog's file name field by its object name and types the full path into it.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(projectFile);
        static_cast<QDialog *>(dialog)->accept();
    });
    program.choose(QStringLiteral("projectsaveas"));
    QVERIFY(QFileInfo::exists(projectFile));
    // The project's INI file now points at the file just saved.
    QCOMPARE(modMain::gProject->INI->File, projectFile);

    // 6. The project cleared without a question, then opened from the recent projects.
    {
        // Any message box during the clear sets shown; a project just saved must clear without
        // asking.
        const NoBoxAllowed noBox;
        QVERIFY(program.base->ProjectClear());
        QVERIFY(!noBox.shown);
    }
    QVERIFY(!program.displayRoot());
    // The list lets go of its folder at the state timer's tick, hence the polling.
    QTRY_VERIFY(!program.list().Folder);
    MenuItemEx *recent = program.window->Menu()->Item(QStringLiteral("projectLast0"));
    QVERIFY(recent && recent->Visible());
    QCOMPARE(recent->Tag.toString(), projectFile);
    QCOMPARE(program.window->Menu()->Item(QStringLiteral("projectLast1"))->Tag.toString(), earlierFile);
    // Emitting the menu's item click plays a user's choice of the most recent project, which the
    // menu item holds in its Tag.
    emit program.window->Menu()->OnItemClick(recent);
    const cRootPtr reopened = program.displayRoot();
    QVERIFY(reopened);
    QCOMPARE(reopened->SourcePlugin->Location(), source.path());
    QCOMPARE(reopened->TargetPlugin->Location(), target.path());
    QVERIFY(program.compare());
    QTRY_VERIFY(program.base->CompareForm.isNull());
    QTRY_COMPARE(program.list().Folder, reopened->RootFolder);
    // After the reopen and a fresh compare, each of these files has no direction because the sync
    // made both sides equal. The engine keys nested paths with backslashes, hence the replacement.
    // kept.txt is left out: it exists only on the target.
    for (const char *name : {"changed.txt", "new.txt", "same.txt", "docs/inner.txt"})
        QVERIFY2(program.file(QString::fromLatin1(name).replace(u'/', u'\\'))->CopyDirection() == DirectionNone,
                 name);
}

ZALTOR_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
