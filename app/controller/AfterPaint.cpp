#include "app/controller/AfterPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zaltor {

AfterPaint::AfterPaint(QWidget &window, std::function<void()> step)
    : QObject(&window)
    , m_window(&window)
    , m_step(std::move(step))
{}

void AfterPaint::run(QWidget &window, std::function<void()> step, int fallbackMilliseconds)
{
    auto *waiting = new AfterPaint(window, std::move(step));
    QWindow *handle = window.windowHandle();
    // A window the system showed at once painted while it was shown.
    if (handle && handle->isExposed())
        fallbackMilliseconds = 0;
    else if (handle)
        handle->installEventFilter(waiting);
    QTimer::singleShot(fallbackMilliseconds, waiting, [waiting] { waiting->fire(); });
}

bool AfterPaint::eventFilter(QObject *, QEvent *event)
{
    // The window paints while it handles its first exposure; the step comes on the next turn.
    if (event->type() == QEvent::Expose && m_window && m_window->windowHandle() &&
        m_window->windowHandle()->isExposed())
        QTimer::singleShot(0, this, [this] { fire(); });
    return false;
}

void AfterPaint::fire()
{
    if (m_fired || !m_window)
        return;
    m_fired = true;
    const std::function<void()> step = std::move(m_step);
    deleteLater();
    step();
}

} // namespace zaltor
