/*
 * Drives the ignore-list dialogs through their widgets and checks what reaches the engine. Each
 * test builds a Tree with docs/report.txt and docs/notes.tmp on both sides and opens frmAddIgnore
 * or frmIgnore over the fixture window. It clicks and types into children found by object name,
 * then reads the project's four ignore collections, the cIgnore enabled flag and the Ignored()
 * marks on files and folders. A message box raised inside a click is answered by answerFirst or
 * answerModal, which must be set up before that click. The refusal rules are also checked directly
 * through AddIgnoreRules::refusal.
 */
#include "app/dialogs/AddIgnoreRules.h"
#include "app/dialogs/IgnoreListModel.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/dialogs/frmIgnore.h"
#include "app/views/cqTreeview.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProject.h"
#include "tests/app/dialogs/DialogControls.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Each row as it shows: its text and its kind.
QStringList rowsOf(const IgnoreListModel &rows)
{
    // Joins column 0 and column 1 of each row with '|', so an absolute entry reads
    // "/data/Big|Absolute"; the row order is the model's own.
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts.append(rows.data(rows.index(row, 0)).toString() + u'|' +
                     rows.data(rows.index(row, 1)).toString());
    return texts;
}

// docs/report.txt and docs/notes.tmp on both sides.
struct Tree : DocsRoot
{
    // The same two files under s/ and t/, so the docs folder and both files exist on the source
    // side and on the target side.
    Tree()
        : DocsRoot({QStringLiteral("s/docs/report.txt"), QStringLiteral("s/docs/notes.tmp"),
                    QStringLiteral("t/docs/report.txt"), QStringLiteral("t/docs/notes.tmp")})
    {}
    // Shortcuts to the engine's project, which holds the ignore collections, and to its cIgnore,
    // which holds the enabled flag and marks the tree.
    cProject &project() const { return *f.engine->Project; }
    cIgnore &ignore() const { return *f.engine->Ignore; }
};

} // namespace

class TestIgnore : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void refusalShownAndDialogStays_data();
    void refusalShownAndDialogStays();
    void addsTypedEntry();
    void typedRelativePaths_data();
    void typedRelativePaths();
    void addsSelectionAndAsksToEnable();
    void editorRoundTrip();
    void editorSelectsTheEntriesThatIgnore();
    void switchOffAndCancel();
    void vanishedFolderTakenOff_data();
    void vanishedFolderTakenOff();
    void windowSize();
};

void TestIgnore::refusals_data()
{
    // kind is an ignore kind passed as int, sides is a bit mask decoded in refusals, and an empty
    // message means the entry is accepted.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sides");
    QTest::addColumn<QString>("message");

    const QString backslash = QStringLiteral("Backslash ( \\ ) is not supported in patterns.");
    const QString shortPattern = QStringLiteral("The pattern must have at least 3 characters.");
    const QString direction =
        QStringLiteral("Please select the direction to extract the absolute path from.");
    // Three characters is the shortest pattern accepted, and " ab " is refused like "ab", so
    // surrounding blanks do not count. A backslash is refused only in patterns. An absolute path
    // needs a side: sides 0 is refused and 2 (target) is accepted.
    QTest::newRow("pattern of 3") << int(IgnorePattern) << "abc" << 0 << QString();
    QTest::newRow("pattern of 2") << int(IgnorePattern) << "ab" << 0 << shortPattern;
    QTest::newRow("pattern of 2 in blanks") << int(IgnorePattern) << " ab " << 0 << shortPattern;
    QTest::newRow("pattern with backslash") << int(IgnorePattern) << "a\\bc" << 0 << backslash;
    QTest::newRow("short name") << int(IgnoreName) << "a" << 0 << QString();
    QTest::newRow("relative path with backslash") << int(IgnoreRelativePath) << "\\x" << 0 << QString();
    QTest::newRow("absolute, no side") << int(IgnoreAbsolutePath) << "/x" << 0 << direction;
    QTest::newRow("absolute, target") << int(IgnoreAbsolutePath) << "/x" << 2 << QString();
}

