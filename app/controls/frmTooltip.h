#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QTimer;

namespace zaltor {

// A small borderless window that shows a text at a point of a control after a delay, on top of
// the other windows and without taking the focus, and hides again once the pointer is over
// neither the control nor the tip. A window keeps one for itself while it lives.
class frmTooltip : public QWidget
{
    Q_OBJECT

public:
    explicit frmTooltip(QWidget *ownerForm);

    // Shows text with its top-left corner at (x, y) of owner after delay milliseconds; a call
    // during the delay starts it again, a call while the tip shows moves and fills it at once.
    // Every retraceInterval milliseconds the tip checks whether the pointer left owner and tip
    // (0 or less: never). An empty text changes nothing.
    void ShowToolTip(QWidget *owner, int x, int y, const QString &text, int delay, int retraceInterval);
    // Hides the tip and cancels a pending delay.
    void HideTooltip();

    QPlainTextEdit *txtTooltip() const { return m_txtTooltip; }
    QTimer *tmrMain() const { return m_tmrMain; }
    QTimer *tmrRetrace() const { return m_tmrRetrace; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showNow();
    void retrace();

    QPlainTextEdit *m_txtTooltip;
    QTimer *m_tmrMain;
    QTimer *m_tmrRetrace;
    QPointer<QWidget> m_owner;
    int m_retraceInterval = 0;
    bool m_shown = false;
};

} // namespace zaltor
