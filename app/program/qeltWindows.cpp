/*
 * Small window helpers over Qt: keep a window on top without taking the focus, convert between
 * twips and pixels at a fixed 15 twips per pixel, and map a window point to screen coordinates.
 */
#include "app/program/qeltWindows.h"

#include <QWidget>

#include <cmath>

namespace zaltor::qeltWindows {

void SetTopMost(QWidget *window, bool show)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Changing the flags takes the window off the screen; it comes back where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->setGeometry(geometry);
    if (visible || show)
        window->show();
}

qint32 TwipsToPixels(float twips)
{
    // Rounds half away from zero: 1440 twips gives 96 pixels, and 22.5 twips gives 1.5, which
    // rounds to 2.
    return qint32(std::lround(twips / TwipsPerPixel));
}

float PixelsToTwips(qint32 pixels)
{
    return float(pixels) * TwipsPerPixel;
}

bool ClientPointToScreen(const QWidget *window, qint32 x, qint32 y, qint32 &screenX, qint32 &screenY)
{
    if (!window)
        return false;
    const QPoint point = window->mapToGlobal(QPoint(x, y));
    screenX = point.x();
    screenY = point.y();
    return true;
}

} // namespace zaltor::qeltWindows
