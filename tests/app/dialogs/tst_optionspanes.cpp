/*
 * Round-trips each options pane between its stores. A Value ties a named setting to a getter, a
 * setter and a list of choices over a Stores. A Pane ties a factory and typed Read and Write calls
 * to its Values, and panes() keeps one Pane per title in a static table. roundTrip_data makes one
 * row of first choices per pane, plus one row for every other choice of every value. roundTrip
 * loads the row into one Stores and different choices into a second one. It reads the pane from
 * the first, writes it into the second, and then expects every value in the second to match the
 * first.
 */
#include "app/controls/SmartLog.h"
#include "app/dialogs/OptionsAppearancePane.h"
#include "app/dialogs/OptionsCurrentProjectPane.h"
#include "app/dialogs/OptionsFileCommandsPane.h"
#include "app/dialogs/OptionsGeneralPane.h"
#include "app/dialogs/OptionsIgnoreListsPane.h"
#include "app/dialogs/OptionsLoggingPane.h"
#include "app/dialogs/OptionsProjectManagementPane.h"
#include "app/dialogs/OptionsRules.h"
#include "app/dialogs/OptionsSizeFormatPane.h"
#include "app/dialogs/OptionsTemporaryFilesPane.h"
#include "app/dialogs/OptionsTimeShiftingPane.h"
#include "app/program/qeltGlobal.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cIgnore.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TestMain.h"

#include <QMap>

#include <functional>
#include <memory>

using namespace zaltor;

