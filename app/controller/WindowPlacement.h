#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace zaltor {

// Keeps the program's windows fully on the screen. A window that shows is placed on the screen
// of its owner, centred over the owner when nobody placed it, made wide enough for its title, and
// moved (and, only when it is larger than the screen, made smaller) into that screen's free area;
// its size is final by then.
// A window that grows while it shows (a progress window whose statistics appear) is moved back
// inside. The rules are plain functions; the watcher applies them to every window of the program.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application from now on.
    static void install();

    // The frame (the window with its title bar and borders) moved into the area, its top-left
    // corner kept inside when it is larger.
    static QPoint inside(const QRect &frame, const QRect &area);
    // A frame of that size centred over the owner's frame.
    static QPoint centred(const QRect &owner, const QSize &frame);
    // What the desktop adds around a window: the owner's borders while the window has none yet.
    static QMargins borders(const QWidget &window, const QWidget *owner);
    // The width a window's title bar needs for the whole title beside its buttons.
    static int titleWidth(const QWidget &window);
    // Places a window as it shows: on its owner's screen, inside the free area.
    static void place(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowPlacement(QObject *parent);
    static bool placed(const QWidget &window);
};

} // namespace zaltor
