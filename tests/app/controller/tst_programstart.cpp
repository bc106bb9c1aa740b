/*
 * Qt Test cases for the program's start and end: splitting and reading command-line switches into
 * cSettings, priority letters and nice values per thread, removing old dated log files, writing
 * settings on unload, uninstalling, ending a hidden run, the window part of the start, and running
 * the project load only after a paint. Each data-driven test has a *_data slot whose columns are
 * fetched in the same order and with the same types. Several tests work on the globals
 * modMain::gSettings, gMainForm, gBase and gInterface, which the fixtures or StartedProgram set
 * up. Tests that change process-wide state restore it themselves: the working folder, thread
 * priorities and ProgramStart::WritesSettings. BoxAnswer scripts the reply of the next message box
 * and records what it showed, while NoBoxAllowed records whether any box appeared.
 */
#include "app/controller/AfterPaint.h"
#include "app/controller/CommandLine.h"
#include "app/controller/LogFileCleanup.h"
#include "app/controller/ProgramStart.h"
#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "app/controls/SmartLogPlan.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/frmMessageBox.h"
#include "app/program/qeltThreading.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cInterface.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/storage/cSettings.h"
#include "tests/app/controller/StartedProgram.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>

#include <cerrno>
#include <sys/resource.h>

using namespace zaltor;
using namespace zaltor::test;

// Each private slot is one test case, run in the order declared; a slot ending in _data only feeds
// rows to the test of the same name.
class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void switches_data();
    void switches();
    void nothingAfterUninstall();
    void relativeAndMissingProjects();
    void hiddenStartWithoutTaskBarEntry();
    void priorityLetters_data();
    void priorityLetters();
    void priorityOnEveryThread();
    void refusedPriority();
    void checkLogFiles_data();
    void checkLogFiles();
    void ownDatedLogs_data();
    void ownDatedLogs();
    void saveMainSettings();
    void geometryOfAShownWindow_data();
    void geometryOfAShownWindow();
    void settingsThatCannotBeWritten();
    void uninstall_data();
    void uninstall();
    void endOfAHiddenRun_data();
    void endOfAHiddenRun();
    void windowPartOfTheStart();
    void projectOpensAfterThePaint();
    void projectOpensWithoutAShownWindow();
};

// The rows show the rules: each argument stays one token even with blanks, empty strings go, exact
// repeats keep only their first place, and the comparison is case-sensitive, so "-Hidden" stays
// beside "-hidden". Trace: five arguments become three.
void TestProgramStart::tokens_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("a path with blanks is one token") << QStringList{"/home/u/My projects/a b.zlp", "-hidden"}
                                                     << QStringList{"/home/u/My projects/a b.zlp", "-hidden"};
    QTest::newRow("empty ones and repeats go") << QStringList{"-hidden", "", "-job:1", "-hidden", "-Hidden"}
                                               << QStringList{"-hidden", "-job:1", "-Hidden"};
    // Blanks around a token are not trimmed, so " -job:1 " is kept as it was given.
    QTest::newRow("blanks stay") << QStringList{" -job:1 "} << QStringList{" -job:1 "};
}

void TestProgramStart::tokens()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, tokens);
    // The whole list is compared, so the order of the kept tokens matters as well as their
    // content.
    QCOMPARE(CommandLine::GetCommandLineArguments(arguments), tokens);
}

