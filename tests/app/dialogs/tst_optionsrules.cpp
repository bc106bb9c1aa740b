/*
 * Checks the rules behind the options dialog: the pane tree built from numbered panes and their
 * group tags, the field checks run before saving, the conversions of history size, log levels, log
 * deletion days and speed limit, and the editor of the user's file commands. Helpers outside the
 * class turn a model into an indented outline, hold the pane table, and build stored commands for
 * an editor. Every slot makes its own model, tree or editor, so no state passes between slots. The
 * editor tests follow one order: Load from stored commands, then Add, Select or Remove over the
 * shown Fields, then WriteBack into a cCommands.
 */
#include "app/dialogs/FileCommandEditor.h"
#include "app/dialogs/OptionsPaneTree.h"
#include "app/dialogs/OptionsRules.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "tests/support/TestMain.h"

#include <QStandardItemModel>

using namespace zaltor;

namespace {

// The tree as an outline: one line per node, two blanks per level.
QStringList outline(const QStandardItemModel &model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    // Depth first: each node's text is appended before its children's lines, so a child of a
    // top-level node reads as two blanks and its text, e.g. "  Size format" under "Appearance".
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex node = model.index(row, 0, parent);
        lines.append(QString(depth * 2, u' ') + node.data().toString());
        lines += outline(model, node, depth + 1);
    }
    return lines;
}

// One row of the pane table: the caption shown for the pane and, in tag, the caption of the group
// pane it is added under, or empty for a top-level pane.
struct Pane
{
    const char *caption;
    const char *tag;
};
// Indexed by pane number minus one, so pane 1 is "General" and pane 11 is "Current project"; panes
// 3 and 7 go under pane 11 and pane 8 under pane 2.
const Pane panes[] = {{"General", ""},
                      {"Appearance", ""},
                      {"Ignore lists", "Current project"},
                      {"Plug-ins", ""},
                      {"Logging", ""},
                      {"File commands", ""},
                      {"Time shifting", "Current project"},
                      {"Size format", "Appearance"},
                      {"Temporary files", ""},
                      {"Project management", ""},
                      {"Current project", ""}};

void fillTree(OptionsPaneTree &tree)
{
    // Panes are added out of numeric order, and each child only after its group (8 after 2; 7 and
    // 3 after 11), so the outline follows this order with children under their groups, not the
    // pane numbers.
    for (const int index : {1, 2, 8, 10, 11, 7, 3, 4, 6, 5, 9})
        tree.AddPaneNode(index, QString::fromLatin1(panes[index - 1].tag),
                         QString::fromLatin1(panes[index - 1].caption));
}

cCommandPtr command(qint32 id, const QString &name, qint32 type)
{
    auto made = std::make_shared<cCommand>();
    // The path is /usr/bin/ plus the lowercased name, e.g. "Viewer" gives /usr/bin/viewer, which
    // the rename and remove tests compare against; the arguments text is the same "\"%1\"" a newly
    // added command shows.
    made->Build(id, name, QStringLiteral("/usr/bin/") + name.toLower(), QStringLiteral("txt"),
                QStringLiteral("\"%1\""), type);
    return made;
}

// An editor over stored user's commands of those names.
FileCommandEditor editorOf(const QStringList &names)
{
    cCommands stored;
    // IDs run from 1 in the order of the names, and each command gets this type so that Load lists
    // it, as the tests reading Entries expect.
    qint32 id = 0;
    for (const QString &name : names)
        stored.AddCommand(command(++id, name, CommandTypeUserDefault | CommandTypeCustom));
    FileCommandEditor editor;
    editor.Load(stored);
    return editor;
}

// One "ID:Name:CommandType" string per command in the collection's order, e.g. "1:Viewer:545", so
// one comparison checks IDs, names, types and their order together.
QStringList names(const cCommands &commands)
{
    QStringList result;
    for (const cCommandPtr &command : commands)
        result.append(
            QStringLiteral("%1:%2:%3").arg(command->ID).arg(command->Name).arg(command->CommandType));
    return result;
}

} // namespace

class TestOptionsRules : public QObject
{
    Q_OBJECT

private slots:
    // Parents come before their children, so every group node is made for its own pane.
    void paneTreeReadsAsDesigned()
    {
        QStandardItemModel model;
        OptionsPaneTree tree(&model);
        fillTree(tree);
        // Eleven lines for eleven panes: no group node is made twice when its pane is added after
        // its children's group already exists.
        QCOMPARE(outline(model), (QStringList{"General", "Appearance", "  Size format", "Project management",
                                              "Current project", "  Time shifting", "  Ignore lists",
                                              "Plug-ins", "File commands", "Logging", "Temporary files"}));
    }

