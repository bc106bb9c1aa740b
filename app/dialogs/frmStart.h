#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;
class QModelIndex;
class QPushButton;
class QStringListModel;
class QTreeView;

namespace zaltor {

class ListViewEx;
class PluginBar;
class ProjectInfoReads;
class StartProjectModel;
class cProjectInfo;
class cRoot;
class frmTooltip;

// The start dialog, modal: a recent project (with a job to run after loading), a new project of
// one source and one target location, or another project file. Init makes a provisional root for
// the two location bars; OK with a new project connects it and makes it the first root of the new
// project, everything else removes it again. OK, Open and Cancel only hide the dialog; its caller
// deletes it.
class frmStart : public QDialog
{
    Q_OBJECT

public:
    explicit frmStart(QWidget *owner = nullptr);
    ~frmStart() override;

    // The root behind the location bars.
    std::shared_ptr<cRoot> Root;

    // Fills the dialog; after the caller set the caption and chkNewProject, before it shows it.
    void Init();

    QTreeView *lvwMain() const { return m_lvwMain; }
    StartProjectModel *rows() const { return m_rows; }
    QComboBox *cboJobs() const { return m_cboJobs; }
    QCheckBox *chkNewProject() const { return m_chkNewProject; }
    QCheckBox *chkUseLastProject() const { return m_chkUseLastProject; }
    PluginBar *pbrSource() const { return m_pbrSource; }
    PluginBar *pbrTarget() const { return m_pbrTarget; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdOpen() const { return m_cmdOpen; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QMenu *mnuContext() const { return m_mnuContext; }
    frmTooltip *Tooltip() const { return m_tooltip; }

    // The context menu's two commands on the row at that 0-based index.
    void RemoveFromList(int row);
    void DeleteProjectFile(int row);

    // Escape and the close box are Cancel.
    void reject() override;
    // The reads of projects still under way are abandoned.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateControls();
    // The job list of the project, or while it is read, that it is read.
    void FillJobs(cProjectInfo *info);
    // The project's summary when it was read; none while it is read, whose read this starts.
    cProjectInfo *GetProjectInfo(const QString &path);
    int selectedRow() const;
    void listClicked();
    void ShowProjectInfo(QPoint at);
    // The tip for the row, at its lower left corner, after delay milliseconds.
    void showTip(int row, int delay);
    // A project's summary came: the job list and the tip show it where they are still its own.
    void projectInfoArrived(const QString &path);
    void contextMenuAt(const QModelIndex &item, int button);
    void confirm();
    // The Open button: asks for a project file and loads it. Its own name: QDialog::open shows the
    // window.
    void openProject();
    // Gives the provisional root up, unless it became the new project's.
    void removeRoot();

    QTreeView *m_lvwMain;
    StartProjectModel *m_rows;
    std::unique_ptr<ListViewEx> m_wListView;
    QComboBox *m_cboJobs;
    QStringListModel *m_jobEntries;
    QCheckBox *m_chkNewProject;
    PluginBar *m_pbrSource;
    PluginBar *m_pbrTarget;
    QCheckBox *m_chkUseLastProject;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdOpen;
    QPushButton *m_cmdCancel;
    QMenu *m_mnuContext;
    frmTooltip *m_tooltip;
    // Summaries read once for the dialog's life, by project path.
    ProjectInfoReads *m_reads;
    // The project the tip was last asked for.
    QString m_tipPath;
    // The row of the last right click, -1 for none.
    int m_contextItem = -1;
};

} // namespace zaltor
