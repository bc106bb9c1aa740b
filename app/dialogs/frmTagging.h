#pragma once

#include "app/dialogs/TaggingDialog.h"

namespace zaltor {

// The tagging dialog: tags or untags the files of the task's selection that have a copy
// direction, recursing where asked, narrowed by the date and size filters. With only files
// selected "Recursive" is disabled but keeps its check.
class frmTagging : public TaggingDialog
{
    Q_OBJECT

public:
    explicit frmTagging(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;

protected:
    void readOwnOptions(TaggingOptionRules::Choice &choice) const override;
    void apply() override;

private:
    QRadioButton *m_optTag;
    QRadioButton *m_optUntag;
    QCheckBox *m_chkRecursive;
};

} // namespace zaltor
