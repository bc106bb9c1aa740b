#pragma once

#include "engine/storage/Graphics.h"

#include <QWidget>

namespace zaltor {

// Shows one colour as a swatch on a button-like face; a click opens the colour dialog of
// modMain::gCommonDialogs, and picking another colour shows it and raises Change. The face lights
// up while the pointer is over it and darkens while a button is down.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPicker(QWidget *parent = nullptr);

    // The colour shown, 0x00BBGGRR. Setting it raises no Change.
    qint32 Color() const { return m_color; }
    void setColor(qint32 value);

    // The swatch: two thirds of the control in each direction, in its middle.
    QRect swatchRect() const { return m_swatch; }
    // The face's colour now: button face, its highlight while hovered, dark shadow while pressed.
    qint32 faceColor() const { return m_face; }

    QSize sizeHint() const override { return QSize(24, 20); }

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setFace(qint32 color);
    void pick();

    qint32 m_color = 0;
    qint32 m_face = Graphics::SysButtonFace;
    QRect m_swatch;
};

} // namespace zaltor
