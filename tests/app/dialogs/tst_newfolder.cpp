/*
 * Tests frmNewFolder in two modes: making a new folder inside docs, and renaming an existing item
 * through InitRenameItem. Tree supplies a DocsRoot whose report.txt exists on the source only.
 * Form shows the dialog over the fixture's window and finds its controls by object name. The side
 * bits used by the tests are 1 for the source and 2 for the target, the same bits the tests expect
 * in an item's Exists. A refused name raises a box answered with its first button, keeps the
 * dialog open and leaves the disk unchanged.
 */
#include "app/dialogs/frmNewFolder.h"
#include "engine/model/cRoot.h"
#include "tests/app/dialogs/DialogControls.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// "report.txt" in docs on the source only.
struct Tree : DocsRoot
{
    // Only s/docs/report.txt is listed, yet the contents check in newFolder also shows an empty
    // t/docs, so DocsRoot provides docs on both sides.
    Tree()
        : DocsRoot({QStringLiteral("s/docs/report.txt")})
    {}
};

struct Form
{
    // The dialog is a child of the given window and is shown at once, so isVisible reflects
    // whether it closed itself.
    explicit Form(QWidget *owner)
        : form(owner)
    {
        form.show();
    }
    QLineEdit *name() const { return form.findChild<QLineEdit *>(QStringLiteral("txtFolderName")); }
    QCheckBox *source() const { return form.findChild<QCheckBox *>(QStringLiteral("chkOnSource")); }
    QCheckBox *target() const { return form.findChild<QCheckBox *>(QStringLiteral("chkOnTarget")); }
    QPushButton *ok() const { return form.findChild<QPushButton *>(QStringLiteral("cmdOK")); }

    frmNewFolder form;
};

} // namespace

class TestNewFolder : public QObject
{
    Q_OBJECT

private slots:
    void okWaitsForASideAndAName();
    void newFolder_data();
    void newFolder();
    void renameFile_data();
    void renameFile();
    void mappedSideIsNotRenamed();
};

// OK needs both a non-empty name and at least one checked side; the order of the steps shows that
// each condition is needed on its own.
void TestNewFolder::okWaitsForASideAndAName()
{
    Tree t;
    QVERIFY(t.ok);
    Form w(t.f.window);
    w.form.Initialize(t.docs);
    QVERIFY(!w.source()->isChecked() && !w.target()->isChecked());
    QVERIFY(!w.ok()->isEnabled());
    QTest::keyClicks(w.name(), QStringLiteral(" "));
    QVERIFY(!w.ok()->isEnabled());
    QTest::mouseClick(w.target(), Qt::LeftButton);
    QVERIFY(w.ok()->isEnabled()); // blanks are a name
    // Backspace removes the single blank, and the now empty name disables OK again even though a
    // side is still checked.
    QTest::keyClick(w.name(), Qt::Key_Backspace);
    QVERIFY(!w.ok()->isEnabled());
}

void TestNewFolder::newFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sides");
    QTest::addColumn<bool>("refused");

    // sides is a bit set where 1 is the source and 2 the target, so 3 means both.
    QTest::newRow("both sides") << "new" << 3 << false;
    QTest::newRow("target only") << "new" << 2 << false;
    QTest::newRow("blanks") << "  " << 1 << false;
    QTest::newRow("slash") << "a/b" << 3 << true;
    QTest::newRow("dot dot") << ".." << 3 << true;
    QTest::newRow("control character") << QStringLiteral("a\tb") << 3 << true;
}

void TestNewFolder::newFolder()
{
    QFETCH(QString, name);
    QFETCH(int, sides);
    QFETCH(bool, refused);

    Tree t;
    QVERIFY(t.ok);
    Form w(t.f.window);
    w.form.Initialize(t.docs);
    w.name()->setText(name);
    w.source()->setChecked(sides & 1);
    w.target()->setChecked(sides & 2);
    BoxAnswer box;
    if (refused)
        box.answer(0);
    w.ok()->click();

    QCOMPARE(box.shown, refused);
    // The dialog closes itself on success and stays open only when the name is refused.
    QCOMPARE(w.form.isVisible(), refused);
    if (refused) {
        QCOMPARE(box.title, QStringLiteral("New Folder"));
        // A refused name creates nothing: the tree is listed exactly as it was built.
        QCOMPARE(TreeFixture::contents(t.dir.path()),
                 QStringLiteral("s/ s/docs/ s/docs/report.txt=x t/ t/docs/"));
        return;
    }
    QCOMPARE(t.dir.exists(QStringLiteral("s/docs/") + name), bool(sides & 1));
    QCOMPARE(t.dir.exists(QStringLiteral("t/docs/") + name), bool(sides & 2));
    const cFolderPtr made = t.docs->Folder(name);
    QVERIFY(made);
    // The model's new folder carries the same side bits that were chosen, for example 2 when it
    // was made on the target only.
    QCOMPARE(made->Exists, qint32(sides));
}

