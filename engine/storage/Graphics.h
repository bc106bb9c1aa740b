#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

class QIcon;
class QImage;
class QPainter;
class QPixmap;

namespace zaltor {

// One colour's three channels.
struct RGBColor
{
    quint8 Red = 0;
    quint8 Green = 0;
    quint8 Blue = 0;

    bool operator==(const RGBColor &) const = default;
};

// The pen styles of the stored colour and drawing values.
enum PenStyles : qint32 {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

// Colour and drawing routines of the program's own controls. A colour is a 32-bit value 0x00BBGGRR,
// or a system colour: 0x80000000 plus an index, resolved through the desktop's palette.
// Drawing goes to a QPainter in device pixels, with GDI's edge rules; the painter's pen and brush
// are the "selected" ones.
class Graphics
{
public:
    // System colours the controls use.
    static constexpr qint32 SysMenu = qint32(0x80000004);
    static constexpr qint32 SysWindowBackground = qint32(0x80000005);
    static constexpr qint32 SysMenuText = qint32(0x80000007);
    static constexpr qint32 SysHighlight = qint32(0x8000000D);
    static constexpr qint32 SysButtonFace = qint32(0x8000000F);
    static constexpr qint32 SysButtonShadow = qint32(0x80000010);
    static constexpr qint32 SysButtonText = qint32(0x80000012);
    static constexpr qint32 SysButtonHighlight = qint32(0x80000014);
    static constexpr qint32 Sys3DDarkShadow = qint32(0x80000015);

    // The palette role that stands for a system colour index; Window for indexes without one.
    static QPalette::ColorRole RoleOfSystemColor(qint32 index);

    // A system colour resolved to its current RGB value; other values as they are. The argument is
    // never changed, so a style's system colour keeps following the desktop.
    static qint32 ColorFromSystemColor(qint32 systemColor);
    static RGBColor RGBFromSystemColor(qint32 systemColor);

    // Per channel (1 - o) * base + o * merge with o = (opacity & 255) / 255, rounded half to even.
    static qint32 MergeColors(qint32 baseColor, qint32 mergeColor, qint32 opacity);
    static RGBColor MergeRGBColors(const RGBColor &baseColor, const RGBColor &mergeColor, qint32 opacity);

    // Steps colours from color1 towards color2, element i merged at round(i * 255 / steps): the first
    // is color1, color2 itself is never reached. Steps below 1 throw Error.
    static QList<qint32> GetGradientFromColor(qint32 color1, qint32 color2, qint32 steps);
    static QList<RGBColor> GetGradientFromRGB(const RGBColor &color1, const RGBColor &color2, qint32 steps);

    static RGBColor RGBFromColor(qint32 color);
    static qint32 ColorFromRGB(const RGBColor &rgbValue);
    static qint32 RedFromColor(qint32 color) { return color & 255; }
    static qint32 GreenFromColor(qint32 color) { return (color & 0xFF00) / 256; }
    static qint32 BlueFromColor(qint32 color) { return (color & 0xFF0000) / 65536; }

    // The colour as Qt paints it, system colours resolved.
    static QColor qColor(qint32 color);
    // A width x height face of one colour a pixel row, from color1 towards color2, its four corner
    // pixels in button face when asked: the controls' rounded gradient look.
    static void paintVerticalGradient(QPainter &painter, int width, int height, qint32 color1, qint32 color2,
                                      bool buttonFaceCorners);

    // A line from the start towards the end point, the end point left out, with the painter's pen.
    static void DrawLine(QPainter &painter, int xStart, int yStart, int xEnd, int yEnd);
    // A rectangle outlined with the painter's pen and filled with its brush; the right and bottom
    // edges (xEnd, yEnd) are left out.
    static void DrawRectangle(QPainter &painter, int xStart, int yStart, int xEnd, int yEnd);
    // The text with its top-left corner at the point, over the painted background, in color (-1:
    // the painter's pen colour); the painter's pen is the same afterwards.
    static bool PrintText(QPainter &painter, int xLeft, int yTop, const QString &text, qint32 color = -1);

    // Copies width x height from (xSrc, ySrc) of the source to (xDest, yDest), leaving the pixels
    // of the mask colour out.
    static void PaintTransparentDC(QPainter &painter, int xDest, int yDest, int width, int height,
                                   const QImage &source, int xSrc, int ySrc, qint32 clrMask);
    // The same for a bitmap picture.
    static void PaintTransparentStdPic(QPainter &painter, int xDest, int yDest, int width, int height,
                                       const QPixmap &picture, int xSrc, int ySrc, qint32 clrMask);
    // An icon picture is drawn 16 by 16 with its own transparency.
    static void PaintTransparentStdPic(QPainter &painter, int xDest, int yDest, const QIcon &picture);

    // The painter's pen and brush ("selected" objects) of a colour and style.
    static void ChangePen(QPainter &painter, qint32 color, int width = 1, PenStyles penStyle = PS_SOLID);
    static void ChangeBrush(QPainter &painter, qint32 color);
};

} // namespace zaltor
