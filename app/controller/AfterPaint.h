#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace zaltor {

// Runs a step once a window has first been put on the screen, so that what the step does (loading
// a project into it, say) never keeps it black: right after the window system showed it and the
// window painted, or, for a window that is not shown (minimised, or never mapped), after
// fallbackMilliseconds. The step runs once, on the event loop, and not at all once the window has
// gone.
class AfterPaint : public QObject
{
public:
    static void run(QWidget &window, std::function<void()> step, int fallbackMilliseconds = 300);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterPaint(QWidget &window, std::function<void()> step);
    void fire();

    QPointer<QWidget> m_window;
    std::function<void()> m_step;
    bool m_fired = false;
};

} // namespace zaltor
