#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace zaltor {

class cJobTask;

// The sync settings dialog, modal: shows what a sync task synchronises; Start prepares the
// synchronisers of its roots and accepts the task to run at once, Cancel gives it up. Canceled
// tells the opener which it was.
class frmSync : public QDialog
{
    Q_OBJECT

public:
    explicit frmSync(QWidget *owner = nullptr);

    std::shared_ptr<cJobTask> Task;
    // True until the settings are accepted, and again after Cancel.
    bool Canceled = true;

    // True when the task has a root to synchronise.
    bool Initialize(const std::shared_ptr<cJobTask> &task);

    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

    void reject() override;

private:
    void start();

    QLineEdit *m_txtInfo;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
