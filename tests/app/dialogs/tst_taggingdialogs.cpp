/*
 * Tests the copy direction and tagging dialogs against a real pair of folders that has been
 * compared. TaggingFolders builds both sides, opens one display root over them and compares it, so
 * every file starts with a known copy direction. Its task() makes a task, made() builds a dialog
 * for that task through DialogTable, and state() reads back the directions or tags. Each test sets
 * TaggingOptions and ContextDate1 before building the dialog, clicks controls, presses OK, and
 * checks the stored options, Validated, State and the files. The data-driven tests pair option
 * values with the outcomes they must produce.
 */
#include "app/controller/DialogTable.h"
#include "app/controller/cBase.h"
#include "app/dialogs/TaggingOptionRules.h"
#include "app/dialogs/frmCopyDirection.h"
#include "app/dialogs/frmTagging.h"
#include "engine/model/cFile.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/Mnemonics.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// QTest::addColumn and QFETCH can only carry DateTime in data rows once it is registered as a
// metatype.
Q_DECLARE_METATYPE(zaltor::DateTime)

using namespace zaltor;
using namespace zaltor::test;

namespace {

// One shown root over two real folders, compared: "same" is equal on both sides, "newer" is newer
// and larger on the source, "older" newer and larger on the target, "sub/deep" newer on the
// source with equal sizes, "alone" on the source only (to be copied to the target).
struct TaggingFolders
{
    // The files are created before the root is opened and compared. With tag set, the compare also
    // tags the files it would copy; only the "untag" tagging row depends on that.
    explicit TaggingFolders(bool tag = false)
    {
        // same.txt has the same contents and time on both sides, so the compare finds it equal and
        // gives it direction 0.
        for (TestSide *side : {&source, &target})
            side->createFile(QStringLiteral("same.txt"), "same", day(1));
        source.createFile(QStringLiteral("newer.txt"), QByteArray(2000, 'n'), day(3));
        target.createFile(QStringLiteral("newer.txt"), QByteArray(500, 'n'), day(1));
        source.createFile(QStringLiteral("older.txt"), QByteArray(100, 'o'), day(1));
        target.createFile(QStringLiteral("older.txt"), QByteArray(900, 'o'), day(5));
        source.createFile(QStringLiteral("sub/deep.txt"), QByteArray(300, 'd'), day(4));
        target.createFile(QStringLiteral("sub/deep.txt"), QByteArray(300, 'e'), day(2));
        source.createFile(QStringLiteral("alone.txt"), "alone", day(1));
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr compare = cJobTask::GetNewTask(*f.engine, TaskCompare, &roots, nullptr);
        // CompareTagFiles is added only when tag is set; without it the files start untagged.
        compare->CompareOptions = CompareRecursive | (tag ? CompareTagFiles : 0);
        cCompareInterface::of(*f.engine).CompareSelection(compare);
    }