void TestIgnore::refusals()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, sides);
    QFETCH(QString, message);
    // Bit 1 of sides goes to the third argument and bit 2 to the fourth: sides 2 gives false and
    // true, and sides 0 gives false for both.
    QCOMPARE(AddIgnoreRules::refusal(kind, text, sides & 1, sides & 2), message);
}

// The refusals in the window, in list mode too: the text stays, nothing is handed back.
void TestIgnore::refusalShownAndDialogStays_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("message");

    QTest::newRow("short pattern") << "optPattern"
                                   << " ab " << false << "The pattern must have at least 3 characters.";
    QTest::newRow("no side, list mode")
        << "optAbsolutePath"
        << "/x" << true << "Please select the direction to extract the absolute path from.";
}

void TestIgnore::refusalShownAndDialogStays()
{
    QFETCH(QString, option);
    QFETCH(QString, text);
    QFETCH(bool, listMode);
    QFETCH(QString, message);

    Tree t;
    QVERIFY(t.ok);
    frmAddIgnore form(t.f.window);
    form.ListMode = listMode;
    form.show();
    // A fresh form starts on the relative-path option, with OK disabled until some text is typed.
    QVERIFY(child<QRadioButton>(form, "optRelativePath")->isChecked());
    QVERIFY(!child<QPushButton>(form, "cmdOK")->isEnabled());
    QTest::mouseClick(form.findChild<QRadioButton *>(option), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(form, "txtElement"), text);
    QVERIFY(child<QPushButton>(form, "cmdOK")->isEnabled());
    QString shown;
    // Set up before the click because the message box opens inside it; shown then holds the box's
    // text.
    answerFirst(&shown);
    child<QPushButton>(form, "cmdOK")->click();
    QCOMPARE(shown, message);
    // A refusal keeps the form open, leaves Canceled true and stores nothing, in list mode as
    // well.
    QVERIFY(form.isVisible());
    QVERIFY(form.Canceled);
    QCOMPARE(t.project().IgnorePatterns.count() + t.project().IgnoreAbsolutePaths.count(), 0);
}

// A typed pattern is stored in the engine's form; a name already listed in another case stays one.
void TestIgnore::addsTypedEntry()
{
    Tree t;
    QVERIFY(t.ok);
    t.ignore().setEnabled(true);
    // Three separate dialogs: one pattern, then one name typed in two cases.
    for (const auto &[option, text] : {std::pair{"optPattern", "*.tmp"}, std::pair{"optName", "NOTES.TMP"},
                                       std::pair{"optName", "notes.tmp"}}) {
        frmAddIgnore form(t.f.window);
        form.show();
        QTest::mouseClick(child<QRadioButton>(form, option), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>(form, "txtElement"), QLatin1String(text));
        child<QPushButton>(form, "cmdOK")->click();
        QVERIFY(!form.Canceled);
    }
    // The typed "*.tmp" is kept as ".tmp>", and NOTES.TMP and notes.tmp end up as a single name
    // entry.
    QCOMPARE(t.project().IgnorePatterns.keys(), QStringList{QStringLiteral(".tmp>")});
    QCOMPARE(t.project().IgnoreNames.count(), 1);
    // Only notes.tmp matches, so report.txt stays unmarked.
    QVERIFY(t.docs->File(QStringLiteral("notes.tmp"))->Ignored());
    QVERIFY(!t.docs->File(QStringLiteral("report.txt"))->Ignored());
}

