// Compares a project's root in the program's main window, as a user does: the program starts with
// the project (its main window, the plug-ins of the program folder), shows the root as it opens
// it, and once the window is idle the compare window is opened from the tools menu and its Start
// button pressed, with "Close after compare" checked and the options a first start offers
// (recursive, tag files). Prints the time from the press to the compare window closed, and the
// time the main window then took to show the changes queued meanwhile; checks what the compare
// found against the counts the tree generator wrote.
//
// The project is written by zaltor-bench-start --make-project.

#include "BenchProgram.h"
#include "TreeKinds.h"

#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/dialogs/ProcessForm.h"
#include "app/views/cqListView.h"
#include "engine/model/CFolderState.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using namespace zaltor;
using namespace zaltor::bench;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-window --project FILE [--expect COUNTS] [--times FILE]\n"
                         "--times appends one line a run to FILE: the seconds from the press of Start to\n"
                         "the compare window closed, and those the main window then took for the changes.\n");
    return 2;
}

cRootPtr displayRoot(const cInterface &engine)
{
    for (const cRootPtr &root : engine.Roots)
        if (root->RootType() == RootDisplay)
            return root;
    return nullptr;
}

// Whether the program has opened the project and shows its root, with nothing left to do.
bool opened()
{
    cBase *base = modMain::gBase;
    if (!base || !base->ListView || base->ListView->InProcess || !modMain::gInterface)
        return false;
    const cRootPtr root = displayRoot(*modMain::gInterface);
    return root && root->Connected() && base->ListView->listFolder() == root->RootFolder;
}

int compare(const QString &expect, const QString &times)
{
    cBase &base = *modMain::gBase;
    frmMain &window = *modMain::gMainForm;
    cInterface &engine = *base.Interface;
    // Whatever the opening left for the window to do is done before the clock starts.
    base.UpdateFolders();
    QCoreApplication::processEvents();

    emit window.Menu()->OnItemClick(window.Menu()->Item(QStringLiteral("toolscompare")));
    ProcessForm *form = base.CompareForm;
    if (!form || !form->isVisible()) {
        std::fprintf(stderr, "The compare window did not open\n");
        return 1;
    }
    const auto check = [form](const char *name, bool checked) {
        QCheckBox *box = form->findChild<QCheckBox *>(QLatin1String(name));
        if (box && box->isChecked() != checked)
            box->click();
        return box && box->isChecked() == checked;
    };
    if (!check("chkRecursive", true) || !check("chkCheckFiles", true) || !check("chkCloseAfterCompare", true) ||
        !check("chkRecompare", false) || !check("chkUpdate", false) || !check("chkBinary", false)) {
        std::fprintf(stderr, "The compare window's options can't be set\n");
        return 1;
    }
    const std::shared_ptr<cJobTask> task = form->Task;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = threadCpu();
    form->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    const qint64 closed = clock.nsecsElapsed();
    const qint64 cpu = threadCpu() - cpuBefore;
    const bool hidden = !form->isVisible();
    clock.restart();
    base.UpdateFolders();
    QCoreApplication::processEvents();
    const qint64 shown = clock.nsecsElapsed();

    TreeCounts found;
    countKinds(displayRoot(engine)->RootFolder, found);
    print("found", found);
    std::printf("Start to the compare window closed %.3f s (the window's thread busy %.3f s); the main window's "
                "changes after it %.3f s\n",
                double(closed) / 1e9, double(cpu) / 1e9, double(shown) / 1e9);
    bool ok = hidden && task->State == TaskCompleted;
    if (!ok)
        std::fprintf(stderr, "The compare did not complete, or its window stayed open\n");
    const CFolderState &source = *cCompareInterface::of(engine).SourceFolderState;
    const CFolderState &target = *cCompareInterface::of(engine).TargetFolderState;
    if (source.MatchingCount != found.equal || source.OrphanFilesCount != found.sourceOnly ||
        target.OrphanFilesCount != found.targetOnly) {
        std::fprintf(stderr, "The totals of the two sides don't match the files found\n");
        ok = false;
    }
    if (!expect.isEmpty()) {
        const std::optional<bool> matches = matchesExpected(found, expect);
        if (!matches)
            return 1;
        ok = ok && *matches;
    }
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    std::printf("counts as expected\n");
    if (!times.isEmpty() && !appendTimes(times, {closed, shown}))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto options = readOptions({"--project", "--expect", "--times"});
    if (!options || options->value(QStringLiteral("--project")).isEmpty())
        return usage();
    prepareApplication();
    if (!startProgram({options->value(QStringLiteral("--project"))})) {
        std::fprintf(stderr, "The program did not start in its window\n");
        return 1;
    }
    // A first start offers the options a user gets.
    modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles;
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (!opened())
            return;
        idle.stop();
        finish(compare(options->value(QStringLiteral("--expect")), options->value(QStringLiteral("--times"))));
    });
    idle.start(0);
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "The project was not shown after two minutes\n");
        finish(1);
    });
    return app.exec();
}
