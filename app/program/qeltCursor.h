#pragma once

#include <QtGlobal>

class QWidget;

namespace zaltor::qeltCursor {

// The program's window under the mouse pointer; none over another program or the desktop.
QWidget *GetWindowUnderCursor();
// The pointer's position in screen pixels; false without a screen.
bool GetCursorPosition(qint32 &x, qint32 &y);

// Key states by Qt::Key. Shift, Control, Alt and Meta are asked of the window system; other keys
// are known from the key events the program received since WatchKeys. Each press flips a key's
// toggle state.
//   3 held, toggle off; 1 held, toggle on; 2 up, toggle on; 0 up, toggle off
// so bit 0 says whether the key is held.
qint32 GetKeyPressState(qint32 key);
bool IsKeyDown(qint32 key);
// Starts following the key events of the whole program; later calls do nothing.
void WatchKeys();

} // namespace zaltor::qeltCursor
