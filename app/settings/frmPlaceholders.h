#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStandardItemModel;
class QTreeView;

namespace zaltor {

// The reference list of the placeholders a location or command text may hold, each with what it
// stands for. It stays on top without taking the focus from the dialog that asked for it; the
// controller keeps the one open list (cBase::ShowPlaceholdersForm).
class frmPlaceholders : public QWidget
{
    Q_OBJECT

public:
    explicit frmPlaceholders(QWidget *owner = nullptr);

    // Moves the list beside the window that asked for it, on the screen that window is on.
    void placeBeside(const QWidget &opener);
    // The list belongs to the window that asked for it (a modal one would block it otherwise);
    // when that window closes, the list stays open and goes to heir (the main window), moved
    // beside it where it would cover one of heir's buttons.
    void handOverTo(QWidget *heir);
    // Where a window of that size goes beside the opener's frame, within the screen: right of it,
    // else left, below or above, the first place that covers none of the opener; on a screen too
    // small for that, the first that covers none of its buttons.
    static QPoint besideFrame(const QRect &opener, const QList<QRect> &buttons, const QSize &size,
                              const QRect &screen);

protected:
    // However it closes, the controller lets it go without closing it again.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handOver();

    QPointer<QWidget> m_heir;
    QTreeView *m_lvwMain;
    QStandardItemModel *m_items;
    QLabel *m_Label1;
};

} // namespace zaltor
