/*
 * Reports the mouse pointer and key states. WatchKeys installs one application-wide KeyWatcher
 * that records, per Qt key, whether it is held and a toggle flipped by each real press. stateOf
 * merges that record with the live modifier state from the window system, and GetKeyPressState
 * packs the pair into 0 to 3.
 */
#include "app/program/qeltCursor.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace zaltor::qeltCursor {

namespace {

// Notes presses and releases of every key the program receives.
class KeyWatcher : public QObject
{
public:
    struct State
    {
        // Both start false, so a key never seen reads 0.
        bool held = false;
        bool toggled = false;
    };

    explicit KeyWatcher(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

    State state(qint32 key) const { return m_states.value(key); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window system hands each key event to a window first, and the window to its widgets:
        // the window's copy counts once.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            watched->isWindowType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            State &state = m_states[key->key()];
            if (event->type() == QEvent::KeyRelease) {
                // Auto-repeat events neither clear held nor flip the toggle; only real presses and
                // releases count.
                if (!key->isAutoRepeat())
                    state.held = false;
            } else if (!key->isAutoRepeat()) {
                state.held = true;
                // Two real presses bring the toggle back to off.
                state.toggled = !state.toggled;
            }
        }
        // Never consumes an event; the program receives every key as before.
        return QObject::eventFilter(watched, event);
    }

private:
    QHash<qint32, State> m_states;
};

// QPointer turns null if the watcher is deleted with the application, so WatchKeys can create it
// again.
QPointer<KeyWatcher> watcher;

Qt::KeyboardModifier modifierOf(qint32 key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

KeyWatcher::State stateOf(qint32 key)
{
    KeyWatcher::State state = watcher ? watcher->state(key) : KeyWatcher::State();
    const Qt::KeyboardModifier modifier = modifierOf(key);
    // For the four modifiers, held comes from the window system and overrides the recorded value;
    // toggled still comes from the events.
    if (modifier != Qt::NoModifier)
        state.held = QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
    return state;
}

} // namespace

QWidget *GetWindowUnderCursor()
{
    return QApplication::widgetAt(QCursor::pos());
}

bool GetCursorPosition(qint32 &x, qint32 &y)
{
    // Without a primary screen, x and y are left as they were.
    if (!QGuiApplication::primaryScreen())
        return false;
    const QPoint position = QCursor::pos();
    x = position.x();
    y = position.y();
    return true;
}

qint32 GetKeyPressState(qint32 key)
{
    const KeyWatcher::State state = stateOf(key);
    // Example: the first press of a key gives held and toggled, so 1; the second press turns the
    // toggle off, so 3; releasing after that gives 0.
    if (state.held)
        return state.toggled ? 1 : 3;
    return state.toggled ? 2 : 0;
}

bool IsKeyDown(qint32 key)
{
    return stateOf(key).held;
}

void WatchKeys()
{
    // Creates the watcher only when there is none and an application exists; qApp owns it.
    if (!watcher && qApp)
        watcher = new KeyWatcher(qApp);
}

} // namespace zaltor::qeltCursor
