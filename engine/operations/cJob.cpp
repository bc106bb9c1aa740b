/*
 * Handles a project's jobs: it copies a job together with its tasks, adds tasks, builds the shell
 * line that starts a job, and parses a job number from text. Each task points back to its job
 * through Job, so a copy rewires its tasks to itself. New tasks take the next free ID. The command
 * line needs a saved project and the engine's ExePath.
 */
#include "engine/operations/cJob.h"

#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/ShellCommand.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/qeltThreading.h"

#include <algorithm>

namespace zaltor {

namespace {

// The program's executable in its folder.
const QString ProgramName = QStringLiteral("Zaltor");

Error noObject()
{
    return Error(91, QStringLiteral("Object variable or With block variable not set"));
}

QString errorModeName(qint32 mode)
{
    // Any mode that is not abort or ignore is written as prompt, so an unknown value still gives a
    // valid switch.
    switch (mode) {
    case TaskErrorHandlingAbort:
        return QStringLiteral("abort");
    case TaskErrorHandlingIgnore:
        return QStringLiteral("ignore");
    default:
        return QStringLiteral("prompt");
    }
}

} // namespace

void cJob::Dispose()
{
    Tasks.clear();
}

cJobPtr cJob::Clone() const
{
    auto job = std::make_shared<cJob>();
    job->LastStarted = LastStarted;
    job->CommandLineErrorHandlingMode = CommandLineErrorHandlingMode;
    job->LastCompleted = LastCompleted;
    job->Name = Name;
    job->ID = ID;
    job->Priority = Priority;
    job->Hidden = Hidden;
    job->Project = Project;
    for (const cJobTaskPtr &task : Tasks) {
        const cJobTaskPtr copy = task->Clone();
        // Without this the copied task would still point at the original job.
        copy->Job = job.get();
        job->Tasks.add(copy->Key(), copy);
    }
    return job;
}

cJobTaskPtr cJob::AddNewTask(qint32 insertIndex)
{
    if (!Project)
        throw noObject();
    // The new ID is one above the highest present, not the count: with tasks 2 and 5 the new one
    // gets 6, and with no tasks it gets 1.
    qint32 id = 0;
    for (const cJobTaskPtr &task : Tasks)
        id = std::max(id, task->ID);
    auto task = std::make_shared<cJobTask>();
    task->ID = id + 1;
    task->Name = QStringLiteral("Task ") + QString::number(task->ID);
    task->TaskType = TaskCompare;
    task->Enabled = true;
    task->AddBehaviour(TaskJobMode);
    task->Job = this;
    task->Interface = Project->Interface;
    // Only an index from 1 up to the task count inserts; any other value, 0 included, appends at
    // the end.
    if (insertIndex >= 1 && insertIndex <= Tasks.count())
        Tasks.insert(insertIndex, task->Key(), task);
    else
        Tasks.add(task->Key(), task);
    return task;
}

QString cJob::GetCommandLine() const
{
    if (!Project)
        throw noObject();
    const QString projectFile = Project->INI->File;
    cInterface *front = Project->Interface;
    // An unsaved project is not treated as an error: the caller gets a readable message in place
    // of the command line.
    if (projectFile.isEmpty()) {
        const QString message =
            QStringLiteral("The project must be saved before generating the command line");
        return front ? front->Localize(message) : message;
    }
    if (!front)
        throw noObject();
    QString program = front->ExePath;
    // For example, an ExePath of "/opt/app" becomes "/opt/app/" and then gets the program name.
    if (!program.endsWith(u'/'))
        program += u'/';
    program += ProgramName;
    // No line of a scheduler can hold a line break; the shell would read the rest as commands.
    for (QString path : {program, projectFile})
        if (path.contains(u'\n') || path.contains(u'\r') || path.contains(QChar(0)))
            return front->Localize(QStringLiteral("No command line can be made: the path holds a line break: %1"),
                                   {path.replace(u'\n', u' ').replace(u'\r', u' ').remove(QChar(0))});
    // Both paths are single-quoted for the shell, so no character in them is taken as syntax.
    QString commandLine = fillShellPlaceholders(QStringLiteral("%PROGRAM% %PROJECT%"),
                                                [&](const QString &placeholder) -> std::optional<QString> {
                                                    if (placeholder == u"%PROGRAM%")
                                                        return program;
                                                    if (placeholder == u"%PROJECT%")
                                                        return projectFile;
                                                    return std::nullopt;
                                                });
    // For job 3, mode abort and a hidden job, the line ends with " -job:3 -priority:" plus the
    // priority letter, then " -onerror:abort -hidden".
    commandLine += QStringLiteral(" -job:") + QString::number(ID);
    commandLine += QStringLiteral(" -priority:") + qeltThreading::LetterFromPriority(Priority);
    commandLine += QStringLiteral(" -onerror:") + errorModeName(CommandLineErrorHandlingMode);
    if (Hidden)
        commandLine += QStringLiteral(" -hidden");
    return commandLine;
}

bool cJob::idFromText(const QString &text, qint32 &id)
{
    // Only the form the number is written in, without a sign: a job's folder is found again by its
    // number.
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    // The round trip through QString::number rejects "007", "+7" and " 7", since 7 prints as "7",
    // so each number has exactly one accepted text.
    if (!ok || value < 0 || QString::number(value) != text)
        return false;
    id = value;
    return true;
}

} // namespace zaltor