void TestIgnore::typedRelativePaths_data()
{
    // What is typed (ROOT stands for the root's key), the entry kept, and what it ignores.
    QTest::addColumn<QString>("typed");
    // entry is the key stored in IgnoreRelativePaths, always written with backslashes.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("fileIgnored");
    QTest::addColumn<bool>("folderIgnored");
    // A leading "/", "../", "\" or nothing all give "\docs\report.txt". A folder's trailing slash
    // is dropped, and a leading root key is kept. "/report.txt" points directly below the root,
    // where there is no file, so nothing is marked.
    QTest::newRow("with a slash") << "/docs/report.txt"
                                  << "\\docs\\report.txt" << true << false;
    QTest::newRow("as the views show it") << "../docs/report.txt"
                                          << "\\docs\\report.txt" << true << false;
    QTest::newRow("as the tooltip shows it") << "\\docs\\report.txt"
                                             << "\\docs\\report.txt" << true << false;
    QTest::newRow("without a leading slash") << "docs/report.txt"
                                             << "\\docs\\report.txt" << true << false;
    QTest::newRow("a folder") << "/docs/"
                              << "\\docs" << false << true;
    QTest::newRow("with the root's key") << "ROOT/docs/report.txt"
                                         << "ROOT\\docs\\report.txt" << true << false;
    QTest::newRow("nothing there") << "/report.txt"
                                   << "\\report.txt" << false << false;
}

// A relative path typed as a person sees paths names that place below the root, in the tree as it
// is and as it is marked again.
void TestIgnore::typedRelativePaths()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(bool, fileIgnored);
    QFETCH(bool, folderIgnored);
    Tree t;
    QVERIFY(t.ok);
    t.ignore().setEnabled(true);
    frmAddIgnore form(t.f.window);
    form.show();
    // No option is clicked, so the default relative-path kind is used; ROOT is replaced by the
    // real key in the typed text.
    QTest::keyClicks(child<QLineEdit>(form, "txtElement"),
                     typed.replace(QStringLiteral("ROOT"), t.root->Key()));
    child<QPushButton>(form, "cmdOK")->click();
    QVERIFY(!form.Canceled);
    QCOMPARE(t.project().IgnoreRelativePaths.keys(),
             QStringList{entry.replace(QStringLiteral("ROOT"), t.root->Key())});
    const cFilePtr report = t.docs->File(QStringLiteral("report.txt"));
    const cFilePtr notes = t.docs->File(QStringLiteral("notes.tmp"));
    // Pass 0 checks the marks set when the entry was added, and pass 1 checks them after
    // UpdateIgnored re-marks the whole tree; both must agree. When the folder is ignored, its
    // files are not checked.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(t.docs->Ignored(), folderIgnored);
        if (!folderIgnored) {
            QCOMPARE(report->Ignored(), fileIgnored);
            QVERIFY(!notes->Ignored());
        }
        t.ignore().UpdateIgnored();
    }
}

// For a selection the engine makes the entries; with the lists off it asks to switch them on,
// and the element is then ignored in the tree.
void TestIgnore::addsSelectionAndAsksToEnable()
{
    Tree t;
    QVERIFY(t.ok);
    QVERIFY(!t.ignore().Enabled());
    const cFilePtr report = t.docs->File(QStringLiteral("report.txt"));
    // The selection handed to Init: no folders and one file.
    cFolder::FolderList folders;
    cFolder::FileList files;
    files.add(report->Name, report);
    frmAddIgnore form(t.f.window);
    form.Init(&folders, &files);
    form.show();
    // With a selection, the pattern option and the text box are disabled and the text is filled in
    // from the selected element.
    QVERIFY(!child<QRadioButton>(form, "optPattern")->isEnabled());
    QVERIFY(!child<QLineEdit>(form, "txtElement")->isEnabled());
    QVERIFY(!child<QLineEdit>(form, "txtElement")->text().isEmpty());
    QTest::mouseClick(child<QRadioButton>(form, "optAbsolutePath"), Qt::LeftButton);
    // An absolute path needs a side, and ticking chkFromTarget supplies it.
    QTest::mouseClick(child<QCheckBox>(form, "chkFromTarget"), Qt::LeftButton);
    QString question;
    // With the lists off, OK asks first; the first button is taken, and the lists are then
    // enabled.
    answerFirst(&question);
    child<QPushButton>(form, "cmdOK")->click();
    QCOMPARE(question, QStringLiteral("The ignore list is not enabled.\n\n   Do you want to enable it?"));
    QVERIFY(t.ignore().Enabled());
    // The stored key is the file's target absolute path, and the file is marked straight away.
    QCOMPARE(t.project().IgnoreAbsolutePaths.keys(), QStringList{report->AbsolutePath(StateTarget)});
    QVERIFY(report->Ignored());
    QVERIFY(!form.Canceled);
}

