#pragma once

#include <QPoint>

namespace zaltor {

// The mouse gesture the wrapped views share: a press on an item, a move with a button held by more
// than 5 pixels (horizontal plus vertical distance) announces a drag, and the first move without a
// button after that ends it. What a release does is each view's own.
class DragGesture
{
public:
    enum class Move { None, Start, Cancel };

    // A press that may start a drag, at that point (the tree's presses on empty space are none).
    void press(QPoint point);
    // A move to that point; whether it starts a drag, ends one, or neither.
    Move move(QPoint point, bool buttonHeld);
    // The button went up: the press is over; a drag that started stays until the next plain move.
    void release() { m_pressed = false; }

    bool pressed() const { return m_pressed; }
    bool dragging() const { return m_dragging; }

    // Pixels, horizontal plus vertical, a move must exceed.
    static constexpr int Threshold = 5;

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
};

} // namespace zaltor
