#pragma once

#include "app/dialogs/ProcessForm.h"

namespace zaltor {

class cFileStream;
class cSyncInterface;

// The sync progress window: runs the engine's synchronisation of its task, holding one count of
// the engine's process lock while it runs, and shows the bytes done in pgbMain and the file being
// copied in its status line.
class frmSyncProcess : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmSyncProcess(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;
    QProgressBar *pgbMain() const override { return m_pgbMain; }
    QPushButton *cmdStart() const { return m_cmdStart; }

    // The engine's one sync operation, made when it is first needed.
    static cSyncInterface &syncInterface(cInterface &engine);

    // The bar's steps: a share of the total, whatever the byte counts, which no bar holds.
    static constexpr int ProgressSteps = 10000;
    static int progressValue(double done, double total);

private:
    void showFile(cFileStream *sourceStream);
    void showProgress();

    QProgressBar *m_pgbMain;
    QPushButton *m_cmdStart;
    bool m_running = false;
};

} // namespace zaltor
