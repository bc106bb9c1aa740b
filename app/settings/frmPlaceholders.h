#pragma once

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

protected:
    // However it closes, the controller lets it go without closing it again.
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeView *m_lvwMain;
    QStandardItemModel *m_items;
    QLabel *m_Label1;
};

} // namespace zaltor
