#pragma once

#include "app/settings/JobEditorModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QPushButton;
class QStackedLayout;
class QStatusBar;
class QTreeView;
class QWidget;

namespace zaltor {

class ImageButton;
class SmartBar;
class SmartFrame;
class TreeViewEx;

// The job editor, modeless: the jobs of the current project and their tasks, edited as clones
// that OK hands to the project; running a job or a task works on the clones too. While its
// controls are enabled the controller counts it as a running process.
class frmJobControl : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool ControlEnabled READ ControlEnabled WRITE setControlEnabled)

public:
    explicit frmJobControl(QWidget *owner = nullptr);

    // Clones the current project's jobs and shows them; no node is chosen.
    void Initialize();

    bool ControlEnabled() const;
    void setControlEnabled(bool enabled);

    JobEditorModel *Model() const { return m_model.get(); }
    // Chooses the node under the key as a click on it does.
    void ChooseNode(const QString &key);
    // The toolbar's commands by button key, and a task of the type for the selected node.
    void ToolbarCommand(const QString &key);
    void CreateTask(qint32 taskType);

    // Refused while a job or task the editor started runs (close box, Escape), saying why on the
    // status line.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildJobPage();
    QWidget *buildTaskPage();
    // The current node, which is always the highlighted one.
    QModelIndex selectedNode() const;
    void select(const QModelIndex &node);
    void keepCurrentHighlighted();
    // Jobs stand expanded; those in sight are, as they come into sight, so that a project of many
    // jobs opens at once.
    void expandShownJobs();
    void nodeChosen();
    void showJobPage();
    void showTaskPage();
    void hidePages();
    void CommitJobPage();
    void UpdateToolbar();
    void refreshCommandLine();
    // The command-line box as high as its line needs, broken where the box ends.
    void fitCommandLine();
    void deleteSelected();
    void moveSelected(bool up);
    void executeJob();
    void executeTask();
    // The editor's controls stay disabled while run runs.
    void runDisabled(const std::function<void()> &run);
    void taskSettings();
    void openSettings(const QString &formName, const std::shared_ptr<cJobTask> &task);
    void showValidation();
    void confirm();
    // The controller forgets this editor, unless it holds a newer one.
    void leaveHost();
    qint32 alert(const QString &text, qint32 style, const QVariantList &values = {});

    std::unique_ptr<JobEditorModel> m_model;
    SmartBar *m_tlbMain;
    QMenu *m_mnuNewTask;
    QTreeView *m_trvMain;
    SmartFrame *m_fraOptions;
    QStackedLayout *m_pages;
    QWidget *m_picJob;
    QLineEdit *m_txtJobName;
    QLineEdit *m_txtJobID;
    QCheckBox *m_chkJobHidden;
    QComboBox *m_cboJobProcessPriority;
    QComboBox *m_cboJobErrorBehavior;
    QPlainTextEdit *m_txtComandLine;
    ImageButton *m_cmdCommandLineCopy;
    QPushButton *m_cmdExecuteJob;
    QWidget *m_picTask;
    QLineEdit *m_txtTaskName;
    QComboBox *m_cboTaskType;
    QCheckBox *m_chkTaskEnabled;
    QLabel *m_lblValidationMessage;
    QPushButton *m_cmdTaskSettings;
    QTreeView *m_trvRoots;
    TreeViewEx *m_wRootsTreeView;
    QCheckBox *m_chkPreLoadTask;
    QPushButton *m_cmdExecuteTask;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    QStatusBar *m_staMain;
    // What the status bar says about a close refused while a run goes on; it goes with the run.
    QString m_refusal;
    // Set while the page fills its own controls, whose changes then are no user's edits.
    bool m_filling = false;
    bool m_expanding = false;
};

} // namespace zaltor
