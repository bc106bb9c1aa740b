#pragma once

#include "engine/model/TickClock.h"

#include <QList>

#include <functional>

namespace zaltor::test {

// Time that moves only when the test moves it, a wait moves it, or (with a step) every reading
// moves it on. What a window would do while the operation holds back runs in duringWait.
class FakeClock : public TickClock
{
public:
    explicit FakeClock(qint64 start, qint64 step = 0)
        : tick(start)
        , step(step)
    {}

    qint64 ticks() const override
    {
        const qint64 now = tick;
        tick += step;
        return now;
    }
    void wait(qint32 milliseconds) override
    {
        waits.append(milliseconds);
        tick += milliseconds;
        if (duringWait)
            duringWait();
    }

    mutable qint64 tick;
    qint64 step;
    QList<qint32> waits;
    std::function<void()> duringWait;
};

} // namespace zaltor::test
