#pragma once

#include "app/dialogs/TaggingDialog.h"

namespace zaltor {

// The copy direction dialog: gives the files of the task's selection the direction chosen, or the
// one their two sides give ("Restore"), narrowed by their status and the date and size filters.
// A new task (options 0) starts with 1285. OK needs at least one status.
class frmCopyDirection : public TaggingDialog
{
    Q_OBJECT

public:
    explicit frmCopyDirection(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;

protected:
    void UpdateControls() override;
    void readOwnOptions(TaggingOptionRules::Choice &choice) const override;
    void apply() override;

private:
    QRadioButton *m_optDirection[3];
    QCheckBox *m_chkRecursive;
    QCheckBox *m_chkFilesDifferent;
    QCheckBox *m_chkFilesIdentic;
    QCheckBox *m_chkFilesUndefined;
};

} // namespace zaltor
