#pragma once

#include "BenchHost.h"

#include "app/controller/CommandLine.h"
#include "app/controller/ProgramStart.h"
#include "app/program/modMain.h"
#include "app/mainwindow/frmMain.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProject.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace zaltor::bench {

// Ends the process at once, as a measured run ends: its teardown is no part of what is measured.
[[noreturn]] inline void finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// Writes a project file with one root over the two folders, as the program saves one; false, said
// on the standard error, when it can't.
inline bool writeProject(const QString &file, const QString &source, const QString &target)
{
    BenchHost host;
    const std::unique_ptr<cInterface> front = startEngine(host, pluginsFolder({}));
    if (!front)
        return false;
    const cRootPtr root = front->GetNewRoot(source, target, false, RootDisplay);
    cProject project;
    project.Interface = front.get();
    const bool written = project.WriteSettings(file);
    if (!written)
        std::fprintf(stderr, "Can't write the project %s: %s\n", qPrintable(file), qPrintable(project.LastError()));
    front->RemoveRoot(root.get());
    front->Dispose();
    return written;
}

// The application object as the program's main() makes it.
inline void prepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Zaltor"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Starts the program as its main() does with the command line's arguments: true when it goes on
// in its window.
inline bool startProgram(const QStringList &arguments)
{
    const QStringList tokens = CommandLine::GetCommandLineArguments(arguments);
    return ProgramStart::Main(tokens) == ProgramStart::RunEventLoop && modMain::gMainForm;
}

// The turns of the event loop: each time the loop wakes, and the longest time between two turns
// since start (a window that gets no turn paints nothing and answers nothing).
class TurnWatch
{
public:
    TurnWatch()
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &m_context,
                         [this] { turn(); });
        // A zero timer fires on every turn, also in the loops that processEvents makes.
        QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { turn(); });
    }
    void start(const QElapsedTimer &clock)
    {
        m_clock = &clock;
        m_last = clock.nsecsElapsed();
        longest = 0;
        turns = 0;
        m_timer.start(0);
    }
    void stop()
    {
        m_timer.stop();
        m_clock = nullptr;
    }

    qint64 longest = 0;
    qint64 turns = 0;
    // Called on every turn with the clock's time.
    std::function<void(qint64)> onTurn;

private:
    void turn()
    {
        if (!m_clock)
            return;
        const qint64 now = m_clock->nsecsElapsed();
        longest = std::max(longest, now - m_last);
        m_last = now;
        ++turns;
        if (onTurn)
            onTurn(now);
    }

    QObject m_context;
    QTimer m_timer;
    const QElapsedTimer *m_clock = nullptr;
    qint64 m_last = 0;
};

// Watches a window, the main window unless told another, whenever the program makes it: calls
// back when it is first shown and when it has first painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock,
                        std::function<const QWidget *()> window = [] { return modMain::gMainForm.data(); })
        : m_clock(clock)
        , m_window(std::move(window))
    {
        qApp->installEventFilter(this);
    }
    std::function<void()> onShown;
    std::function<void()> onPainted;
    qint64 shown = -1;
    qint64 painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QWidget *window = m_window();
        if (!window || (event->type() != QEvent::Show && event->type() != QEvent::Paint))
            return false;
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || widget->window() != window)
            return false;
        if (event->type() == QEvent::Show && widget == window && shown < 0) {
            shown = m_clock.nsecsElapsed();
            if (onShown)
                onShown();
        } else if (event->type() == QEvent::Paint && shown >= 0 && painted < 0) {
            // The window paints itself and its children and puts the picture on the screen in one
            // go; the first turn of the event loop after it finds that done.
            painted = 0;
            QTimer::singleShot(0, this, [this] {
                painted = m_clock.nsecsElapsed();
                qApp->removeEventFilter(this);
                if (onPainted)
                    onPainted();
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    std::function<const QWidget *()> m_window;
};

inline double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace zaltor::bench
