#pragma once

#include <QtGlobal>

class QWidget;

namespace zaltor::qeltWindows {

// Layout units of 1/1440 inch on logical pixels.
constexpr float TwipsPerPixel = 15.0f;

// Keeps the window above the others without taking the focus from where it is; with show it is
// shown too. Its position and size stay.
void SetTopMost(QWidget *window, bool show);
// Twips to whole pixels, the nearest one.
qint32 TwipsToPixels(float twips);
float PixelsToTwips(qint32 pixels);
// A point of the window in screen pixels; false without a window.
bool ClientPointToScreen(const QWidget *window, qint32 x, qint32 y, qint32 &screenX, qint32 &screenY);

} // namespace zaltor::qeltWindows