// Switches start with "-" or "/" and match in any case. "-job:N" stores the key "jN" and turns on
// job mode, while a job switch with no value or with two colons is ignored. A later unrecognised
// -onerror value leaves the mode at prompt, even after an earlier abort. "%" in a token stands for
// the fixture folder.
void TestProgramStart::switches_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("jobKey");
    QTest::addColumn<bool>("jobMode");
    QTest::addColumn<qint32>("errorMode");
    QTest::addColumn<bool>("hidden");
    // The name of the project file of the fixture, "" for none.
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("projectNamed");

    // Local qint32 copies give the streamed values exactly the column type, which QFETCH requires.
    const qint32 prompt = TaskErrorHandlingPrompt;
    const qint32 abort = TaskErrorHandlingAbort;
    const qint32 ignore = TaskErrorHandlingIgnore;
    QTest::newRow("job, hidden") << QStringList{"-job:3", "-hidden"} << "j3" << true << prompt << true << ""
                                 << false;
    QTest::newRow("capitals, slash") << QStringList{"-JOB:3", "/HIDDEN:yes"} << "j3" << true << prompt << true
                                     << "" << false;
    QTest::newRow("job without a value")
        << QStringList{"-job"} << "" << false << prompt << false << "" << false;
    QTest::newRow("job with two colons")
        << QStringList{"-job:1:2"} << "" << false << prompt << false << "" << false;
    QTest::newRow("abort in capitals")
        << QStringList{"-onerror:ABORT"} << "" << false << abort << false << "" << false;
    QTest::newRow("ignore") << QStringList{"/onerror:ignore"} << "" << false << ignore << false << ""
                            << false;
    QTest::newRow("other error mode")
        << QStringList{"-onerror:abort", "-onerror:stop"} << "" << false << prompt << false << "" << false;
    QTest::newRow("unknown switch") << QStringList{"-verbose", "-x:1"} << "" << false << prompt << false << ""
                                    << false;
    QTest::newRow("project with blanks") << QStringList{"%/My projects/a b.zlp"} << "" << false << prompt
                                         << false << "My projects/a b.zlp" << true;
    // Only a.zlp and second.zlp are created, so the last token whose file exists sets LoadProject,
    // and missing.zlp is passed over.
    QTest::newRow("last existing one wins")
        << QStringList{"%/My projects/a b.zlp", "%/second.zlp", "%/missing.zlp"} << "" << false << prompt
        << false << "second.zlp" << true;
    // A project token counts as named even when its file does not exist; LoadProject then stays
    // empty.
    QTest::newRow("a name of nothing")
        << QStringList{"%/missing.zlp"} << "" << false << prompt << false << "" << true;
    // After "%" is replaced, this token starts with "/", yet it is read as a file path and not as
    // a switch.
    QTest::newRow("a slash that names a file")
        << QStringList{"%/second.zlp", "-job:2"} << "j2" << true << prompt << false << "second.zlp" << true;
}

void TestProgramStart::switches()
{
    QFETCH(QStringList, tokens);
    QFETCH(QString, jobKey);
    QFETCH(bool, jobMode);
    QFETCH(qint32, errorMode);
    QFETCH(bool, hidden);
    QFETCH(QString, project);
    QFETCH(bool, projectNamed);

    TreeFixture folder;
    QVERIFY(folder.createFile(QStringLiteral("My projects/a b.zlp"), "x"));
    QVERIFY(folder.createFile(QStringLiteral("second.zlp"), "x"));
    // Every "%" becomes the absolute fixture path, so the project tokens name files that the
    // fixture really created.
    for (QString &token : tokens)
        token.replace(u'%', folder.path());

    cSettings settings;
    const CommandLine::Outcome outcome = CommandLine::ReadSwitches(tokens, settings, nullptr);
    QVERIFY(!outcome.uninstall);
    QCOMPARE(outcome.projectNamed, projectNamed);
    QCOMPARE(settings.StartupJobKey, jobKey);
    QCOMPARE(settings.JobMode, jobMode);
    QCOMPARE(settings.StartupErrorHandlingMode, errorMode);
    QCOMPARE(settings.StartupHidden, hidden);
    // HasHiddenSwitch must agree with what ReadSwitches stored, because both read the same tokens.
    QCOMPARE(CommandLine::HasHiddenSwitch(tokens), hidden);
    // An empty project column means LoadProject stays a null QString; otherwise the expected value
    // is the absolute path.
    QCOMPARE(settings.LoadProject, project.isEmpty() ? QString() : folder.absolute(project));
}

// Switches before -uninstall take effect (job key "j1"), while -hidden and -onerror:abort after it
// are not read and keep their defaults.
void TestProgramStart::nothingAfterUninstall()
{
    cSettings settings;
    const CommandLine::Outcome outcome =
        CommandLine::ReadSwitches({"-job:1", "-uninstall", "-hidden", "-onerror:abort"}, settings, nullptr);
    QVERIFY(outcome.uninstall);
    QCOMPARE(settings.StartupJobKey, QStringLiteral("j1"));
    QVERIFY(!settings.StartupHidden);
    QCOMPARE(settings.StartupErrorHandlingMode, qint32(TaskErrorHandlingPrompt));
}

