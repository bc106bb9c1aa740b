#pragma once

#include "app/dialogs/CompareOptionRules.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/frmBinaryCompare.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedLayout;

namespace zaltor {

// The compare window: shows its options, runs the engine's compare of its task with them and
// follows the run on its statistics page; the status line names the folder being compared. A task
// asking for the defaults takes the project's options, or the program's while the project has
// those it starts with. A job task (TaskVirtual) only stores the options: its editor opens the
// window with Initialize and exec(), and OK marks the task validated. When the options ask for a
// binary compare, the engine's binary part opens the binary compare window over this one.
class frmCompare : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmCompare(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;

    // What the boxes hold now.
    CompareOptionRules::Choice choice() const;
    qint32 CompareOptions() const { return CompareOptionRules::options(choice()); }
    qint32 CompareFilter() const { return CompareOptionRules::filter(choice()); }
    QWidget *picStatistics() const { return m_picStatistics; }
    // The binary compare window the run opened; none before.
    frmBinaryCompare *binaryForm() const { return m_binaryForm; }

protected:
    void cancelOrClose() override;

private:
    void setChoice(const CompareOptionRules::Choice &choice);
    void UpdateControls();
    void okClicked();
    void showCounters();
    void openBinaryCompare(const std::shared_ptr<cJobTask> &task);
    void saveAutoClose();

    QLineEdit *m_txtInfo;
    QWidget *m_picOptions;
    QWidget *m_picStatistics;
    QStackedLayout *m_pages;
    QCheckBox *m_chkRecursive;
    QCheckBox *m_chkRecompare;
    QCheckBox *m_chkUpdate;
    QCheckBox *m_chkCheckFiles;
    QCheckBox *m_chkBinary;
    QCheckBox *m_chkBinarySize;
    QCheckBox *m_chkFolderFilter;
    QRadioButton *m_optFilter[3];
    QCheckBox *m_chkCloseAfterCompare;
    QLabel *m_lblCompared;
    QLabel *m_lblMatching;
    // Sync tagged, sync untagged, orphans, overwrite; source to target, then target to source.
    QLabel *m_counters[2][4];
    QPushButton *m_cmdOK;
    QPointer<frmBinaryCompare> m_binaryForm;
};

} // namespace zaltor
