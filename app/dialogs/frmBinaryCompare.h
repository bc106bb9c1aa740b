#pragma once

#include "app/dialogs/ProcessForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zaltor {

class TransferStatistics;
class cCompareInterface;
class cFileStream;

// The binary compare window. Opened for a task that has not started, it previews how many files
// and bytes its options cover and runs the engine's binary compare on Start, with pause. Opened
// for a running task, the binary part of a compare, it only watches: no Start, options disabled,
// Cancel cancels the whole compare. The end text says whether differences were logged.
class frmBinaryCompare : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmBinaryCompare(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;
    // False when it refused to start: the preview found nothing (the task is then
    // TaskInvalidArguments).
    bool Run();
    QProgressBar *pgbMain() const override { return m_pgbMain; }
    QPushButton *cmdStart() const { return m_cmdStart; }
    TransferStatistics *statistics() const { return m_statistics; }

    // The recursion and size-only bits of the boxes.
    qint32 CompareOptions() const;

protected:
    cTransactionStatus *transferStatus() const override;

private:
    cCompareInterface *compare() const;
    bool mine() const;
    void preview();
    void showTotals();
    void showFile(cFileStream *sourceStream);
    void UpdateStatistics();
    void showEnd();

    QLineEdit *m_txtFolder;
    QProgressBar *m_pgbMain;
    QLabel *m_lblFilesWithDifferencies;
    QWidget *m_picOptions;
    QCheckBox *m_chkRecursive;
    QCheckBox *m_chkIgnoreDate;
    TransferStatistics *m_statistics;
    QPushButton *m_cmdStart;
    QPushButton *m_cmdPause;
    // The bytes the bar stands for; the last preview's that found any.
    double m_fullSize = 0;
};

} // namespace zaltor
