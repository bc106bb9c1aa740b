#pragma once

#include "app/dialogs/OptionsPane.h"
#include "app/dialogs/OptionsRules.h"

namespace zaltor {

class cSettings;

// The options pane "General": sounds, message boxes, tagging on load and the history sizes.
class OptionsGeneralPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsGeneralPane(QSet<const QWidget *> &controls);

    void Read(const cSettings &settings);
    void Write(cSettings &settings) const;
    // The history sizes as typed, for Apply's checks.
    void AddChecked(OptionsRules::CheckedValues &values) const;

private:
    QCheckBox *m_chkBehaviourProcessBeep;
    QCheckBox *m_chkBehaviourSilentMessages;
    QCheckBox *m_chkCheckFiles;
    QLineEdit *m_txtHistoryFolders;
    QLineEdit *m_txtHistoryProjects;
};

} // namespace zaltor