// A project named relative to the working folder is taken by its absolute path, so the project
// history names it wherever the program starts next; one that names nothing is kept to be told.
void TestProgramStart::relativeAndMissingProjects()
{
    TreeFixture folder;
    QVERIFY(folder.createFile(QStringLiteral("work/a.zlp"), "x"));
    // The working folder is saved and restored before any check, because a failing QCOMPARE
    // returns at once and would leave it changed for the tests that follow.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    cSettings settings;
    const CommandLine::Outcome outcome =
        CommandLine::ReadSwitches({"gone.zlp", "work/a.zlp", "-job:1"}, settings, nullptr);
    QDir::setCurrent(before);
    QCOMPARE(settings.LoadProject, folder.absolute(QStringLiteral("work/a.zlp")));
    // The missing project is reported as the token was given, still relative.
    QCOMPARE(outcome.missingProject, QStringLiteral("gone.zlp"));
    QVERIFY(outcome.projectNamed);
}

// A hidden start shows only the notification-area icon: neither the window nor a task bar entry.
void TestProgramStart::hiddenStartWithoutTaskBarEntry()
{
    // StartedProgram builds the window, controller and engine as the program's start does.
    const StartedProgram program;
    ProgramStart::presentWindow(*program.window, true);
    QVERIFY(!program.window->isVisible());
    QVERIFY(!program.window->SystemTray()->ShowInTaskBar());
    ProgramStart::Unload();
}

void TestProgramStart::priorityLetters_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<qint32>("priorityClass");
    QTest::addColumn<int>("nice");

    // A single letter in any case picks the class and its nice value, from 19 for idle to -20 for
    // real time. Any other letter, or a whole word such as "idle", falls back to the same values
    // as "n".
    QTest::newRow("idle") << "i" << 64 << 19;
    QTest::newRow("below normal") << "b" << 16384 << 10;
    QTest::newRow("normal") << "n" << 32 << 0;
    QTest::newRow("above normal, capital") << "A" << 32768 << -5;
    QTest::newRow("high") << "h" << 128 << -10;
    QTest::newRow("real time") << "r" << 256 << -20;
    QTest::newRow("other letter") << "x" << 32 << 0;
    QTest::newRow("whole word") << "idle" << 32 << 0;
}

void TestProgramStart::priorityLetters()
{
    QFETCH(QString, letter);
    QFETCH(qint32, priorityClass);
    QFETCH(int, nice);
    QCOMPARE(qeltThreading::PriorityFromLetter(letter), priorityClass);
    QCOMPARE(qeltThreading::NiceOf(priorityClass), nice);
}

