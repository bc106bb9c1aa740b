#include "app/controller/WindowPlacement.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zaltor {

namespace {

// The window's mark that its frame was not known when it was placed.
const char *const FramePending = "zaltorFramePending";

// The window that owns it: its parent's window.
QWidget *ownerOf(const QWidget &window)
{
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

// The free area of the screen that holds the owner (the window's own without one); empty
// without screens.
QRect freeArea(const QWidget &window)
{
    const QWidget *owner = ownerOf(window);
    const QScreen *screen = owner && owner->isVisible() ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

WindowPlacement::WindowPlacement(QObject *parent)
    : QObject(parent)
{}

void WindowPlacement::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<WindowPlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new WindowPlacement(application));
}

QPoint WindowPlacement::inside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame.topLeft();
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QPoint WindowPlacement::centred(const QRect &owner, const QSize &frame)
{
    return {owner.x() + (owner.width() - frame.width()) / 2,
            owner.y() + (owner.height() - frame.height()) / 2};
}

QMargins WindowPlacement::borders(const QWidget &window, const QWidget *owner)
{
    const auto around = [](const QWidget &shown) {
        const QRect frame = shown.frameGeometry();
        const QRect inner = shown.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const QMargins own = around(window);
    if (!own.isNull() || !owner || !owner->isVisible())
        return own;
    return around(*owner);
}

bool WindowPlacement::placed(const QWidget &window)
{
    // Menus, tooltips and lists that drop down place themselves; so does a maximized window.
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

int WindowPlacement::titleWidth(const QWidget &window)
{
    // Desktops set titles in a bold face of the window's size; beside the title stand the icon
    // and three buttons of about the bar's height.
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window.windowTitle()) + 4 * (metrics.height() * 3 / 2) +
           2 * metrics.height();
}

void WindowPlacement::place(QWidget &window)
{
    const QRect area = freeArea(window);
    if (area.isEmpty())
        return;
    const QWidget *owner = ownerOf(window);
    const QMargins margins = borders(window, owner);
    // Larger than the screen: as large as it is, but not below what the window needs.
    const QSize room = area.size().shrunkBy(margins);
    QSize size = window.size();
    if (window.windowType() != Qt::Tool && !window.windowTitle().isEmpty())
        size.setWidth(std::min(std::max(size.width(), titleWidth(window)), window.maximumWidth()));
    size = size.boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    QRect frame(window.pos(), size.grownBy(margins));
    if (owner && owner->isVisible() && !window.testAttribute(Qt::WA_Moved))
        frame.moveTopLeft(centred(owner->frameGeometry(), frame.size()));
    const QPoint at = inside(frame, area);
    if (at != window.pos())
        window.move(at);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move)
        return QObject::eventFilter(watched, event);
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !window->isWindow() || !placed(*window))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::Show && !event->spontaneous()) {
        place(*window);
        // Placed before the desktop framed it: placed once more when the frame is known.
        window->setProperty(FramePending, borders(*window, nullptr).isNull());
    } else if (window->isVisible() && window->property(FramePending).toBool() &&
               !borders(*window, nullptr).isNull()) {
        window->setProperty(FramePending, false);
        place(*window);
    } else if (type == QEvent::Resize && window->isVisible()) {
        // Grown by the program, not by the user: it was inside before and is not now.
        const auto *resize = static_cast<QResizeEvent *>(event);
        const QRect area = freeArea(*window);
        const QMargins margins = borders(*window, ownerOf(*window));
        const QRect before(window->pos(), resize->oldSize().grownBy(margins));
        const QRect now(window->pos(), resize->size().grownBy(margins));
        if (resize->oldSize().isValid() && area.contains(before) && !area.contains(now))
            window->move(inside(now, area));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zaltor
