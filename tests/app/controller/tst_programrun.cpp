#include "app/controller/ProgramStart.h"
#include "contract/Enumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/JobProject.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace zaltor;
using namespace zaltor::test;

class TestProgramRun : public QObject
{
    Q_OBJECT

private slots:
    void jobRuns_data();
    void jobRuns();
    void noPlugins();
    void noDisplay();
    void missingProjectIsSaid();
    void hiddenStartOnADisplay_data();
    void hiddenStartOnADisplay();
    void visibleStartOpensTheWindow();
    void desktopRegistration();
};

void TestProgramRun::jobRuns_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");
    // Lines the log file holds, and one it must not.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("absent");
    // What the one line on standard error says of a status other than 0.
    QTest::addColumn<QString>("reason");

    const QString untouched = QStringLiteral("c.txt=old c");
    const QString synchronised = QStringLiteral("a.txt=alpha c.txt=new c docs/ docs/b.txt=beta");
    const QString withoutA = QStringLiteral("c.txt=new c docs/ docs/b.txt=beta");
    const QString starting = QStringLiteral("Starting job execution: ");
    const QString finished = QStringLiteral("Job execution finished.");
    const QString canceled = QStringLiteral("Job execution canceled.");
    const QString stopped = QStringLiteral("The job 'Broken' stopped at its task 'Task 2 (Command line)': '");

    QTest::newRow("no job") << "good"
                            << "-hidden" << 0 << untouched << QStringList() << starting << QString();
    QTest::newRow("good job") << "good"
                              << "-job:1 -priority:n -onerror:abort -hidden" << 0 << synchronised
                              << QStringList{starting + "'Nightly'", finished} << canceled << QString();
    QTest::newRow("unknown job") << "good"
                                 << "-job:9 -hidden" << 2 << untouched
                                 << QStringList{"ExecuteJob: The specified job can't be found: j9"}
                                 << starting << "The specified job can't be found: j9";
    QTest::newRow("missing project") << "missing"
                                     << "-job:1 -hidden" << 1 << untouched << QStringList() << starting
                                     << "The project named on the command line can't be found.";
    // The job's command removes the source's a.txt and fails: the job stops there, or goes on and
    // syncs what the command left.
    QTest::newRow("a command fails, abort")
        << "good"
        << "-job:5 -onerror:abort -hidden" << 3 << untouched << QStringList{starting + "'Broken'", canceled}
        << finished << stopped;
    // The failure is counted in the last line, and the run does not end as if all was done.
    QTest::newRow("a command fails, ignore")
        << "good"
        << "-job:5 -onerror:ignore -hidden" << 6 << withoutA
        << QStringList{starting + "'Broken'", finished + " Items left out or failed: 1;"} << canceled
        << "The job 'Broken' ran to its end, but left items out or met errors: 1.";
    QTest::newRow("a command fails, prompt")
        << "good"
        << "-job:5 -onerror:prompt -hidden" << 3 << untouched
        << QStringList{starting + "'Broken'", "Nobody to answer in a hidden run", canceled} << finished
        << stopped;
    QTest::newRow("pre-load task fails") << "good"
                                         << "-job:4 -onerror:abort -hidden" << 3 << untouched << QStringList()
                                         << starting << "The job 'Mount' stopped at its pre-load task";
}

void TestProgramRun::jobRuns()
{
    QFETCH(QString, project);
    QFETCH(QString, switches);
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QStringList, lines);
    QFETCH(QString, absent);
    QFETCH(QString, reason);

    JobProject fixture;
    QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    if (project == u"missing")
        line = JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               JobProject::quoted(fixture.folder.absolute(QStringLiteral("Gone.zlp")));
    line += u' ' + switches;
    const QByteArray projectBytes = fixture.folder.readFile(QFileInfo(fixture.file).fileName());

    ProgramRun run;
    run.run(line);
    QVERIFY2(run.finished, qPrintable(line));
    QVERIFY2(run.status == status,
             qPrintable(QStringLiteral("%1: %2 %3").arg(run.status).arg(line, run.errors)));
    // A run that ends well prints nothing, not even Qt's notes; any other says why in one line,
    // with the log file that holds the rest, after what the job's own commands printed.
    if (status == 0) {
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
    } else {
        const QStringList printed = run.errors.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(printed.filter(QRegularExpression(QStringLiteral("^Zaltor: "))).size(), 1);
        QVERIFY2(run.errors.endsWith(u'\n') && printed.last().startsWith(QStringLiteral("Zaltor: ")) &&
                     printed.last().contains(reason) &&
                     printed.last().endsWith(QStringLiteral("(log file: ") + run.logFiles().value(0) + u')'),
                 qPrintable(run.errors));
    }

    QCOMPARE(TreeFixture::contents(fixture.target.path()), target);
    QCOMPARE(fixture.folder.readFile(QFileInfo(fixture.file).fileName()), projectBytes);
    const QString log = run.log();
    qsizetype at = 0;
    for (const QString &expected : lines) {
        at = log.indexOf(expected, at);
        QVERIFY2(at >= 0, qPrintable(expected + QStringLiteral(" in:\n") + log));
    }
    QVERIFY2(!log.contains(absent), qPrintable(log));
    // The log's last line says how the run ended.
    if (status != 0)
        QVERIFY2(log.trimmed().section(u'\n', -1).contains(
                     QStringLiteral("The run ends with exit status %1: ").arg(status) + reason),
                 qPrintable(log));
    // The settings are written at the end; the project named is the last one used once it loaded.
    QCOMPARE(run.setting(QStringLiteral("Projects\\LastUsed")),
             project == u"good" ? fixture.file : QString());
}

