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
    m_drag.press(at);
}

ListGesture::Event ListGesture::move(int buttons, QPoint at)
{
    switch (m_drag.move(at, buttons != 0)) {
    case DragGesture::Move::Start:
        return DragStart;
    case DragGesture::Move::Cancel:
        return DragCancel;
    case DragGesture::Move::None:
        break;
    }
    return NoEvent;
}

ListGesture::Event ListGesture::release(const QModelIndex &item, bool checked, int button, bool trackSelect)
{
    if (item.isValid() && checked != m_checkedAtPress) {
        // The press stays held: the next move without a button ends it.
        return ItemCheck;
    }
    Event event = NoEvent;
    if (item.isValid() && !m_drag.dragging()) {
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
    m_drag.release();
    return event;
}

} // namespace zaltor