// All four kinds show and go back unchanged, paths with "/" and a relative path below its root
// without the root's key; a name added in another case becomes one entry, an absolute path in
// another case stays apart, a typed relative path goes in with the engine's "\".
void TestIgnore::editorRoundTrip()
{
    Tree t;
    QVERIFY(t.ok);
    cProject &project = t.project();
    // The values are checked only to come back unchanged, as the name's value is below.
    project.IgnoreAbsolutePaths.setItem(QStringLiteral("/data\\Big"), QStringLiteral("8"));
    project.IgnoreRelativePaths.setItem(QStringLiteral("r1000\\docs"), QStringLiteral("1"));
    project.IgnoreNames.setItem(QStringLiteral("Thumbs.db"), QStringLiteral("2"));
    const QStringList patterns{QStringLiteral(">abc>"), QStringLiteral("abc>"), QStringLiteral(">abc"),
                               QStringLiteral("abc")};
    for (const QString &pattern : patterns)
        project.IgnorePatterns.setItem(pattern, QStringLiteral("4"));
    // Cleared so that the final IsChanged check shows the editor's OK set it.
    project.setIsChanged(false);
    QVERIFY(!project.IsChanged());

    frmIgnore form(t.f.window);
    form.Init(nullptr, nullptr);
    form.show();
    // Stored backslashes show as '/', and the relative entry's root key shows as "..".
    QCOMPARE(rowsOf(*form.rows()),
             (QStringList{"/data/Big|Absolute", "Thumbs.db|Name", "abc|Pattern", "*abc|Pattern",
                          "abc*|Pattern", "*abc*|Pattern", "../docs|Relative"}));
    // When the editor is opened without elements, nothing is selected and Remove stays disabled.
    QVERIFY(form.lvwMain()->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!child<QPushButton>(form, "cmdRemove")->isEnabled());

    for (const auto &entry : {std::pair{"optName", "THUMBS.DB"}, std::pair{"optAbsolutePath", "/data/big"},
                              std::pair{"optRelativePath", "/old/tmp"}}) {
        // answerModal handles the frmAddIgnore that cmdAdd opens. chkFromSource is ticked so that
        // the absolute path has a side.
        answerModal<frmAddIgnore>([option = entry.first, text = entry.second](frmAddIgnore *add) {
            QTest::mouseClick(child<QRadioButton>(*add, option), Qt::LeftButton);
            child<QCheckBox>(*add, "chkFromSource")->setChecked(true);
            QTest::keyClicks(child<QLineEdit>(*add, "txtElement"), QLatin1String(text));
            child<QPushButton>(*add, "cmdOK")->click();
        });
        child<QPushButton>(form, "cmdAdd")->click();
    }
    // Seven rows plus three: the editor lists THUMBS.DB as a row of its own until OK.
    QCOMPARE(form.rows()->rowCount(), 10);
    QVERIFY(rowsOf(*form.rows()).contains(QStringLiteral("/old/tmp|Relative")));
    child<QPushButton>(form, "cmdOK")->click();

    // Patterns come back exactly. THUMBS.DB merges into the existing name, which keeps its value
    // and is found in lower case. The two absolute paths differ in case, so both stay. The typed
    // relative path is stored with backslashes.
    QCOMPARE(project.IgnorePatterns.keys(), patterns);
    QCOMPARE(project.IgnoreNames.count(), 1);
    QCOMPARE(project.IgnoreAbsolutePaths.keys(), (QStringList{"/data\\Big", "/data/big"}));
    QCOMPARE(project.IgnoreRelativePaths.keys(), (QStringList{"r1000\\docs", "\\old\\tmp"}));
    QCOMPARE(project.IgnoreNames.item(QStringLiteral("thumbs.db")), QStringLiteral("2"));
    QVERIFY(project.IsChanged());
}

