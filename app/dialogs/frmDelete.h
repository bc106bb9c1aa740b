#pragma once

#include "engine/model/cFolder.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace zaltor {

class ImageButton;
class SmartFrame;
class cDeleteInterface;

// The delete dialog: deletes the selected files and folders on the source side, the target side
// or both, to the bin where chosen, and shows the run's progress. Pressing OK is the confirmation.
//
// The run pumps window messages between elements, so Cancel and the close box stop it after the
// current element; the dialog closes only once the run has returned. A run that was not cancelled
// and deleted fewer elements than counted keeps the dialog open and says so.
class frmDelete : public QDialog
{
    Q_OBJECT

public:
    explicit frmDelete(QWidget *owner = nullptr);
    ~frmDelete() override;

    // Counts what exists on each side and preselects a side when only one side holds elements.
    void Initialize(const std::shared_ptr<cFolder::FileList> &files,
                    const std::shared_ptr<cFolder::FolderList> &folders);

    // The dialog's own delete operation.
    cDeleteInterface *DeleteInterface() const { return m_delete.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Escape is Cancel.
    void reject() override;

private:
    void UpdateControls();
    void start();
    void cancel();
    void showProgress();

    std::unique_ptr<cDeleteInterface> m_delete;
    SmartFrame *m_frmSelection;
    SmartFrame *m_frmOptions;
    QLineEdit *m_txtInfo;
    QCheckBox *m_chkSource;
    QCheckBox *m_chkTarget;
    QCheckBox *m_chkDeleteToBin;
    QCheckBox *m_chkAutoClose;
    QProgressBar *m_pgbMain;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    ImageButton *m_cmdHelp;
    QStatusBar *m_staMain;
    bool m_deleting = false;
};

} // namespace zaltor
