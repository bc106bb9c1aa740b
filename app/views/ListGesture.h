#pragma once

#include "app/views/DragGesture.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>

namespace zaltor {

class TickClock;

// How a list's mouse presses, moves and releases become its events: a check-box change, a click,
// a double click, the context menu on empty space, and the start and end of a drag. Decided
// without a window from the item under the mouse (none for empty space), its check box, the
// buttons (1 left, 2 right, 4 middle) and the time of a clock, so that a test can replay any
// sequence at any times.
class ListGesture
{
public:
    enum Event { NoEvent, ItemCheck, Click, DoubleClick, GeneralContextMenu, DragStart, DragCancel };

    // Items clicked again within doubleClickInterval milliseconds of the last click form a double
    // click. The clock must outlive the gesture.
    ListGesture(const TickClock &clock, qint64 doubleClickInterval);

    // A mouse button went down over item, whose check box reads checked.
    void press(const QModelIndex &item, bool checked, QPoint at);
    // The mouse moved with buttons held (0 for none): DragStart once it is more than 5 pixels
    // (across plus down) from the press, DragCancel at the first move without a button after that.
    Event move(int buttons, QPoint at);
    // A button went up over item, whose check box now reads checked.
    Event release(const QModelIndex &item, bool checked, int button, bool trackSelect);

    // The item of the last press, for DragStart; none when the press hit no item.
    QModelIndex pressedItem() const { return m_pressedItem; }
    bool dragging() const { return m_drag.dragging(); }

private:
    const TickClock &m_clock;
    qint64 m_doubleClickInterval;
    bool m_checkedAtPress = false;
    // Also a press on empty space can start a drag, of no item.
    DragGesture m_drag;
    QPersistentModelIndex m_pressedItem;
    qint64 m_lastClickTime = 0;
    QPersistentModelIndex m_lastClickedItem;
    int m_lastButton = 0;
};

} // namespace zaltor
