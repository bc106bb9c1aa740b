// Starts the program as a user does (its main window on the platform the environment names, the
// plug-ins of the program folder) and says how soon the main window painted: from the start of
// main() to the first turn of the event loop after the window's first paint, where it ends at
// once, so that timing the whole process gives the time from the process's start.
//
// With --project it opens that project, as the command line does, and goes on until the file list
// shows --rows rows and has stopped loading. It says how soon the window painted after it was
// shown, when the list was filled, and how long the window's events waited at most from showing to
// the end. With --cancel it presses the list's cancel button on the first turn of the event loop on
// which the button shows, and says how soon the loading stopped.
//
// --make-project writes a project file with one root over two folders, and ends.

#include "BenchProgram.h"

#include "app/controller/cBase.h"
#include "app/views/FileListModel.h"
#include "app/views/cqListView.h"

#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using namespace zaltor;
using namespace zaltor::bench;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: zaltor-bench-start [--project FILE --rows N [--cancel]] [--times FILE]\n"
                 "       zaltor-bench-start --make-project FILE --source FOLDER --target FOLDER\n"
                 "--times appends one line a run to FILE: the seconds from main() to the painted window;\n"
                 "with --project also from showing to painted, from showing to the list filled (or, with\n"
                 "--cancel, from the press to the loading stopped), and the longest wait of the events.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    const auto options = readOptions({"--project", "--rows", "--times", "--make-project", "--source", "--target"},
                                     {"--cancel"});
    if (!options)
        return usage();
    if (options->contains(QStringLiteral("--make-project"))) {
        if (options->value(QStringLiteral("--source")).isEmpty() || options->value(QStringLiteral("--target")).isEmpty())
            return usage();
        return writeProject(options->value(QStringLiteral("--make-project")), options->value(QStringLiteral("--source")),
                            options->value(QStringLiteral("--target")))
                   ? 0
                   : 1;
    }
    const QString project = options->value(QStringLiteral("--project"));
    const QString times = options->value(QStringLiteral("--times"));
    const qsizetype rows = options->value(QStringLiteral("--rows"), QStringLiteral("0")).toLongLong();
    const bool cancel = options->contains(QStringLiteral("--cancel"));
    if (!project.isEmpty() && rows <= 0)
        return usage();
    prepareApplication();

    FirstPaint paint(clock);
    TurnWatch watch;
    qint64 pressed = -1;
    qint64 done = -1;
    const auto report = [&] {
        std::printf("main() to the painted window %.0f ms", milliseconds(paint.painted));
        if (!project.isEmpty()) {
            std::printf("; shown to painted %.0f ms, shown to %s %.0f ms, longest wait of the events %.0f ms",
                        milliseconds(paint.painted - paint.shown), cancel ? "cancel pressed" : "the list filled",
                        milliseconds((cancel ? pressed : done) - paint.shown), milliseconds(watch.longest));
            if (cancel)
                std::printf(", loading stopped %.0f ms after the press", milliseconds(done - pressed));
        }
        std::printf("\n");
        if (times.isEmpty())
            return true;
        if (project.isEmpty())
            return appendTimes(times, {paint.painted});
        return appendTimes(times, {paint.painted, paint.painted - paint.shown,
                                   cancel ? done - pressed : done - paint.shown, watch.longest});
    };

    paint.onShown = [&] {
        if (!project.isEmpty())
            watch.start(clock);
    };
    paint.onPainted = [&] {
        if (project.isEmpty())
            finish(report() ? 0 : 1);
    };
    // Till the list shows every row of the project's root folder, or stops loading after the press.
    watch.onTurn = [&](qint64 now) {
        cBase *base = modMain::gBase;
        frmMain *window = modMain::gMainForm;
        if (!base || !window || !base->ListView || paint.painted <= 0)
            return;
        cqListView &list = *base->ListView;
        if (cancel && pressed < 0) {
            if (window->cmdListCancel()->isVisible()) {
                pressed = now;
                window->cmdListCancel()->click();
            }
            return;
        }
        if (list.InProcess)
            return;
        list.model()->flush();
        const qsizetype shown = list.model()->rowCount();
        if (!cancel && shown < rows)
            return;
        done = now;
        watch.stop();
        if (cancel && shown >= rows) {
            std::fprintf(stderr, "The loading was not stopped: %lld rows\n", (long long)shown);
            finish(1);
        }
        finish(report() ? 0 : 1);
    };

    QStringList arguments;
    if (!project.isEmpty())
        arguments.append(project);
    if (!startProgram(arguments)) {
        std::fprintf(stderr, "The program did not start in its window\n");
        return 1;
    }
    // A run that never gets there fails instead of waiting for ever.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "Not done after two minutes\n");
        finish(1);
    });
    return app.exec();
}
