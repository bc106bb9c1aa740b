#pragma once

#include "engine/storage/Graphics.h"

#include <QVariant>
#include <QWidget>

#include <functional>

namespace zaltor {

// Shows one colour as a swatch on a button-like face; a click asks its colour chooser, and picking
// another colour shows it and raises Change. The face lights up while the pointer is over it and
// darkens while a button is down.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    // Asks the user for a colour, starting from a number 0x00BBGGRR; -1 when cancelled (the form
    // of CommonDialogs::GetColor). Without one a click picks nothing.
    using ColorChooser = std::function<QVariant(const QVariant &color)>;

    explicit ColorPicker(ColorChooser chooseColor = {}, QWidget *parent = nullptr);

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

    ColorChooser m_chooseColor;
    qint32 m_color = 0;
    qint32 m_face = Graphics::SysButtonFace;
    QRect m_swatch;
};

} // namespace zaltor
