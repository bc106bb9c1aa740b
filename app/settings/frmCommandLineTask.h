#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zaltor {

class cJobTask;

// The settings dialog of a command-line task, modal: the command it runs and whether the job
// waits for the command's process. OK stores both in the task; Cancel leaves it untouched.
class frmCommandLineTask : public QDialog
{
    Q_OBJECT

public:
    explicit frmCommandLineTask(QWidget *owner = nullptr);

    std::shared_ptr<cJobTask> Task;

    void Initialize(const std::shared_ptr<cJobTask> &task);

signals:
    // The "Placeholders" link was followed.
    void PlaceholdersRequested();

private:
    void confirm();

    QPlainTextEdit *m_txtCommandLine;
    QCheckBox *m_chkSynchronous;
    QLabel *m_lblPlaceholders;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
