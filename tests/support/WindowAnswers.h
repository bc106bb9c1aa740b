#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace zaltor::test {

// How the window's thread answers: a timer of 50 ms on it, and the longest delay of its timeouts
// past their time since start (a thread that runs no events answers nothing, a timer included).
class WindowAnswers
{
public:
    static constexpr int Interval = 50;

    WindowAnswers()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last - Interval);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start(Interval);
    }
    // The longest delay in milliseconds, counting the time since the last timeout as one.
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed() - m_last - Interval); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace zaltor::test
