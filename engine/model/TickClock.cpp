/*
 * Implements the real clock: ticks reads std::chrono's steady clock in milliseconds, wait sleeps
 * and then pumps once, and system returns one shared instance.
 */
#include "engine/model/TickClock.h"

#include "engine/model/EventPump.h"

#include <QThread>

#include <chrono>

namespace zaltor {

TickClock::~TickClock() = default;

qint64 TickClock::ticks() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TickClock::wait(qint32 milliseconds)
{
    // A zero or negative wait skips the sleep but still pumps.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    EventPump::pump();
}

TickClock &TickClock::system()
{
    static TickClock clock;
    return clock;
}

} // namespace zaltor
