/*
 * Colour arithmetic and GDI-style drawing for the program's controls, on 0x00BBGGRR integers and
 * RGBColor triples. A system colour, negative because its high bit is set, is resolved by
 * ColorFromSystemColor through the active desktop palette. After that it is handled like any other
 * colour. Merging and gradients split colours into channels, blend them in single-precision float
 * and pack them again. The drawing routines wrap QPainter calls so that end points, rectangle
 * edges, pens and transparency follow GDI's rules.
 */
#include "engine/storage/Graphics.h"

#include "contract/Error.h"
#include "contract/Numbers.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>

namespace zaltor {

namespace {

quint8 mergeChannel(quint8 base, quint8 merge, float o, float p)
{
    // Both weights come from the same float opacity, so o + p is 1 within float precision, and
    // rounding half to even settles exact halves.
    return quint8(roundHalfEven(double(p) * base + double(o) * merge));
}

// The opacity as the merge holds it: single precision, only the low byte counts.
float opacityOf(qint32 opacity)
{
    // Only the low byte counts, so an opacity of 256 is 0 and 511 is 255.
    return float(opacity & 255) / 255.0f;
}

template <typename Color, typename Merge>
QList<Color> gradient(const Color &color1, const Color &color2, qint32 steps, Merge merge)
{
    if (steps < 1)
        Error::fail(QStringLiteral("GetGradient: The number of steps must be at least 1."));
    // Element i is merged at round(step * i), so color2 is never reached. With 4 steps, step is
    // 63.75 and the merge opacities are 0, 64, 128 (127.5 to even) and 191.
    const float step = 255.0f / float(steps);
    QList<Color> colors;
    colors.reserve(steps);
    for (qint32 i = 0; i < steps; ++i)
        colors.append(merge(color1, color2, qint32(roundHalfEven(double(step * float(i))))));
    return colors;
}

} // namespace

QPalette::ColorRole Graphics::RoleOfSystemColor(qint32 index)
{
    // Any index without a case here falls to Window.
    switch (index) {
    case 5:
        return QPalette::Base;
    case 7:
        return QPalette::WindowText;
    case 8:
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button;
    case 16:
        return QPalette::Dark;
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light;
    case 21:
        return QPalette::Shadow;
    case 22:
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

qint32 Graphics::ColorFromSystemColor(qint32 systemColor)
{
    // Only values with the high bit clear are ordinary colours; those pass through unchanged.
    if (systemColor >= 0)
        return systemColor;
    // Only the low byte is the index, so 0x8000000F gives 15, which is Button.
    const QColor color =
        QGuiApplication::palette().color(QPalette::Active, RoleOfSystemColor(systemColor & 255));
    return ColorFromRGB(RGBColor{quint8(color.red()), quint8(color.green()), quint8(color.blue())});
}

RGBColor Graphics::RGBFromSystemColor(qint32 systemColor)
{
    return RGBFromColor(ColorFromSystemColor(systemColor));
}

qint32 Graphics::MergeColors(qint32 baseColor, qint32 mergeColor, qint32 opacity)
{
    return ColorFromRGB(MergeRGBColors(RGBFromColor(baseColor), RGBFromColor(mergeColor), opacity));
}

RGBColor Graphics::MergeRGBColors(const RGBColor &baseColor, const RGBColor &mergeColor, qint32 opacity)
{
    const float o = opacityOf(opacity);
    const float p = 1.0f - o;
    return RGBColor{mergeChannel(baseColor.Red, mergeColor.Red, o, p),
                    mergeChannel(baseColor.Green, mergeColor.Green, o, p),
                    mergeChannel(baseColor.Blue, mergeColor.Blue, o, p)};
}

QList<qint32> Graphics::GetGradientFromColor(qint32 color1, qint32 color2, qint32 steps)
{
    return gradient(color1, color2, steps, &Graphics::MergeColors);
}

QList<RGBColor> Graphics::GetGradientFromRGB(const RGBColor &color1, const RGBColor &color2, qint32 steps)
{
    return gradient(color1, color2, steps, &Graphics::MergeRGBColors);
}

RGBColor Graphics::RGBFromColor(qint32 color)
{
    return RGBColor{quint8(RedFromColor(color)), quint8(GreenFromColor(color)), quint8(BlueFromColor(color))};
}

qint32 Graphics::ColorFromRGB(const RGBColor &rgbValue)
{
    // Red is the low byte. For example, R 0x12, G 0x34 and B 0x56 pack to 0x563412.
    return qint32(rgbValue.Blue) * 65536 + qint32(rgbValue.Green) * 256 + qint32(rgbValue.Red);
}

QColor Graphics::qColor(qint32 color)
{
    const qint32 rgb = ColorFromSystemColor(color);
    return QColor(RedFromColor(rgb), GreenFromColor(rgb), BlueFromColor(rgb));
}

void Graphics::paintVerticalGradient(QPainter &painter, int width, int height, qint32 color1, qint32 color2,
                                     bool buttonFaceCorners)
{
    if (width < 1 || height < 1)
        return;
    // The colours are resolved first, because MergeColors reads channel bytes directly.
    // Unresolved, 0x8000000F would merge as red 15, green 0 and blue 0. One colour per row, so the
    // bottom row is one step short of color2.
    const QList<qint32> colors =
        GetGradientFromColor(ColorFromSystemColor(color1), ColorFromSystemColor(color2), height);
    for (int y = 0; y < height; ++y)
        painter.fillRect(0, y, width, 1, qColor(colors[y]));
    if (!buttonFaceCorners)
        return;
    // Repainting the four corner pixels in button face gives the face its rounded look.
    const QColor corner = qColor(SysButtonFace);
    for (const QPoint &p :
         {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
        painter.fillRect(p.x(), p.y(), 1, 1, corner);
}

void Graphics::DrawLine(QPainter &painter, int xStart, int yStart, int xEnd, int yEnd)
{
    // Qt draws both end points; stop one step short along the longer axis, as GDI does.
    const int steps = std::max(std::abs(xEnd - xStart), std::abs(yEnd - yStart));
    if (steps == 0)
        return;
    // For (0,0) to (10,0), steps is 10 and the end lands at x 9. One step gives part 0, which
    // draws just the start point.
    const double part = double(steps - 1) / steps;
    painter.drawLine(QPointF(xStart, yStart),
                     QPointF(xStart + (xEnd - xStart) * part, yStart + (yEnd - yStart) * part));
}

void Graphics::DrawRectangle(QPainter &painter, int xStart, int yStart, int xEnd, int yEnd)
{
    // Qt's outline covers width + 1 pixels, its fill without pen the width: one less either way
    // gives GDI's rectangle.
    if (xEnd - xStart < 1 || yEnd - yStart < 1)
        return;
    // From 0 to 10, the rect is 9 wide, and its outline covers pixels 0 to 9.
    painter.drawRect(QRect(xStart, yStart, xEnd - xStart - 1, yEnd - yStart - 1));
}

bool Graphics::PrintText(QPainter &painter, int xLeft, int yTop, const QString &text, qint32 color)
{
    const QPen previous = painter.pen();
    // -1 keeps the painter's current pen colour.
    if (color != -1)
        painter.setPen(qColor(color));
    // Transparent background mode: the painted background shows around the glyphs.
    const Qt::BGMode mode = painter.backgroundMode();
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText places the baseline at y, so the ascent is added to put the glyph tops at yTop.
    painter.drawText(xLeft, yTop + painter.fontMetrics().ascent(), text);
    painter.setBackgroundMode(mode);
    painter.setPen(previous);
    // Always reports success.
    return true;
}

void Graphics::PaintTransparentDC(QPainter &painter, int xDest, int yDest, int width, int height,
                                  const QImage &source, int xSrc, int ySrc, qint32 clrMask)
{
    // Converting to ARGB32 gives every pixel an alpha channel that the loop below can clear.
    QImage area = source.copy(xSrc, ySrc, width, height).convertToFormat(QImage::Format_ARGB32);
    // Only the RGB bits are compared, so the source's alpha plays no part in the match.
    const QRgb mask = qColor(clrMask).rgb() & RGB_MASK;
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(area.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            if ((line[x] & RGB_MASK) == mask)
                line[x] = 0;
    }
    painter.drawImage(xDest, yDest, area);
}

void Graphics::PaintTransparentStdPic(QPainter &painter, int xDest, int yDest, int width, int height,
                                      const QPixmap &picture, int xSrc, int ySrc, qint32 clrMask)
{
    if (picture.isNull())
        return;
    PaintTransparentDC(painter, xDest, yDest, width, height, picture.toImage(), xSrc, ySrc, clrMask);
}

void Graphics::PaintTransparentStdPic(QPainter &painter, int xDest, int yDest, const QIcon &picture)
{
    // The size is always 16 by 16, whatever sizes the icon holds.
    picture.paint(&painter, xDest, yDest, 16, 16);
}

void Graphics::ChangePen(QPainter &painter, qint32 color, int width, PenStyles penStyle)
{
    Qt::PenStyle style = Qt::SolidLine;
    switch (penStyle) {
    case PS_DASH:
        style = Qt::DashLine;
        break;
    case PS_DOT:
        style = Qt::DotLine;
        break;
    case PS_DASHDOT:
        style = Qt::DashDotLine;
        break;
    case PS_DASHDOTDOT:
        style = Qt::DashDotDotLine;
        break;
    case PS_NULL:
        style = Qt::NoPen;
        break;
    // PS_SOLID, PS_INSIDEFRAME and any other value draw a solid line.
    default:
        break;
    }
    QPen pen(qColor(color), width, style);
    // GDI draws a one-pixel pen as whole pixels; so does a cosmetic pen without anti-aliasing.
    pen.setCosmetic(width <= 1);
    painter.setPen(pen);
}

void Graphics::ChangeBrush(QPainter &painter, qint32 color)
{
    // Sets a solid brush of the resolved colour.
    painter.setBrush(qColor(color));
}

} // namespace zaltor
