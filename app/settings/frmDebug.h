#pragma once

#include <QWidget>

class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace zaltor {

class cInterface;

// A diagnostic list of the engine's roots and connected plug-in connections, as of the last
// "Update". One window for the program, shown by a key chord on the folder tree; not translated.
class frmDebug : public QWidget
{
    Q_OBJECT

public:
    explicit frmDebug(QWidget *owner = nullptr);

    // Shows the program's debug window, made on first use, and brings it forward.
    static frmDebug *ShowShared();

    // Fills the list from the engine: its roots, then its connected connections.
    void Update(cInterface *engine);

private:
    QTreeView *m_lvwMain;
    QStandardItemModel *m_rows;
    QPushButton *m_cmdUpdate;
};

} // namespace zaltor
