/*
 * Tracks presses and moves so that a held-button move past the threshold starts a drag, and the
 * first move without a button after that cancels it.
 */
#include "app/views/DragGesture.h"

namespace zaltor {

void DragGesture::press(QPoint point)
{
    m_pressed = true;
    m_pressPoint = point;
}

DragGesture::Move DragGesture::move(QPoint point, bool buttonHeld)
{
    if (!buttonHeld) {
        m_pressed = false;
        if (!m_dragging)
            return Move::None;
        m_dragging = false;
        return Move::Cancel;
    }
    // Only the first move past the threshold reports Start; later moves of the same drag report
    // None.
    if (!m_pressed || m_dragging || (point - m_pressPoint).manhattanLength() <= Threshold)
        return Move::None;
    m_dragging = true;
    return Move::Start;
}

} // namespace zaltor