void TestProgramStart::priorityOnEveryThread()
{
    // getpriority may return -1 as a valid value, so only a cleared errno shows whether the call
    // failed.
    errno = 0;
    const int before = ::getpriority(PRIO_PROCESS, 0);
    QCOMPARE(errno, 0);
    // A run started under nice already has the value; start from the normal one (root may).
    if (before != 0 && ::setpriority(PRIO_PROCESS, 0, 0) != 0)
        QSKIP("The test runs below the normal priority and may not raise it.");
    // A second thread, which must get the value too.
    QThread worker;
    // A started QThread gives the process a second thread, so the callback must be called at least
    // twice.
    worker.start();
    QList<pid_t> set;
    // The callback records each thread it is given and applies the nice value with setThreadNice.
    qeltThreading::SetWindowProcessPriority(qeltThreading::PriorityBelowNormal, nullptr,
                                            [&set](pid_t thread, int nice) {
                                                set.append(thread);
                                                return qeltThreading::setThreadNice(thread, nice);
                                            });
    QVERIFY(set.size() >= 2);
    // On Linux, getpriority for process 0 reports the calling thread's nice value; 10 is the
    // below-normal value from priorityLetters_data.
    QCOMPARE(::getpriority(PRIO_PROCESS, 0), 10);
    // Once the value is there, nothing is set again.
    set.clear();
    // The second call with the same class gets a callback that only records; an empty list shows
    // that threads already at the value are skipped.
    qeltThreading::SetWindowProcessPriority(qeltThreading::PriorityBelowNormal, nullptr,
                                            [&set](pid_t thread, int) {
                                                set.append(thread);
                                                return true;
                                            });
    QVERIFY(set.isEmpty());
    // The worker is stopped first, so the restore below loops over only the threads still alive.
    worker.quit();
    worker.wait();
    // Back for the rest of the run; as root the system grants it.
    for (const QString &thread :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        qeltThreading::setThreadNice(pid_t(thread.toInt()), before);
}

void TestProgramStart::refusedPriority()
{
    ControllerFixture f;
    // With debug rows shown in the log, the refused change is expected to add exactly one row.
    f.window->smlMain()->setLogType(LogDebug);
    const int before = ::getpriority(PRIO_PROCESS, 0);
    const qsizetype rows = f.rows().size();
    // The callback acts like a refused setpriority call: errno EACCES and a false result, with
    // nothing changed.
    qeltThreading::SetWindowProcessPriority(qeltThreading::PriorityHigh, f.window, [](pid_t, int) {
        errno = EACCES;
        return false;
    });
    QCOMPARE(::getpriority(PRIO_PROCESS, 0), before);
    QCOMPARE(f.rows().size(), rows + 1);
    // The logged row names the function and the requested class, 128, the value of "h" in
    // priorityLetters_data.
    QVERIFY(f.rows().constLast().contains(QStringLiteral("SetWindowProcessPriority, 128")));
}

void TestProgramStart::checkLogFiles_data()
{
    QTest::addColumn<qint32>("daysInterval");
    QTest::addColumn<qint32>("checkInterval");
    QTest::addColumn<bool>("appendDate");
    // The days since the last check.
    QTest::addColumn<int>("lastCheck");
    // The message box's answer (-2: none expected) and its check box.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<qint32>("daysIntervalAfter");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<bool>("checked");

    // With a positive age limit and the last check 8 days ago, more than the 7-day interval, logs
    // older than 30 days go without a box. A negative limit asks first. A ticked Yes turns -30
    // into 30 so later checks stop asking, and a ticked No turns deletion off.
    QTest::newRow("without asking") << 30 << 7 << true << 8 << -2 << false << true << 30 << true << true;
    QTest::newRow("asked, yes") << -30 << 7 << true << 8 << 0 << false << true << -30 << true << true;
    QTest::newRow("asked, yes, ticked") << -30 << 7 << true << 8 << 0 << true << true << 30 << true << true;
    QTest::newRow("asked, no") << -30 << 7 << true << 8 << 1 << false << false << -30 << true << true;
    QTest::newRow("asked, no, ticked") << -30 << 7 << true << 8 << 1 << true << false << -30 << false << true;
    // Seven days equals the interval, which is not more than it, so nothing is checked and
    // LastCheck stays.
    QTest::newRow("checked lately") << 30 << 7 << true << 7 << -2 << false << false << 30 << true << false;
    // A check interval of 0, no dated logs, or an age limit of 0 each skip the whole check and
    // leave LastCheck unchanged.
    QTest::newRow("no check interval")
        << 30 << 0 << true << 100 << -2 << false << false << 30 << true << false;
    QTest::newRow("no dated logs") << 30 << 7 << false << 100 << -2 << false << false << 30 << true << false;
    QTest::newRow("no age limit") << 0 << 7 << true << 100 << -2 << false << false << 0 << true << false;
}

void TestProgramStart::checkLogFiles()
{
    QFETCH(qint32, daysInterval);
    QFETCH(qint32, checkInterval);
    QFETCH(bool, appendDate);
    QFETCH(int, lastCheck);
    QFETCH(int, answer);
    QFETCH(bool, tick);
    QFETCH(bool, deleted);
    QFETCH(qint32, daysIntervalAfter);
    QFETCH(bool, enabledAfter);
    QFETCH(bool, checked);

    // A fixed today makes the ages exact: "old" is 31 days back and "recent" is 30, so a 30-day
    // limit removes only files older than 30 days.
    const DateTime today = DateTime::fromParts(2026, 3, 20, 9, 30);
    const DateTime old = today.addDays(-31);
    const DateTime recent = today.addDays(-30);
    TreeFixture logs;
    QVERIFY(logs.createFile(QStringLiteral("Zaltor2026-02-17.log"), "old", old));
    // Numbered, with the extension in capitals, and 32 days old: it must be treated like the plain
    // dated log.
    QVERIFY(logs.createFile(QStringLiteral("Zaltor2026-02-16(2).LOG"), "old, capitals", old.addDays(-1)));
    QVERIFY(logs.createFile(QStringLiteral("Zaltor2026-02-18.log"), "recent", recent));
    // Other programs' logs and other files in the same folder.
    QVERIFY(logs.createFile(QStringLiteral("backup2026-02-17.log"), "theirs", old));
    QVERIFY(logs.createFile(QStringLiteral("Zaltor.log"), "undated", old));
    QVERIFY(logs.createFile(QStringLiteral("Zaltor2026-02-17.txt"), "text", old));
    // The file is made read-only, yet it is still expected to go, since on POSIX removing a file
    // depends on the folder's write permission.
    QFile::setPermissions(logs.absolute(QStringLiteral("Zaltor2026-02-17.log")), QFileDevice::ReadOwner);

    cSettings settings;
    // LogFilePath supplies the base name "Zaltor" that the dated log names are matched against.
    settings.LogFilePath = logs.absolute(QStringLiteral("Zaltor.log"));
    settings.LogDeleteEnabled = true;
    settings.LogDeleteDaysInterval = daysInterval;
    settings.LogDeleteCheckDaysInterval = checkInterval;
    settings.LogFileAppendDate = appendDate;
    // LastCheck is set lastCheck days before today, e.g. 8 days back for the first row.
    settings.LogDeleteLastCheck = today.addDays(-lastCheck);

    BoxAnswer box;
    // Rows with answer -2 script no reply; the test then asserts that no box appeared.
    if (answer >= 0)
        box.answer(answer, tick);
    LogFileCleanup::CheckLogFiles(settings, today);

    QCOMPARE(box.shown, answer >= 0);
    if (box.shown)
        QCOMPARE(box.title, QStringLiteral("Log File Management"));
    QCOMPARE(logs.exists(QStringLiteral("Zaltor2026-02-17.log")), !deleted);
    QCOMPARE(logs.exists(QStringLiteral("Zaltor2026-02-16(2).LOG")), !deleted);
    // These files survive in every row: the recent log, another program's log, the undated log and
    // the .txt file.
    for (const char *kept :
         {"Zaltor2026-02-18.log", "backup2026-02-17.log", "Zaltor.log", "Zaltor2026-02-17.txt"})
        QVERIFY2(logs.exists(QLatin1String(kept)), kept);
    QCOMPARE(settings.LogDeleteDaysInterval, daysIntervalAfter);
    QCOMPARE(settings.LogDeleteEnabled, enabledAfter);
    // LastCheck moves to today only in rows where the check ran.
    QCOMPARE(settings.LogDeleteLastCheck, checked ? today : today.addDays(-lastCheck));
}

void TestProgramStart::ownDatedLogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");

    // A name is its own dated log when the base name of the log path, compared case-sensitively,
    // is followed directly by a date, an optional "(n)" and a ".log" extension in any case, with
    // nothing after it.
    QTest::newRow("dated") << "Zaltor2026-02-17.log" << true;
    QTest::newRow("numbered") << "Zaltor2026-02-17(12).log" << true;
    QTest::newRow("extension in capitals") << "Zaltor2026-02-17.Log" << true;
    QTest::newRow("name in other case") << "zaltor2026-02-17.log" << false;
    QTest::newRow("other program") << "other2026-02-17.log" << false;
    QTest::newRow("more after the name") << "Zaltor-old2026-02-17.log" << false;
    QTest::newRow("undated") << "Zaltor.log" << false;
    QTest::newRow("other extension") << "Zaltor2026-02-17.log.gz" << false;
}

