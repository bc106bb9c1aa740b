#pragma once

#include "app/dialogs/ProcessForm.h"

class QLineEdit;
class QTreeView;

namespace zaltor {

class SyncStatusModel;
class TransferStatistics;
class cFileStream;
class cSyncInterface;

// The sync progress window: lists per root what the sync of its task will do, runs the engine's
// synchronisation holding one count of the engine's process lock, shows the transfer while it
// runs (files and bytes, speeds, times, the paths of the file being copied, the bytes done in
// pgbMain) and at the end what was done per row. Pause holds the run, Back returns to the sync
// settings of the same task before the start.
class frmSyncProcess : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmSyncProcess(QWidget *owner = nullptr);
    ~frmSyncProcess() override;

    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;
    QProgressBar *pgbMain() const override { return m_pgbMain; }
    QPushButton *cmdStart() const { return m_cmdStart; }
    QPushButton *cmdBack() const { return m_cmdBack; }
    const SyncStatusModel &statusRows() const { return *m_rows; }
    TransferStatistics *statistics() const { return m_statistics; }

    // The engine's one sync operation, made when it is first needed.
    static cSyncInterface &syncInterface(cInterface &engine);

    // The bar's steps: per mille of the total, whatever the byte counts, which no bar holds.
    static constexpr int ProgressSteps = 1000;
    static int progressValue(double done, double total);

protected:
    cTransactionStatus *transferStatus() const override;

private:
    void showFile(cFileStream *sourceStream, cFileStream *targetStream);
    void updateStatistics();
    void back();

    SyncStatusModel *m_rows;
    QTreeView *m_lvwStatus;
    TransferStatistics *m_statistics;
    QLineEdit *m_txtSourcePath;
    QLineEdit *m_txtTargetPath;
    QProgressBar *m_pgbMain;
    QPushButton *m_cmdStart;
    QPushButton *m_cmdBack;
    QPushButton *m_cmdPause;
    double m_lastCompletedCount = 0;
};

} // namespace zaltor
