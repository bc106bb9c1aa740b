#include "app/controls/frmTooltip.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QTimer>

namespace zaltor {

frmTooltip::frmTooltip(QWidget *ownerForm)
    : QWidget(ownerForm, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_txtTooltip(new QPlainTextEdit(this))
    , m_tmrMain(new QTimer(this))
    , m_tmrRetrace(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTooltip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_txtTooltip->setObjectName(QStringLiteral("txtTooltip"));
    m_txtTooltip->setReadOnly(true);
    m_txtTooltip->setFocusPolicy(Qt::NoFocus);
    m_txtTooltip->setFrameShape(QFrame::NoFrame);
    m_txtTooltip->setLineWrapMode(QPlainTextEdit::NoWrap);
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
    const QSize size = m_txtTooltip->fontMetrics().size(0, text) + QSize(10, 10);
    if (text.isEmpty() || size.width() < 5 || size.height() < 5)
        return;
    m_txtTooltip->setPlainText(text);
    setGeometry(QRect(owner->mapToGlobal(QPoint(x, y)), size));
    m_retraceInterval = retraceInterval;
    m_owner = owner;
    if (!m_shown)
        m_tmrMain->start(delay);
}

void frmTooltip::resizeEvent(QResizeEvent *)
{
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
    m_tmrMain->stop();
    if (m_retraceInterval > 0)
        m_tmrRetrace->start(m_retraceInterval);
}

void frmTooltip::retrace()
{
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    const auto within = [under](const QWidget *widget) {
        return widget && under && (under == widget || widget->isAncestorOf(under));
    };
    if (within(m_owner) || within(this))
        return;
    m_tmrRetrace->stop();
    HideTooltip();
}

} // namespace zaltor
