// Opens a folder of many subfolders in the main window's folder tree, as a user does, and says how
// long it took and how long the window's events waited at most meanwhile; then opens it once more,
// presses the tree's cancel button as soon as it shows, and says how soon the opening stopped.
//
//   zaltor-bench-treeview [--folders N] [--dir PATH]
//
// The source side holds big/sNNNNN/inner for N subfolders (default 10,000), the target side is
// empty; both are made under PATH (default a temporary folder) and kept there for later runs. Runs
// on the offscreen platform unless another is asked for, from the program folder, whose plug-ins
// it loads.

#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

#include <sys/resource.h>

using namespace zaltor;

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The longest wait of the window's events while it runs: a timer of no interval fires on every
// turn of the event loop.
class TurnWatch
{
public:
    TurnWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            longest = std::max(longest, now - m_last);
            m_last = now;
            ++turns;
            if (onTurn)
                onTurn(now);
        });
    }
    void start()
    {
        longest = 0;
        turns = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(0);
    }
    void stop() { m_timer.stop(); }

    qint64 longest = 0;
    qint64 turns = 0;
    std::function<void(qint64)> onTurn;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.contains(QStringLiteral("--folders"))
                          ? args.value(args.indexOf(QStringLiteral("--folders")) + 1).toInt()
                          : 10000;
    QTemporaryDir temporary;
    const QString dir = args.contains(QStringLiteral("--dir"))
                            ? args.value(args.indexOf(QStringLiteral("--dir")) + 1)
                            : temporary.path();
    const QString source = dir + QStringLiteral("/source%1").arg(count);
    const QString target = dir + QStringLiteral("/target");
    QDir().mkpath(target);
    if (!QDir(source + QStringLiteral("/big")).exists())
        for (int i = 0; i < count; ++i)
            QDir().mkpath(source + QStringLiteral("/big/s%1/inner").arg(i, 5, 10, QLatin1Char('0')));

    int result = 0;
    {
        cBase base;
        modMain::gInterface = base.Interface;
        cInterface &engine = *base.Interface;
        if (!engine.LoadPlugins(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"))) {
            std::fprintf(stderr, "no plug-ins beside the program\n");
            return 1;
        }
        auto *window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        modMain::gMainForm = window;
        window->resize(900, 600);
        window->show();
        base.InitializeTreeView(*window);
        cqTreeview &tree = *base.TreeView;
        TurnWatch watch;

        QElapsedTimer clock;
        clock.start();
        const cRootPtr root = engine.GetNewRoot(source, target, true, RootDisplay);
        base.UpdateFolders();
        const qint64 shown = clock.nsecsElapsed();
        const QString big = root->RootFolder->Path() + QStringLiteral("\\big");
        std::printf("subfolders                          %d\n", count);
        std::printf("root shown, big's children added    %.0f ms (%lld nodes)\n", ms(shown),
                    qlonglong(tree.wTreeView->Nodes()->Count()));

        watch.start();
        clock.restart();
        tree.treeExpand(big);
        const qint64 expanded = clock.nsecsElapsed();
        watch.stop();
        clock.restart();
        base.UpdateFolders();
        const qint64 drained = clock.nsecsElapsed();
        std::printf("big opened, one level more loaded   %.0f ms (%lld nodes)\n", ms(expanded),
                    qlonglong(tree.wTreeView->Nodes()->Count()));
        std::printf("  event loop turns meanwhile        %lld, longest wait %.0f ms\n",
                    qlonglong(watch.turns), ms(watch.longest));
        std::printf("  refresh queue drained after       %.0f ms\n", ms(drained));

        // Again from closed and unloaded, cancelled at once.
        tree.wTreeView->setNodeExpanded(tree.Node(big), false);
        root->RootFolder->Folder(QStringLiteral("big"))->GetFolders(0, true);
        base.UpdateFolders();
        bool pressed = false;
        qint64 pressedAt = 0;
        watch.onTurn = [&](qint64 now) {
            if (!pressed && window->cmdTreeCancel()->isVisible()) {
                pressed = true;
                pressedAt = now;
                window->cmdTreeCancel()->click();
            }
        };
        watch.start();
        clock.restart();
        tree.treeExpand(big);
        const qint64 stopped = clock.nsecsElapsed();
        watch.stop();
        if (pressed)
            std::printf("cancel pressed at %.0f ms, opening stopped %.0f ms later\n", ms(pressedAt),
                        ms(stopped - pressedAt));
        else
            std::printf("cancel never shown: opening took %.0f ms\n", ms(stopped));
        std::printf("peak memory                         %ld KiB\n", peakKiB());
        result = pressed ? 0 : 1;

        base.TreeView->InProcess = false;
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