void TestProgramRun::noPlugins()
{
    // The program and its libraries in a folder without plug-ins.
    TreeFixture folder;
    QVERIFY(
        QFile::copy(programFolder() + QStringLiteral("/Zaltor"), folder.absolute(QStringLiteral("Zaltor"))));
    for (const QString &library : QDir(programFolder()).entryList({QStringLiteral("*.so*")}, QDir::Files))
        QVERIFY(QFile::link(programFolder() + u'/' + library, folder.absolute(library)));

    ProgramRun run;
    const QString settings = run.userFolder() + QStringLiteral("/settings/Zaltor.ini");
    const auto contents = [&settings] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    QVERIFY(!before.isEmpty());
    run.run(JobProject::quoted(folder.absolute(QStringLiteral("Zaltor"))) +
            QStringLiteral(" -job:1 -hidden"));
    QVERIFY(run.finished);
    QCOMPARE(run.status, int(ProgramStart::ExitStartFailed));
    QCOMPARE(run.errors.count(u'\n'), 1);
    QVERIFY2(run.errors.contains(QStringLiteral("No plug-ins found. Terminating execution. (log file: ") +
                                 run.userFolder() + QStringLiteral("/logs/")),
             qPrintable(run.errors));
    QVERIFY(run.log().contains(QStringLiteral("No plug-ins found. Terminating execution.")));
    // The start never read the settings into the window: it leaves them as they were.
    QCOMPARE(contents(), before);
}

void TestProgramRun::noDisplay()
{
    // Without -hidden the program wants its window: with no display to put it on, it says so
    // instead of ending inside Qt.
    JobProject fixture;
    const QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    ProgramRun run;
    run.run(line + QStringLiteral(" -job:1"));
    QVERIFY(run.finished);
    QCOMPARE(run.status, int(ProgramStart::ExitStartFailed));
    QCOMPARE(run.errors,
             QStringLiteral("Zaltor: There is no display to show the window on. Start Zaltor in a "
                            "desktop session, or run a job unattended with -hidden.\n"));
    QCOMPARE(TreeFixture::contents(fixture.target.path()), QStringLiteral("c.txt=old c"));
}

// A project on the command line that is not there is said to be missing, by its absolute path,
// and the run ends as one whose project did not load.
void TestProgramRun::missingProjectIsSaid()
{
    ProgramRun run;
    run.run(QStringLiteral("cd ") + JobProject::quoted(run.home.path()) + QStringLiteral(" && exec ") +
            JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) +
            QStringLiteral(" gone.zlp -job:1 -hidden"));
    QVERIFY(run.finished);
    QCOMPARE(run.status, int(ProgramStart::ExitProjectNotLoaded));
    QVERIFY2(run.log().contains(QStringLiteral("The selected project file doesn't exist: ") +
                                run.home.absolute(QStringLiteral("gone.zlp"))),
             qPrintable(run.log()));
}

void TestProgramRun::hiddenStartOnADisplay_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<int>("status");
    // What the one line on standard error says, and what the log holds.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("logged");
    const QString damaged = QStringLiteral("is damaged or incomplete");
    QTest::newRow("missing project") << "missing"
                                     << "-job:2 -hidden" << 1
                                     << "The project named on the command line can't be found."
                                     << "The selected project file doesn't exist: ";
    QTest::newRow("empty project") << "empty"
                                   << "-job:2 -hidden" << 1 << damaged
                                   << "An error occurred while loading the project file: ";
    QTest::newRow("project cut in half") << "half"
                                         << "-job:1 -onerror:abort -hidden" << 1 << damaged
                                         << "An error occurred while loading the project file: ";
    QTest::newRow("no such job") << "good"
                                 << "-job:9 -hidden" << 2 << "The specified job can't be found: j9"
                                 << "ExecuteJob: The specified job can't be found: j9";
}

