/*
 * Prepares a fixture project for the operation tests. ProjectFolders makes five test sides and the
 * files the project refers to. projectLines returns the project's lines with those sides' paths
 * spliced into the path keys, and readProject reads a saved project back as text for comparison. A
 * ProjectFolders has to be built first and kept alive while the lines are used, since every path
 * in them points into its sides.
 */
#pragma once

#include "tests/support/ModelEngine.h"
#include "tests/support/Utf16.h"

#include <QFile>
#include <QStringList>

namespace zaltor::test {

// Real folders for the two roots of the fixture project and the location mapped into the first.
struct ProjectFolders
{
    // Building a ProjectFolders creates its folders and file on disk at once, so projectLines can
    // be called right after.
    ProjectFolders()
    {
        // docs exists on both sides of r1000; it is the folder named by the ignore list and by the
        // virtual folder entry of r1000.
        source1.createDir(QStringLiteral("docs"));
        target1.createDir(QStringLiteral("docs"));
        // m.txt gives the mapped side a file.
        mapped.createFile(QStringLiteral("m.txt"), "m");
    }

    // source2 and target2 are the two paths of r1001 and start empty; source2 is also the base of
    // the absolute ignore path ending in /skip.
    TestSide source1, target1, source2, target2, mapped;
};

// The fixture project: every section, two roots (r1000 with a mapped folder, r1001), references to
// both and an ignore path of a key that is no root of the file, two jobs with a sync and a command-line task, a
// folder the program doesn't know, and no "Sync\StopOnErrors". Every other key the program writes
// is there, so the loaded project reads as unchanged.
inline QStringList projectLines(const ProjectFolders &folders)
{
    // Keys follow their bracketed sections, and list values are separated by |. The second task's
    // Settings holds two commands split by a carriage return. The mapped path appears twice: as
    // r1000's virtual folder and as the source backup destination of the first job's first task.
    return {
        QStringLiteral("CompatibleVersion=800"),
        QStringLiteral("SpeedLimit=120"),
        QStringLiteral("SpeedLimitEnabled=1"),
        QStringLiteral("[Behaviour]"),
        QStringLiteral("DisablePlaceHolders=0"),
        QStringLiteral("[Ignore]"),
        QStringLiteral("Enabled=1"),
        QStringLiteral("AbsolutePaths=") + folders.source2.path() + QStringLiteral("/skip"),
        QStringLiteral("RelativePaths=r1000\\docs\\old.txt|r1001\\cache|r1000|r2000\\gone|r1001\\tmp"),
        QStringLiteral("Names=Thumbs.db|.git"),
        QStringLiteral("Patterns=.tmp>"),
        QStringLiteral("[Compare]"),
        QStringLiteral("Filter=2"),
        QStringLiteral("Options=5"),
        QStringLiteral("[Sync]"),
        QStringLiteral("AutoApplySettings=1"),
        QStringLiteral("SystemCopy=0"),
        QStringLiteral("CreateEmptyFolders=1"),
        QStringLiteral("[Copy]"),
        QStringLiteral("FileAttributes=1"),
        QStringLiteral("[TimeShifting]"),
        QStringLiteral("Seconds=3600"),
        QStringLiteral("Type=1"),
        QStringLiteral("[Custom]"),
        QStringLiteral("Keep=yes"),
        QStringLiteral("[Jobs\\1]"),
        QStringLiteral("ID=1"),
        QStringLiteral("Name=Nightly"),
        QStringLiteral("LastCompleted=2024/6/3 4:5:6"),
        QStringLiteral("LastStarted=2024/6/3 4:0:0"),
        QStringLiteral("Hidden=1"),
        QStringLiteral("Priority=-32768"),
        QStringLiteral("ErrorHandlingMode=2"),
        QStringLiteral("[Jobs\\1\\Tasks\\1]"),
        QStringLiteral("Behaviour=32"),
        QStringLiteral("ID=4"),
        QStringLiteral("Name=Mirror"),
        QStringLiteral("CompareFilter=1"),
        QStringLiteral("CompareOptions=9"),
        QStringLiteral("CopyOptions=2"),
        QStringLiteral("TaggingOptions=3"),
        QStringLiteral("ContextDate1=2024/5/1 0:0:0"),
        QStringLiteral("Type=4"),
        QStringLiteral("Validated=1"),
        QStringLiteral("Enabled=1"),
        QStringLiteral("IsPreTask=0"),
        QStringLiteral("Settings="),
        QStringLiteral("Asynchronous=0"),
        QStringLiteral("Roots=r1001|r1000"),
        QStringLiteral("[Jobs\\1\\Tasks\\1\\SourceSync]"),
        QStringLiteral("Options=7"),
        QStringLiteral("AltDestination="),
        QStringLiteral("BackupDestination=") + folders.mapped.path(),
        QStringLiteral("[Jobs\\1\\Tasks\\1\\TargetSync]"),
        QStringLiteral("Options=1"),
        QStringLiteral("AltDestination="),
        QStringLiteral("BackupDestination="),
        QStringLiteral("[Jobs\\1\\Tasks\\2]"),
        QStringLiteral("Behaviour=32"),
        QStringLiteral("ID=2"),
        QStringLiteral("Name=Mount"),
        QStringLiteral("CompareFilter=0"),
        QStringLiteral("CompareOptions=0"),
        QStringLiteral("CopyOptions=0"),
        QStringLiteral("TaggingOptions=0"),
        QStringLiteral("ContextDate1=1899/12/30 0:0:0"),
        QStringLiteral("Type=5"),
        QStringLiteral("Validated=1"),
        QStringLiteral("Enabled=0"),
        QStringLiteral("IsPreTask=1"),
        QStringLiteral("Settings=mount /mnt/a\rls %SOURCE%"),
        QStringLiteral("Asynchronous=1"),
        QStringLiteral("Roots="),
        QStringLiteral("[Jobs\\7]"),
        QStringLiteral("ID=7"),
        QStringLiteral("Name=Backup"),
        QStringLiteral("LastCompleted=1899/12/30 0:0:0"),
        QStringLiteral("LastStarted=1899/12/30 0:0:0"),
        QStringLiteral("Hidden=0"),
        QStringLiteral("Priority=0"),
        QStringLiteral("ErrorHandlingMode=0"),
        QStringLiteral("[Jobs\\7\\Tasks\\1]"),
        QStringLiteral("Behaviour=32"),
        QStringLiteral("ID=1"),
        QStringLiteral("Name=Task 1"),
        QStringLiteral("CompareFilter=0"),
        QStringLiteral("CompareOptions=1"),
        QStringLiteral("CopyOptions=0"),
        QStringLiteral("TaggingOptions=0"),
        QStringLiteral("ContextDate1=1899/12/30 0:0:0"),
        QStringLiteral("Type=1"),
        QStringLiteral("Validated=0"),
        QStringLiteral("Enabled=1"),
        QStringLiteral("IsPreTask=0"),
        QStringLiteral("Settings="),
        QStringLiteral("Asynchronous=0"),
        QStringLiteral("Roots=r1001"),
        QStringLiteral("[Roots\\r1000]"),
        QStringLiteral("SourcePath=") + folders.source1.path(),
        QStringLiteral("TargetPath=") + folders.target1.path(),
        QStringLiteral("LastCompleteSync=2024/6/1 10:0:0"),
        QStringLiteral("LastPartialSync=2024/6/2 11:30:0"),
        QStringLiteral("SyncDisabled=0"),
        QStringLiteral("[Roots\\r1000\\VirtualFolders\\Source]"),
        QStringLiteral("docs?old=") + folders.mapped.path(),
        QStringLiteral("[Roots\\r1000\\SourceSync]"),
        QStringLiteral("SyncOverwrite=1"),
        QStringLiteral("Options=2"),
        QStringLiteral("[Roots\\r1001]"),
        QStringLiteral("SourcePath=") + folders.source2.path(),
        QStringLiteral("TargetPath=") + folders.target2.path(),
        QStringLiteral("LastCompleteSync=1899/12/30 0:0:0"),
        QStringLiteral("LastPartialSync=1899/12/30 0:0:0"),
        QStringLiteral("SyncDisabled=1"),
        QStringLiteral("[Roots\\r1001\\TargetSync]"),
        QStringLiteral("SyncOverwrite=0"),
        QStringLiteral("Options=9"),
    };
}

// Returns the text of the project at path, decoded by textOfUtf16File. A file that fails to open
// gives an empty string, which a caller cannot tell apart from an empty file.
inline QString readProject(const QString &path)
{
    // QFile closes the file when it leaves scope after readAll.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? textOfUtf16File(file.readAll()) : QString();
}

} // namespace zaltor::test