// Linux keeps names apart by case: only the very same name is nothing to do.
void TestNewFolder::renameFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("onDisk");

    // onDisk is the single file name expected in s/docs afterwards; a refused or empty name keeps
    // report.txt.
    QTest::newRow("new name") << "summary.txt"
                              << "summary.txt";
    QTest::newRow("case only") << "REPORT.txt"
                               << "REPORT.txt";
    QTest::newRow("same name") << "report.txt"
                               << "report.txt";
    QTest::newRow("slash") << "a/b"
                           << "report.txt";
    QTest::newRow("empty") << ""
                           << "report.txt";
}

void TestNewFolder::renameFile()
{
    QFETCH(QString, name);
    QFETCH(QString, onDisk);

    Tree t;
    QVERIFY(t.ok);
    Form w(t.f.window);
    // A null folder together with a file puts the dialog into rename mode for that file, filled in
    // with its current name.
    w.form.InitRenameItem(nullptr, t.docs->File(QStringLiteral("report.txt")));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Rename item"));
    QCOMPARE(w.name()->text(), QStringLiteral("report.txt"));
    // The file is on the source only.
    QVERIFY(w.source()->isEnabled());
    QVERIFY(!w.target()->isEnabled());
    // The file exists only on the source, so that is the only side box the test can click.
    w.source()->click();
    w.name()->setText(name);
    BoxAnswer box;
    // Only names containing a slash raise a box; "same name" closes without a box and changes
    // nothing on disk.
    const bool refused = name.contains(u'/');
    if (refused)
        box.answer(0);
    // An empty name is never submitted, because OK stays disabled, which the next check confirms.
    if (!name.isEmpty())
        w.ok()->click();
    QVERIFY(name.isEmpty() ? !w.ok()->isEnabled() : true);
    QCOMPARE(box.shown, refused);
    if (refused)
        QCOMPARE(box.captions, QStringList{QStringLiteral("OK")});
    QCOMPARE(QDir(t.dir.absolute(QStringLiteral("s/docs"))).entryList(QDir::Files), QStringList{onDisk});
    QVERIFY(t.docs->File(onDisk));
}

// A folder mapped on a side is not renamed there; its other side still may be.
void TestNewFolder::mappedSideIsNotRenamed()
{
    Tree t;
    QVERIFY(t.ok);
    QVERIFY(t.dir.createDir(QStringLiteral("elsewhere")));
    QVERIFY(t.dir.createDir(QStringLiteral("s/docs/sub")));
    // Listing the folders of docs first lets the model know sub before a mapping is added beside
    // it.
    t.docs->Folders();
    const iPCPtr plugin =
        t.f.engine->GetNewPlugin(QString(), t.dir.absolute(QStringLiteral("elsewhere")),
                                 QStringLiteral("v1000-1000"), QStringLiteral("Mapped folder"));
    QVERIFY(t.f.engine->ConnectPlugin(plugin));
    const cFolderPtr mapped =
        t.root->AddVirtualFolder(t.docs, QString(), QStringLiteral("sub"), plugin, StateTarget);
    QVERIFY(mapped);
    Form w(t.f.window);
    w.form.InitRenameItem(mapped, nullptr);
    // The mapped folder now counts as present on both sides, yet only the source box is enabled,
    // so the mapped target side cannot be renamed.
    QCOMPARE(mapped->Exists, qint32(StateBoth));
    QVERIFY(w.source()->isEnabled());
    QVERIFY(!w.target()->isEnabled());
}

ZALTOR_TEST_MAIN(TestNewFolder)
#include "tst_newfolder.moc"