    // Goes down one folder for each part of the path before the last, moving to the child whose
    // name matches; if no child matches, it stays in the current folder. It then looks up the last
    // part among that folder's files and returns null if it is not there. For example,
    // "sub/deep.txt" splits into {"sub","deep.txt"}: the loop runs once, moves into sub, and then
    // finds deep.txt.
    cFilePtr file(const QString &path) const
    {
        cFolderPtr folder = root->RootFolder;
        const QStringList parts = path.split(u'/');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            for (const cFolderPtr &child : folder->Folders())
                if (child->Name == parts[i])
                    folder = child;
        for (const cFilePtr &found : folder->Files())
            if (found->Name == parts.constLast())
                return found;
        return nullptr;
    }
    // "name=direction" of every file on both sides, or "name+" for a tagged one.
    QString state(bool tags) const
    {
        QStringList shown;
        // found->Name holds only the file's own name, so "sub/deep.txt" appears as "deep.txt" in
        // every expected string.
        for (const char *name : {"same.txt", "newer.txt", "older.txt", "sub/deep.txt", "alone.txt"}) {
            const cFilePtr found = file(QString::fromLatin1(name));
            // A missing file replaces the whole result, so a failed comparison names the file that
            // could not be found.
            if (!found)
                return QStringLiteral("missing ") + QString::fromLatin1(name);
            if (tags) {
                if (found->Tagged())
                    shown.append(found->Name);
            } else {
                // After the compare the state reads "same.txt=0 newer.txt=1 older.txt=2 deep.txt=1
                // alone.txt=1". changeDirections checks this before each of its rows.
                shown.append(found->Name + u'=' + QString::number(found->CopyDirection()));
            }
        }
        return shown.join(u' ');
    }
    // Without filesOnly the task covers the display roots. With it, the task has no folders and
    // covers only newer.txt and older.txt. The tests that pass TaskVirtual as behaviour expect
    // State to stay TaskInitialized and the files to stay as they were after OK.
    cJobTaskPtr task(qint32 type, bool filesOnly = false, qint32 behaviour = 0)
    {
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        cFolder::FileList files(KeyCompare::Exact);
        files.add(file(QStringLiteral("newer.txt")));
        files.add(file(QStringLiteral("older.txt")));
        const cFolder::FolderList noFolders(KeyCompare::Exact);
        const cJobTaskPtr made = std::make_shared<cJobTask>();
        made->Init(f.engine.get(), type, filesOnly ? &noFolders : &roots, filesOnly ? &files : nullptr);
        made->AddBehaviour(behaviour);
        return made;
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
};

// Looks up the child by object name and returns null when there is none. Callers dereference the
// result without checking it.
template <typename Control = QWidget> Control *control(const QWidget &form, const char *name)
{
    return form.findChild<Control *>(QString::fromLatin1(name));
}

// The form is shown first, then clicked at (4,4), which is measured from the control's own top
// left corner.
void click(QWidget &form, const char *name)
{
    form.show();
    QTest::mouseClick(control(form, name), Qt::LeftButton, {}, QPoint(4, 4));
}

// qobject_cast gives null when the form made is not a TaggingDialog, which QVERIFY(dialog)
// catches. The unique_ptr deletes the dialog when the test returns.
std::unique_ptr<TaggingDialog> made(const char *form, const cJobTaskPtr &task)
{
    DialogRequest request;
    request.Task = task;
    return std::unique_ptr<TaggingDialog>(
        qobject_cast<TaggingDialog *>(DialogTable::make(QString::fromLatin1(form), nullptr, request)));
}

} // namespace

class TestTaggingDialogs : public QObject
{
    Q_OBJECT

private slots:
    // A new task shows source to target, recursive, sync and undefined status, no filter, and
    // holds 1285 at once, also when cancelled.
    void newCopyDirectionTask()
    {
        TaggingFolders t;
        const cJobTaskPtr task = t.task(TaskChangeSync);
        const auto dialog = made("frmCopyDirection", task);
        QVERIFY(dialog);
        // The dialog stores its defaults in the task as soon as it is built, before any click.
        QCOMPARE(task->TaggingOptions, 1285);
        QVERIFY(control<QRadioButton>(*dialog, "optDirection_0")->isChecked());
        QVERIFY(control<QCheckBox>(*dialog, "chkRecursive")->isChecked());
        QVERIFY(control<QCheckBox>(*dialog, "chkFilesDifferent")->isChecked());
        QVERIFY(control<QCheckBox>(*dialog, "chkFilesUndefined")->isChecked());
        QVERIFY(!control<QCheckBox>(*dialog, "chkFilesIdentic")->isChecked());
        QVERIFY(!control<QCheckBox>(*dialog, "chkMatchDate")->isChecked());
        QVERIFY(!control(*dialog, "txtDate")->isEnabled());
        QVERIFY(!control(*dialog, "optFilterSizeEqual")->isEnabled());
        const TaggingOptionRules rules;
        const QString now = rules.dateText(DateTime::currentDateTime());
        const QString sample = control<QLabel>(*dialog, "lblDateSample")->text();
        // "Sample: " takes eight characters, so mid(8, 10) is the first ten characters of the
        // shown date. These are compared with today's text, so the time of day does not matter.
        QVERIFY2(sample.startsWith(QStringLiteral("Sample: ")) && sample.mid(8, 10) == now.left(10),
                 qPrintable(sample));
        dialog->show();
        // Escape closes the dialog without OK. The options stored at build time remain, and the
        // task never runs.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QCOMPARE(task->TaggingOptions, 1285);
        QCOMPARE(task->State, qint32(TaskInitialized));
    }

