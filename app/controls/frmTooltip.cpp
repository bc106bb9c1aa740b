/*
 * A frameless, stay-on-top tooltip window that holds a read-only text view. ShowToolTip sizes the
 * tip, places it on a screen and arms tmrMain, whose timeout shows it after the delay. tmrRetrace
 * then checks the pointer at each interval and hides the tip once the pointer has left both the
 * owner and the tip. m_shown links these steps: while the tip is visible, a new call only refills
 * and moves it, and HideTooltip clears the flag.
 */
#include "app/controls/frmTooltip.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace zaltor {

frmTooltip::frmTooltip(QWidget *ownerForm)
    : QWidget(ownerForm, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_txtTooltip(new QPlainTextEdit(this))
    , m_tmrMain(new QTimer(this))
    , m_tmrRetrace(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTooltip"));
    // Showing the tip does not take focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_txtTooltip->setObjectName(QStringLiteral("txtTooltip"));
    m_txtTooltip->setReadOnly(true);
    m_txtTooltip->setFocusPolicy(Qt::NoFocus);
    m_txtTooltip->setFrameShape(QFrame::NoFrame);
    m_txtTooltip->setLineWrapMode(QPlainTextEdit::NoWrap);
    // This only matters once ShowToolTip switches to WidgetWidth wrapping for a line wider than
    // the screen.
    m_txtTooltip->setWordWrapMode(QTextOption::WrapAnywhere);
    m_txtTooltip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtTooltip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_txtTooltip->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    m_txtTooltip->setPalette(palette);

    m_tmrMain->setObjectName(QStringLiteral("tmrMain"));
    m_tmrRetrace->setObjectName(QStringLiteral("tmrRetrace"));
    connect(m_tmrMain, &QTimer::timeout, this, &frmTooltip::showNow);
    connect(m_tmrRetrace, &QTimer::timeout, this, &frmTooltip::retrace);
}

void frmTooltip::ShowToolTip(QWidget *owner, int x, int y, const QString &text, int delay,
                             int retraceInterval)
{
    const QFontMetrics metrics = m_txtTooltip->fontMetrics();
    // The text is measured with its own line breaks, then made 10 pixels wider and taller.
    QSize size = metrics.size(0, text) + QSize(10, 10);
    // Empty text, or a measure under 5 pixels, shows nothing and leaves any visible tip as it is.
    if (text.isEmpty() || size.width() < 5 || size.height() < 5)
        return;
    QRect frame(owner->mapToGlobal(QPoint(x, y)), size);
    // The tip stays on the screen: a line too long for it breaks, and what is too tall for it is
    // cut off.
    const QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = owner->screen();
    bool broken = false;
    if (const QRect area = screen ? screen->availableGeometry() : QRect(); !area.isEmpty()) {
        // For example, a 2500-pixel line on a 1920-pixel-wide area takes the full width and the
        // height of the text wrapped into 1910 pixels.
        broken = size.width() > area.width();
        if (broken)
            size = QSize(area.width(),
                         metrics.boundingRect(QRect(0, 0, area.width() - 10, QWIDGETSIZE_MAX), Qt::TextWrapAnywhere, text)
                                 .height() +
                             10);
        frame.setSize(size.boundedTo(area.size()));
        // The clamps keep the whole frame inside the area. For example, a 300-pixel-wide tip at x
        // 1800 on an area spanning 0 to 1919 moves to 1620.
        frame.moveTo(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()),
                     std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    }
    m_txtTooltip->setLineWrapMode(broken ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_txtTooltip->setPlainText(text);
    setGeometry(frame);
    m_retraceInterval = retraceInterval;
    m_owner = owner;
    // A visible tip does not restart the delay, so its new text and place show at once.
    if (!m_shown)
        m_tmrMain->start(delay);
}

void frmTooltip::resizeEvent(QResizeEvent *)
{
    // The text view fills the whole window and follows each setGeometry made by ShowToolTip.
    m_txtTooltip->setGeometry(rect());
}

void frmTooltip::HideTooltip()
{
    hide();
    m_tmrMain->stop();
    m_shown = false;
}

void frmTooltip::showNow()
{
    show();
    raise();
    m_shown = true;
    // A QTimer repeats by default, so it is stopped here to make the delay fire only once.
    m_tmrMain->stop();
    if (m_retraceInterval > 0)
        m_tmrRetrace->start(m_retraceInterval);
}

void frmTooltip::retrace()
{
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    const auto within = [under](const QWidget *widget) {
        // A null owner, or no widget under the pointer, counts as outside.
        return widget && under && (under == widget || widget->isAncestorOf(under));
    };
    if (within(m_owner) || within(this))
        return;
    // HideTooltip does not stop this timer, so it is stopped here.
    m_tmrRetrace->stop();
    HideTooltip();
}

} // namespace zaltor
