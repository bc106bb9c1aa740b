/*
 * Checks the key list format and its parser, that every text the program's windows look up is a
 * key of the shipped key list, and the translation editor from opening through typing, unused
 * entries, the save question, "Save as" and saving into the user's folder, up to a language made
 * in the editor being chosen from the language menu. Languages builds a temporary languages folder
 * with a three-key list and a Deutsch language; Editor opens frmTranslation on it with a separate,
 * empty user folder and drives it through its named controls. Tests that swap program-wide state
 * (the localization table, the program folder) put it back before their checks.
 */
#include "app/controller/DialogTable.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/LanguageFiles.h"
#include "app/program/LocalizerTable.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modMain.h"
#include "app/settings/JobEditorModel.h"
#include "app/settings/KeyListFile.h"
#include "app/settings/frmJobControl.h"
#include "app/settings/frmTranslation.h"
#include "app/views/TreeNodeModel.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/app/dialogs/DialogControls.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Separator between a key and its info on a key list line; the parser cases below show that a line
// holding it twice, or not at all, is dropped.
const QString Sep = QStringLiteral("\u00FF=");

// A languages folder with a key list of three keys and the language "Deutsch", which also holds a
// translation whose key the list lacks.
struct Languages
{
    Languages()
    {
        // Three CR LF separated lines: Delete with two info rows joined by "~~", Cancel with no
        // info, Source with one row.
        cLocalization writer;
        writer.WriteTextFileU(keyFile(), QStringLiteral("Delete") + Sep +
                                             QStringLiteral("frmDelete: caption~~a button") +
                                             QStringLiteral("\r\nCancel") + Sep +
                                             QStringLiteral("\r\nSource") + Sep + QStringLiteral("frmSync"));
        // Deutsch translates only Cancel from the list, so after choosing it the second column
        // reads empty, Abbrechen, empty; Gone is the entry that only the unused-entries view
        // brings in.
        cLocalization deutsch;
        deutsch.setItemA(QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
        deutsch.setItemA(QStringLiteral("Gone"), QStringLiteral("Weg"));
        deutsch.Save(language(QStringLiteral("Deutsch")));
    }
    // The key list sits in the languages folder itself; the editor is given only this file and an
    // empty user folder, yet lists Deutsch, so the language list comes from this file's folder.
    QString keyFile() const { return folder.filePath(QStringLiteral("Zaltor.tlq")); }
    QString language(const QString &name) const { return folder.filePath(name + QStringLiteral(".lng")); }
    QTemporaryDir folder;
};

// Types the text into the control, key by key; keys without an ASCII code come with their text.
void typeText(QWidget *control, const QString &text)
{
    // Example: for "Löschen", "L" goes by keyClick, while "ö" is 246, so it is sent as a
    // Key_unknown event that carries the character as its text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(control, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// An editor on a fresh Languages folder. Members are built in declaration order, so the key list
// and Deutsch exist before the form is made, and the form is destroyed before either folder.
struct Editor
{
    Editor()
    {
        // Set before Initialize, so the first language list already takes this folder in; saves of
        // program languages land here, as userLanguages shows.
        form.UserLanguageFolder = user.path();
        form.Initialize(languages.keyFile(), QStringLiteral("lng"));
    }
    QStandardItemModel *keys() const
    {
        // Column 0 holds the key list's keys in file order, column 1 the chosen language's
        // translations.
        return qobject_cast<QStandardItemModel *>(child<QTreeView>(form, "lvwMain")->model());
    }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < keys()->rowCount(); ++row)
            texts.append(keys()->item(row, column)->text());
        return texts;
    }
    void choose(const QString &language)
    {
        auto *list = child<QComboBox>(form, "cboLanguages");
        // The caller must name a listed entry: findText gives -1 otherwise.
        const int index = list->findText(language);
        list->setCurrentIndex(index);
        // setCurrentIndex alone doesn't emit activated, which Qt sends only for a user's choice,
        // so the test emits it to run the editor's switch, save question included.
        emit list->activated(index);
    }
    void clickRow(int row)
    {
        auto *view = child<QTreeView>(form, "lvwMain");
        // Clicks the middle of the row's first cell in the viewport as a user would; the source
        // box, target box and info list then follow that row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(keys()->index(row, 0)).center());
    }
    void type(const QString &text)
    {
        auto *target = child<QPlainTextEdit>(form, "txtTarget");
        // Cleared first, so the box holds just the new text; an empty text leaves it cleared,
        // which typing() shows removes the key.
        target->clear();
        typeText(target, text);
    }
    QString status() { return child<QStatusBar>(form, "staMain")->currentMessage(); }

