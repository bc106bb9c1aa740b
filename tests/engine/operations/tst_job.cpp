#include "tests/support/ModelEngine.h"

#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/TestMain.h"

#include <QProcess>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A job of a project with a front object.
struct JobEngine : ModelEngine
{
    JobEngine()
    {
        project->Interface = &front;
        job->Project = project.get();
        job->ID = 2;
    }

    // The words the shell makes of the command line.
    static QStringList shellWords(const QString &commandLine)
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + commandLine});
        shell.waitForFinished(-1);
        return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    cJobPtr job = std::make_shared<cJob>();
};

QStringList taskKeys(const cJob &job)
{
    return job.Tasks.keys();
}

} // namespace

class JobTest : public QObject
{
    Q_OBJECT

private slots:
    void newTaskTakesTheNextID();
    void newTaskPlacement_data();
    void newTaskPlacement();
    void cloneIsDetached();
    void commandLine_data();
    void commandLine();
    void commandLineQuotesForTheShell_data();
    void commandLineQuotesForTheShell();
    void commandLineOfAProjectNeverSaved();
    void commandLineOfAPathWithALineBreak();
};

void JobTest::newTaskTakesTheNextID()
{
    JobEngine engine;
    const cJobTaskPtr first = engine.job->AddNewTask();
    QCOMPARE(first->ID, 1);
    QCOMPARE(first->Name, QStringLiteral("Task 1"));
    QCOMPARE(first->TaskType, qint32(TaskCompare));
    QVERIFY(first->Enabled);
    QCOMPARE(first->Behaviour() & TaskJobMode, qint32(TaskJobMode));
    QCOMPARE(first->Job, engine.job.get());
    QCOMPARE(first->Interface, &engine.front);

    // IDs 7 and 2, in that order: the next is 8, never a gap below the highest.
    cJob job;
    job.Project = engine.project.get();
    for (const qint32 id : {7, 2}) {
        auto task = std::make_shared<cJobTask>();
        task->ID = id;
        job.Tasks.add(task->Key(), task);
    }
    QCOMPARE(job.AddNewTask()->ID, 8);
    QCOMPARE(taskKeys(job), (QStringList{QStringLiteral("t7"), QStringLiteral("t2"), QStringLiteral("t8")}));

    cJob detached;
    QVERIFY_THROWS_EXCEPTION(Error, detached.AddNewTask());
}

void JobTest::newTaskPlacement_data()
{
    QTest::addColumn<qint32>("insertIndex");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("default appends") << 0 << QStringList{"t1", "t2", "t3", "t4"};
    QTest::newRow("first") << 1 << QStringList{"t4", "t1", "t2", "t3"};
    QTest::newRow("second") << 2 << QStringList{"t1", "t4", "t2", "t3"};
    QTest::newRow("before the last") << 3 << QStringList{"t1", "t2", "t4", "t3"};
    QTest::newRow("one beyond the last") << 4 << QStringList{"t1", "t2", "t3", "t4"};
    QTest::newRow("far beyond") << 99 << QStringList{"t1", "t2", "t3", "t4"};
    QTest::newRow("negative") << -1 << QStringList{"t1", "t2", "t3", "t4"};
}

void JobTest::newTaskPlacement()
{
    QFETCH(qint32, insertIndex);
    QFETCH(QStringList, keys);
    JobEngine engine;
    for (int i = 0; i < 3; ++i)
        engine.job->AddNewTask();
    const cJobTaskPtr task = engine.job->AddNewTask(insertIndex);
    QCOMPARE(taskKeys(*engine.job), keys);
    QCOMPARE(task->Index(), keys.indexOf(QStringLiteral("t4")) + 1);
}

void JobTest::cloneIsDetached()
{
    JobEngine engine;
    cJob &job = *engine.job;
    job.Name = QStringLiteral("Nightly");
    job.LastStarted = DateTime::fromParts(2024, 6, 3, 4, 0, 0);
    job.LastCompleted = DateTime::fromParts(2024, 6, 3, 4, 5, 6);
    job.Priority = 16384;
    job.Hidden = true;
    job.CommandLineErrorHandlingMode = TaskErrorHandlingAbort;
    job.ErrorHandlingMode = TaskErrorHandlingIgnore;
    job.AddNewTask()->Name = QStringLiteral("Compare");
    const cJobTaskPtr sync = job.AddNewTask();
    sync->TaskType = TaskSync;
    sync->dcTaskRootKeys.add(QStringLiteral("r1000"), QString());

    const cJobPtr copy = job.Clone();
    QCOMPARE(copy->Name, job.Name);
    QCOMPARE(copy->ID, job.ID);
    QCOMPARE(copy->LastStarted, job.LastStarted);
    QCOMPARE(copy->LastCompleted, job.LastCompleted);
    QCOMPARE(copy->Priority, job.Priority);
    QCOMPARE(copy->Hidden, job.Hidden);
    QCOMPARE(copy->CommandLineErrorHandlingMode, job.CommandLineErrorHandlingMode);
    QCOMPARE(copy->ErrorHandlingMode, qint32(TaskErrorHandlingPrompt));
    QCOMPARE(copy->Project, job.Project);
    QCOMPARE(copy->Tasks.keys(), job.Tasks.keys());
    for (qsizetype i = 1; i <= copy->Tasks.count(); ++i) {
        QVERIFY(copy->Tasks.item(i) != job.Tasks.item(i));
        QCOMPARE(copy->Tasks.item(i)->Job, copy.get());
        QCOMPARE(copy->Tasks.item(i)->Name, job.Tasks.item(i)->Name);
    }
    QCOMPARE(copy->Tasks.item(2)->dcTaskRootKeys.keys(), QStringList{QStringLiteral("r1000")});

    // Editing the copy leaves the job as it was.
    copy->Name = QStringLiteral("Edited");
    copy->Tasks.item(1)->Name = QStringLiteral("Edited");
    copy->AddNewTask();
    QCOMPARE(job.Name, QStringLiteral("Nightly"));
    QCOMPARE(job.Tasks.item(1)->Name, QStringLiteral("Compare"));
    QCOMPARE(job.Tasks.count(), 2);
    QCOMPARE(job.Tasks.item(1)->Job, &job);
}

