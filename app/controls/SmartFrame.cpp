/*
 * A group frame that paints a thin outline around a bold caption and can fold to a small size
 * along one of four directions. The arrow button's clicks, application-wide focus moves and
 * callers all go through setCollapsed. It resizes the frame, lays out the caption and button, and
 * picks the arrow for the new state. With ExpandNone the state never changes and new sizes are
 * only stored.
 */
#include "app/controls/SmartFrame.h"

#include "app/controls/ImageButton.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <cstdlib>

namespace zaltor {

SmartFrame::SmartFrame(QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(QStringLiteral("SmartFrame"), this))
    , m_button(new ImageButton(this))
{
    m_arrows.Add(QStringLiteral("up"), ImageList::themeIcon(QStringLiteral("go-up"), QStyle::SP_ArrowUp));
    m_arrows.Add(QStringLiteral("right"),
                 ImageList::themeIcon(QStringLiteral("go-next"), QStyle::SP_ArrowRight));
    m_arrows.Add(QStringLiteral("down"),
                 ImageList::themeIcon(QStringLiteral("go-down"), QStyle::SP_ArrowDown));
    m_arrows.Add(QStringLiteral("left"),
                 ImageList::themeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowLeft));

    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, Graphics::qColor(Graphics::Sys3DDarkShadow));
    m_caption->setPalette(palette);

    m_button->setObjectName(QStringLiteral("cmdExpand"));
    m_button->SetPixelSize(25);
    // Hidden until setExpandDirection gets a value of 1 or more.
    m_button->hide();
    connect(m_button, &ImageButton::Click, this, [this] { setCollapsed(!m_collapsed); });
    // Watches focus moves across the whole application, so focusChanged sees focus leave or enter
    // any child; the handle lets the destructor cut the link.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &SmartFrame::focusChanged);
}

SmartFrame::~SmartFrame()
{
    // The children go after this body, and a focused one moves the focus as it goes.
    disconnect(m_focusWatch);
}

void SmartFrame::setCollapsed(bool value)
{
    if (value == m_collapsed || m_expandDirection == ExpandNone)
        return;
    // d: how much the moving edge moves outwards.
    const int size = value ? m_collapsedSize : m_expandedSize;
    const int d = value ? m_collapsedSize - m_expandedSize : m_expandedSize - m_collapsedSize;
    m_collapsed = value;
    switch (m_expandDirection) {
    case ExpandLeft:
        // Example: expanded 200, collapsed 30, collapsing gives d = -170, so x grows by 170 and
        // the width becomes 30, keeping the right edge in place; expanding reverses both.
        move(x() - d, y());
        setFixedWidth(size);
        break;
    case ExpandRight:
        setFixedWidth(size);
        break;
    case ExpandUp:
        move(x(), y() - d);
        setFixedHeight(size);
        break;
    case ExpandDown:
        setFixedHeight(size);
        break;
    default:
        break;
    }
    // Runs after m_collapsed changes, so setArrow inside it picks the arrow for the new state.
    layoutControls();
}

void SmartFrame::setCollapsedSize(int value)
{
    m_collapsedSize = value;
    // A size for the other state is only stored; setCollapsed uses it on the next switch.
    if (m_collapsed)
        applySize(value);
}

void SmartFrame::setExpandedSize(int value)
{
    m_expandedSize = value;
    if (!m_collapsed)
        applySize(value);
}

void SmartFrame::applySize(int size)
{
    if (m_expandDirection == ExpandNone)
        return;
    // Left and right (values below ExpandUp) set the width, up and down the height; the frame is
    // not moved here, so its left or top edge stays where it is.
    if (horizontal())
        setFixedWidth(size);
    else
        setFixedHeight(size);
}

void SmartFrame::setExpandDirection(qint32 value)
{
    m_expandDirection = value;
    // Any positive value shows the button; the size waits for the next setCollapsed or size
    // setter.
    m_button->setVisible(value >= 1);
    setArrow();
}

void SmartFrame::setButtonPosition(qint32 value)
{
    m_buttonPosition = value;
    layoutControls();
}

QString SmartFrame::Caption() const
{
    return m_caption->text();
}

void SmartFrame::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void SmartFrame::UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                                   const cButtonStylePtr &stylePressed, int pixelSize)
{
    m_button->setFillStyle(ImageButton::FillVertical);
    m_button->setStyleDefault(styleDefault);
    m_button->setStyleHover(styleHover);
    m_button->setStylePressed(stylePressed);
    m_button->SetPixelSize(pixelSize);
    layoutControls();
}

void SmartFrame::layoutControls()
{
    const int w = width(), h = height();
    m_caption->setGeometry(8, 8, std::abs(w - 15), std::max(13, m_caption->fontMetrics().height()));
    // Without the flag the button sits at the far edge: height 100 and button 25 give top 73;
    // std::abs keeps the value non-negative on a frame smaller than the button.
    const int top = (m_buttonPosition & ButtonTop) ? 2 : std::abs(h - m_button->height() - 2);
    const int left = (m_buttonPosition & ButtonLeft) ? 2 : std::abs(w - m_button->width() - 2);
    m_button->move(left, top);
    setArrow();
    update();
}

void SmartFrame::setArrow()
{
    if (m_expandDirection == ExpandNone)
        return;
    // The arrow points where the next click moves the moving edge.
    switch (m_expandDirection) {
    case ExpandLeft:
        m_arrowKey = m_collapsed ? QStringLiteral("left") : QStringLiteral("right");
        break;
    case ExpandRight:
        m_arrowKey = m_collapsed ? QStringLiteral("right") : QStringLiteral("left");
        break;
    case ExpandUp:
        m_arrowKey = m_collapsed ? QStringLiteral("up") : QStringLiteral("down");
        break;
    // Reached by ExpandDown and by any other nonzero value that is not one of the first three.
    default:
        m_arrowKey = m_collapsed ? QStringLiteral("down") : QStringLiteral("up");
        break;
    }
    m_button->setPicture(m_arrows.Picture(m_arrowKey));
}

void SmartFrame::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void SmartFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Graphics::ChangePen(painter, Graphics::SysButtonShadow);
    painter.setBrush(Qt::NoBrush);
    Graphics::DrawRectangle(painter, 0, 0, width(), height());
}

void SmartFrame::focusChanged(QWidget *old, QWidget *now)
{
    // A window losing or gaining activation moves no focus between controls.
    if (!old || !now)
        return;
    // old or now may be a child at any depth, so isAncestorOf is checked besides the frame itself.
    const bool wasInside = old == this || isAncestorOf(old);
    const bool isInside = now == this || isAncestorOf(now);
    // Only a move across the frame's border acts: leaving collapses and entering expands, each
    // behind its own flag and only when the state differs.
    if (wasInside && !isInside && m_autoCollapse && !m_collapsed)
        setCollapsed(true);
    else if (!wasInside && isInside && m_autoExpand && m_collapsed)
        setCollapsed(false);
}

} // namespace zaltor
