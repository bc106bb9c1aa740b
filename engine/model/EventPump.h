#pragma once

#include <QEventLoop>

#include <functional>

namespace zaltor {

// The one way long work lets the window work: every pump of the engine and the program goes
// through here. What must not happen under a piece of work that is on the stack (the program's
// end) asks depth() and waits for the event loop's top; tests act at each pump through the
// observer.
class EventPump
{
public:
    // Runs the message pump once.
    static void pump(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    // How many pumps are running now; 0 when no work that lets events in is on the stack.
    static int depth();
    // Called at every pump, inside it, before its events run; none when empty.
    static void setObserver(std::function<void()> observer);
};

} // namespace zaltor