    Languages languages;
    // The user's own languages folder.
    QTemporaryDir user;
    frmTranslation form;
};

// The shipped key list's keys as a set, so a repeated key counts once.
QSet<QString> keyList()
{
    cLocalization reader;
    QSet<QString> keys;
    const QString file = programFolder() + QStringLiteral("/languages/Zaltor.tlq");
    for (const KeyListFile::Entry &entry : KeyListFile::parse(reader.ReadTextFileU(file)))
        keys.insert(entry.Key);
    return keys;
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void parser_data();
    void parser();
    void infoRows();
    void keyListFile();
    void completeness();
    void opens();
    void typing();
    void unusedEntries();
    void saveQuestion_data();
    void saveQuestion();
    void savedAs();
    void userLanguages();
    void errorsInTheStatusBar();
    void endToEnd();
};

void TestTranslation::parser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("infos");
    // A text with no CR LF at all gives no entries; once a CR LF is present even a last line
    // without its own counts, as in the repeated-key row.
    QTest::newRow("no CR LF") << QString(QStringLiteral("Delete") + Sep + QStringLiteral("info"))
                              << QStringList() << QStringList();
    // A bare LF doesn't split lines, and the text yields nothing.
    QTest::newRow("LF only") << QString(QStringLiteral("A") + Sep + QStringLiteral("\nB") + Sep)
                             << QStringList() << QStringList();
    // A key with nothing after the separator gets an empty info.
    QTest::newRow("two lines") << QString(QStringLiteral("A") + Sep + QStringLiteral("x\r\nB") + Sep)
                               << QStringList{"A", "B"} << QStringList{"x", ""};
    // The byte-order mark is dropped, not kept as part of the first key.
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF) + QStringLiteral("A") + Sep +
                                                QStringLiteral("\r\n"))
                                     << QStringList{"A"} << QStringList{""};
    // The line holding the separator twice is skipped whole; the next line still parses.
    QTest::newRow("separator twice") << QString(QStringLiteral("A") + Sep + QStringLiteral("x") + Sep +
                                                QStringLiteral("y\r\nB") + Sep + QStringLiteral("z\r\n"))
                                     << QStringList{"B"} << QStringList{"z"};
    // Empty lines and lines without the separator, "A=b" included, are skipped.
    QTest::newRow("lines without it")
        << QString(QStringLiteral("\r\nplain\r\nA=b\r\nC") + Sep + QStringLiteral("%1")) << QStringList{"C"}
        << QStringList{"%1"};
    // Repeated keys are kept in file order, not merged.
    QTest::newRow("repeated key") << QString(QStringLiteral("A") + Sep + QStringLiteral("1\r\nA") + Sep +
                                             QStringLiteral("2"))
                                  << QStringList{"A", "A"} << QStringList{"1", "2"};
    // Leading and trailing blanks and % markers stay part of the key.
    QTest::newRow("blanks and markers")
        << QString(QStringLiteral(" General ") + Sep + QStringLiteral("\r\n%1 of %2%b") + Sep)
        << QStringList{" General ", "%1 of %2%b"} << QStringList{"", ""};
}

