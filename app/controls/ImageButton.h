#pragma once

#include "app/controls/cButtonStyle.h"

#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace zaltor {

class ImageList;

// The program's picture button: paints its own face from one of three looks (normal, hover,
// pressed), shows a centred picture (another one while disabled), and works as a push button, a
// toggle or a latch.
//
// The face keeps the look it was last painted with until an operation paints it again: hovering,
// leaving, pressing, a click, Pressed, FillStyle or a style write.
class ImageButton : public QWidget
{
    Q_OBJECT

public:
    enum ButtonTypes : qint32 { ButtonPush = 0, ButtonToggle = 1, ButtonLatch = 2 };
    // FillStyle 2 paints a vertical gradient (row by row); any other value a horizontal one.
    static constexpr qint32 FillVertical = 2;

    explicit ImageButton(QWidget *parent = nullptr);

    // Free for the owner.
    QVariant TagA;

    qint32 FillStyle() const { return m_fillStyle; }
    void setFillStyle(qint32 value);
    qint32 ButtonType() const { return m_buttonType; }
    void setButtonType(qint32 value) { m_buttonType = value; }

    cButtonStylePtr StyleDefault() const { return m_styleDefault; }
    void setStyleDefault(const cButtonStylePtr &style);
    cButtonStylePtr StyleHover() const { return m_styleHover; }
    void setStyleHover(const cButtonStylePtr &style) { m_styleHover = style; }
    cButtonStylePtr StylePressed() const { return m_stylePressed; }
    void setStylePressed(const cButtonStylePtr &style);

    bool Pressed() const { return m_pressed; }
    void setPressed(bool value);

    // The picture shown now (the disabled one while that is shown).
    QPixmap Picture() const { return m_shown; }
    void setPicture(const QPixmap &picture);
    QPixmap DisabledPicture() const { return m_disabledPicture; }
    void setDisabledPicture(const QPixmap &picture) { m_disabledPicture = picture; }

    // Picture and DisabledPicture from the entries of the two keys; a missing entry leaves its
    // picture as it is.
    void setPicturesFrom(const ImageList &images, const QString &key, const QString &disabledKey);

    // Sets the size in pixels; a width of -1 makes the button square.
    void SetPixelSize(int height, int width = -1);

    QSize sizeHint() const override { return size(); }

signals:
    void Click();
    void MouseOut();
    void MouseOver();
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    void MouseUp(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    void MouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void layoutPicture();
    void pressDown();
    void click();
    // Paints the face with the look; nothing happens without one.
    void paintFace(const cButtonStylePtr &style);

    cButtonStylePtr m_styleDefault, m_styleHover, m_stylePressed;
    // The look the face was last painted with, copied: a later change of a shared look reaches the
    // face only when it is painted again.
    std::optional<cButtonStyle> m_face;
    qint32 m_faceFillStyle = FillVertical;
    qint32 m_fillStyle = FillVertical;
    qint32 m_buttonType = ButtonPush;
    QPixmap m_picture, m_disabledPicture, m_shown;
    QPoint m_picturePosition;
    bool m_pictureOffset = false;
    bool m_pressed = false;
    bool m_hovering = false;
    bool m_skipNextMouseOut = false;
};

} // namespace zaltor