    void paneNodes_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("node");
        QTest::newRow("general") << 1 << "General";
        QTest::newRow("plug-ins") << 4 << "Plug-ins";
        QTest::newRow("group") << 11 << "Current project";
        QTest::newRow("child") << 3 << "Ignore lists";
        // Numbers outside 1 to 11 find no node: the invalid index has empty text, and paneOf gives
        // 0 for it, as the last check expects.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("beyond") << 12 << "";
    }
    void paneNodes()
    {
        QFETCH(int, pane);
        QFETCH(QString, node);
        QStandardItemModel model;
        OptionsPaneTree tree(&model);
        fillTree(tree);
        const QModelIndex found = tree.node(pane);
        QCOMPARE(found.data().toString(), node);
        // paneOf reads the pane number back from the found node, so a found node must carry the
        // number it was added with.
        QCOMPARE(OptionsPaneTree::paneOf(found), node.isEmpty() ? 0 : pane);
    }

    // A child whose group was not added first makes the group node for itself.
    void groupMadeByChild()
    {
        QStandardItemModel model;
        OptionsPaneTree tree(&model);
        // Pane 7 comes first with a tag no node has yet, so the tree makes a "Current project"
        // node itself; that node carries pane 7, adding pane 11 afterwards makes no second node,
        // and node(11) stays invalid.
        tree.AddPaneNode(7, QStringLiteral("Current project"), QStringLiteral("Time shifting"));
        tree.AddPaneNode(11, QString(), QStringLiteral("Current project"));
        QCOMPARE(outline(model), (QStringList{"Current project", "  Time shifting"}));
        QCOMPARE(OptionsPaneTree::paneOf(model.index(0, 0)), 7);
        QVERIFY(!tree.node(11).isValid());
    }

    // Each faulty field alone, and two together: the first in the checks' order wins.
    void checks_data()
    {
        QTest::addColumn<QString>("folders");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("logFileOpens");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fileTried");
        // The rows fix the order of the checks: the first text (pane 1), then the days text (pane
        // 5), then opening the log file (pane 5), then the speed text (pane 11); once one fails
        // the later ones don't run, so fileTried is false whenever the first text or the days text
        // is bad.
        const QString numeric = QStringLiteral("Please enter a valid numeric value");
        const QString logFile =
            QStringLiteral("An error occurred while loading or creating the log file.%b%b%1");
        QTest::newRow("all good") << "10"
                                  << "30" << true << "100" << 0 << "" << true;
        QTest::newRow("history") << "ten"
                                 << "30" << true << "100" << 1 << numeric << false;
        QTest::newRow("history empty") << ""
                                       << "30" << true << "100" << 1 << numeric << false;
        // 99999999999 does not fit in a qint32, so it counts as not numeric although it is all
        // digits.
        QTest::newRow("history beyond 32 bits") << "99999999999"
                                                << "30" << true << "100" << 1 << numeric << false;
        QTest::newRow("days") << "10"
                              << "x" << true << "100" << 5 << numeric << false;
        QTest::newRow("log file") << "10"
                                  << "30" << false << "100" << 5 << logFile << true;
        QTest::newRow("speed") << "10"
                               << "30" << true << "fast" << 11 << numeric << true;
        QTest::newRow("history and speed") << "x"
                                           << "30" << true << "fast" << 1 << numeric << false;
        QTest::newRow("days and log file") << "10"
                                           << "" << false << "100" << 5 << numeric << false;
        QTest::newRow("log file and speed") << "10"
                                            << "30" << false << "fast" << 5 << logFile << true;
    }
    void checks()
    {
        QFETCH(QString, folders);
        QFETCH(QString, days);
        QFETCH(bool, logFileOpens);
        QFETCH(QString, speed);
        QFETCH(int, pane);
        QFETCH(QString, message);
        QFETCH(bool, fileTried);
        // The second text and the three flags stay fixed ("8", all true), so each row's outcome
        // comes only from its four varied values and the opener's answer.
        OptionsRules::CheckedValues values{
            folders, QStringLiteral("8"), true, days, true, QStringLiteral("/var/log/x.log"), true, speed};
        QStringList tried;
        // The opener records every path it is asked to open and answers with the row's
        // logFileOpens, which shows whether the log file check was reached.
        const auto failure = OptionsRules::Check(values, [&](const QString &path) {
            tried.append(path);
            return logFileOpens;
        });
        QCOMPARE(failure.has_value(), pane != 0);
        if (failure) {
            QCOMPARE(failure->Pane, pane);
            QCOMPARE(failure->Message, message);
            // Only a failed log file open is critical; a bad days text on the same pane 5 is not,
            // and a critical failure carries the log file path in Value.
            QCOMPARE(failure->Critical,
                     pane == 5 && message != QStringLiteral("Please enter a valid numeric value"));
            if (failure->Critical)
                QCOMPARE(failure->Value, QStringLiteral("/var/log/x.log"));
        }
        QCOMPARE(!tried.isEmpty(), fileTried);
    }

    // Cleared boxes leave their texts unchecked.
    void clearedBoxesCheckNothing()
    {
        // All three flags are false, so the non-numeric "x" and "y" and the empty path are left
        // unchecked.
        OptionsRules::CheckedValues values{
            QStringLiteral("4"), QStringLiteral("4"), false, QStringLiteral("x"), false, QString(), false,
            QStringLiteral("y")};
        bool tried = false;
        // The opener sets tried and returns true; it must not be called at all.
        QVERIFY(!OptionsRules::Check(values, [&](const QString &) { return tried = true; }));
        QVERIFY(!tried);
    }

    void historySizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("stored");
        // Sizes below 4 are stored as 4, and halves round to the even neighbour: 12.5 gives 12
        // while 13.5 gives 14.
        QTest::newRow("2") << "2" << 4;
        QTest::newRow("0") << "0" << 4;
        QTest::newRow("-7") << "-7" << 4;
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("12.5") << "12.5" << 12;
        QTest::newRow("13.5") << "13.5" << 14;
    }
    void historySizes()
    {
        QFETCH(QString, text);
        QFETCH(qint32, stored);
        QCOMPARE(OptionsRules::HistorySize(text), stored);
    }

    void logLevels()
    {
        // The flag adds 2 to the bar's level (21 or 23); for the file, the first flag adds 1 and
        // the second adds 2 to 4, so both set give 7.
        QCOMPARE(OptionsRules::BarLogType(false), 21);
        QCOMPARE(OptionsRules::BarLogType(true), 23);
        QCOMPARE(OptionsRules::FileLogType(false, false), 4);
        QCOMPARE(OptionsRules::FileLogType(true, false), 5);
        QCOMPARE(OptionsRules::FileLogType(false, true), 6);
        QCOMPARE(OptionsRules::FileLogType(true, true), 7);
    }

    void logDeletion()
    {
        // Checked, the days count is stored negated: "14" becomes -14.
        QCOMPARE(OptionsRules::LogDeleteInterval(QStringLiteral("14"), true), -14);
        QCOMPARE(OptionsRules::LogDeleteInterval(QStringLiteral("14"), false), 14);
        // Only the exact text "0" is shown as 30; "00" is a different text and passes through as
        // it is.
        QCOMPARE(OptionsRules::LogDeleteDaysShown(QStringLiteral("0")), QStringLiteral("30"));
        QCOMPARE(OptionsRules::LogDeleteDaysShown(QStringLiteral("00")), QStringLiteral("00"));
        QCOMPARE(OptionsRules::LogDeleteDaysShown(QStringLiteral("7")), QStringLiteral("7"));
    }

    void speedLimit()
    {
        // A limit of 0 shows an empty box, and an empty or non-numeric text reads back as 0, so
        // the two agree both ways.
        QCOMPARE(OptionsRules::SpeedLimitText(0), QString());
        QCOMPARE(OptionsRules::SpeedLimitText(250), QStringLiteral("250"));
        QCOMPARE(OptionsRules::SpeedLimit(QString()), 0);
        QCOMPARE(OptionsRules::SpeedLimit(QStringLiteral("fast")), 0);
        QCOMPARE(OptionsRules::SpeedLimit(QStringLiteral("250")), 250);
    }

    // Add takes the smallest number no entry has, whatever its letters' case.
    void addNames_data()
    {
        // Each row lists stored names and the name Add should give: the lowest free number after
        // the prefix, so "2 alone" yields 1 while "2 then 1" yields 3.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("added");
        QTest::newRow("none") << QStringList() << "New command1";
        QTest::newRow("1 and 2") << QStringList{"New command1", "New command2"} << "New command3";
        QTest::newRow("2 alone") << QStringList{"New command2"} << "New command1";
        QTest::newRow("2 then 1") << QStringList{"New command2", "New command1"} << "New command3";
        // The stored commands are keyed without regard to case: another case is the same name.
        QTest::newRow("1 in other letters") << QStringList{"new COMMAND1"} << "New command2";
    }
    void addNames()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, added);
        FileCommandEditor editor = editorOf(entries);
        // An empty return means Add succeeded; the new command is appended last and selected, so
        // Selected equals the count of entries stored before it.
        QCOMPARE(editor.Add(QStringLiteral("New command")), QString());
        QCOMPARE(editor.Entries.constLast(), added);
        QCOMPARE(editor.Selected, int(entries.size()));
        QCOMPARE(editor.EditedCommandName, added);
        QCOMPARE(editor.Fields.Name, added);
        // A new command shows the arguments "\"%1\"", acts on files, and is neither a comparer nor
        // for folders; it is held with type 33, not the type written back.
        QCOMPARE(editor.Fields.Arguments, QStringLiteral("\"%1\""));
        QVERIFY(editor.Fields.Files);
        QVERIFY(!editor.Fields.Comparer);
        QVERIFY(!editor.Fields.Folders);
        QCOMPARE(editor.Commands.item(added)->CommandType, 33);
    }

    // What the boxes say is stored, and the user's mark is added when written back.
    void typesWrittenBack_data()
    {
        QTest::addColumn<bool>("comparer");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<qint32>("written");
        // A files-only command is held as 33 and a comparer for folders as 68; written back, each
        // gains 512 (545 and 580).
        QTest::newRow("new") << false << false << 33 << 545;
        QTest::newRow("comparer for folders") << true << true << 68 << 580;
    }
    void typesWrittenBack()
    {
        QFETCH(bool, comparer);
        QFETCH(bool, folders);
        QFETCH(qint32, stored);
        QFETCH(qint32, written);
        FileCommandEditor editor;
        editor.Add(QStringLiteral("New command"));
        editor.Fields.Comparer = comparer;
        editor.Fields.Folders = folders;
        editor.Fields.Files = !comparer;
        // Selecting the row already selected stores the fields into Commands, which is how the
        // boxes reach the held type.
        QCOMPARE(editor.Select(editor.Selected), QString());
        QCOMPARE(editor.Commands.item(QStringLiteral("New command1"))->CommandType, stored);
        cCommands settings;
        // An entry of another type is left first and unchanged; the user's command is appended
        // after it, with ID 1 as the expected strings show.
        settings.Add(1, QStringLiteral("Binary compare..."), QString(), QString(), QString(), 272);
        editor.WriteBack(settings);
        QCOMPARE(names(settings),
                 (QStringList{"1:Binary compare...:272", QStringLiteral("1:New command1:%1").arg(written)}));
    }

    void renameOntoAnotherName()
    {
        FileCommandEditor editor = editorOf({"Viewer", "Editor", "Other"});
        QCOMPARE(editor.EditedCommandName, QStringLiteral("Viewer"));
        editor.Fields.Name = QStringLiteral("Editor");
        editor.Fields.Path = QStringLiteral("/usr/bin/vim");
        // Moving to row 2 would store the typed name "Editor", which another command has, so the
        // move is refused with this message.
        QCOMPARE(editor.Select(2), QStringLiteral("The selected command name already exists"));
        // Nothing stored; the fields keep Viewer's values under the typed name.
        QCOMPARE(editor.Selected, 0);
        QCOMPARE(editor.EditedCommandName, QStringLiteral("Viewer"));
        QCOMPARE(editor.Fields.Name, QStringLiteral("Editor"));
        QCOMPARE(editor.Fields.Path, QStringLiteral("/usr/bin/vim"));
        // Keys and paths are still those from editorOf: Viewer keeps /usr/bin/viewer, not the
        // typed /usr/bin/vim.
        QCOMPARE(editor.Commands.keys(), (QStringList{"Viewer", "Editor", "Other"}));
        QCOMPARE(editor.Commands.item(QStringLiteral("Viewer"))->Path, QStringLiteral("/usr/bin/viewer"));
        QCOMPARE(editor.Commands.item(QStringLiteral("Editor"))->Path, QStringLiteral("/usr/bin/editor"));
    }

    void rename()
    {
        FileCommandEditor editor = editorOf({"Viewer", "Editor"});
        editor.Fields.Name = QStringLiteral("Diff");
        // Moving to row 1 stores the renamed fields: the list entry is renamed in place while the
        // fields now show Editor.
        QCOMPARE(editor.Select(1), QString());
        QCOMPARE(editor.Entries, (QStringList{"Diff", "Editor"}));
        QCOMPARE(editor.Fields.Name, QStringLiteral("Editor"));
        cCommands settings;
        editor.WriteBack(settings);
        // The renamed command goes after those that kept their names.
        QCOMPARE(names(settings), (QStringList{"1:Editor:545", "2:Diff:545"}));
        // The renamed command keeps Viewer's path, found under "2_545", its new ID and written
        // type joined.
        QCOMPARE(settings.Find(QStringLiteral("2_545"))->Path, QStringLiteral("/usr/bin/viewer"));
    }

    // A change of case is the command's own name, not another's.
    void renameCase()
    {
        FileCommandEditor editor = editorOf({"viewer", "Editor"});
        editor.Fields.Name = QStringLiteral("Viewer");
        // "Viewer" differs from "viewer" only in case, which the keys ignore, so it is not another
        // command's name; the list entry keeps its place while the key moves to the end of
        // Commands.
        QCOMPARE(editor.Select(1), QString());
        QCOMPARE(editor.Entries, (QStringList{"Viewer", "Editor"}));
        QCOMPARE(editor.Commands.keys(), (QStringList{"Editor", "Viewer"}));
    }

    void emptyName()
    {
        FileCommandEditor editor = editorOf({"Viewer", "Editor"});
        editor.Fields.Name = QStringLiteral("  ");
        // A name of blanks only counts as empty: the move is refused and nothing held changes.
        QCOMPARE(editor.Select(1), QStringLiteral("Please enter a command name"));
        QCOMPARE(editor.Selected, 0);
        QCOMPARE(editor.Commands.keys(), (QStringList{"Viewer", "Editor"}));
    }

    void remove_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << true << QStringList{"Viewer"};
        QTest::newRow("no") << false << QStringList{"Viewer", "Editor"};
    }
    void remove()
    {
        QFETCH(bool, confirmed);
        QFETCH(QStringList, left);
        FileCommandEditor editor = editorOf({"Viewer", "Editor"});
        editor.Select(1);
        editor.Fields.Path = QStringLiteral("/typed/but/dropped");
        // Remove acts only when confirmed; either way the first command is reloaded from what is
        // held, so the typed path is lost.
        editor.Remove(confirmed);
        QCOMPARE(editor.Entries, left);
        QCOMPARE(editor.Commands.keys(), left);
        // The first entry is shown; what the fields held is dropped.
        QCOMPARE(editor.Selected, 0);
        QCOMPARE(editor.Fields.Name, QStringLiteral("Viewer"));
        // Unconfirmed, Editor keeps the path it was loaded with.
        if (!confirmed)
            QCOMPARE(editor.Commands.item(QStringLiteral("Editor"))->Path, QStringLiteral("/usr/bin/editor"));
    }

    void removeLast()
    {
        FileCommandEditor editor = editorOf({"Viewer"});
        editor.Remove(true);
        QVERIFY(editor.Entries.isEmpty());
        QVERIFY(!editor.Editable());
        // With no entries left the editor shows the marker "~" and cannot be edited.
        QCOMPARE(editor.EditedCommandName, QStringLiteral("~"));
        // Nothing is stored under the marker.
        QCOMPARE(editor.Select(editor.Selected), QString());
        QVERIFY(editor.Commands.isEmpty());
    }

    // Edits of the shown command stay when another one is added.
    void addKeepsEdits()
    {
        FileCommandEditor editor = editorOf({"Viewer"});
        editor.Fields.Path = QStringLiteral("/usr/bin/less");
        // Add first stores the shown command's fields, so Viewer's typed path is kept.
        editor.Add(QStringLiteral("New command"));
        QCOMPARE(editor.Commands.item(QStringLiteral("Viewer"))->Path, QStringLiteral("/usr/bin/less"));
    }

    // Commands without the user's mark are never listed and stay as they were.
    void othersSurvive()
    {
        cCommands stored;
        // Types 272 and 33 are not listed by Load; WriteBack keeps them first with their IDs and
        // appends the listed Viewer with ID 1.
        stored.AddCommand(command(1, QStringLiteral("Binary compare..."), 272));
        stored.AddCommand(command(2, QStringLiteral("Viewer"), 545));
        stored.AddCommand(command(3, QStringLiteral("Shell"), 33));
        FileCommandEditor editor;
        editor.Load(stored);
        QCOMPARE(editor.Entries, (QStringList{"Viewer"}));
        editor.WriteBack(stored);
        QCOMPARE(names(stored), (QStringList{"1:Binary compare...:272", "3:Shell:33", "1:Viewer:545"}));
    }

    void noCommands()
    {
        FileCommandEditor editor;
        editor.Load(cCommands());
        QVERIFY(!editor.Editable());
        // With nothing loaded, selecting row -1 gives no message and stores nothing.
        QCOMPARE(editor.Select(-1), QString());
        QVERIFY(editor.Commands.isEmpty());
    }
};

ZALTOR_TEST_MAIN(TestOptionsRules)
#include "tst_optionsrules.moc"