void TestTranslation::parser()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, infos);
    QStringList parsedKeys;
    QStringList parsedInfos;
    for (const KeyListFile::Entry &entry : KeyListFile::parse(text)) {
        parsedKeys.append(entry.Key);
        parsedInfos.append(entry.Info);
    }
    QCOMPARE(parsedKeys, keys);
    QCOMPARE(parsedInfos, infos);
}

// Info is split at "~~": an empty text gives no rows, and a trailing "~~" gives an empty last row.
void TestTranslation::infoRows()
{
    QCOMPARE(KeyListFile::infoRows(QString()), QStringList());
    QCOMPARE(KeyListFile::infoRows(QStringLiteral("a~~b")), QStringList({"a", "b"}));
    QCOMPARE(KeyListFile::infoRows(QStringLiteral("a~~b~~")), QStringList({"a", "b", ""}));
}

// The program folder's key list: UTF-16 with a byte-order mark, CR LF, and every text of the form
// localiser table.
void TestTranslation::keyListFile()
{
    QFile file(programFolder() + QStringLiteral("/languages/Zaltor.tlq"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // FF FE is the UTF-16 little-endian byte-order mark; the rest is read as UTF-16 code units,
    // half the remaining bytes.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QVERIFY(text.contains(QStringLiteral("\r\n")));
    // Any LF preceded by something other than CR fails, so line ends are CR LF.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    const QSet<QString> keys = keyList();
    // Far fewer keys would mean the file was parsed as one line or not at all.
    QVERIFY(keys.size() > 300);
    for (const LocalizerWindow &window : LocalizerTable::Windows())
        for (const LocalizerRow &row : window.rows)
            QVERIFY2(keys.contains(row.English()), qPrintable(row.English()));
}

// Every text the windows look up with an empty table is a key of the list, so a text added without
// its key fails here; the job editor's questions and refusals too, which its message boxes show.
void TestTranslation::completeness()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    const ControllerFixture &f = run.f;
    const QSet<QString> keys = keyList();
    auto table = std::make_shared<cLocalization>();
    // The program's table is swapped for an empty one; lookups made while the forms are built
    // leave their keys in it, as the count above 150 below shows.
    const std::shared_ptr<cLocalization> program = modMain::gLocalization;
    modMain::gLocalization = table;
    for (const char *name :
         {"frmAbout", "frmOptions", "frmJobControl", "frmCommandLineTask", "frmVirtualFolders", "frmIgnore",
          "frmAddIgnore", "frmDelete", "frmNewFolder", "frmSync", "frmElementProperties"}) {
        // Each form is made from a fresh request with an empty task and exact-compare folder and
        // file lists, and no parent.
        DialogRequest request;
        request.Task = std::make_shared<cJobTask>();
        request.Folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        request.Files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        std::unique_ptr<QDialog> form(DialogTable::make(QString::fromLatin1(name), nullptr, request));
        QVERIFY2(form, name);
    }
    {
        // This editor works on the project LoadedProject loaded, under the main window.
        std::unique_ptr<frmJobControl> editor(qobject_cast<frmJobControl *>(
            DialogTable::make(QStringLiteral("frmJobControl"), f.window, DialogRequest())));
        f.base->JobControlForm = editor.get();
        editor->show();
        auto *tree = editor->findChild<QTreeView *>(QStringLiteral("trvMain"));
        JobEditorModel &model = *editor->Model();
        // Removing a task and a job, each answered No.
        for (const char *node : {"j1|t2", "j2"}) {
            // Selects the node with this path in the job tree before asking to delete it.
            tree->setCurrentIndex(model.node(QLatin1String(node)));
            BoxAnswer no;
            no.answer(1);
            editor->ToolbarCommand(QStringLiteral("delete"));
            // The question must come up for each removal, so its text went through the table.
            QVERIFY2(no.shown, node);
        }
        // The sync settings of a task without a root.
        tree->setCurrentIndex(model.node(QStringLiteral("j1|t3")));
        // Unchecks every root of the selected task, so its settings are refused with a message.
        for (int row = 0; row < model.Roots()->rowCount(); ++row)
            model.Roots()->SetChecked(model.Roots()->Node(model.Roots()->index(row, 0)), false);
        BoxAnswer refused;
        refused.answer(0);
        editor->findChild<QPushButton *>(QStringLiteral("cmdTaskSettings"))->click();
        QVERIFY(refused.shown);
    }
    // Put back before the comparisons, so a failure below still leaves the program's own table in
    // place.
    modMain::gLocalization = program;
    QVERIFY(table->Keys().size() > 150);
    QStringList missing;
    // Every looked-up key the list lacks is collected, so one failure names them all.
    for (const QString &key : table->Keys())
        if (!keys.contains(key))
            missing.append(key);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
}

void TestTranslation::opens()
{
    Editor e;
    QCOMPARE(e.form.windowTitle(), QStringLiteral("Translation"));
    QCOMPARE(e.column(0), QStringList({"Delete", "Cancel", "Source"}));
    QCOMPARE(e.column(1), QStringList({"", "", ""}));
    // The status counts the key list's keys.
    QCOMPARE(e.status(), QStringLiteral("3 keys"));
    auto *list = child<QComboBox>(e.form, "cboLanguages");
    // Only Deutsch is listed because the user folder is empty; index 0 is the new-file entry,
    // chosen at the start with an empty language.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("- New file -"));
    QCOMPARE(list->itemText(1), QStringLiteral("Deutsch"));
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(e.form.Localizer->Language().isEmpty());
    e.choose(QStringLiteral("Deutsch"));
    // Gone is no row: only listed keys are shown.
    QCOMPARE(e.column(1), QStringList({"", "Abbrechen", ""}));
    // Loading a language doesn't count as a change.
    QVERIFY(!e.form.Localizer->Changed);
    e.clickRow(0);
    QCOMPARE(child<QPlainTextEdit>(e.form, "txtSource")->toPlainText(), QStringLiteral("Delete"));
    auto *info = qobject_cast<QStandardItemModel *>(child<QTreeView>(e.form, "lvwInfo")->model());
    // Two info rows from "frmDelete: caption~~a button".
    QCOMPARE(info->rowCount(), 2);
    QCOMPARE(info->item(1)->text(), QStringLiteral("a button"));
    e.clickRow(1);
    // Cancel's empty info gives no rows, not one empty row.
    QCOMPARE(info->rowCount(), 0);
    QCOMPARE(child<QPlainTextEdit>(e.form, "txtTarget")->toPlainText(), QStringLiteral("Abbrechen"));
}

void TestTranslation::typing()
{
    Editor e;
    e.choose(QStringLiteral("Deutsch"));
    e.clickRow(0);
    e.type(QStringLiteral("Löschen"));
    // Each keystroke writes into the table and into the row.
    QCOMPARE(e.form.Localizer->ItemA(QStringLiteral("Delete")), QStringLiteral("Löschen"));
    QCOMPARE(e.column(1).first(), QStringLiteral("Löschen"));
    QVERIFY(e.form.Localizer->Changed);
    e.type(QString());
    // Clearing the target removes the translation rather than storing an empty one.
    QVERIFY(!e.form.Localizer->Exists(QStringLiteral("Delete")));
    // The arrows in the box walk the list, not past its ends.
    auto *target = child<QPlainTextEdit>(e.form, "txtTarget");
    // Up on the first row stays there.
    QTest::keyClick(target, Qt::Key_Up);
    QCOMPARE(child<QPlainTextEdit>(e.form, "txtSource")->toPlainText(), QStringLiteral("Delete"));
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Down);
    // Three Downs from row 0 stop at row 2, the last.
    QCOMPARE(child<QPlainTextEdit>(e.form, "txtSource")->toPlainText(), QStringLiteral("Source"));
    // Cleared so the editor ends with no pending changes.
    e.form.Localizer->Changed = false;
}