// A hidden start that fails early asks nobody, also where a display could show a window: it logs
// why, says it in its one line and ends with its status, instead of bringing its window up to wait
// for a person. The display is one nobody watches: the VNC platform, on a port of its own choice.
void TestProgramRun::hiddenStartOnADisplay()
{
    QFETCH(QString, project);
    QFETCH(QString, switches);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QString, logged);

    JobProject fixture;
    QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    if (project == u"missing") {
        line = JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               JobProject::quoted(fixture.folder.absolute(QStringLiteral("Missing.zlp")));
    } else if (project != u"good") {
        QFile file(fixture.file);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(project == u"empty" ? 0 : file.size() / 4 * 2));
    }
    ProgramRun run;
    QProcessEnvironment environment = run.process.processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:port=0"));
    run.process.setProcessEnvironment(environment);
    run.run(QStringLiteral("exec ") + line + u' ' + switches);
    QVERIFY2(run.finished, qPrintable(line));
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("%1: %2").arg(run.status).arg(run.errors)));
    const QStringList printed = run.errors.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.first().startsWith(QStringLiteral("Zaltor: ")) && printed.first().contains(reason),
             qPrintable(run.errors));
    QVERIFY2(run.log().contains(logged), qPrintable(run.log()));
    QCOMPARE(TreeFixture::contents(fixture.target.path()), QStringLiteral("c.txt=old c"));
}

void TestProgramRun::visibleStartOpensTheWindow()
{
    // Started without -hidden, the program runs its job in its window and goes on after it, until
    // the window closes.
    JobProject fixture;
    const QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    ProgramRun run;
    QProcessEnvironment environment = run.process.processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.process.setProcessEnvironment(environment);
    run.process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec ") + line +
                                                                           QStringLiteral(" -job:1")});
    QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(QStringLiteral("Job execution finished.")), 120000);
    QCOMPARE(TreeFixture::contents(fixture.target.path()),
             QStringLiteral("a.txt=alpha c.txt=new c docs/ docs/b.txt=beta"));
    QCOMPARE(run.process.state(), QProcess::Running);
    run.process.kill();
    QVERIFY(run.process.waitForFinished(30000));
}

void TestProgramRun::desktopRegistration()
{
    JobProject fixture;
    const QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    ProgramRun run;
    const QStringList desktopFiles{
        QStringLiteral(".config/mimeapps.list"),
        QStringLiteral(".local/share/applications/zaltor.desktop"),
        QStringLiteral(".local/share/mime/packages/zaltor.xml"),
        QStringLiteral(".local/share/icons/hicolor/scalable/apps/zaltor.svg"),
    };
    // Every file below the desktop's folders, with what tells a file written anew: its inode and
    // its time to the nanosecond.
    const auto snapshot = [&run] {
        QMap<QString, QString> files;
        for (const char *folder :
             {".config", ".local/share/applications", ".local/share/mime", ".local/share/icons"}) {
            QDirIterator found(run.home.absolute(QLatin1String(folder)), QDir::Files,
                               QDirIterator::Subdirectories);
            while (found.hasNext()) {
                const QString path = found.next();
                if (path.contains(QStringLiteral("/.config/Zaltor/")))
                    continue; // the program's own registry
                struct stat status;
                if (::stat(QFile::encodeName(path).constData(), &status) == 0)
                    files.insert(path, QStringLiteral("%1 %2.%3")
                                           .arg(status.st_ino)
                                           .arg(status.st_mtim.tv_sec)
                                           .arg(status.st_mtim.tv_nsec));
            }
        }
        return files;
    };
    // A scheduled job touches nothing of the desktop.
    run.run(line + QStringLiteral(" -job:1 -hidden"));
    QCOMPARE(run.status, 0);
    QCOMPARE(snapshot(), (QMap<QString, QString>()));

    // A start with its window registers the project files once; a later one writes nothing.
    const auto startVisible = [&] {
        QProcessEnvironment environment = run.process.processEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.process.setProcessEnvironment(environment);
        const qsizetype runs = run.log().count(QStringLiteral("Job execution finished."));
        run.process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec ") + line + QStringLiteral(" -job:1")});
        QTRY_VERIFY_WITH_TIMEOUT(run.log().count(QStringLiteral("Job execution finished.")) > runs, 120000);
        run.process.kill();
        QVERIFY(run.process.waitForFinished(30000));
    };
    startVisible();
    for (const QString &file : desktopFiles)
        QVERIFY2(run.home.exists(file), qPrintable(file));
    const QMap<QString, QString> registered = snapshot();
    startVisible();
    QCOMPARE(snapshot(), registered);

    // Registered anew (the program's registry lost it), it writes what differs only: nothing.
    QVERIFY(QFile::remove(run.home.absolute(QStringLiteral(".config/Zaltor/registry.ini"))));
    startVisible();
    QCOMPARE(snapshot(), registered);
}

ZALTOR_TEST_MAIN(TestProgramRun)
#include "tst_programrun.moc"
