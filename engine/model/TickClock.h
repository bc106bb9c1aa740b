#pragma once

#include <QtGlobal>

namespace zaltor {

// The engine's time for long operations: milliseconds of a monotonic clock, and the short waits
// with which an operation holds back while the window thread stays responsive. Tests hand in a
// clock of their own, so no test has to sleep.
class TickClock
{
public:
    virtual ~TickClock();

    // Milliseconds of a monotonic 64-bit clock: never runs backwards, never wraps, ignores changes
    // of the wall clock. Only differences of two readings mean anything.
    virtual qint64 ticks() const;
    // Sleeps for the given time, then runs the message pump once, so that windows can pause,
    // resume or cancel the operation that waits.
    virtual void wait(qint32 milliseconds);

    // The real clock the engine uses unless told otherwise.
    static TickClock &system();
};

} // namespace zaltor
