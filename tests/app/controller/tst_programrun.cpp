#include "app/controller/ProgramStart.h"
#include "contract/Enumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "tests/app/controller/ControllerFixture.h"
#include "tests/support/JobProject.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDirIterator>
#include <QProcess>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A run of the program as a scheduler starts it: its own home and XDG folders, no display.
struct ProgramRun
{
    TreeFixture home;
    QProcess process;
    int status = -1;
    bool finished = false;

    ProgramRun()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.absolute(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.absolute(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.absolute(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.absolute(QStringLiteral("run")));
        home.createDir(QStringLiteral("run"));
        QFile::setPermissions(home.absolute(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        process.setProcessEnvironment(environment);
        // Settings of an earlier run that write the job's events to the log file too.
        QDir().mkpath(userFolder() + QStringLiteral("/settings"));
        IniFile ini;
        ini.UseUnicode = true;
        ini.File = userFolder() + QStringLiteral("/settings/Zaltor.ini");
        ini.setItem(QStringLiteral("Log\\File\\Type"), QString::number(LogEvents | LogErrors | LogAlerts));
        ini.Save();
    }

    // Runs a shell line, as a scheduler does, and waits for the end; a hang fails.
    void run(const QString &line)
    {
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        finished = process.waitForFinished(120000);
        if (!finished)
            process.kill();
        status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString userFolder() const { return home.absolute(QStringLiteral(".local/share/Zaltor")); }
    // The text of every log file the run wrote.
    QString log() const
    {
        QString text;
        QDirIterator files(userFolder() + QStringLiteral("/logs"), QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
    QString setting(const QString &key) const
    {
        IniFile ini;
        ini.UseUnicode = true;
        return ini.Load(userFolder() + QStringLiteral("/settings/Zaltor.ini")) ? ini.Item(key)
                                                                               : QStringLiteral("?");
    }
};

QString quoted(const QString &text)
{
    return JobProject::quoted(text);
}

// The start of the command line the engine writes for job 1 of the project: the program and the
// project; empty when the project could not be written or loaded.
QString programAndProject(JobProject &fixture)
{
    ControllerFixture f;
    if (!f.loaded || !fixture.write(*f.engine) || !modMain::gProject->LoadSettings(f.engine.get(), fixture.file))
        return QString();
    f.engine->ExePath = programFolder();
    const QString jobLine = modMain::gProject->Jobs.value(QStringLiteral("j1"))->GetCommandLine();
    const qsizetype at = jobLine.indexOf(quoted(fixture.file));
    return at < 0 ? QString() : jobLine.left(at + quoted(fixture.file).size());
}

} // namespace

class TestProgramRun : public QObject
{
    Q_OBJECT

private slots:
    void jobRuns_data();
    void jobRuns();
    void noPlugins();
    void visibleStartOpensTheWindow();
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

    const QString untouched = QStringLiteral("c.txt=old c");
    const QString synchronised = QStringLiteral("a.txt=alpha c.txt=new c docs/ docs/b.txt=beta");
    const QString withoutA = QStringLiteral("c.txt=new c docs/ docs/b.txt=beta");
    const QString starting = QStringLiteral("Starting job execution: ");
    const QString finished = QStringLiteral("Job execution finished.");
    const QString canceled = QStringLiteral("Job execution canceled.");

    QTest::newRow("no job") << "good"
                            << "-hidden" << 0 << untouched << QStringList() << starting;
    QTest::newRow("good job") << "good"
                              << "-job:1 -priority:n -onerror:abort -hidden" << 0 << synchronised
                              << QStringList{starting + "'Nightly'", finished} << canceled;
    QTest::newRow("unknown job") << "good"
                                 << "-job:9 -hidden" << 2 << untouched
                                 << QStringList{"ExecuteJob: The specified job can't be found: j9"}
                                 << starting;
    QTest::newRow("missing project") << "missing"
                                     << "-job:1 -hidden" << 1 << untouched << QStringList() << starting;
    QTest::newRow("source file removed, abort") << "good"
                                                << "-job:5 -onerror:abort -hidden" << 3 << withoutA
                                                << QStringList{starting + "'Broken'", canceled} << finished;
    QTest::newRow("source file removed, ignore") << "good"
                                                 << "-job:5 -onerror:ignore -hidden" << 0 << withoutA
                                                 << QStringList{starting + "'Broken'", finished} << canceled;
    QTest::newRow("source file removed, prompt")
        << "good"
        << "-job:5 -onerror:prompt -hidden" << 3 << withoutA
        << QStringList{starting + "'Broken'", "Nobody to answer in a hidden run", canceled} << finished;
    QTest::newRow("pre-load task fails")
        << "good"
        << "-job:4 -onerror:abort -hidden" << 3 << untouched << QStringList() << starting;
}

void TestProgramRun::jobRuns()
{
    QFETCH(QString, project);
    QFETCH(QString, switches);
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QStringList, lines);
    QFETCH(QString, absent);

    JobProject fixture;
    QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    if (project == u"missing")
        line = quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               quoted(fixture.folder.absolute(QStringLiteral("Gone.zlp")));
    line += u' ' + switches;
    const QByteArray projectBytes = fixture.folder.readFile(QFileInfo(fixture.file).fileName());

    ProgramRun run;
    run.run(line);
    QVERIFY2(run.finished, qPrintable(line));
    QVERIFY2(run.status == status,
             qPrintable(QStringLiteral("%1: %2 %3")
                            .arg(run.status)
                            .arg(line, QString::fromUtf8(run.process.readAllStandardError()))));

    QCOMPARE(TreeFixture::contents(fixture.target.path()), target);
    QCOMPARE(fixture.folder.readFile(QFileInfo(fixture.file).fileName()), projectBytes);
    const QString log = run.log();
    qsizetype at = 0;
    for (const QString &expected : lines) {
        at = log.indexOf(expected, at);
        QVERIFY2(at >= 0, qPrintable(expected + QStringLiteral(" in:\n") + log));
    }
    QVERIFY2(!log.contains(absent), qPrintable(log));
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
    run.run(quoted(folder.absolute(QStringLiteral("Zaltor"))) + QStringLiteral(" -job:1 -hidden"));
    QVERIFY(run.finished);
    QCOMPARE(run.status, int(ProgramStart::ExitStartFailed));
    QVERIFY(QString::fromUtf8(run.process.readAllStandardError())
                .contains(QStringLiteral("No plug-ins found. Terminating execution.")));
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

ZALTOR_TEST_MAIN(TestProgramRun)
#include "tst_programrun.moc"
