#pragma once

#include "engine/model/cFolder.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTreeView;

namespace zaltor {

class IgnoreListModel;

// The ignore list editor, modal: all entries of the project's four ignore lists in one list.
// OK replaces the lists and has the loaded trees marked again; Cancel changes nothing. Its size
// is kept in the settings.
class frmIgnore : public QDialog
{
    Q_OBJECT

public:
    explicit frmIgnore(QWidget *owner = nullptr);

    // Either may be none; the entries that ignore the given elements are selected.
    void Init(const cFolder::FolderList *folders, const cFolder::FileList *files);

    IgnoreListModel *rows() const { return m_rows; }
    QTreeView *lvwMain() const { return m_lvwMain; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void add();
    void remove();
    void confirm();
    void storeSize();
    void updateButtons();

    IgnoreListModel *m_rows;
    QTreeView *m_lvwMain;
    QCheckBox *m_chkEnabled;
    QPushButton *m_cmdAdd;
    QPushButton *m_cmdRemove;
    QPushButton *m_cmdClear;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
