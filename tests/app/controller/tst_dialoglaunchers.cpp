#include "app/controller/DialogTable.h"
#include "app/program/HostViews.h"
#include "app/settings/frmPlaceholders.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "tests/app/controller/RecordingMaker.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The list as the launchers see it: the folder it shows and the folders it was built on.
class RecordingList : public HostListView
{
public:
    cFolderPtr shown;
    QStringList built;
    cFolderPtr listFolder() const override { return shown; }
    void listUpdateFile(cFile *) override {}
    void listUpdateFolder(cFolder *) override {}
    void listBuild(const cFolderPtr &folder) override { built.append(folder->Path()); }
};

// The program over one shown root of two real folders with "a/sub", "b" and the file "f.txt".
struct LauncherEngine
{
    LauncherEngine()
    {
        for (TestSide *side : {&source, &target}) {
            side->createDir(QStringLiteral("a/sub"));
            side->createDir(QStringLiteral("b"));
            side->createFile(QStringLiteral("f.txt"), "f");
        }
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        root->RootFolder->GetFolders();
        folder(QStringLiteral("\\a"))->GetFolders();
    }
    cFolderPtr folder(const QString &below) const
    {
        return f.engine->GetFolder(QStringLiteral("r1000") + below);
    }
    // The controller's selection becomes these folders and files of the root folder.
    void select(const QStringList &folders, const QStringList &files = {})
    {
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                              std::make_shared<cFolder::FileList>(KeyCompare::Exact));
        for (const QString &below : folders) {
            const cFolderPtr item = folder(below);
            selection->Folders->add(item->Path(), item);
        }
        for (const QString &name : files) {
            const cFilePtr item = root->RootFolder->File(name);
            selection->Files->add(name, item);
        }
        f.base->Selection = selection;
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
};

} // namespace

class TestDialogLaunchers : public QObject
{
    Q_OBJECT

private slots:
    // A form without a maker opens nothing and says so once in the log's debug lines.
    void noDialogYet()
    {
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        t.select({QStringLiteral("\\a")});
        NoBoxAllowed noBox;
        const DialogMaker kept = DialogTable::replace(QStringLiteral("frmDelete"), DialogMaker());
        t.f.base->ShowDelete();
        DialogTable::replace(QStringLiteral("frmDelete"), kept);
        QVERIFY(!noBox.shown);
        QCOMPARE(t.f.rows().filter(QStringLiteral("frmDelete")).size(), 1);
    }

    // The dialogs built so far are in the table, made over the owner from what a launcher hands over.
    void builtDialogsJoinTheTable()
    {
        LauncherEngine t;
        t.select({QStringLiteral("\\a")}, {QStringLiteral("f.txt")});
        DialogRequest request;
        request.Selection = t.f.base->Selection;
        request.Folders = request.Selection->Folders;
        request.Files = request.Selection->Files;
        request.Folder = t.folder(QStringLiteral("\\a"));
        for (const QString &form :
             {QStringLiteral("frmAbout"), QStringLiteral("frmDelete"), QStringLiteral("frmElementProperties"),
              QStringLiteral("frmOptions"), QStringLiteral("frmIgnore"), QStringLiteral("frmAddIgnore"),
              QStringLiteral("frmVirtualFolders"), QStringLiteral("frmNewFolder"),
              QStringLiteral("frmAttachFolder")}) {
            std::unique_ptr<QDialog> dialog(DialogTable::make(form, t.f.window, request));
            QVERIFY2(dialog, qPrintable(form));
            QCOMPARE(dialog->objectName(), form);
            QCOMPARE(dialog->parentWidget(), t.f.window);
        }
    }

