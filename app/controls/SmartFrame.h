#pragma once

#include "app/controls/ImageList.h"
#include "app/controls/cButtonStyle.h"

#include <QWidget>

class QLabel;

namespace zaltor {

class ImageButton;

// The program's group frame: a thin outline with a bold caption around the controls placed on it.
// It collapses to a small size and expands back in one of four directions, through an arrow button
// in one of its corners, by code or when the focus leaves or enters it.
//
// Sizes are in pixels. The moving edge is the one of the direction; the opposite edge stays. The
// size along the direction is fixed (minimum = maximum), so a layout that holds the frame keeps it.
class SmartFrame : public QWidget
{
    Q_OBJECT

public:
    enum ExpandDirections : qint32 {
        ExpandNone = 0,
        ExpandLeft = 1,
        ExpandRight = 2,
        ExpandUp = 4,
        ExpandDown = 8,
    };
    // Flags of ButtonPosition: 1 left edge (else right), 4 top edge (else bottom).
    enum ButtonPositions : qint32 { ButtonLeft = 1, ButtonRight = 2, ButtonTop = 4, ButtonBottom = 8 };

    explicit SmartFrame(QWidget *parent = nullptr);
    ~SmartFrame() override;

    bool Collapsed() const { return m_collapsed; }
    void setCollapsed(bool value);
    int CollapsedSize() const { return m_collapsedSize; }
    void setCollapsedSize(int value);
    int ExpandedSize() const { return m_expandedSize; }
    void setExpandedSize(int value);
    bool AutoCollapse() const { return m_autoCollapse; }
    void setAutoCollapse(bool value) { m_autoCollapse = value; }
    bool AutoExpand() const { return m_autoExpand; }
    void setAutoExpand(bool value) { m_autoExpand = value; }
    qint32 ExpandDirection() const { return m_expandDirection; }
    void setExpandDirection(qint32 value);
    qint32 ButtonPosition() const { return m_buttonPosition; }
    void setButtonPosition(qint32 value);
    QString Caption() const;
    void setCaption(const QString &caption);

    // Gives the arrow button the three looks and a square size.
    void UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                           const cButtonStylePtr &stylePressed, int pixelSize);

    ImageButton *arrowButton() const { return m_button; }
    // The key of the arrow picture shown now ("up", "right", "down", "left"), "" for none.
    QString arrowKey() const { return m_arrowKey; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void setArrow();
    bool horizontal() const { return m_expandDirection < ExpandUp; }
    // The size along the direction; the frame's edge of the direction moves, the other stays.
    void applySize(int size);
    void focusChanged(QWidget *old, QWidget *now);

    QMetaObject::Connection m_focusWatch;
    QLabel *m_caption;
    ImageButton *m_button;
    ImageList m_arrows{16};
    QString m_arrowKey;
    bool m_autoCollapse = false;
    bool m_autoExpand = false;
    bool m_collapsed = false;
    int m_collapsedSize = 0;
    int m_expandedSize = 0;
    qint32 m_expandDirection = ExpandNone;
    qint32 m_buttonPosition = 0;
};

} // namespace zaltor
