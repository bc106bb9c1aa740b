/*
 * Draws a fixed-size button face and its picture, and turns mouse and Space-key input into push,
 * toggle or latch behaviour with signals. Every look change goes through paintFace, which copies
 * the chosen style into m_face and schedules a repaint; paintEvent then draws only from m_face,
 * m_faceFillStyle and m_shown. The press, release and click handlers, setPressed and the enter and
 * leave handlers share m_pressed, m_hovering, m_pictureOffset and m_skipNextMouseOut to decide
 * which look to paint and whether MouseOut fires.
 */
#include "app/controls/ImageButton.h"

#include "app/controls/ImageList.h"
#include "contract/Numbers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace zaltor {

ImageButton::ImageButton(QWidget *parent)
    : QWidget(parent)
{
    // Focus comes by Tab only, not by a click; Space then works through the key handlers.
    setFocusPolicy(Qt::TabFocus);
    // Moves without a mouse button are reported too, as MouseMove.
    setMouseTracking(true);
    // The button starts as a fixed 22 by 22 square.
    SetPixelSize(22);
}

void ImageButton::setFillStyle(qint32 value)
{
    m_fillStyle = value;
    // Repaints with the pressed or default look, never the hover one, even while the pointer is
    // over the button.
    paintFace(m_pressed ? m_stylePressed : m_styleDefault);
}

void ImageButton::setStyleDefault(const cButtonStylePtr &style)
{
    m_styleDefault = style;
    if (!m_pressed)
        paintFace(style);
}

void ImageButton::setStylePressed(const cButtonStylePtr &style)
{
    m_stylePressed = style;
    if (m_pressed)
        paintFace(style);
}

void ImageButton::setPressed(bool value)
{
    m_pressed = value;
    if (value) {
        layoutPicture();
        m_pictureOffset = true;
        paintFace(m_stylePressed);
        return;
    }
    m_pictureOffset = false;
    // The face turns normal when the pointer is away; that leave is not reported.
    if (m_hovering) {
        m_skipNextMouseOut = true;
    } else {
        m_skipNextMouseOut = false;
        paintFace(m_styleDefault);
    }
    // While hovering, the face keeps its pressed look until leaveEvent paints the default one.
    update();
}

void ImageButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_shown = picture;
    layoutPicture();
}

void ImageButton::setPicturesFrom(const ImageList &images, const QString &key, const QString &disabledKey)
{
    if (images.Exists(key))
        setPicture(images.Picture(key));
    if (images.Exists(disabledKey))
        setDisabledPicture(images.Picture(disabledKey));
}

void ImageButton::SetPixelSize(int height, int width)
{
    setFixedSize(width == -1 ? height : width, height);
}

void ImageButton::layoutPicture()
{
    // The divisor 2.1 puts the picture a little left of and above the true centre.
    const QSizeF picture = m_shown.deviceIndependentSize();
    // Example: width 22 and a 16-pixel picture give 22/2.1 - 8 = 2.48, rounded to 2, one pixel
    // short of the true centre of 3.
    m_picturePosition = QPoint(int(roundHalfEven(width() / 2.1 - picture.width() / 2)),
                               int(roundHalfEven(height() / 2.1 - picture.height() / 2)));
    update();
}

void ImageButton::paintFace(const cButtonStylePtr &style)
{
    if (!style)
        return;
    m_face = *style;
    // The fill style is captured with the look, so paintEvent uses the values of the same
    // paintFace call.
    m_faceFillStyle = m_fillStyle;
    update();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width(), h = height();
    if (m_face) {
        const cButtonStyle &face = *m_face;
        // A gradient colour of -1 means a plain fill in FillColor.
        if (face.GradientFillColor == -1) {
            painter.fillRect(rect(), Graphics::qColor(face.FillColor));
        } else if (m_faceFillStyle == FillVertical) {
            Graphics::paintVerticalGradient(painter, w, h, face.FillColor, face.GradientFillColor,
                                            !face.InToolBar);
        } else {
            // The first five colours stay unused: the face starts a little past the first colour.
            const QList<qint32> colors =
                Graphics::GetGradientFromColor(Graphics::ColorFromSystemColor(face.FillColor),
                                               Graphics::ColorFromSystemColor(face.GradientFillColor), w + 5);
            for (int x = 0; x < w; ++x)
                painter.fillRect(x, 0, 1, h, Graphics::qColor(colors[x + 5]));
        }
        // Only BorderStyle 1 draws an outline in BorderColor.
        if (face.BorderStyle == 1) {
            Graphics::ChangePen(painter, face.BorderColor);
            painter.setBrush(Qt::NoBrush);
            Graphics::DrawRectangle(painter, 0, 0, w, h);
        }
    }
    if (!m_shown.isNull())
        painter.drawPixmap(m_picturePosition + (m_pictureOffset ? QPoint(1, 1) : QPoint()), m_shown);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ImageButton::resizeEvent(QResizeEvent *)
{
    layoutPicture();
}

void ImageButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A null picture for the new state leaves the current one shown, so a button without a
        // disabled picture keeps its normal one.
        const QPixmap &picture = isEnabled() ? m_picture : m_disabledPicture;
        if (!picture.isNull()) {
            m_shown = picture;
            layoutPicture();
        }
    }
    QWidget::changeEvent(event);
}

void ImageButton::enterEvent(QEnterEvent *)
{
    // A disabled button ignores the pointer, and a repeated enter while already hovering is
    // dropped.
    if (!isEnabled() || m_hovering)
        return;
    m_hovering = true;
    if (!m_pressed)
        paintFace(m_styleHover);
    emit MouseOver();
}

void ImageButton::leaveEvent(QEvent *)
{
    if (!m_hovering)
        return;
    m_hovering = false;
    // Read before the flag is reset, so only the one leave that follows the unpressing is muted.
    const bool report = !m_skipNextMouseOut;
    m_skipNextMouseOut = false;
    if (!m_pressed) {
        // A press released elsewhere leaves no shifted picture behind.
        m_pictureOffset = false;
        paintFace(m_styleDefault);
    }
    if (report)
        emit MouseOut();
}

void ImageButton::pressDown()
{
    m_pictureOffset = true;
    paintFace(m_stylePressed);
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressDown();
    emit MouseDown(event->buttons() | event->button(), event->modifiers(), event->position().toPoint());
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    // On release buttons() no longer holds the released button; or-ing it in reports it as the
    // press did.
    emit MouseUp(event->buttons() | event->button(), event->modifiers(), event->position().toPoint());
    // A release over another window is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are ignored, so holding Space gives one pressed look and one click on release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        pressDown();
    else
        QWidget::keyPressEvent(event);
}

void ImageButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        click();
    else
        QWidget::keyReleaseEvent(event);
}

void ImageButton::click()
{
    // Push: Pressed stays false. Toggle: flips. Latch: becomes pressed once and stays so; later
    // clicks only emit Click.
    if (m_pressed) {
        if (m_buttonType == ButtonToggle)
            setPressed(false);
    } else if (m_buttonType == ButtonToggle || m_buttonType == ButtonLatch) {
        setPressed(true);
    }
    // Emitted after the state change, so a handler reads the new Pressed.
    emit Click();
    // An unpressed button drops the one-pixel shift and returns to its default look.
    if (!m_pressed) {
        layoutPicture();
        m_pictureOffset = false;
        paintFace(m_styleDefault);
    }
}

} // namespace zaltor
