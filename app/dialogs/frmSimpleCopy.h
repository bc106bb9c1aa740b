#pragma once

#include "app/dialogs/OverwriteDecision.h"
#include "app/dialogs/ProcessForm.h"
#include "contract/iPC.h"
#include "engine/model/cFolder.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace zaltor {

class PluginBar;
class TransferStatistics;
class cFileStream;
class cSyncInterface;
class cpFile;

// The copy and move window: copies or moves the folders and files of a task's selection from one
// side of their roots to a location (or to a drop folder of the tree) and shows the transfer. It
// loads the selection's folder structure first to count what will be copied, asks before it
// overwrites a file, and runs the engine's copy with an operation object of its own.
//
// Openers: "Copy to..." (the user picks the target and presses Start), temporary copies (a
// folder below the temporary folder, started at once, only the local file system) and drag and
// drop (the drop folder, which can't be changed).
class frmSimpleCopy : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmSimpleCopy(QWidget *owner = nullptr);
    ~frmSimpleCopy() override;

    // The answers to the overwrite question so far.
    OverwriteDecision Overwrite;
    // The drop folder and its side; none for the other openers.
    cFolderPtr TargetFolder;
    qint32 TargetDirection = 0;
    // Appended to the overwrite question.
    QString OverwriteNote;

    // Binds the window to the copy task, shows it and loads the selection's folder structure.
    // Without a target plug-in the window makes one: the temporary folder, the last "Copy to..."
    // target, or the drop folder.
    void Initialize(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection,
                    const cFolderPtr &targetFolder, qint32 targetDirection, iPCPtr targetPlugin);
    // From the source side, to the last "Copy to..." target.
    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;
    // Runs the copy; True when it ran and the task ended completed. False without copying when the
    // target can't be connected or is refused, when the loading was cancelled, or when the side
    // chosen has no files.
    bool StartCopy();

    QProgressBar *pgbMain() const override { return m_pgbMain; }
    QPushButton *cmdStart() const { return m_cmdStart; }
    PluginBar *pbrTarget() const { return m_pbrTarget; }
    TransferStatistics *statistics() const { return m_statistics; }
    cSyncInterface &syncInterface() const { return *m_sync; }
    // Whether the folder structure is loading.
    bool loading() const;

protected:
    cTransactionStatus *transferStatus() const override;
    void cancelOrClose() override;
    // While the folders load, the close box cancels the loading, which then hides the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void loadSelectionState(bool forceLoad, bool updateLabels);
    void showLoadingFolder();
    void beforeOverwrite(const cpFile *sourceFile, const cpFile *targetFile, bool *cancel, bool *skip);
    void showFile(cFileStream *sourceStream, cFileStream *targetStream);
    void updateStatistics();
    void copyEnded();
    void targetChanging(QString *location, bool *cancel);
    qint32 sourceSide() const;

    std::unique_ptr<cSyncInterface> m_sync;
    QLineEdit *m_txtSource;
    PluginBar *m_pbrTarget;
    QWidget *m_picOptions;
    QCheckBox *m_chkRecursive;
    QCheckBox *m_chkMove;
    QCheckBox *m_chkOverwrite;
    QRadioButton *m_optSource;
    QRadioButton *m_optTarget;
    QCheckBox *m_chkCloseAfterCopy;
    TransferStatistics *m_statistics;
    QProgressBar *m_pgbMain;
    QPushButton *m_cmdStart;
    QPushButton *m_cmdPause;
    QTimer *m_tmrMain;
};

} // namespace zaltor
