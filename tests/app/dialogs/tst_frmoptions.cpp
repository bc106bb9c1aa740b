/*
 * Tests the options dialog, frmOptions, in two setups. DialogOnly gives it only fresh global
 * settings and a language table, which suits checks of layout, panes and tooltips. OptionsFixture
 * gives it the whole program with its settings in a temporary ini file, for checks of Apply and
 * OK. Helpers find controls by name, click them the way a user would after showing their pane,
 * answer the next message box, and record what the file list and plug-in connections are told.
 * Results are checked in the globals, the settings read back from the file, the main window, the
 * project and the engine.
 */
#include "app/controller/HostCallbacks.h"
#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartList.h"
#include "app/controls/TimeEdit.h"
#include "app/dialogs/OptionsPluginsPane.h"
#include "app/dialogs/frmOptions.h"
#include "app/program/HostViews.h"
#include "app/program/LocalizerTable.h"
#include "app/program/frmMessageBox.h"
#include "app/views/ListViewEx.h"
#include "app/views/cqListView.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cFileClass.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FakeFormHost.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program put together, with its settings in a file of a temporary folder.
struct OptionsFixture : ControllerFixture
{
    // Starts each test from an empty settings.ini of its own in the temporary folder, so values
    // come from the loader's defaults rather than from a shared file.
    OptionsFixture()
    {
        settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        // The file is opened for writing only to create it empty before LoadSettings reads it.
        QFile(settingsFile).open(QIODevice::WriteOnly);
        modMain::gSettings->LoadSettings(engine.get(), settingsFile);
        // The log pane has no file here; a ticked "Log to file" would be refused by Apply.
        modMain::gSettings->LogEnabled = false;
        // Written once here, so bytes taken later from the file reflect the defaults plus this one
        // change.
        modMain::gSettings->WriteSettings();
    }
    QByteArray settingsBytes() const
    {
        QFile file(settingsFile);
        // A file that cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The settings as the next start reads them.
    std::shared_ptr<cSettings> readBack() const
    {
        // A new cSettings rather than the global one, so its values come only from what reached
        // the file.
        auto fresh = std::make_shared<cSettings>();
        fresh->LoadSettings(engine.get(), settingsFile);
        return fresh;
    }
    QTemporaryDir folder;
    QString settingsFile;
};

// The dialog without the program around it: the settings and the language table it reads, and a
// form host that only notes what the dialog asks of it.
struct DialogOnly
{
    // Replaces the global settings and language table with fresh ones, so the dialog reads
    // defaults and no translation; the destructor drops both so the next test does not inherit
    // them.
    DialogOnly()
    {
        modMain::gSettings = std::make_shared<cSettings>();
        modMain::gLocalization = std::make_shared<cLocalization>();
    }
    ~DialogOnly()
    {
        modMain::gLocalization.reset();
        modMain::gSettings.reset();
    }
    FakeFormHost host;
};

// Finds a child of the given type and object name; a missing control stops the whole test run with
// qFatal rather than returning null to a caller that uses it at once.
template <typename Control> Control *c(const QWidget &dialog, const QString &name)
{
    auto *control = dialog.findChild<Control *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Answers the next message box with the button of that index, noting its text and title.
struct MessageAnswer
{
    QString text;
    QString title;
    bool shown = false;
    // Registers a handler for the next frmMessageBox before the click that opens it; the handler
    // records the box's message and title, then clicks the button at the given 0-based index among
    // the box's buttons.
    void answer(int index)
    {
        answerModal<frmMessageBox>([this, index](frmMessageBox *box) {
            shown = true;
            text = box->Message();
            title = box->windowTitle();
            box->buttons().at(index)->click();
        });
    }
};

// Clicks the control as the user does: the dialog shown, on the control's pane.
template <typename Control> void click(frmOptions &dialog, const QString &name)
{
    // Walks up the parents to the first SmartFrame and selects that pane by the field after the
    // first underscore in its object name, so a name like "x_4" selects pane 4 and the control is
    // on screen when clicked.
    Control *control = c<Control>(dialog, name);
    for (QWidget *parent = control; parent; parent = parent->parentWidget())
        if (auto *pane = qobject_cast<SmartFrame *>(parent)) {
            dialog.SelectPane(pane->objectName().section(u'_', 1).toInt());
            break;
        }
    // The dialog is shown and waited for only on the first click; later clicks reuse the exposed
    // window.
    if (!dialog.isVisible()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // A box answers on its indicator and text, not on the free width of its row.
    const bool box = qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control);
    // Boxes are clicked 8 pixels in from the left at mid-height, where the indicator is; other
    // controls are clicked at their centre.
    QTest::mouseClick(control, Qt::LeftButton, {},
                      box ? QPoint(8, control->height() / 2) : control->rect().center());
}

// Finds the first node anywhere in the tree whose display text equals text, scrolls it into view,
// and clicks its centre in the viewport, so the selection goes through the same mouse path a
// user's does.
void clickNode(frmOptions &dialog, const QString &text)
{
    QTreeView *tree = dialog.trvMain();
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    // A failing QVERIFY here returns only from this helper; the failure is still recorded against
    // the running test.
    QVERIFY(!found.isEmpty());
    tree->scrollTo(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(found.first()).center());
}

// Panes are numbered 1 to 11; the list holds those visible within the dialog, which the tests
// expect to be exactly one.
QList<int> visiblePanes(const frmOptions &dialog)
{
    QList<int> shown;
    for (int i = 1; i <= 11; ++i)
        if (dialog.Pane(i)->isVisibleTo(&dialog))
            shown.append(i);
    return shown;
}

// The file list as the options dialog reaches it: what it was told.
struct RecordingList : HostListView
{
    // Only listBuild leaves a trace, appending "build" for each call; the update methods do
    // nothing and listFolder hands back the folder the test sets.
    std::shared_ptr<cFolder> folder;
    QStringList calls;
    std::shared_ptr<cFolder> listFolder() const override { return folder; }
    void listUpdateFile(cFile *) override {}
    void listUpdateFolder(cFolder *) override {}
    void listBuild(const std::shared_ptr<cFolder> &) override { calls.append(QStringLiteral("build")); }
};

// A connection of the engine that notes the host words it gets and passes them on.
class RecordingConnection : public iPC
{
public:
    // Wraps a real connection and forwards each call to it; ExecuteCommand also records the first
    // element of options.
    explicit RecordingConnection(iPCPtr real)
        : m_real(std::move(real))
    {}
    cPluginProperties &Properties() override { return m_real->Properties(); }
    bool Connected() const override { return m_real->Connected(); }
    QVariant ExecuteCommand(const cCommand *command, const QVariant &folders, const QVariant &files,
                            const QVariant &options) override
    {
        // An options value that is not a list, or an empty list, records an empty string.
        words.append(options.toList().value(0).toString());
        return m_real->ExecuteCommand(command, folders, files, options);
    }
    QStringList words;

private:
    iPCPtr m_real;
};

// Puts a recorder in place of the engine's connected connection.
std::shared_ptr<RecordingConnection> record(cInterface &engine, const iPCPtr &connection)
{
    // The connection's ID is the key: the engine's entry is removed and the recorder is added
    // under the same key, so later lookups in Plugins reach the recorder, which still forwards to
    // the real connection.
    const QString key = connection->Properties().ID;
    auto recorder = std::make_shared<RecordingConnection>(connection);
    engine.Plugins.remove(key);
    engine.Plugins.add(key, recorder);
    return recorder;
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    // LastOptionPane chooses the node and pane shown at opening: 4 and the child node 7 open where
    // they say, while 0 and the out-of-range 12 fall back to pane 1 with no current node.
    void lastPane_data()
    {
        QTest::addColumn<int>("lastPane");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("shown");
        QTest::newRow("never set") << 0 << "" << 1;
        QTest::newRow("plug-ins") << 4 << "Plug-ins" << 4;
        QTest::newRow("child") << 7 << "Time shifting" << 7;
        QTest::newRow("no such pane") << 12 << "" << 1;
    }
    void lastPane()
    {
        QFETCH(int, lastPane);
        QFETCH(QString, selected);
        QFETCH(int, shown);
        DialogOnly f;
        modMain::gSettings->LastOptionPane = lastPane;
        frmOptions dialog;
        QCOMPARE(dialog.trvMain()->currentIndex().data().toString(), selected);
        QCOMPARE(visiblePanes(dialog), QList<int>{shown});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    }

    // The localiser finds every control its table names (up to the last row), and the tree is
    // built from the translated captions and groups.
    void localised()
    {
        DialogOnly f;
        const LocalizerWindow *entry = LocalizerTable::Find(QStringLiteral("frmOptions"));
        QVERIFY(entry);
        // Every English text in the dialog's localiser table gets "X " in front, so any text shown
        // with that prefix was reached through the table.
        for (const LocalizerRow &row : entry->rows)
            modMain::gLocalization->setItemA(row.English(), QStringLiteral("X ") + row.English());
        frmOptions dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("X Options"));
        QCOMPARE(c<QPushButton>(dialog, "cmdCancel")->text().remove(u'&'), QStringLiteral("X Cancel"));
        QCOMPARE(c<QCheckBox>(dialog, "chkGridLines")->toolTip(), QStringLiteral("X Rows are separated by lines"));
        const QAbstractItemModel *tree = dialog.trvMain()->model();
        // Eight top-level nodes; the second is Appearance and its first child is Size format, both
        // read from the translated texts.
        QCOMPARE(tree->rowCount(), 8);
        QCOMPARE(tree->index(1, 0).data().toString(), QStringLiteral("X Appearance"));
        QCOMPARE(tree->index(0, 0, tree->index(1, 0)).data().toString(), QStringLiteral("X Size format"));
    }

    void clickingNodes()
    {
        DialogOnly f;
        frmOptions dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickNode(dialog, QStringLiteral("Current project"));
        QCOMPARE(visiblePanes(dialog), QList<int>{11});
        clickNode(dialog, QStringLiteral("Ignore lists"));
        QCOMPARE(visiblePanes(dialog), QList<int>{3});
        // A newly shown pane sits where pane 1 sits, so all panes share one place in the dialog.
        QCOMPARE(dialog.Pane(3)->pos(), dialog.Pane(1)->pos());
        QCOMPARE(dialog.CurrentPane, 3);
        // Kept in memory at once, also when the dialog is cancelled.
        dialog.reject();
        QCOMPARE(modMain::gSettings->LastOptionPane, 3);
    }

    // The arrow keys move through the panes as clicks do: the pane follows the current node.
    void arrowKeysSwitchPanes()
    {
        DialogOnly f;
        frmOptions dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickNode(dialog, QStringLiteral("General"));
        QCOMPARE(visiblePanes(dialog), QList<int>{1});
        QTreeView *tree = dialog.trvMain();
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Appearance"));
        QCOMPARE(visiblePanes(dialog), QList<int>{2});
        // End moves to the last node; whichever it is, its pane alone is visible, its caption
        // matches the node's text, and it is kept as LastOptionPane.
        QTest::keyClick(tree, Qt::Key_End);
        QCOMPARE(visiblePanes(dialog), QList<int>{dialog.CurrentPane});
        QCOMPARE(dialog.Pane(dialog.CurrentPane)->Caption(), tree->currentIndex().data().toString());
        QCOMPARE(modMain::gSettings->LastOptionPane, dialog.CurrentPane);
    }

    // ToolTipLine gives the status-bar line for a control: the tooltip for chkGridLines, and empty
    // for Label2, pane 2 and chkShowStatus.
    void toolTipLine()
    {
        DialogOnly f;
        frmOptions dialog;
        QCOMPARE(dialog.ToolTipLine(c<QCheckBox>(dialog, "chkGridLines")),
                 QStringLiteral("Rows are separated by lines"));
        QCOMPARE(dialog.ToolTipLine(c<QLabel>(dialog, "Label2")), QString());
        QCOMPARE(dialog.ToolTipLine(dialog.Pane(2)), QString());
        QCOMPARE(dialog.ToolTipLine(c<QCheckBox>(dialog, "chkShowStatus")), QString());
        // A part of a control stands for the control.
        QCOMPARE(dialog.ToolTipLine(c<SmartList>(dialog, "slsPlugin")->txtMain()),
                 QStringLiteral("Select a plugin"));

        // The timer follows the pointer.
        modMain::gSettings->LastOptionPane = 2;
        // A second dialog, opened on pane 2 where chkGridLines is; moving the real cursor over the
        // box shows its line within a second, and moving over Label2 clears it.
        frmOptions shown;
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        auto *grid = c<QCheckBox>(shown, "chkGridLines");
        QCursor::setPos(grid->mapToGlobal(grid->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(shown.staMain()->currentMessage(),
                                  QStringLiteral("Rows are separated by lines"), 1000);
        auto *label = c<QLabel>(shown, "Label2");
        QCursor::setPos(label->mapToGlobal(label->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(shown.staMain()->currentMessage(), QString(), 1000);
    }

    // Each faulty value alone and two together: the first in the checks' order is reported on its
    // pane, and nothing is written.
    void applyRefused_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("logFile");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("emptyCommand");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("message");
        // A row fills only its non-empty fields; pane is where the dialog must land and message is
        // the box's text. The two-fault rows show the order of the checks: the history size (pane
        // 1) is checked before the speed (pane 11), and the speed before the empty command name
        // (pane 6).
        const QString numeric = QStringLiteral("Please enter a valid numeric value");
        QTest::newRow("history") << "x"
                                 << ""
                                 << ""
                                 << "" << false << 1 << numeric;
        QTest::newRow("days") << ""
                              << "many"
                              << ""
                              << "" << false << 5 << numeric;
        // A log file cannot be created under /proc, so the box shows the log-file message with the
        // path after a blank line.
        QTest::newRow("log file")
            << ""
            << ""
            << "/proc/zaltor/none.log"
            << "" << false << 5
            << "An error occurred while loading or creating the log file.\n\n/proc/zaltor/none.log";
        QTest::newRow("speed") << ""
                               << ""
                               << ""
                               << "fast" << false << 11 << numeric;
        QTest::newRow("command name") << ""
                                      << ""
                                      << ""
                                      << "" << true << 6 << "Please enter a command name";
        // "12,5" is refused as a number, although "12.5" is accepted in historySizes.
        QTest::newRow("history and speed") << "12,5"
                                           << ""
                                           << ""
                                           << "fast" << false << 1 << numeric;
        QTest::newRow("speed and command") << ""
                                           << ""
                                           << ""
                                           << "fast" << true << 11 << numeric;
    }
    void applyRefused()
    {
        QFETCH(QString, history);
        QFETCH(QString, days);
        QFETCH(QString, logFile);
        QFETCH(QString, speed);
        QFETCH(bool, emptyCommand);
        QFETCH(int, pane);
        QFETCH(QString, message);
        OptionsFixture f;
        cCommands &commands = *modMain::gSettings->CustomCommands;
        // A custom command is added so the command pane has an entry whose name field a row can
        // empty.
        commands.Add(4, QStringLiteral("Viewer"), QStringLiteral("/usr/bin/less"), QString(),
                     QStringLiteral("\"%1\""), 545);
        modMain::gSettings->WriteSettings();
        // The file's bytes before the dialog, compared at the end to show that nothing was
        // written.
        const QByteArray before = f.settingsBytes();
        frmOptions dialog(f.window);
        // A change that must not reach the settings.
        c<QCheckBox>(dialog, "chkGridLines")->setChecked(!modMain::gSettings->ViewGridLines);
        if (!history.isEmpty())
            c<QLineEdit>(dialog, "txtHistoryProjects")->setText(history);
        if (!days.isEmpty()) {
            c<QCheckBox>(dialog, "chkLogDeleteFiles")->setChecked(true);
            c<QLineEdit>(dialog, "txtLogDeleteDaysInterval")->setText(days);
        }
        if (!logFile.isEmpty()) {
            c<QCheckBox>(dialog, "chkLogToFile")->setChecked(true);
            c<QLineEdit>(dialog, "txtLogFile")->setText(logFile);
        }
        if (!speed.isEmpty()) {
            c<QCheckBox>(dialog, "chkProjectSpeedLimitEnabled")->setChecked(true);
            c<QLineEdit>(dialog, "txtProjectSpeedLimit")->setText(speed);
        }
        if (emptyCommand)
            c<QLineEdit>(dialog, "txtFileCommandName")->setText(QString());
        const bool gridLines = modMain::gSettings->ViewGridLines;
        MessageAnswer box;
        box.answer(0);
        // OK goes through Apply; a refusal shows the box, leaves the dialog with result Rejected
        // and ApplyFailed set, and selects the pane of the first faulty value.
        click<QPushButton>(dialog, "cmdOK");
        QVERIFY(box.shown);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QStringLiteral("Options"));
        QVERIFY(dialog.ApplyFailed);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(visiblePanes(dialog), QList<int>{pane});
        QCOMPARE(modMain::gSettings->ViewGridLines, gridLines);
        QCOMPARE(f.settingsBytes(), before);
    }

    // A name that can't be opened keeps the file that was open before.
    void failedLogFileKeepsTheOpenOne()
    {
        OptionsFixture f;
        SmartLog *bar = f.window->smlMain();
        const QString open = f.folder.filePath(QStringLiteral("zaltor.log"));
        // A log file is open first; Apply with a name that cannot be opened must leave both its
        // current and its default path on the open file.
        QVERIFY(bar->OpenFile(open));
        frmOptions dialog(f.window);
        c<QCheckBox>(dialog, "chkLogToFile")->setChecked(true);
        c<QLineEdit>(dialog, "txtLogFile")->setText(QStringLiteral("/proc/zaltor/none.log"));
        MessageAnswer box;
        box.answer(0);
        click<QPushButton>(dialog, "cmdApply");
        QVERIFY(box.shown);
        QVERIFY(bar->FileOpen());
        QCOMPARE(bar->CurrentFilePath(), open);
        QCOMPARE(bar->DefaultFilePath(), open);
    }

    // Entered sizes are stored at no less than 4 and rounded half to even: "2" and "0" give 4,
    // "12.5" gives 12, "13.5" gives 14.
    void historySizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("2") << "2" << 4;
        QTest::newRow("0") << "0" << 4;
        QTest::newRow("12.5") << "12.5" << 12;
        QTest::newRow("13.5") << "13.5" << 14;
    }
    void historySizes()
    {
        QFETCH(QString, text);
        QFETCH(qint32, stored);
        OptionsFixture f;
        frmOptions dialog(f.window);
        c<QLineEdit>(dialog, "txtHistoryFolders")->setText(text);
        c<QLineEdit>(dialog, "txtHistoryProjects")->setText(text);
        click<QPushButton>(dialog, "cmdApply");
        QCOMPARE(modMain::gSettings->HistoryMaxLocations, stored);
        QCOMPARE(modMain::gSettings->HistoryMaxProjects, stored);
        // The file holds them so (its reader gives sizes below 5 its own defaults).
        const auto read = f.readBack();
        // The values are read from the INI items themselves rather than the loaded fields, which
        // could hold the reader's defaults instead.
        QCOMPARE(read->INI->ItemValue(QStringLiteral("History\\MaxLocations")), stored);
        QCOMPARE(read->INI->ItemValue(QStringLiteral("History\\MaxProjects")), stored);
    }

    // Every control written through the real settings file and read back by the next dialog;
    // run twice, each box once on and once off.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, on);
        OptionsFixture f;
        // Sets up the list view whose grid lines, row selection and tracking are checked after OK.
        f.base->InitializeListView(*f.window);
        cSettings &s = *modMain::gSettings;
        // CompareOptions starts with bit 8 opposite to where the run must end: the "on" run starts
        // at 1|16 and must read back 1|8|16, the "off" run the reverse, while bits 1 and 16 stay.
        s.CompareOptions = on ? 1 | 16 : 1 | 8 | 16;
        // The "on" run starts at size format 0 and selects 1; the "off" run starts at 2 and
        // selects 2.
        s.ViewSizeFormat = on ? 0 : 2;
        // Starts at 9 while the field gets 21: the "on" run reads back -21 and the "off" run keeps
        // 9, so the field's value reaches the file only with log deletion ticked.
        s.LogDeleteDaysInterval = 9;
        const QStringList boxes{"chkBehaviourProcessBeep",
                                "chkBehaviourSilentMessages",
                                "chkCheckFiles",
                                "chkShowCheckBoxes",
                                "chkShowStatus",
                                "chkGridLines",
                                "chkFullRowSelect",
                                "chkViewMainTreeNodeFollowsList",
                                "chkSingleClick",
                                "chkFilterFolders",
                                "chkViewSaveFilter",
                                "chkShowLogBar_0",
                                "chkDefaultProjectPath",
                                "chkProjectUseLast",
                                "chkProjectSaveNoConfirmation",
                                "chkProjectsAskSaveNew",
                                "chkHideIgnored",
                                "chkEnableProjectIgnore",
                                "chkLogDebugInfo",
                                "chkLogExpandOnErrors",
                                "chkLogAnimate",
                                "chkLogFileEvents",
                                "chkLogFileDebug",
                                "chkLogFileAppendDate",
                                "chkLogDeleteFiles",
                                "chkLogDeleteAsk",
                                "chkCurrentProjectCopyFileAtributes",
                                "chkCurrentProjectDisablePlaceholders",
                                "chkProjectSpeedLimitEnabled",
                                "chkClearTempFolder"};
        const QString project = f.folder.filePath(QStringLiteral("projects"));
        const QString temporary = f.folder.filePath(QStringLiteral("temporary"));
        {
            // Scoped so this dialog is destroyed before the file is read back and before the
            // second dialog opens.
            frmOptions dialog(f.window);
            for (const QString &name : boxes)
                c<QCheckBox>(dialog, name)->setChecked(on);
            c<QLineEdit>(dialog, "txtHistoryFolders")->setText(QStringLiteral("17"));
            c<QLineEdit>(dialog, "txtHistoryProjects")->setText(QStringLiteral("9"));
            c<QLineEdit>(dialog, "txtDefaultProjectPath")->setText(project);
            c<QLineEdit>(dialog, "txtTempFolder")->setText(temporary);
            c<QLineEdit>(dialog, "txtLogDeleteDaysInterval")->setText(QStringLiteral("21"));
            c<QLineEdit>(dialog, "txtProjectSpeedLimit")->setText(QStringLiteral("300"));
            c<QRadioButton>(dialog, on ? "optSize_1" : "optSize_2")->setChecked(true);
            click<QPushButton>(dialog, "cmdOK");
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const auto read = f.readBack();
        QCOMPARE(read->BehaviourProcessBeep, on);
        QCOMPARE(read->BehaviourSilentMessages, on);
        QCOMPARE(read->CompareOptions, on ? 1 | 8 | 16 : 1 | 16);
        QCOMPARE(f.engine->TagFiles, on);
        QCOMPARE(read->HistoryMaxLocations, 17);
        QCOMPARE(read->HistoryMaxProjects, 9);
        QCOMPARE(read->ViewMainTreeCheckBoxes, on);
        QCOMPARE(read->ViewMainStatusBar, on);
        QCOMPARE(read->ViewGridLines, on);
        QCOMPARE(read->BehaviourFullRowSelect, on);
        QCOMPARE(read->ViewMainTreeNodeFollowsList, on);
        QCOMPARE(read->BehaviourSingleClick, on);
        QCOMPARE(read->ViewFilterFolders, on);
        QCOMPARE(read->ViewSaveFilter, on);
        QCOMPARE(read->ViewSizeFormat, on ? 1 : 2);
        QCOMPARE(read->ProjectsDefaultFolder, project);
        QCOMPARE(read->ProjectsUseDefaultFolder, on);
        QCOMPARE(read->ProjectsSaveNoConfirmation, on);
        QCOMPARE(read->ProjectsStartLastUsed, on);
        QCOMPARE(read->ProjectsAskSaveNew, on);
        QCOMPARE(read->IgnoreHide, on);
        QCOMPARE(read->LogDeleteEnabled, on);
        QCOMPARE(read->LogDeleteDaysInterval, on ? -21 : 9);
        QCOMPARE(read->TemporaryFolder, temporary);
        QCOMPARE(read->ClearTemporaryFolder, on);
        // The main window at once.
        QCOMPARE(f.window->staMain()->isHidden(), !on);
        QCOMPARE(f.window->smlMain()->isHidden(), !on);
        // The list's looks at once, and kept by the end's list steps.
        const ListViewEx &list = *f.base->ListView->wListView;
        QCOMPARE(list.GridLines(), on);
        QCOMPARE(list.FullRowSelect(), on);
        QCOMPARE(list.TrackSelect(), on);
        // SaveListSettings(true) copies the list's looks back into the settings; they still match,
        // so the list kept what the dialog gave it.
        f.base->SaveListSettings(true);
        QCOMPARE(s.ViewGridLines, on);
        QCOMPARE(s.BehaviourFullRowSelect, on);
        QCOMPARE(s.BehaviourSingleClick, on);
        // The log bar keeps its values until the program ends.
        SmartLog *bar = f.window->smlMain();
        QCOMPARE(bar->LogType(), on ? 23 : 21);
        QCOMPARE(f.engine->LogType, bar->LogType());
        QCOMPARE(bar->FileLogType(), on ? 7 : 4);
        QCOMPARE(bar->ExpandOnError(), on);
        QCOMPARE(bar->Animated(), on);
        QCOMPARE(bar->AppendDate(), on);
        // The project's options.
        const cProject &p = *modMain::gProject;
        QCOMPARE(p.CopyFileAttributes, on);
        QCOMPARE(p.BehaviourDisablePlaceHolders, on);
        QCOMPARE(p.SpeedLimitEnabled, on);
        QCOMPARE(p.SpeedLimit, 300);
        QCOMPARE(f.engine->Ignore->Enabled(), on);

        // The next dialog shows what was written.
        modMain::gSettings = read;
        frmOptions again(f.window);
        for (const QString &name : boxes)
            QVERIFY2(c<QCheckBox>(again, name)->isChecked() == on, qPrintable(name));
        QCOMPARE(c<QLineEdit>(again, "txtHistoryFolders")->text(), QStringLiteral("17"));
        QCOMPARE(c<QLineEdit>(again, "txtProjectSpeedLimit")->text(), QStringLiteral("300"));
        QVERIFY(c<QRadioButton>(again, on ? "optSize_1" : "optSize_2")->isChecked());
    }

    // The file list is read again only when the size format changed.
    void sizeFormatRereadsTheList()
    {
        // Declared before the fixture, so it is destroyed after it, as long as the host still
        // points at it.
        RecordingList list;
        OptionsFixture f;
        list.folder = std::make_shared<cFolder>();
        f.host().List = &list;
        modMain::gSettings->ViewSizeFormat = 0;
        frmOptions dialog(f.window);
        // A first Apply with no change must not rebuild the list; one rebuild follows only after
        // the size format changes.
        click<QPushButton>(dialog, "cmdApply");
        QVERIFY(!list.calls.contains(QStringLiteral("build")));
        click<QRadioButton>(dialog, "optSize_1");
        click<QPushButton>(dialog, "cmdApply");
        QCOMPARE(list.calls.count(QStringLiteral("build")), 1);
    }

    void speedLimitShownEmpty()
    {
        OptionsFixture f;
        // A limit of 0 is shown as an empty field, disabled while the limit box is unticked.
        modMain::gProject->SpeedLimit = 0;
        frmOptions dialog(f.window);
        QCOMPARE(c<QLineEdit>(dialog, "txtProjectSpeedLimit")->text(), QString());
        QVERIFY(!c<QLineEdit>(dialog, "txtProjectSpeedLimit")->isEnabled());
        click<QCheckBox>(dialog, "chkProjectSpeedLimitEnabled");
        QVERIFY(c<QLineEdit>(dialog, "txtProjectSpeedLimit")->isEnabled());
        // With the box unticked, the field's non-number is not checked by Apply and the stored
        // limit stays 0.
        c<QCheckBox>(dialog, "chkProjectSpeedLimitEnabled")->setChecked(false);
        c<QLineEdit>(dialog, "txtProjectSpeedLimit")->setText(QStringLiteral("not a number"));
        click<QPushButton>(dialog, "cmdApply");
        QVERIFY(!dialog.ApplyFailed);
        QCOMPARE(modMain::gProject->SpeedLimit, 0);
    }

    // A compared pair of real files 30 minutes apart stops needing a sync when differences below
    // an hour are ignored.
    void timeShifting()
    {
        OptionsFixture f;
        QVERIFY(f.loaded);
        TreeFixture source, target;
        // The target's copy is 1800 seconds newer, so the compared pair starts tagged to copy from
        // target to source.
        const DateTime noon = DateTime::fromParts(2024, 6, 3, 12, 0, 0);
        QVERIFY(source.createFile(QStringLiteral("f.txt"), "same", noon));
        QVERIFY(target.createFile(QStringLiteral("f.txt"), "same", noon.addSeconds(1800)));
        const cRootPtr root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        QVERIFY(root && root->Connected());
        root->RootFolder->GetFiles();
        const cFilePtr file = root->RootFolder->File(QStringLiteral("f.txt"));
        QCOMPARE(file->CopyDirection(), qint32(DirectionTargetToSource));

        frmOptions dialog(f.window);
        QVERIFY(!c<TimeEdit>(dialog, "tmeShifting")->isEnabled());
        click<QRadioButton>(dialog, "optTimeShifting_3");
        QVERIFY(c<TimeEdit>(dialog, "tmeShifting")->isEnabled());
        // An hour covers the 30-minute gap, so after Apply the pair is re-tagged with no
        // direction.
        c<TimeEdit>(dialog, "tmeShifting")->setSeconds(3600);
        click<QPushButton>(dialog, "cmdApply");
        QCOMPARE(modMain::gProject->TimeShiftingType, qint32(ShiftingIgnoreDifferencies));
        QCOMPARE(modMain::gProject->TimeShiftingSeconds, 3600);
        QCOMPARE(file->CopyDirection(), qint32(DirectionNone));

        // Apply again without changes re-tags nothing: a direction given by hand stays.
        file->setCopyDirection(DirectionSourceToTarget);
        QCOMPARE(file->CopyDirection(), qint32(DirectionSourceToTarget));
        click<QPushButton>(dialog, "cmdApply");
        QCOMPARE(file->CopyDirection(), qint32(DirectionSourceToTarget));

        // Without time shifting the duration is disabled but still stored.
        click<QRadioButton>(dialog, "optTimeShifting_0");
        QVERIFY(!c<TimeEdit>(dialog, "tmeShifting")->isEnabled());
        c<TimeEdit>(dialog, "tmeShifting")->setSeconds(-120);
        click<QPushButton>(dialog, "cmdApply");
        QCOMPARE(modMain::gProject->TimeShiftingType, qint32(ShiftingNone));
        QCOMPARE(modMain::gProject->TimeShiftingSeconds, -120);
        // Back to no shifting, the pair is re-tagged target-to-source, replacing the direction set
        // by hand.
        QCOMPARE(file->CopyDirection(), qint32(DirectionTargetToSource));
    }

    // The project file type is bound and released at once, and stays so after Cancel.
    void registration()
    {
        OptionsFixture f;
        cFileClass &fileClass = *f.engine->FileClass;
        {
            frmOptions dialog(f.window);
            QVERIFY(!c<QCheckBox>(dialog, "chkRegProjectFiles")->isChecked());
            // The binding is checked right after the click, with the dialog still open and nothing
            // applied.
            click<QCheckBox>(dialog, "chkRegProjectFiles");
            QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp")), QStringLiteral("Zaltor.Project"));
            click<QPushButton>(dialog, "cmdCancel");
        }
        QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp")), QStringLiteral("Zaltor.Project"));
        frmOptions again(f.window);
        // The new dialog reads its box from the current binding, which the cancelled dialog left
        // in place.
        QVERIFY(c<QCheckBox>(again, "chkRegProjectFiles")->isChecked());
        click<QCheckBox>(again, "chkRegProjectFiles");
        QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp")), QString());
    }

    void logPane()
    {
        OptionsFixture f;
        modMain::gSettings->LogDeleteEnabled = false;
        // Deletion stored as disabled with -14: the field shows 14 without the sign, and the ask
        // box is ticked but disabled.
        modMain::gSettings->LogDeleteDaysInterval = -14;
        frmOptions dialog(f.window);
        QCOMPARE(c<QLineEdit>(dialog, "txtLogDeleteDaysInterval")->text(), QStringLiteral("14"));
        QVERIFY(c<QCheckBox>(dialog, "chkLogDeleteAsk")->isChecked());
        QVERIFY(!c<QCheckBox>(dialog, "chkLogDeleteAsk")->isEnabled());
        // A 0 in the field becomes 30 once deletion is ticked, and the ask box is enabled with it.
        c<QLineEdit>(dialog, "txtLogDeleteDaysInterval")->setText(QStringLiteral("0"));
        click<QCheckBox>(dialog, "chkLogDeleteFiles");
        QCOMPARE(c<QLineEdit>(dialog, "txtLogDeleteDaysInterval")->text(), QStringLiteral("30"));
        QVERIFY(c<QCheckBox>(dialog, "chkLogDeleteAsk")->isEnabled());

        // The two "Show log bar" boxes follow each other.
        auto *logging = c<QCheckBox>(dialog, "chkShowLogBar_0");
        auto *appearance = c<QCheckBox>(dialog, "chkShowLogBar_1");
        const bool shown = logging->isChecked();
        click<QCheckBox>(dialog, "chkShowLogBar_1");
        QCOMPARE(logging->isChecked(), !shown);
        click<QCheckBox>(dialog, "chkShowLogBar_0");
        QCOMPARE(appearance->isChecked(), shown);
    }

    void clearLogFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 0;
        QTest::newRow("no") << 1;
    }
    void clearLogFile()
    {
        QFETCH(int, answer);
        OptionsFixture f;
        const QString path = f.folder.filePath(QStringLiteral("zaltor.log"));
        SmartLog *bar = f.window->smlMain();
        // The log bar writes events to a file that already holds "earlier"; answer 0 clears it, 1
        // keeps it, and the file stays open either way.
        bar->setFileLogType(LogEvents);
        QVERIFY(bar->OpenFile(path));
        bar->Log(QStringLiteral("earlier"), LogEvents);
        modMain::gSettings->LogEnabled = true;
        frmOptions dialog(f.window);
        MessageAnswer box;
        box.answer(answer);
        click<QPushButton>(dialog, "cmdClearLog");
        QCOMPARE(box.text, QStringLiteral("Do you really want to clear the log file?"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().contains("earlier"), answer != 0);
        QVERIFY(bar->FileOpen());
    }

    void logToFile()
    {
        OptionsFixture f;
        SmartLog *bar = f.window->smlMain();
        // The logs subfolder does not exist yet, so the file can open only if OK creates the
        // folder.
        const QString path = f.folder.filePath(QStringLiteral("logs/zaltor.log"));
        {
            frmOptions dialog(f.window);
            QVERIFY(!c<QLineEdit>(dialog, "txtLogFile")->isEnabled());
            click<QCheckBox>(dialog, "chkLogToFile");
            QVERIFY(c<QLineEdit>(dialog, "txtLogFile")->isEnabled());
            c<QLineEdit>(dialog, "txtLogFile")->setText(path);
            click<QPushButton>(dialog, "cmdOK");
        }
        QVERIFY(bar->FileOpen());
        QCOMPARE(bar->CurrentFilePath(), path);
        auto read = f.readBack();
        QVERIFY(read->LogEnabled);
        QCOMPARE(read->LogFilePath, path);

        frmOptions dialog(f.window);
        QVERIFY(c<QCheckBox>(dialog, "chkLogToFile")->isChecked());
        QCOMPARE(c<QLineEdit>(dialog, "txtLogFile")->text(), path);
        // Unticking the box and clicking OK closes the file and stores logging to file as off.
        click<QCheckBox>(dialog, "chkLogToFile");
        click<QPushButton>(dialog, "cmdOK");
        QVERIFY(!bar->FileOpen());
        QVERIFY(!f.readBack()->LogEnabled);
    }

    void fileCommands()
    {
        OptionsFixture f;
        cCommands &stored = *modMain::gSettings->CustomCommands;
        // Built-in commands are counted first; the dialog's list shows only user commands and
        // starts empty.
        const qsizetype builtIn = stored.Count();
        frmOptions dialog(f.window);
        auto *list = c<QListView>(dialog, "lstFileCommands");
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(!c<QLineEdit>(dialog, "txtFileCommandName")->isEnabled());
        QVERIFY(c<QLineEdit>(dialog, "txtFileCommandExtensions")->isEnabled());
        click<ImageButton>(dialog, "cmdFileCommandAdd");
        // Two adds give "New command1" and "New command2" with the second current, default
        // arguments and the Files type ticked.
        click<ImageButton>(dialog, "cmdFileCommandAdd");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("New command2"));
        QCOMPARE(c<QLineEdit>(dialog, "txtFileCommandArgumets")->text(), QStringLiteral("\"%1\""));
        QVERIFY(c<QCheckBox>(dialog, "chkFileCommandTypeFiles")->isChecked());
        // The type boxes change to comparer and folders without files, which is later stored as
        // CommandType 580.
        c<QCheckBox>(dialog, "chkFileCommandTypeComparer")->setChecked(true);
        c<QCheckBox>(dialog, "chkFileCommandTypeFiles")->setChecked(false);
        c<QCheckBox>(dialog, "chkFileCommandTypeFolders")->setChecked(true);
        c<QLineEdit>(dialog, "txtFileCommandName")->setText(QStringLiteral("Meld"));
        // Selecting another entry stores the shown one under its new name.
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("Meld"));
        QCOMPARE(c<QLineEdit>(dialog, "txtFileCommandName")->text(), QStringLiteral("New command1"));
        // Removing, answered No, keeps the command.
        MessageAnswer box;
        box.answer(1);
        click<ImageButton>(dialog, "cmdFileCommandRemove");
        QCOMPARE(box.text, QStringLiteral("Do you really want to remove the command New command1?"));
        QCOMPARE(list->model()->rowCount(), 2);
        click<QPushButton>(dialog, "cmdOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The two user commands follow the built-ins in memory, e.g. builtIn + 1 with key "1_545";
        // the file holds only these two, numbered from 1.
        QCOMPARE(stored.Count(), builtIn + 2);
        QCOMPARE(stored.Item(builtIn + 1)->Key(), QStringLiteral("1_545"));
        QCOMPARE(stored.Item(builtIn + 2)->Name, QStringLiteral("Meld"));
        QCOMPARE(stored.Item(builtIn + 2)->CommandType, 580);
        // The file holds the user's commands.
        const cCommandsPtr read = f.readBack()->CustomCommands;
        QCOMPARE(read->Count(), 2);
        QCOMPARE(read->Item(1)->Name, QStringLiteral("New command1"));
        QCOMPARE(read->Item(2)->Key(), QStringLiteral("2_580"));
    }

    void plugins()
    {
        OptionsFixture f;
        QVERIFY(f.loaded);
        // The dialog opens on pane 4, where the plug-in list is.
        modMain::gSettings->LastOptionPane = 4;
        frmOptions dialog(f.window);
        auto *list = c<SmartList>(dialog, "slsPlugin");
        QStringList names;
        // The engine's template plug-ins in order; the list must show the same two names, each
        // with image key "P" plus the name.
        for (const iPCPtr &plugin : f.engine->TemplatePlugins)
            names.append(plugin->Properties().Name);
        QCOMPARE(names.size(), 2);
        QCOMPARE(list->ItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(list->ItemText(i), names[i]);
            QCOMPARE(list->ItemImageKey(i), QStringLiteral("P") + names[i]);
        }
        QCOMPARE(list->Text(), names[0]);
        // item(1) is the first template; its author, URL and version fill the info labels, and its
        // image is loaded.
        const cPluginProperties &first = f.engine->TemplatePlugins.item(1)->Properties();
        QCOMPARE(c<QLabel>(dialog, "lblPluginInfo1")->text(), first.Author);
        QCOMPARE(c<QLabel>(dialog, "lblPluginInfo1")->toolTip(), first.URL);
        QCOMPARE(c<QLabel>(dialog, "lblPluginInfo2")->text(), QStringLiteral("Version ") + first.Version);
        QVERIFY(!c<QLabel>(dialog, "imgPlugin")->pixmap().isNull());
        for (const QString &name : names) {
            // OnBeforeSelect is emitted directly with a pointer to the name; the options button
            // then follows HasOptions, which is false only for "File System" here.
            emit list->OnBeforeSelect(const_cast<QString *>(&name));
            QCOMPARE(c<QPushButton>(dialog, "cmdPluginOptions")->isEnabled(),
                     f.engine->TemplatePlugins.item(name)->Properties().HasOptions);
            QCOMPARE(c<QPushButton>(dialog, "cmdPluginOptions")->isEnabled(),
                     name != QStringLiteral("File System"));
        }
    }

    void pluginOptions_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void pluginOptions()
    {
        QFETCH(bool, accept);
        OptionsFixture f;
        QVERIFY(f.loaded);
        TreeFixture home, local;
        QVERIFY(home.createDir(QStringLiteral("pub")));
        FtpServer server;
        server.allowAnonymous(home.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Anonymous logins on that server, as the connection properties store them.
        const cPluginProperties &ftpTemplate =
            f.engine->TemplatePlugins.item(QStringLiteral("File Transfer Protocol"))->Properties();
        // The FTP template's settings folder is IniFolderGeneral, or "Plugins\\" plus its name
        // when that is empty.
        const QString folder = ftpTemplate.IniFolderGeneral.isEmpty()
                                   ? QStringLiteral("Plugins\\") + ftpTemplate.Name
                                   : ftpTemplate.IniFolderGeneral;
        // Marks logins to this server's address and port as anonymous before the connection is
        // made.
        f.engine->Settings->INI->setItem(
            folder + QStringLiteral("\\ftp://127.0.0.1:%1\\Anonymous").arg(server.port()),
            QStringLiteral("1"));
        const iPCPtr ftp =
            f.engine->GetNewPlugin(QString(), QStringLiteral("ftp://127.0.0.1:%1/pub").arg(server.port()),
                                   QStringLiteral("s1000"), QStringLiteral("Root source"));
        QVERIFY(f.engine->ConnectPlugin(ftp, BoolTrue));
        const iPCPtr fs = f.engine->GetNewPlugin(QString(), local.path(), QStringLiteral("t1000"),
                                                 QStringLiteral("Root target"));
        QVERIFY(f.engine->ConnectPlugin(fs, BoolTrue));
        // Both connections are wrapped after connecting, so only the words sent while the dialog
        // runs are recorded.
        const auto ftpWords = record(*f.engine, ftp);
        const auto fsWords = record(*f.engine, fs);
        const QString ftpName = ftp->Properties().Name;

        frmOptions dialog(f.window);
        emit c<SmartList>(dialog, "slsPlugin")->OnBeforeSelect(const_cast<QString *>(&ftpName));
        QCOMPARE(dialog.findChild<OptionsPluginsPane *>()->SelectedPlugin->Properties().Name, ftpName);
        // Handles the plug-in options window when it opens, clicking its OK or Cancel according to
        // the row.
        DialogDriver driver([accept](QWidget *options, int) {
            options->findChild<QPushButton *>(accept ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"))
                ->click();
        });
        click<QPushButton>(dialog, "cmdPluginOptions");
        QCOMPARE(driver.count(), 1);
        // Only OK sends "OnOptionsChange", and only to the selected FTP connection, not to the
        // file-system one.
        QCOMPARE(ftpWords->words, accept ? QStringList{"OnOptionsChange"} : QStringList());
        QVERIFY(fsWords->words.isEmpty());
        // The plug-ins are cleared and both connections disconnected before the server and the
        // folders go out of scope.
        f.engine->Plugins.clear();
        ftp->Disconnect();
        fs->Disconnect();
    }
};

ZALTOR_TEST_MAIN(TestOptionsDialog)
#include "tst_frmoptions.moc"