    // The direction is the option's index plus one; both date sides show and store the target's.
    void directionAndDateBits_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::addColumn<QString>("click");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("restore") << 1285 << "optDirection_2" << 1287;
        QTest::newRow("target to source") << 1285 << "optDirection_1" << 1286;
        // An empty click means no control is clicked.
        QTest::newRow("no direction bits") << 1280 << "" << 1281;
        QTest::newRow("both date bits") << (1285 | 16 | 32) << "optDirection_0" << (1285 | 32);
        // Ticking the size filter without choosing one of its options leaves the stored value
        // unchanged.
        QTest::newRow("size filter without a button") << 1285 << "chkFilterSize" << 1285;
    }
    void directionAndDateBits()
    {
        QFETCH(qint32, options);
        QFETCH(QString, click);
        QFETCH(qint32, stored);
        TaggingFolders t;
        const cJobTaskPtr task = t.task(TaskChangeSync, false, TaskVirtual);
        task->TaggingOptions = options;
        task->ContextDate1 = day(2);
        const auto dialog = made("frmCopyDirection", task);
        // 48 covers 16 and 32, the two bits set in the "both date bits" row. When either is set,
        // the target date option must show as chosen.
        if (options & 48)
            QVERIFY(control<QRadioButton>(*dialog, "optUseTargetDate")->isChecked());
        if (!click.isEmpty())
            ::click(*dialog, click.toLatin1().constData());
        dialog->show();
        dialog->cmdOK()->click();
        QCOMPARE(task->TaggingOptions, stored);
        QVERIFY(task->Validated);
        // A job's task: nothing ran, the date shown is kept to the second.
        QCOMPARE(task->State, qint32(TaskInitialized));
        QCOMPARE(task->ContextDate1, day(2));
        QCOMPARE(t.state(false), QStringLiteral("same.txt=0 newer.txt=1 older.txt=2 deep.txt=1 alone.txt=1"));
    }

    // With the date filter on a text that is no date is refused and nothing written; off, the
    // text is not looked at.
    void dateText()
    {
        TaggingFolders t;
        const cJobTaskPtr task = t.task(TaskChangeSync, false, TaskVirtual);
        task->TaggingOptions = 1285;
        const auto dialog = made("frmCopyDirection", task);
        // The task's ContextDate1 is empty here, so the date box starts with no text.
        QVERIFY(control<QLineEdit>(*dialog, "txtDate")->text().isEmpty());
        click(*dialog, "chkMatchDate");
        QVERIFY(dialog->txtDate()->isEnabled());
        dialog->txtDate()->setText(QStringLiteral("tomorrow"));
        dialog->show();
        // BoxAnswer must be in place before OK is pressed. It answers the box with 0 and records
        // whether it was shown, its message and its title.
        BoxAnswer box;
        box.answer(0);
        dialog->cmdOK()->click();
        QVERIFY(box.shown);
        QCOMPARE(box.message, QStringLiteral("Please enter a valid date!"));
        QCOMPARE(box.title, dialog->windowTitle());
        // After a refused date the dialog stays open, and neither Validated nor the options are
        // written.
        QVERIFY(dialog->isVisible());
        QVERIFY(!task->Validated);
        QCOMPARE(task->TaggingOptions, 1285);
        // With the filter unticked again, "tomorrow" is never parsed, OK closes the dialog, and
        // the date stays zero.
        click(*dialog, "chkMatchDate");
        dialog->cmdOK()->click();
        QVERIFY(dialog->isHidden());
        QVERIFY(task->Validated);
        QVERIFY(task->ContextDate1.isZero());
    }

    // OK stays enabled while at least one status box is ticked. A new task ticks Different and
    // Undefined but not Identic, so unticking both disables OK, and ticking Identic enables it
    // again.
    void okNeedsAStatus()
    {
        TaggingFolders t;
        const auto dialog = made("frmCopyDirection", t.task(TaskChangeSync));
        QVERIFY(dialog->cmdOK()->isEnabled());
        click(*dialog, "chkFilesDifferent");
        QVERIFY(dialog->cmdOK()->isEnabled());
        click(*dialog, "chkFilesUndefined");
        QVERIFY(!dialog->cmdOK()->isEnabled());
        click(*dialog, "chkFilesIdentic");
        QVERIFY(dialog->cmdOK()->isEnabled());
    }