    // Each launcher on the selection hands its dialog the selection's lists, made over the main
    // window.
    void selectionLaunchers_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("form");
        QTest::addColumn<qint32>("taskType");
        QTest::newRow("delete") << "ShowDelete"
                                << "frmDelete" << -1;
        QTest::newRow("add ignore") << "ShowAddIgnore"
                                    << "frmAddIgnore" << -1;
        QTest::newRow("unignore") << "ShowUnignore"
                                  << "frmIgnore" << -1;
        QTest::newRow("properties") << "ShowProperties"
                                    << "frmElementProperties" << -1;
        QTest::newRow("change sync") << "ShowChangeSync"
                                     << "frmCopyDirection" << qint32(TaskChangeSync);
        QTest::newRow("tagging") << "ShowTagging"
                                 << "frmTagging" << qint32(TaskTagging);
    }
    void selectionLaunchers()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, form);
        QFETCH(qint32, taskType);
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        t.select({QStringLiteral("\\a"), QStringLiteral("\\b")}, {QStringLiteral("f.txt")});
        RecordingMaker maker(form);
        const QHash<QString, void (cBase::*)()> launchers{
            {"ShowDelete", &cBase::ShowDelete},         {"ShowAddIgnore", &cBase::ShowAddIgnore},
            {"ShowUnignore", &cBase::ShowUnignore},     {"ShowProperties", &cBase::ShowProperties},
            {"ShowChangeSync", &cBase::ShowChangeSync}, {"ShowTagging", &cBase::ShowTagging}};
        (t.f.base.get()->*launchers.value(launcher))();
        QCOMPARE(maker.requests.size(), 1);
        const DialogRequest &request = maker.requests.first();
        QCOMPARE(maker.owners.first(), t.f.window);
        QCOMPARE(request.Selection, t.f.base->Selection);
        QCOMPARE(request.Folders, t.f.base->Selection->Folders);
        QCOMPARE(request.Files, t.f.base->Selection->Files);
        if (taskType < 0) {
            QVERIFY(!request.Task);
            return;
        }
        QVERIFY(request.Task);
        QCOMPARE(request.Task->TaskType, taskType);
        QCOMPARE(request.Task->Selection->Folders->count(), 2);
        QCOMPARE(request.Task->Selection->Files->count(), 1);
    }

    // Rename takes the one file whatever folders come with it, else the one folder that is not a
    // root folder; new folder takes one folder only.
    void renameAndNewFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("one file, two folders")
            << QStringList{"\\a", "\\b"} << QStringList{"f.txt"} << "f.txt";
        QTest::newRow("one folder") << QStringList{"\\a\\sub"} << QStringList{} << "sub";
        QTest::newRow("root folder") << QStringList{""} << QStringList{} << "";
        QTest::newRow("two folders") << QStringList{"\\a", "\\b"} << QStringList{} << "";
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "";
    }
    void renameAndNewFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, renamed);
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        t.select(folders, files);
        RecordingMaker maker(QStringLiteral("frmNewFolder"));
        t.f.base->ShowRename();
        QCOMPARE(maker.requests.size(), renamed.isEmpty() ? 0 : 1);
        if (!renamed.isEmpty()) {
            const DialogRequest &request = maker.requests.first();
            QVERIFY(request.Rename);
            QVERIFY(!request.File != !request.Folder);
            QCOMPARE(request.File ? request.File->Name : request.Folder->Name, renamed);
        }
        maker.requests.clear();
        t.f.base->ShowNewFolder();
        if (folders.size() == 1) {
            QCOMPARE(maker.requests.size(), 1);
            QVERIFY(!maker.requests.first().Rename);
            QCOMPARE(maker.requests.first().Folder, t.f.base->Selection->Folders->item(1));
        } else {
            QCOMPARE(maker.requests.size(), 0);
        }
    }

    // After an attach the list is built again on the folder when it shows that folder or one below;
    // a list elsewhere stays.
    void attachRebuildsList_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("built");
        QTest::newRow("the folder") << "\\a" << true;
        QTest::newRow("below it") << "\\a\\sub" << true;
        QTest::newRow("a sibling") << "\\b" << false;
        QTest::newRow("its parent") << "" << false;
    }
    void attachRebuildsList()
    {
        QFETCH(QString, shown);
        QFETCH(bool, built);
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        RecordingList list;
        list.shown = t.folder(shown);
        t.f.host().List = &list;
        t.select({QStringLiteral("\\a")});
        {
            RecordingMaker maker(QStringLiteral("frmAttachFolder"), true);
            t.f.base->ShowAttachVirtualFolder();
            QCOMPARE(maker.requests.size(), 1);
            QCOMPARE(maker.requests.first().Folder, t.folder(QStringLiteral("\\a")));
        }
        QCOMPARE(list.built, built ? QStringList{QStringLiteral("r1000\\a")} : QStringList());
        // Without the dialog nothing opened, and nothing is built.
        list.built.clear();
        const DialogMaker kept = DialogTable::replace(QStringLiteral("frmAttachFolder"), DialogMaker());
        t.f.base->ShowAttachVirtualFolder();
        DialogTable::replace(QStringLiteral("frmAttachFolder"), kept);
        QCOMPARE(list.built, QStringList());
        t.f.host().List = nullptr;
    }

    // Detaching asks first, and only for a folder mapped on that side; only Yes detaches.
    void removeMappedFolder()
    {
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        TestSide mapped;
        mapped.createFile(QStringLiteral("m.txt"), "m");
        const iPCPtr plugin = t.f.engine->GetNewPlugin(QString(), mapped.path(), QStringLiteral("s1000-1000"),
                                                       QStringLiteral("Mapped folder"));
        QVERIFY(t.f.engine->ConnectPlugin(plugin));
        QVERIFY(t.root->AddVirtualFolder(t.root->RootFolder, QString(), QStringLiteral("ext"), plugin, 1));
        t.select({QStringLiteral("\\ext")});
        {
            // Not mapped on the target side: no question.
            NoBoxAllowed noBox;
            t.f.base->ShowRemoveVirtualFolder(2);
            QVERIFY(!noBox.shown);
        }
        BoxAnswer no;
        no.answer(1);
        t.f.base->ShowRemoveVirtualFolder(1);
        QVERIFY(no.shown);
        QCOMPARE(t.folder(QStringLiteral("\\ext"))->VirtualFolderState, 1);
        BoxAnswer yes;
        yes.answer(0);
        t.f.base->ShowRemoveVirtualFolder(1);
        QVERIFY(yes.shown);
        QCOMPARE(t.root->VirtualFolders->count(), 0);
    }

    // The About picture is the main window's; the translation editor opens also without its key
    // file, after a log line, and hands over the key file and the extension.
    void aboutAndTranslate()
    {
        LauncherEngine t;
        QVERIFY(t.f.loaded);
        {
            RecordingMaker maker(QStringLiteral("frmAbout"));
            t.f.base->ShowAbout();
            QCOMPARE(maker.requests.size(), 1);
            QCOMPARE(maker.requests.first().Picture.toImage(), t.f.window->imgSplash()->pixmap().toImage());
        }
        RecordingMaker maker(QStringLiteral("frmTranslation"));
        t.f.base->ShowTranslate();
        QCOMPARE(maker.requests.size(), 1);
        const QString keyFile = t.f.engine->ExePath + QStringLiteral("/languages/Zaltor.tlq");
        QCOMPARE(maker.requests.first().KeyFile, keyFile);
        QCOMPARE(maker.requests.first().Extension, QStringLiteral("lng"));
        // Once, behind the time the log pane puts in front.
        QCOMPARE(t.f.rows().filter(QStringLiteral("Translation file not found: ") + keyFile).size(), 1);
    }

    // The job editor stays open beside the main window, known to the controller while it is open.
    void jobControlModeless()
    {
        ControllerFixture f;
        DialogMaker previous =
            DialogTable::replace(QStringLiteral("frmJobControl"),
                                 [](QWidget *owner, const DialogRequest &) { return new QDialog(owner); });
        f.base->ShowJobControl();
        QPointer<QDialog> editor = f.base->JobControlForm;
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->isModal());
        QCOMPARE(editor->parentWidget(), f.window);
        editor->close();
        QTRY_VERIFY(!f.base->JobControlForm);
        DialogTable::replace(QStringLiteral("frmJobControl"), previous);
    }

    // The placeholder list asked for from the command-line task editor, which the job editor shows
    // modally without an owner and deletes when it closes, stays open after it: it then belongs to
    // the main window, covers none of its buttons, and can still be closed.
    void placeholdersOutliveTheCommandLineEditor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "cmdOK";
        QTest::newRow("Cancel") << "cmdCancel";
    }
    void placeholdersOutliveTheCommandLineEditor()
    {
        QFETCH(QString, button);
        ControllerFixture f;
        f.window->setGeometry(60, 60, 900, 600);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        auto task = std::make_shared<cJobTask>();
        task->TaskType = TaskCommandLine;
        QPointer<QDialog> editor =
            f.base->makeTaskDialog(QStringLiteral("frmCommandLineTask"), nullptr, task);
        QVERIFY(editor);
        QPointer<QWidget> list;
        QWidget *openedOver = nullptr;
        QTimer::singleShot(0, editor, [&] {
            emit editor->findChild<QLabel *>(QStringLiteral("lblPlaceholders"))
                ->linkActivated(QStringLiteral("#"));
            list = f.base->PlaceholdersForm;
            openedOver = list ? list->parentWidget() : nullptr;
            editor->findChild<QPushButton *>(button)->click();
        });
        const QDialog *opener = editor;
        editor->exec();
        delete editor.data();

        QVERIFY(list);
        QCOMPARE(openedOver, opener);
        QVERIFY(list->isVisible());
        QCOMPARE(list->parentWidget(), f.window);
        QCOMPARE(f.base->PlaceholdersForm.data(), list.data());
        QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
        for (const QAbstractButton *mainButton : f.window->findChildren<QAbstractButton *>())
            if (mainButton->isVisible())
                QVERIFY2(!list->frameGeometry().intersects(
                             QRect(mainButton->mapToGlobal(QPoint(0, 0)), mainButton->size())),
                         qPrintable(mainButton->objectName()));
        QVERIFY(list->close());
        QVERIFY(!f.base->PlaceholdersForm);
        QTRY_VERIFY(!list);
    }
};

ZALTOR_TEST_MAIN(TestDialogLaunchers)
#include "tst_dialoglaunchers.moc"
