/*
 * Keeps a window of m_shown rows of a long list as real items of one popup, removing the items
 * that scroll out and asking m_rowAt for those that scroll in, so the popup holds at most a view's
 * worth of rows besides its two arrow actions. The popup is this object's parent, and its event
 * filter turns keys, wheel steps and pointer moves into calls of scrollTo and activate. A timer
 * repeats one-row steps while the pointer rests on an arrow that still scrolls. The item is found
 * again by its key on each call, and scrolling stops short when the item or the popup is gone.
 */
#include "app/controls/MenuRows.h"

#include "app/controls/MainMenuEx.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWheelEvent>

#include <algorithm>

namespace zaltor {

namespace {

// Which arrow an action is (-1 the upper, 1 the lower), and whether it scrolls any further.
const char *const ArrowProperty = "menuRowsArrow";
const char *const ScrollsProperty = "menuRowsScrolls";
// A row every this many milliseconds while the pointer rests on an arrow.
constexpr int RepeatInterval = 40;
// Rows a step of the wheel scrolls.
constexpr int WheelRows = 3;

} // namespace

// With a count of 0, shown is still clamped to 1.
MenuRows::MenuRows(MainMenuEx &owner, MenuItemEx &item, qint32 count, RowAt rowAt, qint32 shown)
    : QObject(item.hPopupMenu.data())
    , m_owner(owner)
    , m_key(item.Key)
    , m_count(count)
    , m_rowAt(std::move(rowAt))
    , m_shown(std::clamp(shown, 1, std::max(count, 1)))
{
    // The arrows are added before any row; scrollTo later moves the lower one back to the end.
    QMenu *popup = menu();
    for (QPointer<QAction> *arrow : {&m_up, &m_down}) {
        *arrow = new QAction(this);
        // Never chosen: the pointer resting on it scrolls.
        (*arrow)->setEnabled(false);
        (*arrow)->setProperty(ArrowProperty, arrow == &m_up ? -1 : 1);
        (*arrow)->setText(arrow == &m_up ? QStringLiteral("\u25b4") : QStringLiteral("\u25be"));
        popup->addAction(*arrow);
    }
    // The filter sees the popup's events before QMenu does, so a key or wheel step it consumes
    // never reaches the menu.
    popup->installEventFilter(this);
    // Opened again, it starts at the top.
    connect(popup, &QMenu::aboutToShow, this, [this] { scrollTo(0); });
    m_repeat.setInterval(RepeatInterval);
    // Each tick steps one row in m_direction; scrollTo clamps, so at an end the view simply stops
    // moving.
    connect(&m_repeat, &QTimer::timeout, this, [this] { scrollTo(m_first + m_direction); });
    scrollTo(0);
}

// Example: for a height of 800, a frame of 2 * (1 + 2) = 6 and a row of 22, the result is 794 / 22
// = 36 rows.
qint32 MenuRows::fitting(QMenu &menu, int height)
{
    QStyleOptionMenuItem option;
    option.initFrom(&menu);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = QStringLiteral("X");
    QStyle *style = menu.style();
    const QSize text = menu.fontMetrics().size(Qt::TextShowMnemonic, option.text);
    // A row of at least 1 keeps the division below from ever dividing by zero.
    const int row = std::max(1, style->sizeFromContents(QStyle::CT_MenuItem, &option, text, &menu).height());
    const int frame = 2 * (style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu) +
                           style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &menu));
    // At least three rows, even when the height is smaller than the frame.
    return std::max(3, (height - frame) / row);
}

MenuItemEx *MenuRows::item() const
{
    MenuItemEx *found = m_owner.Item(m_key);
    // The popup check rejects an item that took this key after the menu's own item went.
    return found && found->hPopupMenu == parent() ? found : nullptr;
}

QMenu *MenuRows::menu() const
{
    return qobject_cast<QMenu *>(parent());
}

int MenuRows::arrowOf(const QAction *action)
{
    return action ? action->property(ArrowProperty).toInt() : 0;
}

bool MenuRows::arrowScrolls(const QAction *action)
{
    return action && action->property(ScrollsProperty).toBool();
}