    // OK changes the directions of the real tree's files as the options and filters say.
    void changeDirections_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<QString>("directions");
        QTest::addColumn<int>("changed");
        // Traced from the starting directions: newer and deep go from 1 to 2, and older already
        // has 2, so 2 files change. same is equal and alone exists on one side only, so neither
        // moves. Without recursion deep.txt stays at 1, which gives 1 change.
        QTest::newRow("target to source, sync status")
            << qint32(TagTargetToSource | TagRecursive | TagFilesDifferent) << DateTime()
            << "same.txt=0 newer.txt=2 older.txt=2 deep.txt=2 alone.txt=1" << 2;
        QTest::newRow("not recursive") << qint32(TagTargetToSource | TagFilesDifferent) << DateTime()
                                       << "same.txt=0 newer.txt=2 older.txt=2 deep.txt=1 alone.txt=1" << 1;
        QTest::newRow("identical status")
            << qint32(TagSourceToTarget | TagRecursive | TagFilesIdentical) << DateTime()
            << "same.txt=1 newer.txt=1 older.txt=2 deep.txt=1 alone.txt=1" << 1;
        // newer (day 3) and deep (day 4) have source dates from day 3 onwards, so 2 files change.
        // The "below" row moves only older (day 1), from 2 to 1.
        QTest::newRow("source date from day 3")
            << qint32(TagTargetToSource | TagRecursive | TagFilesDifferent | TagUseSourceDate) << day(3, 0)
            << "same.txt=0 newer.txt=2 older.txt=2 deep.txt=2 alone.txt=1" << 2;
        QTest::newRow("source date below day 3")
            << qint32(TagSourceToTarget | TagRecursive | TagFilesDifferent | TagUseSourceDate | TagDateBelow)
            << day(3, 0) << "same.txt=0 newer.txt=1 older.txt=1 deep.txt=1 alone.txt=1" << 1;
        // Only deep.txt has equal sizes (300 and 300), so it alone goes to 2. In the next row only
        // older.txt (900 on the target against 100) is larger on the target, and it goes from 2 to
        // 1.
        QTest::newRow("equal size") << qint32(TagTargetToSource | TagRecursive | TagFilesDifferent |
                                              TagSizeEqual)
                                    << DateTime()
                                    << "same.txt=0 newer.txt=1 older.txt=2 deep.txt=2 alone.txt=1" << 1;
        QTest::newRow("larger on target")
            << qint32(TagSourceToTarget | TagRecursive | TagFilesDifferent | TagSizeLargerOnTarget)
            << DateTime() << "same.txt=0 newer.txt=1 older.txt=1 deep.txt=1 alone.txt=1" << 1;
    }
    void changeDirections()
    {
        QFETCH(qint32, options);
        QFETCH(DateTime, date);
        QFETCH(QString, directions);
        QFETCH(int, changed);
        TaggingFolders t;
        // This guards against a compare that starts from other directions, which would make every
        // row's expected string meaningless.
        QCOMPARE(t.state(false), QStringLiteral("same.txt=0 newer.txt=1 older.txt=2 deep.txt=1 alone.txt=1"));
        const cJobTaskPtr task = t.task(TaskChangeSync);
        task->TaggingOptions = options;
        task->ContextDate1 = date;
        const auto dialog = made("frmCopyDirection", task);
        dialog->show();
        dialog->cmdOK()->click();
        QVERIFY(dialog->isHidden());
        QCOMPARE(task->TaggingOptions, options);
        QCOMPARE(t.state(false), directions);
        // This task is not virtual, so OK runs it to completion, and the fixture's last row
        // reports the number of files changed.
        QCOMPARE(task->State, qint32(TaskCompleted));
        QVERIFY(t.f.rows().constLast().endsWith(
            QStringLiteral("Copy direction of %1 files changed").arg(changed)));
    }

    // OK tags (or untags) the files with a direction that pass the filters.
    void tagging_data()
    {
        QTest::addColumn<bool>("compareTags");
        QTest::addColumn<qint32>("options");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<QString>("tagged");
        QTest::addColumn<QString>("status");
        QTest::newRow("new task: tag, recursive")
            << false << 0 << DateTime() << "" << 4 << "newer.txt older.txt deep.txt alone.txt"
            << "4 files tagged";
        // Unticking Recursive leaves deep.txt in sub untagged, so 3 files are tagged instead of 4.
        QTest::newRow("not recursive")
            << false << 0 << DateTime() << "chkRecursive" << 0 << "newer.txt older.txt alone.txt"
            << "3 files tagged";
        // The folders are compared with tagging, so the four files with a direction start tagged.
        // same.txt has direction 0 and is not counted.
        QTest::newRow("untag") << true << 0 << DateTime() << "optUntag" << 12 << ""
                               << "4 files untagged";
        QTest::newRow("larger on target")
            << false << qint32(TagSizeLargerOnTarget) << DateTime() << "" << 4100 << "older.txt"
            << "1 files tagged";
        // newer.txt has a target date of day 1, below day 2, and alone.txt also passes. deep.txt
        // has day 2 and older.txt has day 5, so neither is tagged.
        QTest::newRow("target date below day 2") << false << qint32(TagUseTargetDate | TagDateBelow)
                                                 << day(2, 0) << "" << 100 << "newer.txt alone.txt"
                                                 << "2 files tagged";
    }
    void tagging()
    {
        QFETCH(bool, compareTags);
        QFETCH(qint32, options);
        QFETCH(DateTime, date);
        QFETCH(QString, clicks);
        QFETCH(qint32, stored);
        QFETCH(QString, tagged);
        QFETCH(QString, status);
        TaggingFolders t(compareTags);
        const cJobTaskPtr task = t.task(TaskTagging);
        task->TaggingOptions = options;
        task->ContextDate1 = date;
        const auto dialog = made("frmTagging", task);
        QVERIFY(dialog);
        // SkipEmptyParts turns an empty clicks string into no clicks at all.
        for (const QString &name : clicks.split(u' ', Qt::SkipEmptyParts))
            click(*dialog, name.toLatin1().constData());
        dialog->show();
        dialog->cmdOK()->click();
        QVERIFY(dialog->isHidden());
        QCOMPARE(task->TaggingOptions, stored);
        QVERIFY(task->Validated);
        QCOMPARE(t.state(true), tagged);
        // The dialog reports its result in panel 2 of the main window's status bar.
        QCOMPARE(t.f.window->Panel(2)->text(), status);
    }

    // With only files selected "Recursive" is disabled and stays ticked.
    void filesOnly()
    {
        TaggingFolders t;
        const cJobTaskPtr task = t.task(TaskTagging, true);
        const auto dialog = made("frmTagging", task);
        QVERIFY(!control(*dialog, "chkRecursive")->isEnabled());
        QVERIFY(control<QCheckBox>(*dialog, "chkRecursive")->isChecked());
        dialog->show();
        dialog->cmdOK()->click();
        // Only the two selected files are tagged, although deep.txt and alone.txt also have a
        // direction.
        QCOMPARE(task->TaggingOptions, 4);
        QCOMPARE(t.state(true), QStringLiteral("newer.txt older.txt"));
    }

    // A job editor's task: "Job roots", Recursive from its options, OK stores and validates.
    void jobTask()
    {
        TaggingFolders t;
        const cJobTaskPtr task = t.task(TaskTagging, false, TaskVirtual);
        task->TaggingOptions = TagUnTag;
        const auto dialog = made("frmTagging", task);
        QCOMPARE(control<QLineEdit>(*dialog, "txtSelectionInfo")->text(), QStringLiteral("Job roots"));
        // Mnemonics::plain removes the mnemonic marker from the button text, so the text compares
        // as plain "OK".
        QCOMPARE(Mnemonics::plain(dialog->cmdOK()->text()), QStringLiteral("OK"));
        // TagUnTag alone does not include the Recursive option, so the box starts unticked.
        QVERIFY(!control<QCheckBox>(*dialog, "chkRecursive")->isChecked());
        QVERIFY(control<QRadioButton>(*dialog, "optUntag")->isChecked());
        dialog->show();
        dialog->cmdOK()->click();
        QCOMPARE(task->TaggingOptions, qint32(TagUnTag));
        QVERIFY(task->Validated);
        QCOMPARE(task->State, qint32(TaskInitialized));
        // The task is virtual, so nothing ran and no file is tagged.
        QCOMPARE(t.state(true), QString());
    }
};

// The test class is declared in this .cpp file, so its moc output is included on the next line.
ZALTOR_TEST_MAIN(TestTaggingDialogs)
#include "tst_taggingdialogs.moc"
