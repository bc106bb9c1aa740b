#pragma once

#include "tests/support/JobProject.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <QFileInfo>
#include <QStringList>

namespace zaltor::test {

// A project file as a person or another program may write it, with the values the program always
// writes for a root and for a task: one root and the job 1 "Mirror":
// the commands given, a compare that reads both sides anew, a sync from source to target with the
// options given, and a command that leaves the mark "ran".
struct MirrorProject
{
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("Mirror.zlp"));
    // More values of the job, after its name.
    QStringList jobValues;
    // Without it, nothing lists the roots before the sync.
    bool compare = true;
    // The compare's options: recursive, read again from scratch, files tagged.
    qint32 compareOptions = CompareRecursive | CompareRecompare | CompareTagFiles;
    // The names of the tasks whose settings were never confirmed in the job editor.
    QStringList unconfirmed;
    // The project's speed limit; 0: none.
    qint32 speedLimit = 0;
    // What the sync does to the target's own elements; 0: nothing.
    qint32 targetSyncOptions = 0;
    // The first commands run before the root connects.
    bool firstBeforeConnecting = false;

    bool write(const QString &source, const QString &target, qint32 syncOptions,
               const QStringList &firstCommands = {}, const QStringList &ignoredPaths = {}) const
    {
        QStringList lines{QStringLiteral("SpeedLimit=%1").arg(speedLimit),
                          QStringLiteral("SpeedLimitEnabled=%1").arg(speedLimit > 0 ? 1 : 0),
                          QStringLiteral("CompatibleVersion=800")};
        if (!ignoredPaths.isEmpty())
            lines << QStringLiteral("[Ignore]") << QStringLiteral("Enabled=1")
                  << QStringLiteral("RelativePaths=") + ignoredPaths.join(u'|');
        lines << QStringList{QStringLiteral("[Jobs\\1]"), QStringLiteral("ID=1"),
                             QStringLiteral("Name=Mirror")};
        lines << jobValues;
        qint32 task = 0;
        const auto addTask = [&](qint32 type, const QString &name, const QStringList &values, bool pre = false) {
            ++task;
            lines << QStringLiteral("[Jobs\\1\\Tasks\\%1]").arg(task) << QStringLiteral("ID=%1").arg(task)
                  << QStringLiteral("Name=") + name << QStringLiteral("Type=%1").arg(type)
                  << QStringLiteral("Validated=%1").arg(unconfirmed.contains(name) ? 0 : 1)
                  << QStringLiteral("Enabled=1")
                  << QStringLiteral("IsPreTask=%1").arg(pre ? 1 : 0) << values;
        };
        for (const QString &command : firstCommands)
            addTask(5, QStringLiteral("Prepare"), {QStringLiteral("Settings=") + command, QStringLiteral("Roots=")},
                    firstBeforeConnecting);
        if (compare)
            addTask(1, QStringLiteral("Compare"),
                    {QStringLiteral("CompareOptions=%1").arg(compareOptions), QStringLiteral("Roots=r1000")});
        addTask(4, QStringLiteral("Sync"), {QStringLiteral("Roots=r1000")});
        lines << QStringLiteral("[Jobs\\1\\Tasks\\%1\\SourceSync]").arg(task)
              << QStringLiteral("Options=%1").arg(syncOptions)
              << QStringLiteral("[Jobs\\1\\Tasks\\%1\\TargetSync]").arg(task)
              << QStringLiteral("Options=%1").arg(targetSyncOptions);
        addTask(5, QStringLiteral("Mark"),
                {QStringLiteral("Settings=touch ") + JobProject::quoted(mark()), QStringLiteral("Roots=")});
        lines << QStringLiteral("[Roots\\r1000]") << QStringLiteral("SourcePath=") + source
              << QStringLiteral("TargetPath=") + target << QStringLiteral("LastCompleteSync=1899/12/30 0:0:0")
              << QStringLiteral("LastPartialSync=1899/12/30 0:0:0");
        return writeProject(file, lines);
    }

    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
    bool ran() const { return QFileInfo::exists(mark()); }
    QString line(const QString &switches) const
    {
        return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               JobProject::quoted(file) + u' ' + switches;
    }
};

} // namespace zaltor::test