void JobTest::commandLine_data()
{
    QTest::addColumn<qint32>("priority");
    QTest::addColumn<qint32>("errorMode");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("switches");

    QTest::newRow("high, ignore, hidden")
        << 128 << 2 << true << " -job:2 -priority:h -onerror:ignore -hidden";
    QTest::newRow("new job") << 0 << 0 << false << " -job:2 -priority:n -onerror:prompt";
    QTest::newRow("above normal, abort") << -32768 << 1 << false << " -job:2 -priority:a -onerror:abort";
    QTest::newRow("idle") << 64 << 0 << false << " -job:2 -priority:i -onerror:prompt";
    QTest::newRow("below normal") << 16384 << 0 << false << " -job:2 -priority:b -onerror:prompt";
    QTest::newRow("real time") << 256 << 0 << false << " -job:2 -priority:r -onerror:prompt";
    QTest::newRow("normal") << 32 << 0 << false << " -job:2 -priority:n -onerror:prompt";
    QTest::newRow("unknown values") << 32768 << 7 << false << " -job:2 -priority:n -onerror:prompt";
}

void JobTest::commandLine()
{
    QFETCH(qint32, priority);
    QFETCH(qint32, errorMode);
    QFETCH(bool, hidden);
    QFETCH(QString, switches);
    JobEngine engine;
    engine.front.ExePath = QStringLiteral("/opt/zaltor");
    engine.project->INI->File = QStringLiteral("/home/u/p.zlp");
    cJob &job = *engine.job;
    job.Priority = priority;
    job.CommandLineErrorHandlingMode = errorMode;
    job.Hidden = hidden;
    // The mode of a run in progress is not the job's own.
    job.ErrorHandlingMode = TaskErrorHandlingAbort;
    QCOMPARE(job.GetCommandLine(), QStringLiteral("'/opt/zaltor/Zaltor' '/home/u/p.zlp'") + switches);
}

void JobTest::commandLineQuotesForTheShell_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("projectFile");

    QTest::newRow("plain") << "/opt/zaltor/"
                           << "/home/u/p.zlp";
    QTest::newRow("blank") << "/opt/my programs"
                           << "/home/u/My Projects/nightly run.zlp";
    QTest::newRow("quote") << "/opt/it's"
                           << "/home/u/Bob's 'best'.zlp";
    QTest::newRow("dollar") << "/opt/$HOME"
                            << "/home/u/$(touch x)$PATH`id`.zlp";
    QTest::newRow("shell words") << "/opt/a;b"
                                 << "/home/u/x & y | z > w *.zlp";
    QTest::newRow("double quotes and backslashes") << "/opt/\"q\""
                                                   << "/home/u/a\\\"b\\.zlp";
}

void JobTest::commandLineQuotesForTheShell()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, projectFile);
    JobEngine engine;
    engine.front.ExePath = programFolder;
    engine.project->INI->File = projectFile;
    engine.job->Priority = 128;
    engine.job->Hidden = true;
    const QString program = programFolder.endsWith(u'/') ? programFolder + QStringLiteral("Zaltor")
                                                         : programFolder + QStringLiteral("/Zaltor");
    QCOMPARE(JobEngine::shellWords(engine.job->GetCommandLine()),
             (QStringList{program, projectFile, QStringLiteral("-job:2"), QStringLiteral("-priority:h"),
                          QStringLiteral("-onerror:prompt"), QStringLiteral("-hidden")}));
}

void JobTest::commandLineOfAProjectNeverSaved()
{
    JobEngine engine;
    QCOMPARE(engine.job->GetCommandLine(),
             QStringLiteral("The project must be saved before generating the command line"));
    // Translated like every engine text.
    engine.front.Localizer->setItemA(
        QStringLiteral("The project must be saved before generating the command line"),
        QStringLiteral("Erst speichern"));
    QCOMPARE(engine.job->GetCommandLine(), QStringLiteral("Erst speichern"));

    cJob detached;
    QVERIFY_THROWS_EXCEPTION(Error, detached.GetCommandLine());
}

void JobTest::commandLineOfAPathWithALineBreak()
{
    // No scheduler line can hold it: a clear message, never an exception.
    JobEngine engine;
    engine.project->INI->File = QStringLiteral("/home/u/two\nlines.zlp");
    QCOMPARE(engine.job->GetCommandLine(),
             QStringLiteral("No command line can be made: the path holds a line break: /home/u/two lines.zlp"));
}

ZALTOR_TEST_MAIN(JobTest)

#include "tst_job.moc"
