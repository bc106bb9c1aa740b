/*
 * Tests for cJobTask: its name, key and path, its index in a job, its behaviour flags, Clone,
 * RaiseError under each error handling mode, root lookup in GetJobSelection, GetNewTask and
 * ExecuteCommandLine. Each test builds a ModelEngine, whose front interface is given to the task.
 * Its recording host hands out queued answers to message boxes and keeps the questions and log
 * lines, which the tests check afterwards. CommandRoots adds roots over folders with shell
 * characters in their names and runs a command-line task that appends to a file in a separate
 * tree, then reads that file back line by line. Each data-driven test pairs a _data slot that
 * declares rows with a slot that fetches them.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/cSelection.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/TestMain.h"

#include <QDate>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Marks rows where the task is given no job, so the job's mode plays no part.
constexpr qint32 NoJob = -1;
// The two boxes of RaiseError.
constexpr qint32 CriticalBox = MessageBoxOK | MessageBoxCritical;
// In the rows, answer 0 to this box acts as Skip, 1 as Skip All, 2 as Cancel and -1 as a closed
// box.
constexpr qint32 ErrorBox = MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel | MessageBoxCritical;

// Roots over folders whose names hold what the shell would act on.
struct CommandRoots
{
    // Root i gets a source and a target folder whose names hold quotes, dollar signs, backticks, a
    // semicolon, an ampersand and an asterisk. The index keeps the names apart and lets the tests
    // map SRC<i> and TGT<i> to that root's locations.
    explicit CommandRoots(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString source = QStringLiteral("it's \"src%1\" $HOME `echo hacked` ;x").arg(i);
            const QString target = QStringLiteral("tgt%1 $(echo hacked) & *").arg(i);
            engine.source.createDir(source);
            engine.target.createDir(target);
            roots.append(engine.front.GetNewRoot(engine.source.absolute(source),
                                                 engine.target.absolute(target), true, RootDisplay));
        }
    }

    // A one-off task over the root folders.
    cJobTaskPtr task(const QString &command)
    {
        // Only the root folders are selected, and no files.
        cFolder::FolderList folders(KeyCompare::Exact);
        for (const cRootPtr &root : std::as_const(roots))
            folders.add(root->RootFolder);
        const cFolder::FileList files(KeyCompare::Exact);
        const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCommandLine, &folders, &files);
        task->Settings = command;
        // Ignore keeps a failing command from asking the recording host; commandLineFailure sets
        // its own mode after this.
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        return task;
    }

    QStringList output() const
    {
        // Empty pieces are dropped, so a trailing newline adds no entry.
        return QString::fromUtf8(out.readFile(QStringLiteral("out"))).split(u'\n', Qt::SkipEmptyParts);
    }
    // Where the command writes, quoted for the shell.
    QString outPath() const { return u'\'' + out.absolute(QStringLiteral("out")) + u'\''; }

    ModelEngine engine;
    // The output file sits in its own tree, outside every root.
    TreeFixture out;
    QList<cRootPtr> roots;
};

} // namespace

class TestTasks : public QObject
{
    Q_OBJECT

private slots:
    // DisplayName is the type label alone, or "Name (label)" once a name is set; type 7 gives the
    // label "unknown". Key is "t" plus the ID, and Path joins the job's key and the task's key
    // with '|', so job 2 and task 4 give "j2|t4".
    void names()
    {
        ModelEngine engine;
        cJobTask task;
        task.Interface = &engine.front;
        task.TaskType = TaskSync;
        QCOMPARE(task.DisplayName(), QStringLiteral("Sync"));
        task.Name = QStringLiteral("Nightly");
        QCOMPARE(task.DisplayName(), QStringLiteral("Nightly (Sync)"));
        task.TaskType = 7;
        QCOMPARE(task.DisplayName(), QStringLiteral("Nightly (unknown)"));

        cJob job;
        job.ID = 2;
        task.ID = 4;
        task.Job = &job;
        QCOMPARE(task.Key(), QStringLiteral("t4"));
        QCOMPARE(task.Path(), QStringLiteral("j2|t4"));
    }

    // item and Index count from 1, as the Folders checks with one entry at item(1) show, so
    // item(2) is the task with ID 5. A task that points at the job but is not in its list reports
    // 3 here, with three tasks listed.
    void indexInJob()
    {
        cJob job;
        for (int id : {3, 5, 9}) {
            auto task = std::make_shared<cJobTask>();
            task->ID = id;
            task->Job = &job;
            job.Tasks.add(task->Key(), task);
        }
        QCOMPARE(job.Tasks.item(2)->Index(), 2);
        cJobTask stranger;
        stranger.Job = &job;
        QCOMPARE(stranger.Index(), 3);
    }

    // Flags combine by OR, and removing a flag that is not set leaves the others as they were.
    void behaviour()
    {
        cJobTask task;
        task.AddBehaviour(TaskStart | TaskJobMode);
        task.RemoveBehaviour(TaskHidden); // not set: nothing changes
        QCOMPARE(task.Behaviour(), TaskStart | TaskJobMode);
        task.RemoveBehaviour(TaskJobMode);
        QCOMPARE(task.Behaviour(), qint32(TaskStart));
    }

    // Clone copies type, flags, name, ID, settings, options, dates, Interface, root keys and the
    // speed limit. It resets the run: no job, state TaskInitialized, no error, and Prompt as the
    // handling mode even though the task was set to Abort.
    void cloneCopiesSettingsNotTheRun()
    {
        ModelEngine engine;
        cJob job;
        cJobTask task;
        task.Interface = &engine.front;
        task.Job = &job;
        task.TaskType = TaskSync;
        task.AddBehaviour(TaskJobMode);
        task.Name = QStringLiteral("Nightly");
        task.ID = 7;
        task.Settings = QStringLiteral("echo");
        task.SourceSyncOptions = 5;
        task.TargetBackupDestination = QStringLiteral("/backup");
        task.ContextDate1 = day(3);
        task.Enabled = true;
        task.dcTaskRootKeys.add(QStringLiteral("r1000"), QString());
        task.State = TaskCompleted;
        task.SpeedLimit = 100;
        task.SpeedLimitSet = true;
        task.ErrorID = TaskErrorCritical;
        task.ErrorHandlingMode = TaskErrorHandlingAbort;

        const cJobTaskPtr copy = task.Clone();
        QCOMPARE(copy->TaskType, qint32(TaskSync));
        QCOMPARE(copy->Behaviour(), qint32(TaskJobMode));
        QCOMPARE(copy->Name, task.Name);
        QCOMPARE(copy->ID, 7);
        QCOMPARE(copy->Settings, task.Settings);
        QCOMPARE(copy->SourceSyncOptions, 5);
        QCOMPARE(copy->TargetBackupDestination, task.TargetBackupDestination);
        QCOMPARE(copy->ContextDate1, day(3));
        QVERIFY(copy->Enabled);
        QCOMPARE(copy->Interface, &engine.front);
        QCOMPARE(copy->dcTaskRootKeys.keys(), QStringList{QStringLiteral("r1000")});
        QCOMPARE(copy->Job, nullptr);
        QCOMPARE(copy->State, qint32(TaskInitialized));
        // A run of the copy runs at the task's own limit.
        QCOMPARE(copy->SpeedLimit, 100);
        QVERIFY(copy->SpeedLimitSet);
        QCOMPARE(copy->ErrorID, qint32(TaskErrorNone));
        QCOMPARE(copy->ErrorHandlingMode, qint32(TaskErrorHandlingPrompt));
        // The root keys are the copy's own.
        copy->dcTaskRootKeys.add(QStringLiteral("r1001"), QString());
        QCOMPARE(task.dcTaskRootKeys.count(), 1);
    }

    // mode is the task's own mode and jobMode the job's (or NoJob). answers are queued replies,
    // boxes the box styles expected in order, and the last three columns give the state after both
    // errors.
    void raiseError_data()
    {
        QTest::addColumn<qint32>("mode");
        QTest::addColumn<qint32>("jobMode");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QList<qint32>>("answers");
        QTest::addColumn<QList<qint32>>("boxes");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<qint32>("errorID");
        QTest::addColumn<qint32>("modeAfter");

        // Each row raises two errors.
        QTest::newRow("abort: no box, canceled")
            << qint32(TaskErrorHandlingAbort) << NoJob << false << QList<qint32>{} << QList<qint32>{}
            << qint32(TaskCanceled) << qint32(TaskErrorCritical) << qint32(TaskErrorHandlingAbort);
        // Under Abort a critical error still shows nothing: the task is canceled and ErrorID is
        // critical.
        QTest::newRow("abort, critical: still no box")
            << qint32(TaskErrorHandlingAbort) << NoJob << true << QList<qint32>{} << QList<qint32>{}
            << qint32(TaskCanceled) << qint32(TaskErrorCritical) << qint32(TaskErrorHandlingAbort);
        QTest::newRow("ignore: only logged")
            << qint32(TaskErrorHandlingIgnore) << NoJob << false << QList<qint32>{} << QList<qint32>{}
            << qint32(TaskStarted) << qint32(TaskErrorGeneric) << qint32(TaskErrorHandlingIgnore);
        // With no answers queued, each error still shows one critical box, with no Skip/Cancel
        // question.
        QTest::newRow("ignore, critical: the critical box only")
            << qint32(TaskErrorHandlingIgnore) << NoJob << true << QList<qint32>{}
            << QList<qint32>{CriticalBox, CriticalBox} << qint32(TaskStarted) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingIgnore);
        QTest::newRow("prompt, skip: asked each time")
            << qint32(TaskErrorHandlingPrompt) << NoJob << false << QList<qint32>{0, 0}
            << QList<qint32>{ErrorBox, ErrorBox} << qint32(TaskStarted) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingPrompt);
        // Skip All on the first error switches the task to Ignore, so the second error asks
        // nothing.
        QTest::newRow("prompt, skip all: asked once")
            << qint32(TaskErrorHandlingPrompt) << NoJob << false << QList<qint32>{1}
            << QList<qint32>{ErrorBox} << qint32(TaskStarted) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingIgnore);
        // Cancel marks the task canceled, yet the second error is asked again. Its Skip does not
        // undo the cancel.
        QTest::newRow("prompt, cancel")
            << qint32(TaskErrorHandlingPrompt) << NoJob << false << QList<qint32>{2, 0}
            << QList<qint32>{ErrorBox, ErrorBox} << qint32(TaskCanceled) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingPrompt);
        QTest::newRow("prompt, box closed: like skip")
            << qint32(TaskErrorHandlingPrompt) << NoJob << false << QList<qint32>{-1, -1}
            << QList<qint32>{ErrorBox, ErrorBox} << qint32(TaskStarted) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingPrompt);
        // Each critical error shows the critical box and then the question. Skip All (answer 1) to
        // the first question switches to Ignore, so the second error shows only the critical box.
        // That takes three answers: 0, 1, 0.
        QTest::newRow("prompt, critical: critical box, then the question")
            << qint32(TaskErrorHandlingPrompt) << NoJob << true << QList<qint32>{0, 1, 0}
            << QList<qint32>{CriticalBox, ErrorBox, CriticalBox} << qint32(TaskStarted)
            << qint32(TaskErrorGeneric) << qint32(TaskErrorHandlingIgnore);
        // With the task at Prompt, the job's Abort applies: no box, task canceled.
        QTest::newRow("job's mode taken")
            << qint32(TaskErrorHandlingPrompt) << qint32(TaskErrorHandlingAbort) << false << QList<qint32>{}
            << QList<qint32>{} << qint32(TaskCanceled) << qint32(TaskErrorCritical)
            << qint32(TaskErrorHandlingAbort);
        // The task's own Ignore wins over the job's Abort.
        QTest::newRow("task's own mode before the job's")
            << qint32(TaskErrorHandlingIgnore) << qint32(TaskErrorHandlingAbort) << false << QList<qint32>{}
            << QList<qint32>{} << qint32(TaskStarted) << qint32(TaskErrorGeneric)
            << qint32(TaskErrorHandlingIgnore);
    }

    // The box title is the display name of TaskCopy. ErrorMessage keeps only the last error.
    void raiseError()
    {
        QFETCH(qint32, mode);
        QFETCH(qint32, jobMode);
        QFETCH(bool, critical);
        QFETCH(QList<qint32>, answers);
        QFETCH(QList<qint32>, boxes);

        ModelEngine engine;
        engine.host.answers = answers;
        cJob job;
        job.ErrorHandlingMode = jobMode;
        cJobTask task;
        task.Interface = &engine.front;
        task.TaskType = TaskCopy;
        task.State = TaskStarted;
        task.ErrorHandlingMode = mode;
        // The job is attached only in rows that give it a mode.
        if (jobMode != NoJob)
            task.Job = &job;

        task.RaiseError(QStringLiteral("first"), critical);
        task.RaiseError(QStringLiteral("second"), critical);

        QList<qint32> styles;
        for (const RecordingHost::Question &question : std::as_const(engine.host.questions)) {
            styles.append(question.style);
            QCOMPARE(question.title, QStringLiteral("Copy"));
        }
        QCOMPARE(styles, boxes);
        if (!boxes.isEmpty())
            QVERIFY(engine.host.questions.constFirst().message.contains(u"first"));
        QTEST(task.State, "state");
        QTEST(task.ErrorID, "errorID");
        QTEST(task.ErrorHandlingMode, "modeAfter");
        QCOMPARE(task.ErrorMessage, QStringLiteral("second"));
        // Every error is logged, whatever the mode.
        QCOMPARE(engine.host.messages(LogErrors),
                 QStringList({QStringLiteral("Task 'Copy': first"), QStringLiteral("Task 'Copy': second")}));
    }

    void jobSelection_data()
    {
        QTest::addColumn<qint32>("taskType");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("preLoad");
        QTest::addColumn<qint32>("rootType");
        QTest::addColumn<QString>("error");

        // Key "r1000" names the engine's root, which the error text for an unconnected root shows
        // as 1000.
        QTest::newRow("connected root")
            << qint32(TaskSync) << QStringList{"r1000"} << false << qint32(RootDisplay) << QString();
        QTest::newRow("empty keys are skipped")
            << qint32(TaskSync) << QStringList{"", "r1000"} << false << qint32(RootDisplay) << QString();
        // r1005 is not a root, so the whole selection fails even though r1000 resolves.
        QTest::newRow("missing root")
            << qint32(TaskSync) << QStringList{"r1000", "r1005"} << false << qint32(RootDisplay)
            << "Root initialization failed: Failed to open root 'r1005'";
        QTest::newRow("unconnected root")
            << qint32(TaskSync) << QStringList{"r1000"} << false << qint32(RootVirtual)
            << "Root initialization failed: Unconnected root detected: 1000";
        // For a pre-load command-line task, the unconnected root is accepted.
        QTest::newRow("unconnected root, pre-load task")
            << qint32(TaskCommandLine) << QStringList{"r1000"} << true << qint32(RootVirtual) << QString();
        QTest::newRow("no roots") << qint32(TaskSync) << QStringList{} << false << qint32(RootDisplay)
                                  << "Root initialization failed: Task has no selection";
        // A command-line task with no keys succeeds with an empty selection, where a sync task
        // fails.
        QTest::newRow("command line needs no roots")
            << qint32(TaskCommandLine) << QStringList{} << false << qint32(RootDisplay) << QString();
    }

    // GetJobSelection returns true exactly when ErrorMessage stays empty. On success Folders holds
    // the root folder for r1000, and Files stays empty.
    void jobSelection()
    {
        QFETCH(qint32, taskType);
        QFETCH(QStringList, keys);
        QFETCH(bool, preLoad);
        QFETCH(qint32, rootType);
        QFETCH(QString, error);

        ModelEngine engine;
        QVERIFY(engine.loaded);
        const cRootPtr root = engine.root(rootType);
        cJobTask task;
        task.Interface = &engine.front;
        task.TaskType = taskType;
        task.IsPreLoadTask = preLoad;
        task.ErrorHandlingMode = TaskErrorHandlingIgnore;
        for (const QString &key : std::as_const(keys))
            task.dcTaskRootKeys.add(key, QString());

        QCOMPARE(task.GetJobSelection(), error.isEmpty());
        QCOMPARE(task.ErrorMessage, error);
        if (!error.isEmpty())
            return;
        const qsizetype expected = keys.contains(QStringLiteral("r1000")) ? 1 : 0;
        QCOMPARE(task.Folders()->count(), expected);
        if (expected)
            QCOMPARE(task.Folders()->item(1), root->RootFolder);
        QCOMPARE(task.Files()->count(), 0);
    }

    void newTaskHoldsTheItems()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("a.txt"), "a");
        engine.source.createFile(QStringLiteral("docs/b.txt"), "b");
        const cRootPtr root = engine.root();
        // Lists the root's contents so that Folder("docs") and File("a.txt") can find the entries.
        ModelEngine::list(root->RootFolder);
        cFolder::FolderList folders(KeyCompare::Exact);
        folders.add(root->RootFolder->Folder(QStringLiteral("docs")));
        cFolder::FileList files(KeyCompare::Exact);
        files.add(root->RootFolder->File(QStringLiteral("a.txt")));

        // GetNewTask copies the lists it is given and takes its roots from the items; both items
        // are under one root.
        const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCopy, &folders, &files, TaskStart);
        QCOMPARE(task->TaskType, qint32(TaskCopy));
        QCOMPARE(task->Interface, &engine.front);
        QCOMPARE(task->Behaviour(), qint32(TaskStart));
        QCOMPARE(task->Files()->item(1), files.item(1));
        QCOMPARE(task->Folders()->item(1), folders.item(1));
        QCOMPARE(task->Roots().count(), 1);
        // The task's lists are its own.
        folders.clear();
        QCOMPARE(task->Folders()->count(), 1);

        // Without folders there is no selection.
        const cJobTaskPtr bare = cJobTask::GetNewTask(engine.front, TaskCompare, nullptr, &files);
        // Files alone do not make a selection, so the task has no roots either.
        QVERIFY(!bare->Selection);
        QVERIFY(bare->Roots().isEmpty());
    }

    // OUT is swapped for the quoted output path. SRC<i> and TGT<i> in the expected lines are
    // swapped for root i's locations.
    void commandLine_data()
    {
        QTest::addColumn<int>("rootCount");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("lines");

        const QString out = QStringLiteral(" >> OUT");
        const QString src = QStringLiteral("SRC");
        const QString tgt = QStringLiteral("TGT");
        // A placeholder makes the command run once per root, in root order, so two roots give two
        // lines.
        QTest::newRow("inside double quotes, each root")
            << 2 << R"(printf '%s\n' "%TARGET%")" + out << QStringList{tgt + u'0', tgt + u'1'};
        QTest::newRow("outside quotes") << 1 << R"(printf '%s\n' %SOURCE%)" + out << QStringList{src + u'0'};
        QTest::newRow("both, quoted and not") << 1 << R"(printf '%s|%s\n' %SOURCE% "%TARGET%")" + out
                                              << QStringList{src + u'0' + u'|' + tgt + u'0'};
        // Lines are split on CRLF, and each root runs the whole script in turn, so the output
        // interleaves first, SRC0, first, SRC1.
        QTest::newRow("two lines") << 2
                                   << R"(printf '%s\n' first)" + out + "\r\n" +
                                          R"(printf '%s\n' '%SOURCE%')" + out
                                   << QStringList{"first", src + u'0', "first", src + u'1'};
        QTest::newRow("no placeholder: once") << 2 << R"(printf '%s\n' once)" + out << QStringList{"once"};
        // Placeholders match case exactly: the lower-case one is left as written and counts as no
        // placeholder, so the command runs once.
        QTest::newRow("lower case: once, as written")
            << 2 << R"(printf '%s\n' '%target%')" + out << QStringList{"%target%"};
        // With no roots the command still runs once, and the root placeholder stays unreplaced.
        QTest::newRow("no roots: once, as written")
            << 0 << R"(printf '%s\n' "%SOURCE%")" + out << QStringList{"%SOURCE%"};
        // %Y% is replaced with the current year even when there are no roots.
        QTest::newRow("date placeholder")
            << 0 << R"(printf '%s\n' %Y%)" + out << QStringList{QString::number(QDate::currentDate().year())};
    }

    void commandLine()
    {
        QFETCH(int, rootCount);
        QFETCH(QString, command);
        QFETCH(QStringList, lines);

        CommandRoots fixture(rootCount);
        QVERIFY(fixture.engine.loaded);
        // replace changes the fetched copy in place before it becomes the task's settings.
        const cJobTaskPtr task = fixture.task(command.replace(QStringLiteral("OUT"), fixture.outPath()));
        QVERIFY(task->ExecuteCommandLine());
        QCOMPARE(task->ErrorID, qint32(TaskErrorNone));

        // The locations come through as they are, whatever they hold.
        for (QString &line : lines)
            for (int i = 0; i < rootCount; ++i) {
                // The expected output is the raw location. A shell that expanded $HOME, the
                // backticks or $( ) in the folder names would print something else.
                line.replace(QStringLiteral("SRC%1").arg(i), fixture.roots[i]->SourcePlugin->Location());
                line.replace(QStringLiteral("TGT%1").arg(i), fixture.roots[i]->TargetPlugin->Location());
            }
        QCOMPARE(fixture.output(), lines);
    }

    // A command that can't be run, exits with another status than 0 or is ended by a signal stops
    // the roots that follow; Cancel in the error box makes the run end false.
    void commandLineFailure_data()
    {
        // failing is the script's second line; said is how ErrorMessage must end.
        QTest::addColumn<qint32>("mode");
        QTest::addColumn<QList<qint32>>("answers");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("said");

        const QString missing = QStringLiteral("zaltor-no-such-command");
        const QString failed = QStringLiteral("Execution failed");
        const qint32 ignore = TaskErrorHandlingIgnore;
        const qint32 prompt = TaskErrorHandlingPrompt;
        // A command that is not found reports "Execution failed".
        QTest::newRow("ignore") << ignore << QList<qint32>{} << missing << true << failed;
        QTest::newRow("prompt, skip") << prompt << QList<qint32>{0} << missing << true << failed;
        QTest::newRow("prompt, cancel") << prompt << QList<qint32>{2} << missing << false << failed;
        QTest::newRow("exits 1, ignore") << ignore << QList<qint32>{} << QStringLiteral("exit 1") << true
                                         << QStringLiteral("The command ended with exit status 1.");
        // Cancel on the error box makes ExecuteCommandLine return false.
        QTest::newRow("exits 32, prompt, cancel") << prompt << QList<qint32>{2} << QStringLiteral("exit 32") << false
                                                  << QStringLiteral("The command ended with exit status 32.");
        // kill -KILL $$ ends the running shell itself, which shows up as signal 9.
        QTest::newRow("ended by a signal, ignore") << ignore << QList<qint32>{} << QStringLiteral("kill -KILL $$")
                                                   << true << QStringLiteral("The command was ended by signal 9.");
    }

    // Root 0's first line appends its source location, then its second line fails. The run stops
    // there, so root 1 writes nothing and the output holds only root 0's location.
    void commandLineFailure()
    {
        QFETCH(qint32, mode);
        QFETCH(QList<qint32>, answers);
        QFETCH(QString, failing);
        QFETCH(QString, said);

        CommandRoots fixture(2);
        QVERIFY(fixture.engine.loaded);
        fixture.engine.host.answers = answers;
        const cJobTaskPtr task = fixture.task(QStringLiteral("printf '%s\\n' \"%SOURCE%\" >> ") +
                                              fixture.outPath() + u'\n' + failing);
        task->ErrorHandlingMode = mode;
        QTEST(task->ExecuteCommandLine(), "result");
        // ErrorID must be set to a positive value, whatever the mode or the answer.
        QCOMPARE(task->ErrorID > 0, true);
        // The message ends with the quote and CRLF that close the command text, followed by the
        // reason.
        QVERIFY2(task->ErrorMessage.endsWith(QStringLiteral("'\r\n") + said), qPrintable(task->ErrorMessage));
        QCOMPARE(fixture.output(), QStringList{fixture.roots[0]->SourcePlugin->Location()});
    }
};

ZALTOR_TEST_MAIN(TestTasks)

#include "tst_tasks.moc"
