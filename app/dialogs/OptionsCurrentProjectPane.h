#pragma once

#include "app/dialogs/OptionsPane.h"
#include "app/dialogs/OptionsRules.h"

namespace zaltor {

class cProject;

// The options pane "Current project": the project's copy flags and its transfer speed limit.
class OptionsCurrentProjectPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsCurrentProjectPane(QSet<const QWidget *> &controls);

    void Read(const cProject &project);
    void Write(cProject &project) const;
    // The speed limit as typed, for Apply's checks.
    void AddChecked(OptionsRules::CheckedValues &values) const;

    // The speed field follows its box.
    void speedLimitClicked();

private:
    QCheckBox *m_chkCurrentProjectCopyFileAtributes;
    QCheckBox *m_chkCurrentProjectDisablePlaceholders;
    QCheckBox *m_chkProjectSpeedLimitEnabled;
    QLineEdit *m_txtProjectSpeedLimit;
};

} // namespace zaltor