void TestProgramStart::ownDatedLogs()
{
    QFETCH(QString, name);
    QFETCH(bool, own);
    // Only the base name of the given path is used; its folder does not matter for the name check.
    QCOMPARE(LogFileCleanup::IsOwnDatedLog(name, QStringLiteral("/var/log/z/Zaltor.log")), own);
}

void TestProgramStart::saveMainSettings()
{
    ControllerFixture f;
    TreeFixture folder;
    // The global settings are pointed at a file in the fixture folder, so the unload writes there.
    cSettings &settings = *modMain::gSettings;
    settings.INI->File = folder.absolute(QStringLiteral("Zaltor.ini"));
    // The window is shown, because geometryOfAShownWindow proves the geometry of a never-shown
    // window is not written.
    f.window->show();
    f.window->resize(900, 640);
    f.base->ExistFilter = 5;
    f.base->CopyFilter = 2;
    SmartLog &log = *f.window->smlMain();
    log.setMaxHeight(180);
    log.setAnimated(true);
    log.setAppendDate(false);
    log.setFileLogType(LogErrors | LogAlerts);
    log.setLogType(LogEvents | LogErrors);
    log.setExpandOnError(true);

    {
        // NoBoxAllowed lives only inside this block, so it watches the unload and nothing after
        // it.
        const NoBoxAllowed noBox;
        QVERIFY(ProgramStart::QueryUnload(*f.base, *f.window));
        QVERIFY(!noBox.shown);
    }

    // A fresh cSettings reads the written file back, so each value has to survive the round trip.
    cSettings read;
    QVERIFY(read.LoadSettings(f.engine.get(), settings.INI->File));
    QVERIFY(!read.ViewMainMaximized);
    // Reading clamps the size to the settings' least and the screen.
    QCOMPARE(settings.ViewMainWidth, 900);
    QCOMPARE(settings.ViewMainHeight, 640);
    QCOMPARE(read.ViewExistFilter, 5);
    QCOMPARE(read.ViewCopyFilter, 2);
    QCOMPARE(read.LogHeight, 180);
    QVERIFY(read.LogAnimated);
    QVERIFY(!read.LogFileAppendDate);
    QCOMPARE(read.LogFileType, qint32(LogErrors | LogAlerts));
    // Bits besides these three may be set in LogType, so the mask keeps only the ones set here.
    QCOMPARE(read.LogType & (LogEvents | LogErrors | LogDebug), qint32(LogEvents | LogErrors));
    QVERIFY(read.LogExpandOnError);

    // Maximised, the normal size stays as it was saved.
    f.window->setWindowState(Qt::WindowMaximized);
    settings.ViewMainWidth = 1111;
    ProgramStart::SaveMainSettings(*f.base, *f.window);
    QVERIFY(settings.ViewMainMaximized);
    QCOMPARE(settings.ViewMainWidth, 1111);
}