void TestTranslation::unusedEntries()
{
    Editor e;
    e.choose(QStringLiteral("Deutsch"));
    e.form.ShowUnused();
    // Gone is appended after the listed keys.
    QCOMPARE(e.column(0), QStringList({"Delete", "Cancel", "Source", "Gone"}));
    // Dark red marks an entry the key list lacks.
    QCOMPARE(e.keys()->item(3, 0)->foreground().color(), QColor(153, 0, 0));
    QCOMPARE(e.column(1).last(), QStringLiteral("Weg"));
    // A second call hides the unused entries again.
    e.form.ShowUnused();
    QCOMPARE(e.column(0), QStringList({"Delete", "Cancel", "Source"}));
    // "No" keeps them; "Yes" clears them and the shown rows.
    e.form.ShowUnused();
    // The answer is set before ClearUnused, since its question box would otherwise wait for a
    // user.
    answerModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
    e.form.ClearUnused();
    QVERIFY(e.form.Localizer->Exists(QStringLiteral("Gone")));
    // Still four rows: nothing was removed.
    QCOMPARE(e.keys()->rowCount(), 4);
    answerModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    e.form.ClearUnused();
    QVERIFY(!e.form.Localizer->Exists(QStringLiteral("Gone")));
    QVERIFY(e.form.Localizer->Exists(QStringLiteral("Cancel")));
    // The row goes too, and the listed Cancel stays.
    QCOMPARE(e.keys()->rowCount(), 3);
    e.form.Localizer->Changed = false;
}