void MenuRows::scrollTo(qint32 first)
{
    MenuItemEx *parent = item();
    QMenu *popup = menu();
    if (!parent || !popup)
        return;
    // Clamping keeps the last view full: first never passes count - shown.
    first = std::clamp(first, 0, m_count - m_shown);
    const qint32 end = first + m_shown;
    // The width is read before any item changes, so the widest width seen so far survives.
    const int width = popup->isVisible() ? popup->width() : 0;
    const Collection<MenuItemExPtr> &rows = parent->Items;
    // Rows that leave the view go and those that come are made: a step makes a few, however far
    // the list goes on.
    m_owner.HoldLabels();
    // Items is 1-based. Rows above the new first leave from the top, one per step.
    while (!rows.isEmpty() && m_first < first) {
        m_owner.RemoveItem(rows.item(1).get());
        ++m_first;
    }
    // Rows past the new end leave from the bottom.
    while (!rows.isEmpty() && m_first + rows.count() > end)
        m_owner.RemoveItem(rows.item(rows.count()).get());
    // A jump past every kept row empties the list; m_first then becomes first, so the loops below
    // make the whole view.
    if (rows.isEmpty())
        m_first = first;
    const qint32 kept = qint32(rows.count());
    const auto make = [&](qint32 row, qint32 position) {
        const MenuRow made = m_rowAt(row);
        if (MenuItemEx *entry = m_owner.AddMenuItem(made.Key, made.Caption, -1, -1, position, parent))
            entry->Tag = made.Tag;
    };
    // Example: view 10..14 with shown 5, then scrollTo(8): 13 and 14 go, kept is 3, and 9 then 8
    // are inserted at position 1, giving 8..12.
    for (qint32 row = m_first - 1; row >= first; --row)
        make(row, 1);
    for (qint32 row = m_first + kept; row < end; ++row)
        make(row, -1);
    m_first = first;
    m_owner.ReleaseLabels();
    // The lower arrow stays below the rows.
    popup->removeAction(m_down);
    popup->addAction(m_down);
    // These properties decide whether pointerAt scrolls on that arrow.
    m_up->setProperty(ScrollsProperty, m_first > 0);
    m_down->setProperty(ScrollsProperty, m_first + m_shown < m_count);
    // The menu keeps the width of its widest row so far rather than narrowing as it scrolls.
    popup->setMinimumWidth(std::max({popup->minimumWidth(), width, popup->sizeHint().width()}));
    popup->update();
}

qint32 MenuRows::activeRow() const
{
    const MenuItemEx *parent = item();
    const QAction *active = menu() ? menu()->activeAction() : nullptr;
    if (!parent || !active)
        return -1;
    // The entry's 1-based index i stands for row m_first + i - 1.
    for (qsizetype i = 1; i <= parent->Items.count(); ++i)
        if (parent->Items.item(i)->Action() == active)
            return m_first + qint32(i) - 1;
    return -1;
}

void MenuRows::activate(qint32 row)
{
    // Example: shown 10, first 0, row 12 calls scrollTo(3), and the entry's index is 12 - 3 + 1 =
    // 10.
    if (row < m_first)
        scrollTo(row);
    else if (row >= m_first + m_shown)
        scrollTo(row - m_shown + 1);
    const MenuItemEx *parent = item();
    const qint32 index = row - m_first + 1;
    if (parent && menu() && index >= 1 && index <= parent->Items.count())
        menu()->setActiveAction(parent->Items.item(index)->Action());
}

bool MenuRows::key(int key)
{
    const qint32 active = activeRow();
    const qint32 last = m_count - 1;
    // A page is one row less than the view, so one row stays in sight.
    const qint32 page = std::max(1, m_shown - 1);
    switch (key) {
    case Qt::Key_Down:
        // With no active entry, Down takes the first row in view; from the last row it wraps to
        // row 0.
        activate(active < 0 ? m_first : active == last ? 0 : active + 1);
        return true;
    case Qt::Key_Up:
        // With no active entry, Up takes the last row in view; from row 0 it wraps to the last
        // row.
        activate(active < 0 ? std::min(last, m_first + m_shown - 1) : active == 0 ? last : active - 1);
        return true;
    case Qt::Key_PageDown:
        activate(std::min(last, (active < 0 ? m_first : active) + page));
        return true;
    case Qt::Key_PageUp:
        activate(std::max(0, (active < 0 ? m_first : active) - page));
        return true;
    case Qt::Key_Home:
        activate(0);
        return true;
    case Qt::Key_End:
        activate(last);
        return true;
    default:
        return false;
    }
}

void MenuRows::pointerAt(const QPoint &position)
{
    const QAction *action = menu() ? menu()->actionAt(position) : nullptr;
    // The timer is started only when it is idle, so moving on an arrow does not reset the
    // interval.
    m_direction = arrowScrolls(action) ? arrowOf(action) : 0;
    if (m_direction == 0)
        m_repeat.stop();
    else if (!m_repeat.isActive())
        m_repeat.start();
}

bool MenuRows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *press = static_cast<QKeyEvent *>(event);
        // Only the keypad modifier is ignored; any other modifier, and keys such as Enter, are
        // left to the menu.
        return (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && key(press->key());
    }
    case QEvent::Wheel: {
        // 120 is one wheel notch. The remainder is kept, so small high-resolution deltas add up. A
        // positive delta scrolls up, three rows a notch.
        m_wheel += static_cast<QWheelEvent *>(event)->angleDelta().y();
        const int steps = m_wheel / 120;
        m_wheel %= 120;
        if (steps != 0)
            scrollTo(m_first - steps * WheelRows);
        return true;
    }
    case QEvent::MouseMove:
        pointerAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The event is not consumed, so the menu still highlights entries under the pointer.
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        m_repeat.stop();
        return false;
    default:
        return false;
    }
}

} // namespace zaltor