// Opened for ignored elements, exactly the entries that ignore them are selected; Remove drops
// them.
void TestIgnore::editorSelectsTheEntriesThatIgnore()
{
    Tree t;
    QVERIFY(t.ok);
    cProject &project = t.project();
    // notes.tmp is matched both by this name and by the ".tmp>" pattern; ".bak>" and the relative
    // path under the root match nothing here.
    project.IgnoreNames.setItem(QStringLiteral("NOTES.TMP"), QStringLiteral("2"));
    project.IgnorePatterns.setItem(QStringLiteral(".tmp>"), QStringLiteral("4"));
    project.IgnorePatterns.setItem(QStringLiteral(".bak>"), QStringLiteral("4"));
    project.IgnoreRelativePaths.setItem(t.root->Key() + QStringLiteral("\\other"), QStringLiteral("1"));
    t.ignore().setEnabled(true);
    const cFilePtr notes = t.docs->File(QStringLiteral("notes.tmp"));
    QVERIFY(notes->Ignored());
    cFolder::FileList files;
    files.add(notes->Name, notes);

    frmIgnore form(t.f.window);
    // Init with the ignored file selects exactly the rows whose entries ignore it.
    form.Init(nullptr, &files);
    form.show();
    QStringList selected;
    for (const QModelIndex &index : form.lvwMain()->selectionModel()->selectedRows())
        selected.append(form.rows()->text(index.row()));
    selected.sort();
    QCOMPARE(selected, (QStringList{"*.tmp", "NOTES.TMP"}));
    QVERIFY(child<QPushButton>(form, "cmdRemove")->isEnabled());
    // Remove drops both selected rows; OK then writes the lists back, and notes.tmp loses its
    // mark.
    child<QPushButton>(form, "cmdRemove")->click();
    child<QPushButton>(form, "cmdOK")->click();
    QCOMPARE(project.IgnoreNames.count(), 0);
    QCOMPARE(project.IgnorePatterns.keys(), QStringList{QStringLiteral(".bak>")});
    QVERIFY(!notes->Ignored());
}

// Unticking "Enable" switches the lists off; Cancel after a Clear changes nothing.
void TestIgnore::switchOffAndCancel()
{
    Tree t;
    QVERIFY(t.ok);
    t.project().IgnoreNames.setItem(QStringLiteral("notes.tmp"), QStringLiteral("2"));
    t.ignore().setEnabled(true);
    // Stored width set apart from the 700 used below, to show that Cancel does not save the size.
    modMain::gSettings->IgnoreWidth = 600;
    {
        frmIgnore form(t.f.window);
        form.Init(nullptr, nullptr);
        form.show();
        form.resize(700, 500);
        // Clear and the unticked box change only the editor, and Cancel throws both away.
        child<QPushButton>(form, "cmdClear")->click();
        QCOMPARE(form.rows()->rowCount(), 0);
        child<QCheckBox>(form, "chkEnabled")->click();
        child<QPushButton>(form, "cmdCancel")->click();
    }
    QVERIFY(t.ignore().Enabled());
    QCOMPARE(t.project().IgnoreNames.count(), 1);
    QCOMPARE(modMain::gSettings->IgnoreWidth, 600);

    frmIgnore form(t.f.window);
    form.Init(nullptr, nullptr);
    form.show();
    // Unticking and pressing OK switches the lists off in the engine and in the project but keeps
    // the entries; the file loses its mark.
    child<QCheckBox>(form, "chkEnabled")->click();
    child<QPushButton>(form, "cmdOK")->click();
    QVERIFY(!t.ignore().Enabled());
    QVERIFY(!t.project().IgnoreEnabled);
    QCOMPARE(t.project().IgnoreNames.count(), 1);
    QVERIFY(!t.docs->File(QStringLiteral("notes.tmp"))->Ignored());
}

void TestIgnore::vanishedFolderTakenOff_data()
{
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("entry removed") << false;
    QTest::newRow("list switched off") << true;
}