namespace {

// Everything a pane reads its values from and writes them into.
struct Stores
{
    cSettings settings;
    cProject project;
    cIgnore ignore;
    // The log bar, inside a window that is never shown.
    QWidget window;
    // The bar is parented to window, so it is deleted along with the Stores.
    SmartLog *bar = new SmartLog(&window);
};

// One value a pane holds, and the values it is tried with (the first one in every row where it is
// not the value tried).
struct Value
{
    // Names the value in row names and in the failure message.
    QString name;
    std::function<QVariant(const Stores &)> get;
    std::function<void(Stores &, const QVariant &)> set;
    // The first choice fills every row except the one that tries another choice of this value, so
    // each Value needs at least two distinct choices.
    QVariantList choices;
};

// Reaches a field through two member pointers, (s.*store).*field, so one template serves settings
// and project alike. Choices are wrapped in QVariant, and set converts them back with value<T>.
template <typename T, typename Store>
Value member(const char *name, Store Stores::*store, T Store::*field, const QList<T> &choices)
{
    QVariantList variants;
    for (const T &choice : choices)
        variants.append(QVariant::fromValue(choice));
    return {QString::fromLatin1(name),
            [store, field](const Stores &s) { return QVariant::fromValue(s.*store.*field); },
            [store, field](Stores &s, const QVariant &value) { s.*store.*field = value.value<T>(); }, variants};
}

template <typename T> Value setting(const char *name, T cSettings::*field, const QList<T> &choices)
{
    return member(name, &Stores::settings, field, choices);
}

template <typename T> Value project(const char *name, T cProject::*field, const QList<T> &choices)
{
    return member(name, &Stores::project, field, choices);
}

// False first, so rows start with every flag off and try each one switched on alone.
const QList<bool> flag{false, true};

// A bar's value by its getter and setter.
Value bar(const char *name, std::function<QVariant(const SmartLog &)> get,
          std::function<void(SmartLog &, const QVariant &)> set, const QVariantList &choices)
{
    return {QString::fromLatin1(name), [get](const Stores &s) { return get(*s.bar); },
            [set](Stores &s, const QVariant &value) { set(*s.bar, value); }, choices};
}

// Wraps a bool getter and setter of the bar, called through member-function pointers.
Value barFlag(const char *name, bool (SmartLog::*get)() const, void (SmartLog::*set)(bool))
{
    return bar(
        name, [get](const SmartLog &log) { return QVariant((log.*get)()); },
        [set](SmartLog &log, const QVariant &value) { (log.*set)(value.toBool()); }, {false, true});
}

// The user's commands, one text each.
QVariant userCommands(const cCommands &commands)
{
    QStringList texts;
    for (qsizetype i = 1; i <= commands.Count(); ++i) {
        const cCommandPtr command = commands.Item(i);
        if (command->CommandType & CommandTypeCustom)
            texts.append(QStringList{command->Name, command->Path, command->Extensions, command->Arguments,
                                     QString::number(command->CommandType)}
                             .join(u'|'));
    }
    return texts;
}

// Replaces every command with the texts' commands, numbered from 1. It expects the five fields
// written by userCommands, so no field may itself contain a bar.
void setUserCommands(cCommands &commands, const QVariant &texts)
{
    commands.Clear();
    qint32 id = 0;
    for (const QString &text : texts.toStringList()) {
        const QStringList parts = text.split(u'|');
        commands.Add(++id, parts[0], parts[1], parts[2], parts[3], parts[4].toInt());
    }
}

// A pane, how it reads and writes its values, and the values.
struct Pane
{
    // Builds the pane and passes it the control set that roundTrip starts out empty.
    std::function<std::unique_ptr<OptionsPane>(QSet<const QWidget *> &)> make;
    std::function<void(OptionsPane &, const Stores &)> read;
    std::function<void(OptionsPane &, Stores &)> write;
    QList<Value> values;
};

// The static_cast is valid because the same pane's make always builds a P.
template <typename P>
Pane pane(std::function<void(P &, const Stores &)> read, std::function<void(P &, Stores &)> write,
          QList<Value> values)
{
    return {[](QSet<const QWidget *> &controls) { return std::make_unique<P>(controls); },
            [read](OptionsPane &widget, const Stores &s) { read(static_cast<P &>(widget), s); },
            [write](OptionsPane &widget, Stores &s) { write(static_cast<P &>(widget), s); }, std::move(values)};
}

// Built once on first use; the keys are the pane titles that appear in the test rows.
const QMap<QString, Pane> &panes()
{
    static const QMap<QString, Pane> table{
        {"General",
         pane<OptionsGeneralPane>(
             [](OptionsGeneralPane &p, const Stores &s) { p.Read(s.settings); },
             [](OptionsGeneralPane &p, Stores &s) { p.Write(s.settings); },
             {{"CompareTagFiles",
               [](const Stores &s) { return QVariant(bool(s.settings.CompareOptions & CompareTagFiles)); },
               [](Stores &s, const QVariant &value) {
                   // The pane holds a single bit of CompareOptions, so SetFlag sets or clears that
                   // bit without touching the others.
                   s.settings.CompareOptions =
                       qeltGlobal::SetFlag(s.settings.CompareOptions, CompareTagFiles, value.toBool());
               },
               {false, true}},
              setting("BehaviourProcessBeep", &cSettings::BehaviourProcessBeep, flag),
              setting("BehaviourSilentMessages", &cSettings::BehaviourSilentMessages, flag),
              setting<qint32>("HistoryMaxLocations", &cSettings::HistoryMaxLocations, {15, 4, 99}),
              setting<qint32>("HistoryMaxProjects", &cSettings::HistoryMaxProjects, {8, 30})})},
        {"Appearance",
         pane<OptionsAppearancePane>(
             [](OptionsAppearancePane &p, const Stores &s) { p.Read(s.settings, s.bar); },
             [](OptionsAppearancePane &p, Stores &s) { p.Write(s.settings); },
             {setting("ViewMainTreeCheckBoxes", &cSettings::ViewMainTreeCheckBoxes, flag),
              setting("ViewMainStatusBar", &cSettings::ViewMainStatusBar, flag),
              setting("ViewGridLines", &cSettings::ViewGridLines, flag),
              setting("BehaviourFullRowSelect", &cSettings::BehaviourFullRowSelect, flag),
              setting("ViewMainTreeNodeFollowsList", &cSettings::ViewMainTreeNodeFollowsList, flag),
              setting("BehaviourSingleClick", &cSettings::BehaviourSingleClick, flag),
              setting("ViewFilterFolders", &cSettings::ViewFilterFolders, flag),
              setting("ViewSaveFilter", &cSettings::ViewSaveFilter, flag)})},
        {"Ignore lists",
         pane<OptionsIgnoreListsPane>(
             [](OptionsIgnoreListsPane &p, const Stores &s) { p.Read(s.settings, &s.ignore); },
             [](OptionsIgnoreListsPane &p, Stores &s) { p.Write(s.settings, &s.ignore); },
             {{"ignore list enabled", [](const Stores &s) { return QVariant(s.ignore.Enabled()); },
               [](Stores &s, const QVariant &value) { s.ignore.setEnabled(value.toBool()); },
               {false, true}},
              setting("IgnoreHide", &cSettings::IgnoreHide, flag)})},
        {"Logging",
         pane<OptionsLoggingPane>(
             [](OptionsLoggingPane &p, const Stores &s) { p.Read(s.settings, s.bar); },
             [](OptionsLoggingPane &p, Stores &s) { p.Write(s.settings, s.bar); },
             {setting("LogEnabled", &cSettings::LogEnabled, flag),
              // The age stays as it was while deletion is off, so the rows try it with deletion on.
              {"LogDelete",
               [](const Stores &s) {
                   return QVariantList{s.settings.LogDeleteEnabled, s.settings.LogDeleteDaysInterval};
               },
               [](Stores &s, const QVariant &value) {
                   s.settings.LogDeleteEnabled = value.toList().at(0).toBool();
                   s.settings.LogDeleteDaysInterval = value.toList().at(1).toInt();
               },
               {QVariantList{true, 14}, QVariantList{true, -30}, QVariantList{true, 7}}},
              bar(
                  "bar shown", [](const SmartLog &log) { return QVariant(!log.isHidden()); },
                  [](SmartLog &log, const QVariant &value) { log.setVisible(value.toBool()); }, {true, false}),
              bar(
                  "bar levels", [](const SmartLog &log) { return QVariant(log.LogType()); },
                  [](SmartLog &log, const QVariant &value) { log.setLogType(value.toInt()); },
                  {OptionsRules::BarLogType(false), OptionsRules::BarLogType(true)}),
              bar(
                  "file levels", [](const SmartLog &log) { return QVariant(log.FileLogType()); },
                  [](SmartLog &log, const QVariant &value) { log.setFileLogType(value.toInt()); },
                  {OptionsRules::FileLogType(false, false), OptionsRules::FileLogType(true, false),
                   OptionsRules::FileLogType(false, true)}),
              barFlag("expand on error", &SmartLog::ExpandOnError, &SmartLog::setExpandOnError),
              barFlag("animated", &SmartLog::Animated, &SmartLog::setAnimated),
              barFlag("append date", &SmartLog::AppendDate, &SmartLog::setAppendDate)})},
        {"File commands",
         pane<OptionsFileCommandsPane>(
             [](OptionsFileCommandsPane &p, const Stores &s) { p.Read(s.settings); },
             [](OptionsFileCommandsPane &p, Stores &s) { p.Write(s.settings); },
             {{"CustomCommands", [](const Stores &s) { return userCommands(*s.settings.CustomCommands); },
               [](Stores &s, const QVariant &value) { setUserCommands(*s.settings.CustomCommands, value); },
               {QStringList(),
                QStringList{"Viewer|/usr/bin/less|txt,log|\"%1\"|" +
                            QString::number(CommandTypeOpen | CommandTypeFiles | CommandTypeCustom)},
                QStringList{"Diff|/usr/bin/meld||\"%1\" \"%2\"|" +
                                QString::number(CommandTypeCompare | CommandTypeFiles | CommandTypeCustom),
                            "Folders|/usr/bin/thunar|||" +
                                QString::number(CommandTypeOpen | CommandTypeFolders | CommandTypeCustom)}}}})},
        {"Time shifting",
         pane<OptionsTimeShiftingPane>(
             [](OptionsTimeShiftingPane &p, const Stores &s) { p.Read(s.project); },
             [](OptionsTimeShiftingPane &p, Stores &s) { p.Write(s.project); },
             {project<qint32>("TimeShiftingType", &cProject::TimeShiftingType,
                              {ShiftingNone, 1, 2, 3}),
              project<qint32>("TimeShiftingSeconds", &cProject::TimeShiftingSeconds, {0, 3600, -90, 93784})})},
        {"Size format",
         pane<OptionsSizeFormatPane>([](OptionsSizeFormatPane &p, const Stores &s) { p.Read(s.settings); },
                                     [](OptionsSizeFormatPane &p, Stores &s) { p.Write(s.settings); },
                                     {setting<qint32>("ViewSizeFormat", &cSettings::ViewSizeFormat, {0, 1, 2})})},
        {"Temporary files",
         pane<OptionsTemporaryFilesPane>(
             [](OptionsTemporaryFilesPane &p, const Stores &s) { p.Read(s.settings); },
             [](OptionsTemporaryFilesPane &p, Stores &s) { p.Write(s.settings); },
             {setting<QString>("TemporaryFolder", &cSettings::TemporaryFolder, {"/tmp/Zaltor", "/var/tmp/z"}),
              setting("ClearTemporaryFolder", &cSettings::ClearTemporaryFolder, flag)})},
        {"Project management",
         pane<OptionsProjectManagementPane>(
             [](OptionsProjectManagementPane &p, const Stores &s) { p.Read(s.settings, false); },
             [](OptionsProjectManagementPane &p, Stores &s) { p.Write(s.settings); },
             {setting("ProjectsUseDefaultFolder", &cSettings::ProjectsUseDefaultFolder, flag),
              setting<QString>("ProjectsDefaultFolder", &cSettings::ProjectsDefaultFolder,
                               {"/home/u/Documents/Zaltor", "/srv/projects"}),
              setting("ProjectsStartLastUsed", &cSettings::ProjectsStartLastUsed, flag),
              setting("ProjectsSaveNoConfirmation", &cSettings::ProjectsSaveNoConfirmation, flag),
              setting("ProjectsAskSaveNew", &cSettings::ProjectsAskSaveNew, flag)})},
        {"Current project",
         pane<OptionsCurrentProjectPane>(
             [](OptionsCurrentProjectPane &p, const Stores &s) { p.Read(s.project); },
             [](OptionsCurrentProjectPane &p, Stores &s) { p.Write(s.project); },
             {project<qint32>("SpeedLimit", &cProject::SpeedLimit, {0, 512}),
              project<bool>("SpeedLimitEnabled", &cProject::SpeedLimitEnabled, flag),
              project<bool>("CopyFileAttributes", &cProject::CopyFileAttributes, flag),
              project<bool>("BehaviourDisablePlaceHolders", &cProject::BehaviourDisablePlaceHolders, flag)})},
    };
    return table;
}

} // namespace