void TestProgramStart::geometryOfAShownWindow_data()
{
    // Whether a click on the icon in the notification area shows the window of the hidden run.
    QTest::addColumn<bool>("shown");
    QTest::newRow("never shown") << false;
    QTest::newRow("shown from the notification area") << true;
}

void TestProgramStart::geometryOfAShownWindow()
{
    // A hidden run leaves the stored geometry of the window as it was: it read it clamped to a
    // screen it may not have. Once its window shows, its close writes it as any run's does.
    QFETCH(bool, shown);
    ControllerFixture f;
    TreeFixture folder;
    const QString path = folder.absolute(QStringLiteral("Zaltor.ini"));
    // The keys use backslash-separated sections, as the settings file stores them.
    const QStringList keys{QStringLiteral("View\\Main\\Width"), QStringLiteral("View\\Main\\Height"),
                           QStringLiteral("View\\Main\\Maximized"), QStringLiteral("Log\\Height"),
                           QStringLiteral("Listview\\Columns\\name")};
    const QStringList stored{QStringLiteral("1234"), QStringLiteral("900"), QStringLiteral("0"),
                             QStringLiteral("300"), QStringLiteral("Name|345|0|1|0")};
    {
        IniFile ini;
        ini.UseUnicode = true;
        ini.File = path;
        ini.setItems(keys, stored);
        QVERIFY(ini.Save());
    }
    cSettings &settings = *modMain::gSettings;
    QVERIFY(settings.LoadSettings(f.engine.get(), path));
    // StartupHidden is set after loading, so the run counts as hidden when it closes.
    settings.StartupHidden = true;
    ProgramStart::presentWindow(*f.window, true);
    // A new size and log height are set here so the check below can tell whether they were
    // written.
    f.window->resize(700, 500);
    f.window->smlMain()->setMaxHeight(180);
    if (shown)
        f.window->SystemTray_OnClick(1);
    QCOMPARE(f.window->isVisible(), shown);

    QVERIFY(ProgramStart::QueryUnload(*f.base, *f.window));
    IniFile written;
    QVERIFY(written.Load(path));
    if (shown) {
        // Only the first four keys are compared once the window was shown; the column layout is
        // left out.
        QCOMPARE(written.Items(keys.first(4)), QStringList({"700", "500", "0", "180"}));
    } else {
        // A window never shown leaves all five stored values exactly as they were, column layout
        // included.
        QCOMPARE(written.Items(keys), stored);
    }
    // The rest of the settings are written all the same.
    QCOMPARE(written.Item(QStringLiteral("History\\MaxLocations")), QStringLiteral("20"));
}