// An ignored folder that vanished from both sides goes from the tree and its node once the editor
// takes it off the list; recomparing its parent then goes through.
void TestIgnore::vanishedFolderTakenOff()
{
    QFETCH(bool, switchedOff);
    // A controller with a tree view is needed, because the view's nodes are checked as well as the
    // model.
    ControllerFixture f;
    QVERIFY(f.loaded);
    f.base->InitializeTreeView(*f.window);
    TreeFixture dir;
    for (const char *file : {"s/docs/old/x.txt", "t/docs/old/x.txt", "s/docs/new/y.txt", "t/docs/new/y.txt"})
        QVERIFY(dir.createFile(QLatin1String(file), "x"));
    // The entry is set before the root exists; the root gets key r1000, as checked below, so the
    // entry names docs/old.
    f.engine->Project->IgnoreRelativePaths.setItem(QStringLiteral("r1000\\docs\\old"), QStringLiteral("1"));
    f.engine->Ignore->setEnabled(true);
    const cRootPtr root = f.engine->GetNewRoot(dir.absolute(QStringLiteral("s")),
                                               dir.absolute(QStringLiteral("t")), true, RootDisplay);
    QCOMPARE(root->Key(), QStringLiteral("r1000"));
    const cFolderPtr docs = root->RootFolder->Folder(QStringLiteral("docs"));
    QVERIFY(docs);
    const cFolderPtr old = docs->Folder(QStringLiteral("old"));
    QVERIFY(old && old->Ignored());
    const cqTreeview &tree = *f.base->TreeView;
    QVERIFY(tree.Exists(old->Path()));

    // Removed on both sides and then relisted: old stays in docs, but with Exists 0.
    for (const char *side : {"s/docs/old", "t/docs/old"})
        QVERIFY(QDir(dir.absolute(QLatin1String(side))).removeRecursively());
    docs->GetFolders(CompareUpdate);
    QCOMPARE(old->Exists, 0);

    // The vanished folder becomes the editor's selection, with exact key comparison.
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(old->Name, old);
    frmIgnore form(f.window);
    form.Init(&folders, nullptr);
    form.show();
    // Either way the entry stops applying, by removing the selected row or by unticking Enable.
    if (switchedOff)
        child<QCheckBox>(form, "chkEnabled")->click();
    else
        child<QPushButton>(form, "cmdRemove")->click();
    child<QPushButton>(form, "cmdOK")->click();
    // After OK the folder is gone from docs, and its node is gone from the view.
    QCOMPARE(docs->rowOfFolder(QStringLiteral("old")), -1);
    QVERIFY(!tree.Exists(QStringLiteral("r1000\\docs\\old")));

    // Recomparing docs now finds only the remaining folder, new.
    docs->GetFolders(0, true);
    QCOMPARE(docs->CountFolders(), 1);
    QCOMPARE(docs->folderAt(0)->Name, QStringLiteral("new"));
}

// The editor opens at the kept size, at least 500 by 400, and keeps its size on OK and on the
// close box.
void TestIgnore::windowSize()
{
    Tree t;
    QVERIFY(t.ok);
    // Below the minimum, so the constructor raises the size to 500 by 400.
    modMain::gSettings->IgnoreWidth = 100;
    modMain::gSettings->IgnoreHeight = 100;
    {
        frmIgnore form(t.f.window);
        QCOMPARE(form.size(), QSize(500, 400));
        form.show();
        form.resize(640, 480);
        // The close box saves the resized size, the next form opens at that size, and OK saves the
        // size too.
        form.close();
    }
    QCOMPARE(modMain::gSettings->IgnoreWidth, 640);
    QCOMPARE(modMain::gSettings->IgnoreHeight, 480);
    frmIgnore form(t.f.window);
    QCOMPARE(form.size(), QSize(640, 480));
    form.show();
    form.resize(720, 520);
    child<QPushButton>(form, "cmdOK")->click();
    QCOMPARE(modMain::gSettings->IgnoreWidth, 720);
}

ZALTOR_TEST_MAIN(TestIgnore)
#include "tst_ignore.moc"