class TestOptionsPanes : public QObject
{
    Q_OBJECT

private slots:
    // Each pane reads its values from one set of stores and writes them into another that holds
    // other values: the same values come out. The rows try every value of a pane alone with each
    // of its choices, so a control read from one value and written into another shows.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QVariantList>("row");
        // For General, five values with 2, 2, 2, 3 and 2 choices give one first-choices row plus
        // 1+1+1+2+1, seven rows in all.
        for (auto it = panes().cbegin(); it != panes().cend(); ++it) {
            const QList<Value> &values = it->values;
            QVariantList first;
            for (const Value &value : values)
                first.append(value.choices.first());
            QTest::addRow("%s: first choices", qPrintable(it.key())) << it.key() << first;
            for (qsizetype v = 0; v < values.size(); ++v)
                for (qsizetype c = 1; c < values[v].choices.size(); ++c) {
                    QVariantList row = first;
                    row[v] = values[v].choices[c];
                    QTest::addRow("%s: %s %lld", qPrintable(it.key()), qPrintable(values[v].name), c)
                        << it.key() << row;
                }
        }
    }
    void roundTrip()
    {
        QFETCH(QString, pane);
        QFETCH(QVariantList, row);
        // Looks the pane up by the title stored in the row.
        const Pane &trip = panes()[pane];
        Stores in;
        Stores out;
        for (qsizetype v = 0; v < trip.values.size(); ++v) {
            const Value &value = trip.values[v];
            value.set(in, row[v]);
            // Another choice than the row's.
            const qsizetype at = value.choices.indexOf(row[v]);
            value.set(out, value.choices[(at + 1) % value.choices.size()]);
            // Fails when the two choices cannot be told apart, because then the round trip would
            // prove nothing.
            QVERIFY(value.get(out) != value.get(in));
        }
        QSet<const QWidget *> controls;
        const std::unique_ptr<OptionsPane> widget = trip.make(controls);
        // The pane reads only from in and writes only into out, so any value it writes back must
        // come from its controls.
        trip.read(*widget, in);
        trip.write(*widget, out);
        for (const Value &value : trip.values)
            QVERIFY2(value.get(out) == value.get(in),
                     qPrintable(value.name + QStringLiteral(": ") + value.get(out).toString()));
    }
};

ZALTOR_TEST_MAIN(TestOptionsPanes)
#include "tst_optionspanes.moc"
