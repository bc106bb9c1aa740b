/*
 * A key filter on one control waits for Ctrl+D pressed while the down arrow is held, then opens
 * the shared debug window and swallows that D press. Between events, m_downHeld remembers whether
 * the arrow is down.
 */
#include "app/settings/DebugChord.h"

#include "app/settings/frmDebug.h"

#include <QKeyEvent>

namespace zaltor {

DebugChord::DebugChord(QObject *control)
    : QObject(control)
{
    control->installEventFilter(this);
}

bool DebugChord::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down) {
            m_downHeld = true;
        } else if (key->key() == Qt::Key_D && m_downHeld && (key->modifiers() & Qt::ControlModifier)) {
            frmDebug::ShowShared();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key repeats as releases and presses marked so; only the real release counts.
        if (key->key() == Qt::Key_Down && !key->isAutoRepeat())
            m_downHeld = false;
        break;
    }
    // When the focus leaves the control, the arrow's release may go to another widget, so the held
    // state is dropped here.
    case QEvent::FocusOut:
        m_downHeld = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zaltor
