/*
 * Runs pending Qt events while counting how deeply pumps nest, and calls a registered observer
 * before each pump; depth() reports the current nesting.
 */
#include "engine/model/EventPump.h"

#include <QCoreApplication>

namespace zaltor {

namespace {

int pumpDepth = 0;
std::function<void()> pumpObserver;

} // namespace

void EventPump::pump(QEventLoop::ProcessEventsFlags flags)
{
    // Given back also when a handler throws.
    struct Running
    {
        Running() { ++pumpDepth; }
        ~Running() { --pumpDepth; }
    } running;
    // The observer runs inside the counted span, so depth() already includes this pump while the
    // observer runs.
    if (pumpObserver)
        pumpObserver();
    QCoreApplication::processEvents(flags);
}

int EventPump::depth()
{
    return pumpDepth;
}

void EventPump::setObserver(std::function<void()> observer)
{
    pumpObserver = std::move(observer);
}

} // namespace zaltor
