/*
 * Tests the table-driven localizer. LocalizerTable lists, for each window name, rows that name a
 * control (or none for the window itself), a collection and index, a property and an English key.
 * modLocEXE::LocalizeForm finds a form's entry by its object name and writes each row's
 * translation, or its English, to that target. Most tests build a dialog from a table entry with
 * windowFor, fill modMain::gLocalization, run LocalizeForm and read every target back through
 * rowText; realWindows does the same with the program's own windows. The engine lives for the
 * whole test case, while init clears the translations before each test so none carries over.
 */
#include "app/controller/cBase.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/dialogs/frmAttachFolder.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmCopyDirection.h"
#include "app/dialogs/frmDelete.h"
#include "app/dialogs/frmElementProperties.h"
#include "app/dialogs/frmIgnore.h"
#include "app/dialogs/frmNewConnection.h"
#include "app/dialogs/frmNewFolder.h"
#include "app/dialogs/frmOptions.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/dialogs/frmTagging.h"
#include "app/dialogs/frmVirtualFolders.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/LocalizerTable.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "app/settings/frmAbout.h"
#include "app/settings/frmCommandLineTask.h"
#include "app/settings/frmDebug.h"
#include "app/settings/frmJobControl.h"
#include "app/settings/frmPlaceholders.h"
#include "app/settings/frmTranslation.h"
#include "contract/Error.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/settings/FormTexts.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>

#include <memory>
#include <numeric>

using namespace zaltor;
using zaltor::test::rowText;

namespace {

// A window with a control for every row of its table entry, each of the kind its name says.
std::unique_ptr<QDialog> windowFor(const LocalizerWindow &entry)
{
    // The title "design" is what a window-level row must replace; tests that expect nothing
    // applied compare against it.
    auto form = std::make_unique<QDialog>();
    form->setObjectName(QLatin1String(entry.name));
    form->setWindowTitle(QStringLiteral("design"));
    // Highest index per control among rows that address a column or tab, so the list gets that
    // many columns and the tab bar that many tabs.
    QMap<QString, int> columns;
    for (const LocalizerRow &row : entry.rows)
        if (*row.control && row.collection != LocalizerRow::None)
            columns[QString::fromLatin1(row.control)] = std::max<int>(columns.value(row.control), row.index);
    // Second pass: one control per distinct name, created empty, so a row that was not applied
    // reads back as an empty text.
    for (const LocalizerRow &row : entry.rows) {
        const QString name = test::controlName(row);
        // Rows without a control address the window itself. A name seen before is skipped, because
        // several rows (for example a caption and a tooltip) can target the same control.
        if (!*row.control || form->findChild<QObject *>(name))
            continue;
        QObject *control = nullptr;
        // The collection is checked before the name prefix, so a column or tab row gets a list or
        // tab bar whatever its name; e.g. "chkSource" with no collection becomes a QCheckBox.
        if (row.collection == LocalizerRow::ColumnHeaders) {
            auto *list = new QTreeWidget(form.get());
            list->setColumnCount(columns.value(name));
            control = list;
        } else if (row.collection == LocalizerRow::Tabs) {
            auto *tabs = new QTabBar(form.get());
            for (int i = 0; i < columns.value(name); ++i)
                tabs->addTab(QString());
            control = tabs;
        } else if (name.startsWith(QLatin1String("chk"))) {
            control = new QCheckBox(form.get());
        } else if (name.startsWith(QLatin1String("opt"))) {
            control = new QRadioButton(form.get());
        } else if (name.startsWith(QLatin1String("cmd"))) {
            control = new QPushButton(form.get());
        } else if (name.startsWith(QLatin1String("lbl")) || name.startsWith(QLatin1String("Label"))) {
            control = new QLabel(form.get());
        } else if (name.startsWith(QLatin1String("SmartFrame")) || name.startsWith(QLatin1String("sfr"))) {
            control = new SmartFrame(form.get());
        } else if (name.startsWith(QLatin1String("mnu"))) {
            control = new QAction(form.get());
        } else if (name.startsWith(QLatin1String("txt"))) {
            control = new QLineEdit(form.get());
        } else if (row.property == LocalizerRow::Caption) {
            control = new QGroupBox(form.get());
        } else {
            control = new QWidget(form.get());
        }
        control->setObjectName(name);
    }
    return form;
}

// Every key translated into a text that shows it was translated.
QString marked(const QString &english)
{
    // E.g. "Cancel" becomes "<Cancel>", which differs from every English key, so a row showing it
    // can only have come from the translation.
    return u'<' + english + u'>';
}

QString shown(QString text)
{
    // Turns the table's "%b" into the line break the localizer shows, e.g. "a%bb" becomes "a\nb";
    // expected texts pass through this before they are compared.
    return text.replace(QStringLiteral("%b"), QStringLiteral("\n"));
}

} // namespace