void TestProgramStart::settingsThatCannotBeWritten()
{
    ControllerFixture f;
    TreeFixture folder;
    // A folder stands where the file should be: root can't write it either.
    QVERIFY(folder.createDir(QStringLiteral("Zaltor.ini")));
    modMain::gSettings->INI->File = folder.absolute(QStringLiteral("Zaltor.ini"));

    // The reply 0 to a box whose only caption is "OK" means the failed write is reported with a
    // single-button box.
    BoxAnswer box;
    box.answer(0);
    // The unload still returns true, so a settings file that cannot be written does not stop the
    // close.
    QVERIFY(ProgramStart::QueryUnload(*f.base, *f.window));
    QVERIFY(box.shown);
    QCOMPARE(box.captions, QStringList{"OK"});
    QVERIFY(QFileInfo(folder.absolute(QStringLiteral("Zaltor.ini"))).isDir());
}

void TestProgramStart::uninstall_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");

    QTest::newRow("yes") << 0 << true;
    QTest::newRow("no") << 1 << false;
}

void TestProgramStart::uninstall()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);

    // The program as its start makes it, with a settings file of an earlier run.
    auto *base = new cBase;
    QVERIFY(base->Initialized());
    modMain::gInterface = base->Interface;
    modMain::gMainForm = new frmMain;
    modMain::gMainForm->BuildMainMenu();
    // A settings file from an earlier run is written in the user folder, so the uninstall has a
    // file to remove.
    const QString file = base->Interface->UserFolder + QStringLiteral("/settings/Zaltor.ini");
    modMain::gSettings->INI->File = file;
    QVERIFY(modMain::gSettings->WriteSettings());
    QVERIFY(QFileInfo::exists(file));
    modMain::gSettings->INI->File.clear();

    BoxAnswer box;
    box.answer(answer);
    // The plug-ins of the build's program folder.
    base->Interface->ExePath = QFileInfo(programPluginFolder()).absolutePath();
    int status = -1;
    CommandLine::Outcome outcome;
    modMain::gSettings->INI->File = file;
    // A false result means the start does not go on; status reports how the program ended.
    QVERIFY(!ProgramStart::InitializeMainWindow(*base, *modMain::gMainForm, {"-uninstall", "-hidden"},
                                                outcome, status));
    QCOMPARE(status, int(ProgramStart::ExitDone));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Zaltor uninstall"));
    // The captions put "Yes" at index 0 and "No" at index 1, matching the answers in
    // uninstall_data.
    QCOMPARE(box.captions, (QStringList{"Yes", "No"}));
    // The program ended: the window and the controller are gone, the settings file as answered.
    QVERIFY(modMain::gMainForm.isNull());
    QCOMPARE(modMain::gBase, nullptr);
    QCOMPARE(QFileInfo::exists(file), !removed);
    // WritesSettings is set back to true so it holds for the tests after this one, whatever the
    // uninstall left.
    ProgramStart::WritesSettings = true;
}

void TestProgramStart::endOfAHiddenRun_data()
{
    QTest::addColumn<bool>("lockLeft");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ended");

    // Without a lock the status passes through unchanged; a lock count left over turns ExitDone
    // into ExitCloseRefused.
    QTest::newRow("closes") << false << int(ProgramStart::ExitJobStopped) << int(ProgramStart::ExitJobStopped);
    QTest::newRow("lock count left over")
        << true << int(ProgramStart::ExitDone) << int(ProgramStart::ExitCloseRefused);
}

void TestProgramStart::endOfAHiddenRun()
{
    QFETCH(bool, lockLeft);
    QFETCH(int, status);
    QFETCH(int, ended);

    // The program as a hidden run leaves it.
    const StartedProgram program;
    QVERIFY(program.base->Initialized());
    const QString &file = program.settingsFile;
    modMain::gSettings->StartupHidden = true;
    // LockProcess leaves a lock count that the hidden run's end has to deal with.
    if (lockLeft)
        program.base->Interface->LockProcess();
    // Rows are copied as soon as they are inserted, since the log goes away with the window when
    // the run ends.
    QList<LogModel::Row> logged;
    const LogModel *rows = program.window->smlMain()->rows();
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows,
                     [rows, &logged](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             logged.append(rows->row(row));
                     });

    const NoBoxAllowed noBox;
    // EndHiddenRun returns the status the run ended with, and it must show no message box for
    // either row.
    QCOMPARE(ProgramStart::EndHiddenRun(status), ended);
    QVERIFY(!noBox.shown);
    // Ended either way: the window, the controller and the engine are gone.
    QVERIFY(modMain::gMainForm.isNull());
    QCOMPARE(modMain::gBase, nullptr);
    QVERIFY(!modMain::gInterface);
    // A refused close saves no settings and says why, as an error.
    QCOMPARE(QFileInfo::exists(file), !lockLeft);
    const auto refusal = std::find_if(logged.cbegin(), logged.cend(), [](const LogModel::Row &row) {
        return row.text.contains(QStringLiteral("The hidden run could not close"));
    });
    QCOMPARE(refusal != logged.cend(), lockLeft);
    if (lockLeft)
        QCOMPARE(refusal->iconKey, SmartLogPlan::iconKey(LogErrors));
}

