#pragma once

#include "app/dialogs/frmSyncProcess.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"

namespace zaltor::test {

// The program with one shown root over two real folders, compared and tagged: the source holds a
// new file (1000 bytes) and a changed one (2000 bytes, newer), the target an orphan file
// (300 bytes) and an orphan folder with one file (400 bytes), and one file equal on both sides.
struct SyncFolders
{
    SyncFolders()
    {
        source.createFile(QStringLiteral("new.txt"), QByteArray(1000, 'n'), day(2));
        source.createFile(QStringLiteral("changed.txt"), QByteArray(2000, 'c'), day(3));
        target.createFile(QStringLiteral("changed.txt"), QByteArray(500, 'o'), day(1));
        target.createFile(QStringLiteral("orphan.txt"), QByteArray(300, 'r'), day(1));
        target.createFile(QStringLiteral("gone/inner.txt"), QByteArray(400, 'g'), day(1));
        for (TestSide *side : {&source, &target})
            side->createFile(QStringLiteral("same.txt"), "same", day(1));
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        compare();
    }

    void compare()
    {
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr task = cJobTask::GetNewTask(*f.engine, TaskCompare, &roots, nullptr);
        // Listed again: a test may add files after the first compare.
        task->CompareOptions = CompareRecursive | CompareTagFiles | CompareRecompare;
        cCompareInterface::of(*f.engine).CompareSelection(task);
    }

    // A sync task over the shown roots, its synchronisers from the project.
    cJobTaskPtr task()
    {
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr made = cJobTask::GetNewTask(*f.engine, TaskSync, &roots, nullptr);
        made->InitializeSyncSettings(modMain::gProject->INI.get());
        return made;
    }

    QString size(double bytes) const { return f.engine->GetDisplaySize(bytes, -1); }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
};

} // namespace zaltor::test
