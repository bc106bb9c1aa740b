#include "app/views/ListGesture.h"

#include "engine/model/TickClock.h"

namespace zaltor {

ListGesture::ListGesture(const TickClock &clock, qint64 doubleClickInterval)
    : m_clock(clock)
    , m_doubleClickInterval(doubleClickInterval)
{}

void ListGesture::press(const QModelIndex &item, bool checked, QPoint at)
{
    // A press on empty space keeps the check state of the gesture before.
    if (item.isValid())
        m_checkedAtPress = checked;
    m_pressedItem = item;
    m_buttonHeld = true;
    m_pressPoint = at;
}

ListGesture::Event ListGesture::move(int buttons, QPoint at)
{
    if (buttons == 0) {
        const bool wasDragging = m_dragging;
        m_dragging = false;
        m_buttonHeld = false;
        return wasDragging ? DragCancel : NoEvent;
    }
    if (!m_buttonHeld || m_dragging || (at - m_pressPoint).manhattanLength() <= DragDistance)
        return NoEvent;
    m_dragging = true;
    return DragStart;
}

ListGesture::Event ListGesture::release(const QModelIndex &item, bool checked, int button, bool trackSelect)
{
    if (item.isValid() && checked != m_checkedAtPress) {
        // The press stays held: the next move without a button ends it.
        return ItemCheck;
    }
    Event event = NoEvent;
    if (item.isValid() && !m_dragging) {
        const qint64 now = m_clock.ticks();
        const bool late = now - m_lastClickTime >= m_doubleClickInterval;
        const bool single = item != m_lastClickedItem || late || button != m_lastButton;
        event = (button != Qt::LeftButton || !trackSelect) && single ? Click : DoubleClick;
        // From release to release.
        m_lastButton = button;
        m_lastClickTime = now;
        m_lastClickedItem = item;
    } else if (!item.isValid() && button == Qt::RightButton) {
        event = GeneralContextMenu;
    }
    m_buttonHeld = false;
    return event;
}

} // namespace zaltor
