#pragma once

#include "engine/model/ModelEnumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "tests/support/ModelEngine.h"

#include <optional>

namespace zaltor::test {

// A project file the engine writes: two roots over real folders and the jobs the program's job runs
// are tested with, all on the first root. Its target lacks two files of the source and holds an
// older third; the second root's target is empty.
//   j1 "Nightly"  compare, a disabled command, sync, a command that leaves the mark "ran", and a
//                 pre-load command (not validated) that leaves "preloaded"
//   j2 "Copy"     a copy task
//   j3 "Idle"     a disabled compare
//   j4 "Mount"    a pre-load command that can't run, then one that leaves "mounted"
//   j5 "Broken"   compare, a command that removes the source's "a.txt" and fails, sync
// Its last completion is the same old date for every job.
struct JobProject
{
    TestSide source;
    TestSide target;
    TestSide photosSource;
    TestSide photosTarget;
    // The project file and the marks the commands leave.
    TreeFixture folder;
    QString file;
    // The limit the sync tasks are written with as their own; none: they have none.
    std::optional<qint32> syncSpeedLimit;
    // The compare and sync tasks take the second root too.
    bool bothRoots = false;

    static DateTime oldCompletion() { return DateTime::fromParts(2024, 6, 3, 4, 5, 6); }
    QString mark(const QString &name) const { return folder.absolute(name); }
    bool marked(const QString &name) const { return folder.exists(name); }
    // Whether the target holds what the source holds.
    bool equal() const
    {
        return TreeFixture::contents(target.path()) == TreeFixture::contents(source.path());
    }

    explicit JobProject(const QString &fileName = QStringLiteral("Nightly's mirror.zlp"))
        : file(folder.absolute(fileName))
    {
        source.createFile(QStringLiteral("a.txt"), "alpha", day(1));
        source.createFile(QStringLiteral("docs/b.txt"), "beta", day(1));
        source.createFile(QStringLiteral("c.txt"), "new c", day(2));
        target.createFile(QStringLiteral("c.txt"), "old c", day(1));
        photosSource.createFile(QStringLiteral("p.jpg"), "photo", day(1));
    }

    // A job of the project, last completed at the old date, still without tasks.
    static cJobPtr addJob(cProject &project, qint32 id, const QString &name)
    {
        auto job = std::make_shared<cJob>();
        job->Project = &project;
        job->ID = id;
        job->Name = name;
        job->LastCompleted = oldCompletion();
        project.Jobs.add(job->Key(), job);
        return job;
    }
    // A task of the type, its settings taken as set, at the job's end, on the roots given.
    static cJobTaskPtr addTask(const cJobPtr &job, qint32 type, const QList<cRootPtr> &roots = {})
    {
        const cJobTaskPtr task = job->AddNewTask();
        task->TaskType = type;
        task->Validated = true;
        for (const cRootPtr &root : roots)
            task->dcTaskRootKeys.add(root->Key(), QString());
        return task;
    }

    static QString quoted(const QString &path)
    {
        return u'\'' + QString(path).replace(u'\'', "'\\''") + u'\'';
    }

    // Writes the file through the engine; the roots it makes for that are removed again.
    bool write(cInterface &engine)
    {
        const cRootPtr root = engine.GetNewRoot(source.path(), target.path(), false, RootDisplay);
        const cRootPtr photos = engine.GetNewRoot(photosSource.path(), photosTarget.path(), false, RootDisplay);
        cProject project;
        project.Interface = &engine;
        const auto addCommand = [&](const cJobPtr &job, const QString &command) {
            const cJobTaskPtr task = addTask(job, TaskCommandLine);
            task->Settings = command;
            return task;
        };
        const auto touch = [this](const QString &name) {
            return QStringLiteral("touch ") + quoted(mark(name));
        };
        // The compare and sync tasks, on the second root too with bothRoots.
        const QList<cRootPtr> synced = bothRoots ? QList<cRootPtr>{root, photos} : QList<cRootPtr>{root};
        const auto onRoots = [&](const cJobPtr &job, qint32 type) { return addTask(job, type, synced); };
        const auto compare = [&](const cJobPtr &job) {
            onRoots(job, TaskCompare)->CompareOptions = CompareRecursive | CompareTagFiles;
        };
        const auto sync = [&](const cJobPtr &job) {
            const cJobTaskPtr task = onRoots(job, TaskSync);
            task->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
            if (syncSpeedLimit) {
                task->SpeedLimit = *syncSpeedLimit;
                task->SpeedLimitSet = true;
            }
        };

        const cJobPtr nightly = addJob(project, 1, QStringLiteral("Nightly"));
        compare(nightly);
        addCommand(nightly, touch(QStringLiteral("disabled")))->Enabled = false;
        sync(nightly);
        addCommand(nightly, touch(QStringLiteral("ran")));
        const cJobTaskPtr preload = addCommand(nightly, touch(QStringLiteral("preloaded")));
        preload->IsPreLoadTask = true;
        preload->Validated = false;

        addTask(addJob(project, 2, QStringLiteral("Copy")), TaskCopy, {root});
        addTask(addJob(project, 3, QStringLiteral("Idle")), TaskCompare, {root})->Enabled = false;

        const cJobPtr mount = addJob(project, 4, QStringLiteral("Mount"));
        addCommand(mount, quoted(folder.absolute(QStringLiteral("no such command"))))->IsPreLoadTask = true;
        addCommand(mount, touch(QStringLiteral("mounted")))->IsPreLoadTask = true;

        const cJobPtr broken = addJob(project, 5, QStringLiteral("Broken"));
        compare(broken);
        addCommand(broken, QStringLiteral("rm ") + quoted(source.absolute(QStringLiteral("a.txt"))) +
                               QStringLiteral("; exit 1"));
        sync(broken);

        const bool written = project.WriteSettings(file);
        engine.RemoveRoot(root.get());
        engine.RemoveRoot(photos.get());
        return written;
    }
};

} // namespace zaltor::test
