#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

class QMenu;
class QAction;
class QPushButton;
class QTreeView;

namespace zaltor {

class PluginBar;
class VirtualFolderListModel;

// The mapped folder list, modal: every mapped folder of the engine's roots, the location of the
// selected one in a read-only location bar, and "Remove" on a row's context menu.
class frmVirtualFolders : public QDialog
{
    Q_OBJECT

public:
    explicit frmVirtualFolders(QWidget *owner = nullptr);
    ~frmVirtualFolders() override;

    VirtualFolderListModel *rows() const { return m_rows; }
    QTreeView *lvwMain() const { return m_lvwMain; }
    PluginBar *pbrMain() const { return m_pbrMain; }
    QMenu *mnuContext() const { return m_mnuContext; }
    QAction *mnuRemove() const { return m_mnuRemove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    void selectFirst();
    void removeContextItem();

    VirtualFolderListModel *m_rows = nullptr;
    QTreeView *m_lvwMain;
    PluginBar *m_pbrMain;
    QPushButton *m_cmdClose;
    QMenu *m_mnuContext;
    QAction *m_mnuRemove;
    // The row the context menu was opened on.
    QPersistentModelIndex m_contextItem;
};

} // namespace zaltor
