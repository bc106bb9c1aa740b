#pragma once

#include "app/dialogs/TaggingOptionRules.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zaltor {

class SmartFrame;
class cJobTask;

// What the copy direction and tagging dialogs share: the selection frame, the options frame with
// the date and size filters, OK, Cancel and help. Each dialog adds its own options above the
// filters and applies the task on OK; a job task (TaskVirtual) is only stored and validated.
// Callers make the dialog, call Initialize and exec() it; nothing is read back.
class TaggingDialog : public QDialog
{
    Q_OBJECT

public:
    // The task the dialog edits; none before Initialize.
    std::shared_ptr<cJobTask> Task;

    virtual void Initialize(const std::shared_ptr<cJobTask> &task) = 0;

    QPushButton *cmdOK() const { return m_cmdOK; }
    QLineEdit *txtDate() const { return m_txtDate; }
    // What the controls hold now.
    TaggingOptionRules::Choice choice() const;

protected:
    TaggingDialog(TaggingOptionRules::Kind kind, const char *selectionFrame, const char *optionsFrame,
                  QWidget *owner);

    // The grid of the dialog's own options, above the filters.
    QGridLayout *ownOptions() const { return m_ownOptions; }
    SmartFrame *optionsFrame() const { return m_optionsFrame; }
    // Lays the window out and prepares it with its picture key; the last step of a constructor.
    void finish(const QString &imageKey);
    // Binds the task, shows its selection and sets the filters from its options.
    void loadTask(const std::shared_ptr<cJobTask> &task, const TaggingOptionRules::Choice &choice);
    bool jobTask() const;
    virtual void UpdateControls();
    // The dialog's own part of the choice.
    virtual void readOwnOptions(TaggingOptionRules::Choice &choice) const = 0;
    // After the options were written, for a task that is not a job's.
    virtual void apply() = 0;
    // A group of option buttons that may be left without a selection.
    static void select(QButtonGroup *group, QRadioButton *button);

private:
    void okClicked();

    TaggingOptionRules::Kind m_kind;
    TaggingOptionRules m_rules;
    QLineEdit *m_txtSelectionInfo;
    SmartFrame *m_selectionFrame;
    SmartFrame *m_optionsFrame;
    QGridLayout *m_ownOptions;
    QCheckBox *m_chkMatchDate;
    QRadioButton *m_optDateAbove;
    QRadioButton *m_optDateBelow;
    QLineEdit *m_txtDate;
    QRadioButton *m_optUseSourceDate;
    QRadioButton *m_optUseTargetDate;
    QLabel *m_lblDateSample;
    QCheckBox *m_chkFilterSize;
    QRadioButton *m_optSize[3];
    QButtonGroup *m_sizeGroup;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    // The date as it was shown, and the text it was shown as: confirmed unchanged, it stays.
    QString m_shownDateText;
};

} // namespace zaltor
