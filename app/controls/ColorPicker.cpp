/*
 * Paints a colour swatch on a face whose colour follows the pointer: entering, leaving, pressing
 * and releasing each set the face and repaint, and a left release inside the control asks the
 * chooser for a new colour. The swatch rectangle is worked out only on resize, and painting draws
 * the one from the last resize.
 */
#include "app/controls/ColorPicker.h"

#include "contract/Numbers.h"

#include <QMouseEvent>
#include <QPainter>

namespace zaltor {

namespace {

// A sixth of the length on either side: the swatch's start and its length of two thirds.
std::pair<int, int> swatchSpan(int length)
{
    // For a width of 24 the third is 8, the start 4 and the length 16, leaving 4 on the far side.
    const double third = roundHalfEven(length / 3.0);
    return {int(roundHalfEven(third / 2)), int(2 * third)};
}

} // namespace

ColorPicker::ColorPicker(ColorChooser chooseColor, QWidget *parent)
    : QWidget(parent)
    , m_chooseColor(std::move(chooseColor))
{}

void ColorPicker::setColor(qint32 value)
{
    m_color = value;
    update();
}

void ColorPicker::setFace(qint32 color)
{
    m_face = color;
    update();
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Graphics::qColor(m_face));
    Graphics::ChangePen(painter, Graphics::SysButtonText);
    Graphics::ChangeBrush(painter, m_color);
    Graphics::DrawRectangle(painter, m_swatch.left(), m_swatch.top(), m_swatch.left() + m_swatch.width(),
                            m_swatch.top() + m_swatch.height());
}

void ColorPicker::resizeEvent(QResizeEvent *)
{
    const auto [left, width] = swatchSpan(this->width());
    const auto [top, height] = swatchSpan(this->height());
    m_swatch = QRect(left, top, width, height);
}

void ColorPicker::enterEvent(QEnterEvent *)
{
    setFace(Graphics::SysButtonHighlight);
}

void ColorPicker::leaveEvent(QEvent *)
{
    setFace(Graphics::SysButtonFace);
}

void ColorPicker::mousePressEvent(QMouseEvent *)
{
    setFace(Graphics::Sys3DDarkShadow);
}

void ColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    setFace(Graphics::SysButtonFace);
    // A release away from the control is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
}

void ColorPicker::pick()
{
    if (!m_chooseColor)
        return;
    bool ok = false;
    // The chooser answers a variant; one that is no number, -1 (cancelled) or the colour already
    // shown changes nothing and raises no Change.
    const qint32 chosen = toInt32(m_chooseColor(m_color).toString(), &ok);
    if (!ok || chosen == -1 || chosen == m_color)
        return;
    setColor(chosen);
    emit Change();
}

} // namespace zaltor