void TestTranslation::saveQuestion_data()
{
    // The buttons pressed in the questions that come, in order: 0 "Yes", 1 "No", 2 "Cancel", -1
    // closed.
    QTest::addColumn<QList<int>>("answers");
    // "ok", "fails" (a folder stands where the file is) or "cancelled" (the save dialog).
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("saved");
    // Only a "Yes" that wrote lets the switch go on and leaves a file.
    QTest::newRow("yes, saved") << QList<int>{0} << "ok" << true << true;
    // Asked once: the list is filled anew after the failed save, and the table keeps its changes.
    QTest::newRow("yes, write fails") << QList<int>{0} << "fails" << false << false;
    QTest::newRow("yes, save dialog cancelled") << QList<int>{0} << "cancelled" << false << false;
    // "No" switches without writing.
    QTest::newRow("no") << QList<int>{1} << "ok" << true << false;
    // "Cancel", or closing the box, stops the switch.
    QTest::newRow("cancel") << QList<int>{2} << "ok" << false << false;
    QTest::newRow("closed") << QList<int>{-1} << "ok" << false << false;
}

// Switching away from changes asks first; only a save that wrote, or "No", lets the switch go on.
// After a stop the table keeps its changes and the list shows the table's language again.
void TestTranslation::saveQuestion()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, save);
    QFETCH(bool, switched);
    QFETCH(bool, saved);
    Editor e;
    // A new language is saved as "Mine" unless the dialog is cancelled.
    e.form.ChooseSaveFile = [&](const QString &folder, const QString &extension) {
        // An empty path stands for the save dialog being cancelled.
        return save == QLatin1String("cancelled") ? QString() : folder + QStringLiteral("/Mine.") + extension;
    };
    // In the cancelled row the table stays a new, unnamed file, so saving needs the save dialog;
    // in the others Deutsch is chosen and "Yes" writes its file without the dialog.
    if (save != QLatin1String("cancelled"))
        e.choose(QStringLiteral("Deutsch"));
    if (save == QLatin1String("fails"))
        QDir().mkpath(e.user.filePath(QStringLiteral("Deutsch.lng")));
    const QString before = e.form.Localizer->Language();
    e.clickRow(0);
    e.type(QStringLiteral("Löschen"));
    QStringList messages;
    QStringList captions;
    DialogDriver driver([&](QWidget *dialog, int number) {
        auto *box = qobject_cast<frmMessageBox *>(dialog);
        QVERIFY(box);
        messages.append(box->Message());
        captions = box->Captions();
        QCOMPARE(box->windowTitle(), QStringLiteral("Translation"));
        // number counts from 1; a question past the list gets Cancel, so an extra question shows
        // in the count check instead of blocking the test.
        const int answer = answers.value(number - 1, 2);
        if (answer < 0)
            box->close();
        else
            box->buttons().at(answer)->click();
    });
    // Each row switches away from the table's language: the cancelled row to Deutsch, the others
    // to a new file.
    e.choose(save == QLatin1String("cancelled") ? QStringLiteral("Deutsch") : QStringLiteral("- New file -"));
    QCOMPARE(messages.size(), answers.size());
    QCOMPARE(messages.first(), QStringLiteral("Do you want to save the translation changes?"));
    QCOMPARE(captions, QStringList({"Yes", "No", "Cancel"}));
    auto *list = child<QComboBox>(e.form, "cboLanguages");
    if (switched) {
        QVERIFY(e.form.Localizer->Language() != before);
    } else {
        QCOMPARE(e.form.Localizer->Language(), before);
        QCOMPARE(e.form.Localizer->ItemA(QStringLiteral("Delete")), QStringLiteral("Löschen"));
        QVERIFY(e.form.Localizer->Changed);
        // before is listed when it is non-empty and found past index 0, the new-file entry; in the
        // cancelled row before is empty and the list shows "- New file -".
        const bool listed = !before.isEmpty() && list->findText(before) > 0;
        QCOMPARE(list->currentText(), listed ? before : QStringLiteral("- New file -"));
    }
    cLocalization reader;
    // The file is looked up by name over both folders, the user's copy standing for the program's;
    // "Mine" when the table had no language.
    LanguageFiles::ListFiles(reader, {e.languages.folder.path(), e.user.path()});
    QCOMPARE(reader.Load(before.isEmpty() ? QStringLiteral("Mine") : before) &&
                 reader.ItemA(QStringLiteral("Delete")) == QStringLiteral("Löschen"),
             saved);
    e.form.Localizer->Changed = false;
}