class TestLocalizer : public QObject
{
    Q_OBJECT

private slots:
    // The engine as the program's start publishes it: windows with lists over it make their models.
    void initTestCase()
    {
        // Published before any window is built, because windows with lists make their models over
        // gInterface.
        m_base = std::make_unique<cBase>();
        modMain::gInterface = m_base->Interface;
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of initTestCase, so the global never refers to an engine
        // that is already gone.
        modMain::gInterface.reset();
        m_base.reset();
    }
    // Each test starts with no translations, so every key shows its English unless the test sets
    // one.
    void init() { modMain::gLocalization->ClearTranslation(); }

    // The table as the windows were designed: its size, its windows' order and the texts whose
    // spelling, blanks and signs are easily lost.
    void table()
    {
        const QStringList order{
            "frmAddIgnore",    "frmCompare",        "frmCopyDirection",     "frmDelete",
            "frmIgnore",       "frmMain",           "frmOptions",           "frmSync",
            "frmSyncProcess",  "frmNewFolder",      "frmNewConnection",     "frmBinaryCompare",
            "frmAttachFolder", "frmSimpleCopy",     "frmElementProperties", "frmTagging",
            "frmStart",        "frmJobControl",     "frmTranslation",       "frmVirtualFolders",
            "frmPlaceholders", "frmCommandLineTask"};
        // Row counts in the same order as the names above; they add up to the 408 checked below.
        const QList<int> sizes{14, 35, 25, 10, 9,  2,  100, 26, 14, 7, 6,
                               15, 9,  19, 25, 17, 15, 28,  18, 7,  2, 5};
        QStringList names;
        QList<int> counts;
        QSet<QString> texts;
        QMap<int, int> byProperty;
        int windowRows = 0;
        for (const LocalizerWindow &window : LocalizerTable::Windows()) {
            names.append(QLatin1String(window.name));
            counts.append(int(window.rows.size()));
            // Targets are unique within a window only; two rows with the same control, collection,
            // index and property would write twice to one place.
            QSet<QString> targets;
            for (const LocalizerRow &row : window.rows) {
                texts.insert(row.English());
                ++byProperty[row.property];
                // Counts rows with an empty control name, i.e. those that address the window
                // itself.
                windowRows += !*row.control;
                const QString target = test::controlName(row) + u'/' + QString::number(row.collection) +
                                       u'/' + QString::number(row.index) + u'/' +
                                       QString::number(row.property);
                QVERIFY2(!targets.contains(target), qPrintable(target));
                targets.insert(target);
            }
        }
        QCOMPARE(names, order);
        QCOMPARE(counts, sizes);
        // The per-property counts add up to this as well: 346 + 45 + 14 + 3 = 408.
        QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0), 408);
        // Distinct English keys; it is smaller than the row count because the same text appears in
        // several rows and windows.
        QCOMPARE(texts.size(), 281);
        QCOMPARE(windowRows, 20);
        QCOMPARE(byProperty.value(LocalizerRow::Caption), 346);
        QCOMPARE(byProperty.value(LocalizerRow::ToolTipText), 45);
        QCOMPARE(byProperty.value(LocalizerRow::Text), 14);
        QCOMPARE(byProperty.value(LocalizerRow::Tag), 3);
        // Keys are looked up literally, so a changed blank, sign or letter in any of these would
        // make an existing translation stop matching.
        for (const char *text :
             {"Avarage speed:", "Start  »", "«   Back", " General ", " Sync Info ",
              "A relative Path always begins with a Backslash. e.g \\Recycled", "Files with differencies:",
              "If an error occures, the log bar is automatically expanded", "Summary »"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    }

    // Each row of every window reaches its target, in the language and back in English.
    void everyRow_data()
    {
        QTest::addColumn<QString>("window");
        for (const LocalizerWindow &window : LocalizerTable::Windows())
            QTest::newRow(window.name) << QString::fromLatin1(window.name);
    }
    void everyRow()
    {
        QFETCH(QString, window);
        const LocalizerWindow *entry = LocalizerTable::Find(window);
        QVERIFY(entry);
        auto form = windowFor(*entry);
        // Every key of this window gets a marked translation before localizing.
        for (const LocalizerRow &row : entry->rows)
            modMain::gLocalization->setItemA(row.English(), marked(row.English()));

        // Every row must show its marked text, with "%b" broken into lines as shown() does.
        modLocEXE::LocalizeForm(form.get());
        for (const LocalizerRow &row : entry->rows)
            QCOMPARE(rowText(form.get(), row), shown(marked(row.English())));

        // Clearing and localizing again must restore the English, so the localizer rewrites each
        // target rather than leaving the previous translation in place.
        modMain::gLocalization->ClearTranslation();
        modLocEXE::LocalizeForm(form.get());
        for (const LocalizerRow &row : entry->rows)
            QCOMPARE(rowText(form.get(), row), shown(row.English()));
    }

    // "%b" breaks the line; placeholders stay as written, since no values are given.
    void markers()
    {
        // No translation is set here, so the English texts are checked as displayed.
        auto form = windowFor(*LocalizerTable::Find(QStringLiteral("frmOptions")));
        modLocEXE::LocalizeForm(form.get());
        QCOMPARE(form->findChild<QLabel *>("Label18")->text(),
                 QStringLiteral("Negative values allowed.\nDate modifications are internal only.\n"
                                "The file list always contains original time stamps."));
        QVERIFY(form->findChild<QLabel *>("Label13")->text().startsWith(
            QStringLiteral("Argument placeholders: %1 for open; %1 and %2 for file comparison.")));
        // A pane's group and the pane of that caption share their key.
        modMain::gLocalization->setItemA(QStringLiteral("Appearance"), QStringLiteral("Aussehen"));
        // One key, "Appearance", must reach two different properties: the Tag of one frame and the
        // Caption of another.
        modLocEXE::LocalizeForm(form.get());
        QCOMPARE(form->findChild<SmartFrame *>("sfrOptions_8")->property("Tag").toString(),
                 QStringLiteral("Aussehen"));
        QCOMPARE(form->findChild<SmartFrame *>("sfrOptions_2")->Caption(), QStringLiteral("Aussehen"));
    }

    // Looking a window's texts up puts every key into the table, with an empty translation.
    void keysJoinTheTable()
    {
        const LocalizerWindow *entry = LocalizerTable::Find(QStringLiteral("frmSync"));
        auto form = windowFor(*entry);
        // Looking keys up with no translations present must register each key, and its translation
        // stays empty.
        modLocEXE::LocalizeForm(form.get());
        for (const LocalizerRow &row : entry->rows) {
            QVERIFY(modMain::gLocalization->Exists(row.English()));
            QCOMPARE(modMain::gLocalization->ItemA(row.English()), QString());
        }
    }

    // Names are compared whole and with their case: nothing else matches.
    void nameMustMatchExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("case") << QStringLiteral("frmdelete");
        QTest::newRow("longer") << QStringLiteral("frmDeleteX");
        QTest::newRow("shorter") << QStringLiteral("frmDel");
        QTest::newRow("none") << QString();
    }
    void nameMustMatchExactly()
    {
        QFETCH(QString, name);
        auto form = windowFor(*LocalizerTable::Find(QStringLiteral("frmDelete")));
        // The form's name no longer matches the entry exactly, so the localizer must apply no row
        // at all.
        form->setObjectName(name);
        modMain::gLocalization->setItemA(QStringLiteral("Delete"), QStringLiteral("Löschen"));
        modLocEXE::LocalizeForm(form.get());
        // Both the window row and a control row are checked against their design values: "design"
        // and the empty text windowFor leaves.
        QCOMPARE(form->windowTitle(), QStringLiteral("design"));
        QCOMPARE(form->findChild<QCheckBox *>("chkSource")->text(), QString());
    }

    // The first row that can't be applied ends the run: the rows before it are applied, the rows
    // after it are not.
    void firstFailureStops_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("remove");
        QTest::newRow("missing control") << QStringLiteral("fraParent") << true;
        QTest::newRow("control without caption") << QStringLiteral("chkOnTarget") << false;
    }
    void firstFailureStops()
    {
        QFETCH(QString, broken);
        QFETCH(bool, remove);
        const LocalizerWindow *entry = LocalizerTable::Find(QStringLiteral("frmNewFolder"));
        auto form = windowFor(*entry);
        // The broken control is removed, and in the second case replaced by a plain widget with
        // the same name, which has no caption to set.
        QObject *bad = form->findChild<QObject *>(broken);
        delete bad;
        if (!remove)
            (new QWidget(form.get()))->setObjectName(broken);
        for (const LocalizerRow &row : entry->rows)
            modMain::gLocalization->setItemA(row.English(), marked(row.English()));

        // The run must throw Error when it reaches the broken row.
        QVERIFY_THROWS_EXCEPTION(Error, modLocEXE::LocalizeForm(form.get()));
        bool reached = false;
        // Rows of the broken control are skipped; rows before it carry the marked text, rows after
        // it keep the empty text they were created with.
        for (const LocalizerRow &row : entry->rows) {
            if (QLatin1String(row.control) == broken) {
                reached = true;
                continue;
            }
            QCOMPARE(rowText(form.get(), row), reached ? QString() : marked(row.English()));
        }
        // Ensures the broken name really is in this window's table; otherwise the test above would
        // prove nothing.
        QVERIFY(reached);
    }

    // A control with a shortcut letter keeps one, on the same letter where the translation has it;
    // a "&" of the translation is shown as written.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("untranslated") << QStringLiteral("&Cancel") << QString() << QStringLiteral("&Cancel");
        QTest::newRow("untranslated, letter inside")
            << QStringLiteral("Can&cel") << QString() << QStringLiteral("Can&cel");
        QTest::newRow("same letter") << QStringLiteral("&Cancel") << QStringLiteral("Abbrechen")
                                     << QStringLiteral("Abbre&chen");
        QTest::newRow("letter missing")
            << QStringLiteral("&Cancel") << QStringLiteral("Annuler") << QStringLiteral("&Annuler");
        QTest::newRow("ampersand") << QStringLiteral("&Cancel") << QStringLiteral("A & C")
                                   << QStringLiteral("A && &C");
        QTest::newRow("no shortcut") << QStringLiteral("Cancel") << QStringLiteral("Q & A")
                                     << QStringLiteral("Q && A");
    }
    void shortcuts()
    {
        QFETCH(QString, design);
        QFETCH(QString, translation);
        QFETCH(QString, expected);
        auto form = windowFor(*LocalizerTable::Find(QStringLiteral("frmNewFolder")));
        auto *cancel = form->findChild<QPushButton *>("cmdCancel");
        // The design text may carry the "&"; the key looked up is still "Cancel", the table's
        // English, and not the control's text.
        cancel->setText(design);
        // An empty translation leaves the English, and the design's shortcut position is kept:
        // "Can&cel" stays "Can&cel".
        modMain::gLocalization->setItemA(QStringLiteral("Cancel"), translation);
        // E.g. "Abbrechen" gets its "&" before its first "c" (matched regardless of case), and "A
        // & C" has its "&" doubled and the shortcut set on "C".
        modLocEXE::LocalizeForm(form.get());
        QCOMPARE(cancel->text(), expected);
        // A second run, starting from the already localized text, must give the same result, so
        // ampersands are not doubled again and the shortcut letter does not move.
        modLocEXE::LocalizeForm(form.get());
        QCOMPARE(cancel->text(), expected);
    }

    // The message box has no rows: whatever the language, its texts stay.
    void windowWithoutRows()
    {
        // A translation that would apply if the message box had rows; its title must stay as set.
        modMain::gLocalization->setItemA(QStringLiteral("OK"), QStringLiteral("Gut"));
        frmMessageBox box;
        box.setWindowTitle(QStringLiteral("Title"));
        modLocEXE::LocalizeForm(&box);
        QCOMPARE(box.windowTitle(), QStringLiteral("Title"));
    }

    // The program's windows: every row reaches its control; a window without rows keeps its texts.
    void realWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("missing");
        // The missing column is empty in every case, so each of these windows must localize
        // without an error. frmAbout and frmDebug have no table entry and take the branch for
        // windows without rows.
        for (const char *name :
             {"frmMain", "frmAddIgnore", "frmAttachFolder", "frmDelete", "frmElementProperties",
              "frmIgnore", "frmNewConnection", "frmNewFolder", "frmOptions", "frmPlaceholders", "frmSimpleCopy",
              "frmSync", "frmSyncProcess", "frmVirtualFolders", "frmAbout", "frmDebug", "frmJobControl",
              "frmCommandLineTask", "frmTranslation", "frmCompare", "frmBinaryCompare", "frmCopyDirection",
              "frmTagging"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString();
    }
    void realWindows()
    {
        QFETCH(QString, window);
        QFETCH(QString, missing);
        // The caller owns the window; makeWindow returns null for an unknown name, which the check
        // below catches.
        std::unique_ptr<QWidget> form(makeWindow(window));
        QVERIFY(form);
        // LocalizeForm matches names exactly, so a window whose object name differs from its table
        // name would silently get nothing.
        QCOMPARE(form->objectName(), window);
        // A window without rows keeps its texts.
        const LocalizerWindow *entry = LocalizerTable::Find(window);
        // A window without an entry gets an empty span: no translations are set, and only its
        // title is checked below.
        const std::span<const LocalizerRow> rows = entry ? entry->rows : std::span<const LocalizerRow>();
        const QString title = form->windowTitle();
        for (const LocalizerRow &row : rows)
            modMain::gLocalization->setItemA(row.English(), marked(row.English()));
        if (missing.isEmpty())
            modLocEXE::LocalizeForm(form.get());
        else
            QVERIFY_THROWS_EXCEPTION(Error, modLocEXE::LocalizeForm(form.get()));
        for (const LocalizerRow &row : rows) {
            // Rows from the missing control onward were not applied after the error, so checking
            // stops there.
            if (QLatin1String(row.control) == missing)
                break;
            QCOMPARE(rowText(form.get(), row), shown(marked(row.English())));
        }
        if (!entry)
            QCOMPARE(form->windowTitle(), title);
    }

private:
    static QWidget *makeWindow(const QString &name)
    {
        // frmMain alone gets an extra step, BuildMainMenu, before it is returned, and its rows are
        // checked against what exists after that call.
        if (name == QLatin1String("frmMain")) {
            auto *window = new frmMain;
            window->BuildMainMenu();
            return window;
        }
        if (name == QLatin1String("frmSyncProcess"))
            return new frmSyncProcess;
        if (name == QLatin1String("frmIgnore"))
            return new frmIgnore;
        if (name == QLatin1String("frmJobControl"))
            return new frmJobControl;
        if (name == QLatin1String("frmCommandLineTask"))
            return new frmCommandLineTask;
        if (name == QLatin1String("frmTranslation"))
            return new frmTranslation;
        if (name == QLatin1String("frmCompare"))
            return new frmCompare;
        if (name == QLatin1String("frmBinaryCompare"))
            return new frmBinaryCompare;
        if (name == QLatin1String("frmCopyDirection"))
            return new frmCopyDirection;
        if (name == QLatin1String("frmTagging"))
            return new frmTagging;
        if (name == QLatin1String("frmAddIgnore"))
            return new frmAddIgnore;
        if (name == QLatin1String("frmAttachFolder"))
            return new frmAttachFolder;
        if (name == QLatin1String("frmDelete"))
            return new frmDelete;
        if (name == QLatin1String("frmElementProperties"))
            return new frmElementProperties;
        if (name == QLatin1String("frmNewConnection"))
            return new frmNewConnection;
        if (name == QLatin1String("frmNewFolder"))
            return new frmNewFolder;
        if (name == QLatin1String("frmOptions"))
            return new frmOptions;
        if (name == QLatin1String("frmPlaceholders"))
            return new frmPlaceholders;
        if (name == QLatin1String("frmSimpleCopy"))
            return new frmSimpleCopy;
        if (name == QLatin1String("frmSync"))
            return new frmSync;
        if (name == QLatin1String("frmVirtualFolders"))
            return new frmVirtualFolders;
        // An empty pixmap is enough for the About window to be built and localized.
        if (name == QLatin1String("frmAbout"))
            return new frmAbout(QPixmap());
        if (name == QLatin1String("frmDebug"))
            return new frmDebug;
        return nullptr;
    }

    // Created in initTestCase and shared by every test; its Interface is the one published to
    // modMain::gInterface.
    std::unique_ptr<cBase> m_base;
};

ZALTOR_TEST_MAIN(TestLocalizer)
#include "tst_localizer.moc"