void TestProgramStart::windowPartOfTheStart()
{
    ControllerFixture f;
    QVERIFY(f.loaded);
    cSettings &settings = *modMain::gSettings;
    // These values are cleared or made invalid, so the start has to fill them: "/usr/bin/" and a
    // Zaltor folder in Documents.
    settings.LastOpenWithAppPath.clear();
    settings.ProjectsDefaultFolder = QStringLiteral("/nowhere/Projects");
    settings.LogType = LogEvents | LogErrors | LogDebug;
    settings.LogEnabled = false;
    settings.CompareOptions = 8; // tag files
    settings.ViewMainStatusBar = false;
    f.engine->ExePath = QFileInfo(programPluginFolder()).absolutePath();
    // TagFiles starts off; the start turns it on from CompareOptions, as checked below.
    f.engine->TagFiles = false;

    CommandLine::Outcome outcome;
    int status = -1;
    // InitializeMainWindow returns true when the start goes on; the switches are read into the
    // global settings.
    QVERIFY(ProgramStart::InitializeMainWindow(*f.base, *f.window, {"-job:2", "-hidden"}, outcome, status));
    QCOMPARE(settings.StartupJobKey, QStringLiteral("j2"));
    QVERIFY(settings.StartupHidden);
    QCOMPARE(settings.LastOpenWithAppPath, QStringLiteral("/usr/bin/"));
    QCOMPARE(settings.ProjectsDefaultFolder,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zaltor"));
    // LogType reaches both the window's log and the engine, even with LogEnabled off.
    QCOMPARE(f.window->smlMain()->LogType(), settings.LogType);
    QCOMPARE(f.engine->LogType, settings.LogType);
    QVERIFY(f.engine->TagFiles);
    // ViewMainStatusBar false hides the status bar.
    QVERIFY(f.window->staMain()->isHidden());
    QVERIFY(f.base->TreeView);
    // The build's program folder carries the help pages.
    QVERIFY(settings.HelpEnabled);
}

// Counts a widget's paints.
class Paints : public QObject
{
public:
    // Paint events seen so far.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool comparison adds 1 only for a paint event.
        count += event->type() == QEvent::Paint;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
};

void TestProgramStart::projectOpensAfterThePaint()
{
    // The start loads its project once the window is on the screen, never into a window the
    // system has not painted yet; and not at all into a window closed first.
    QWidget window;
    Paints paints;
    window.installEventFilter(&paints);
    window.resize(200, 100);
    window.show();
    int paintedFirst = -1;
    // The call only schedules the callback; it must not run before this returns.
    AfterPaint::run(window, [&] { paintedFirst = paints.count; });
    QCOMPARE(paintedFirst, -1);
    // QTRY_VERIFY keeps processing events until the callback has run or the timeout passes.
    QTRY_VERIFY(paintedFirst >= 0);
    // The callback saw at least one paint, so it ran after the window was painted.
    QVERIFY(paintedFirst > 0);

    auto *closed = new QWidget;
    closed->show();
    bool ran = false;
    AfterPaint::run(*closed, [&] { ran = true; }, 0);
    // The widget is deleted before any events are processed; two passes of processEvents give any
    // queued call its chance to run, and it must not.
    delete closed;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

void TestProgramStart::projectOpensWithoutAShownWindow()
{
    // A window the system does not show (started minimised, never mapped) gets its project all
    // the same, once its while has passed.
    QWidget window;
    bool ran = false;
    // The widget is never shown, so no paint comes; the callback still runs later, and never at
    // once.
    AfterPaint::run(window, [&] { ran = true; }, 0);
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

ZALTOR_TEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"