// "Save as" keeps the table as it is, also under a name the language list doesn't hold; the list
// shows the language saved when it holds it. "Save" then writes the file saved to, also when a
// listed language has its name.
void TestTranslation::savedAs()
{
    // Mine in the listed folder, Mine elsewhere, and Deutsch elsewhere, whose name matches the
    // listed Deutsch.
    const struct
    {
        bool listed;
        const char *name;
    } cases[] = {{true, "Mine"}, {false, "Mine"}, {false, "Deutsch"}};
    for (const auto &with : cases) {
        const QString name = QString::fromLatin1(with.name);
        Editor e;
        QTemporaryDir elsewhere;
        const QString saved = (with.listed ? e.languages.folder.path() : elsewhere.path()) + u'/' + name +
                              QStringLiteral(".lng");
        e.form.ChooseSaveFile = [&](const QString &, const QString &) { return saved; };
        e.choose(QStringLiteral("Deutsch"));
        e.clickRow(0);
        e.type(QStringLiteral("Löschen"));
        e.form.findChild<QAction *>(QStringLiteral("mnuSaveLanguageAs"))->trigger();
        // "Save as" clears Changed and keeps the rows, both the typed and the loaded translation.
        QVERIFY(!e.form.Localizer->Changed);
        QCOMPARE(e.column(1).first(), QStringLiteral("Löschen"));
        QCOMPARE(e.column(1).at(1), QStringLiteral("Abbrechen"));
        // The list shows the name when it holds a language of that name; Mine saved elsewhere
        // isn't listed.
        QCOMPARE(child<QComboBox>(e.form, "cboLanguages")->currentText(),
                 with.listed || name == u"Deutsch" ? name : QStringLiteral("- New file -"));

        e.type(QStringLiteral("Entfernen"));
        // "Save" writes to the path saved to, not to a listed file of the same name: the program's
        // Deutsch still lacks Delete.
        e.form.findChild<QAction *>(QStringLiteral("mnuSaveLanguage"))->trigger();
        cLocalization reader;
        QVERIFY(reader.LoadFile(saved));
        QCOMPARE(reader.ItemA(QStringLiteral("Delete")), QStringLiteral("Entfernen"));
        QCOMPARE(reader.ItemA(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
        QVERIFY(reader.LoadFile(e.languages.language(QStringLiteral("Deutsch"))));
        QVERIFY(!reader.Exists(QStringLiteral("Delete")));
    }
}

// A language of the program folder is saved into the user's languages folder, where the program,
// once installed, lets the user write; the program's file stays. The list shows both folders'
// languages, the user's copy standing for the program's, and so does the language menu.
void TestTranslation::userLanguages()
{
    Editor e;
    cLocalization mine;
    mine.setItemA(QStringLiteral("Source"), QStringLiteral("Mein Quell"));
    // A language only the user folder holds.
    QVERIFY(mine.Save(e.user.filePath(QStringLiteral("Mine.lng"))));
    e.choose(QStringLiteral("Deutsch"));
    e.clickRow(0);
    e.type(QStringLiteral("Löschen"));
    // "Save" on a language from the program folder.
    e.form.findChild<QAction *>(QStringLiteral("mnuSaveLanguage"))->trigger();
    QVERIFY(!e.form.SaveFailed);
    // The list read anew after the save.
    auto *list = child<QComboBox>(e.form, "cboLanguages");
    QVERIFY(list->findText(QStringLiteral("Deutsch")) > 0);
    QVERIFY(list->findText(QStringLiteral("Mine")) > 0);
    cLocalization reader;
    // The whole table is written, Cancel included, not just the edited key.
    QVERIFY(reader.LoadFile(e.user.filePath(QStringLiteral("Deutsch.lng"))));
    QCOMPARE(reader.ItemA(QStringLiteral("Delete")), QStringLiteral("Löschen"));
    QCOMPARE(reader.ItemA(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    QVERIFY(reader.LoadFile(e.languages.language(QStringLiteral("Deutsch"))));
    QVERIFY(!reader.Exists(QStringLiteral("Delete")));
    // Chosen again, the language is the user's copy.
    e.choose(QStringLiteral("Mine"));
    e.choose(QStringLiteral("Deutsch"));
    QCOMPARE(e.form.Localizer->ItemA(QStringLiteral("Delete")), QStringLiteral("Löschen"));

    cLocalization languages;
    QVERIFY(LanguageFiles::ListFiles(languages, {e.languages.folder.path(), e.user.path()}));
    // Deutsch once, although both folders hold it.
    QCOMPARE(languages.Languages(), (QStringList{"Deutsch", "Mine"}));
    // One missing folder still succeeds; only when none can be read does listing fail.
    QVERIFY(LanguageFiles::ListFiles(languages,
                                      {e.languages.folder.path() + QStringLiteral("/none"), e.user.path()}));
    QVERIFY(
        !LanguageFiles::ListFiles(languages, {QStringLiteral("/nowhere/a"), QStringLiteral("/nowhere/b")}));
}

// The table's failures and a missing key list show in the status bar.
void TestTranslation::errorsInTheStatusBar()
{
    QTemporaryDir empty;
    frmTranslation form;
    QStringList errors;
    connect(&form, &frmTranslation::OnError, [&errors](const QString &text) { errors.append(text); });
    const QString missing = empty.filePath(QStringLiteral("Zaltor.tlq"));
    // The key list is missing.
    form.Initialize(missing, QStringLiteral("lng"));
    // The message, CR LF, then the path; the same text reaches OnError and the status bar.
    const QString expected = QStringLiteral("The specified translation file couldn't be found\r\n") + missing;
    QCOMPARE(errors, QStringList{expected});
    QCOMPARE(child<QStatusBar>(form, "staMain")->currentMessage(), expected);

    Languages languages;
    // A language that can't be read.
    cLocalization().WriteTextFileU(languages.language(QStringLiteral("Broken")),
                                   QStringLiteral("<head>\r\nCharSet=many\r\n</head>\r\n"));
    frmTranslation editor;
    editor.Initialize(languages.keyFile(), QStringLiteral("lng"));
    auto *list = child<QComboBox>(editor, "cboLanguages");
    const int broken = list->findText(QStringLiteral("Broken"));
    QVERIFY(broken > 0);
    list->setCurrentIndex(broken);
    emit list->activated(broken);
    QVERIFY(!child<QStatusBar>(editor, "staMain")->currentMessage().isEmpty());
    // Not the "N keys" status of a good load.
    QVERIFY(!child<QStatusBar>(editor, "staMain")->currentMessage().endsWith(QStringLiteral(" keys")));
}

// Translate "Delete", save it as a new language, choose that language from the language menu: the
// delete dialog opens under the translation.
void TestTranslation::endToEnd()
{
    ControllerFixture f;
    QTemporaryDir program;
    // ExePath points at a program folder holding just a copy of the key list, and is set back
    // right after the editor closes, before the checks.
    QDir().mkpath(program.filePath(QStringLiteral("languages")));
    QVERIFY(QFile::copy(programFolder() + QStringLiteral("/languages/Zaltor.tlq"),
                        program.filePath(QStringLiteral("languages/Zaltor.tlq"))));
    const QString programFolderBefore = f.engine->ExePath;
    f.engine->ExePath = program.path();
    bool edited = false;
    // Set before ShowTranslate; the handler works the editor that ShowTranslate opens.
    answerModal<frmTranslation>([&](frmTranslation *editor) {
        auto *view = child<QTreeView>(*editor, "lvwMain");
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("Delete"), 1, Qt::MatchExactly);
        // Without a Delete row the editor is rejected, edited stays false, and the test fails
        // below.
        if (found.isEmpty()) {
            editor->reject();
            return;
        }
        // The list holds hundreds of keys, so the row is scrolled into view before its visual rect
        // is clicked.
        view->scrollTo(found.first());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
        typeText(child<QPlainTextEdit>(*editor, "txtTarget"), QStringLiteral("Löschen"));
        editor->ChooseSaveFile = [](const QString &folder, const QString &extension) {
            return folder + QStringLiteral("/Testing.") + extension;
        };
        // Counted as edited only when SaveLanguageAs returned true and no failure was flagged.
        edited = editor->SaveLanguageAs() && !editor->SaveFailed;
        editor->accept();
    });
    f.base->ShowTranslate();
    f.engine->ExePath = programFolderBefore;
    QVERIFY(edited);
    MenuItemEx *item = f.window->Menu()->Item(QStringLiteral("langx1"));
    QVERIFY(item);
    // The language saved as "Testing" is the item under langx1.
    QCOMPARE(item->Tag.toString(), QStringLiteral("Testing"));
    f.base->LoadLanguage(item->Tag.toString());
    // Loading the language sets the menu item's check state.
    QVERIFY(item->CheckState() == 1);
    DialogRequest request;
    request.Folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
    request.Files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
    std::unique_ptr<QDialog> dialog(DialogTable::make(QStringLiteral("frmDelete"), f.window, request));
    QVERIFY(dialog);
    // The delete dialog's caption now comes from the new language.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Löschen"));
    // Back to an empty language name, so later tests don't run under "Testing".
    f.base->LoadLanguage(QString());
}

ZALTOR_TEST_MAIN(TestTranslation)
#include "tst_translation.moc"
