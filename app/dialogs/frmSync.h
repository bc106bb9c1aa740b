#pragma once

#include "app/dialogs/SyncOptionRules.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace zaltor {

class ImageButton;
class ImageList;
class PluginBar;
class TreeViewEx;
class cJobTask;
class cRoot;

// The sync settings dialog, modal: the roots of a sync task in a tree and, for the selected one,
// what the sync does in each direction (create, overwrite, delete orphans, back up, send the
// copies elsewhere) with the counts of the task's selection, and the task's speed limit.
// Start hands the task on to run at once, Summary to run when the user says, Apply keeps the
// shown settings as the project's; Canceled tells the opener which it was. For a job's task
// (TaskVirtual) only its root is shown and OK writes the settings into the task.
class frmSync : public QDialog
{
    Q_OBJECT

public:
    explicit frmSync(QWidget *owner = nullptr);
    ~frmSync() override;

    std::shared_ptr<cJobTask> Task;
    // True until the settings are accepted, and again after Cancel.
    bool Canceled = true;

    // True when the task has a root to show.
    bool Initialize(const std::shared_ptr<cJobTask> &task);

    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QCheckBox *box(SyncOptionRules::Box box) const { return m_boxes[box]; }
    PluginBar *bar(SyncOptionRules::Bar bar) const { return m_bars[bar]; }
    QTreeView *trvRoots() const { return m_trvRoots; }
    // The root whose options are shown; none before the first is selected.
    const std::shared_ptr<cRoot> &CurrentRoot() const { return m_currentRoot; }

    // Shows the root of that key; the one shown already is kept as it is, another's options are
    // stored first.
    void selectRoot(const QString &key);

    void reject() override;

private:
    void makeFrames(QWidget *content);
    // Wide enough for a path in each location bar, within the screen.
    void openWide();
    void boxClicked(SyncOptionRules::Box box);
    // The rules' view of the boxes, and back.
    void readBoxes();
    void showRules();
    void storeRootOptions();
    void barChanged(SyncOptionRules::Bar bar);
    bool readSpeedLimit(qint32 &value);
    bool acceptSettings();
    void start();
    void summary();
    void apply();
    bool jobTask() const;

    SyncOptionRules m_rules;
    std::unique_ptr<ImageList> m_rootImages;
    std::array<QCheckBox *, SyncOptionRules::BoxCount> m_boxes{};
    std::array<PluginBar *, SyncOptionRules::BarCount> m_bars{};
    QTreeView *m_trvRoots;
    TreeViewEx *m_rootsTree;
    QCheckBox *m_chkSpeedLimitEnabled;
    QLineEdit *m_txtSpeedLimit;
    QPushButton *m_cmdApply;
    QPushButton *m_cmdSummary;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    ImageButton *m_cmdHelp;
    QLabel *m_lblPlaceholders;
    QStatusBar *m_staMain;
    std::shared_ptr<cRoot> m_currentRoot;
};

} // namespace zaltor
