/*
 * Builds the Current project pane on a grid and moves its values between the widgets and a
 * cProject. The two copy boxes span all three columns. The speed-limit box and its field share row
 * 2, and the stretch on the empty column 2 keeps the 70-pixel field beside its box. Read and Write
 * convert the limit between a number and text through OptionsRules, and AddChecked hands the raw
 * text to Apply's checks.
 */
#include "app/dialogs/OptionsCurrentProjectPane.h"

#include "engine/operations/cProject.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace zaltor {

OptionsCurrentProjectPane::OptionsCurrentProjectPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    m_chkCurrentProjectCopyFileAtributes =
        addBox("chkCurrentProjectCopyFileAtributes", "Copy file attributes", u'f');
    m_chkCurrentProjectDisablePlaceholders = addBox("chkCurrentProjectDisablePlaceholders",
                                                    "Disable location and command line placeholders", u'D');
    m_chkProjectSpeedLimitEnabled =
        addBox("chkProjectSpeedLimitEnabled", "Limit transfer speed (KB/s)", u'L',
               "If selected, all file transfers are limited to the specified speed.");
    // Qt emits clicked for user clicks and not for setChecked. A checked state set by Read
    // therefore does not reach the field through this connection; the field follows only when
    // speedLimitClicked runs.
    connect(m_chkProjectSpeedLimitEnabled, &QCheckBox::clicked, this,
            &OptionsCurrentProjectPane::speedLimitClicked);
    m_txtProjectSpeedLimit = add<QLineEdit>("txtProjectSpeedLimit");
    m_txtProjectSpeedLimit->setMaximumWidth(70);
    grid->addWidget(m_chkCurrentProjectCopyFileAtributes, 0, 0, 1, 3);
    grid->addWidget(m_chkCurrentProjectDisablePlaceholders, 1, 0, 1, 3);
    grid->addWidget(m_chkProjectSpeedLimitEnabled, 2, 0);
    grid->addWidget(m_txtProjectSpeedLimit, 2, 1);
    grid->setColumnStretch(2, 1);
}

void OptionsCurrentProjectPane::Read(const cProject &project)
{
    // SpeedLimitText turns the stored number into the text shown, and SpeedLimit in Write parses
    // it back.
    m_txtProjectSpeedLimit->setText(OptionsRules::SpeedLimitText(project.SpeedLimit));
    m_chkProjectSpeedLimitEnabled->setChecked(project.SpeedLimitEnabled);
    m_chkCurrentProjectCopyFileAtributes->setChecked(project.CopyFileAttributes);
    m_chkCurrentProjectDisablePlaceholders->setChecked(project.BehaviourDisablePlaceHolders);
}

void OptionsCurrentProjectPane::Write(cProject &project) const
{
    project.SpeedLimit = OptionsRules::SpeedLimit(m_txtProjectSpeedLimit->text());
    project.SpeedLimitEnabled = m_chkProjectSpeedLimitEnabled->isChecked();
    project.BehaviourDisablePlaceHolders = m_chkCurrentProjectDisablePlaceholders->isChecked();
    project.CopyFileAttributes = m_chkCurrentProjectCopyFileAtributes->isChecked();
}

void OptionsCurrentProjectPane::AddChecked(OptionsRules::CheckedValues &values) const
{
    values.SpeedLimitEnabled = m_chkProjectSpeedLimitEnabled->isChecked();
    // The text goes in unparsed, so the check sees exactly what was typed, even while the box is
    // cleared.
    values.SpeedLimit = m_txtProjectSpeedLimit->text();
}

void OptionsCurrentProjectPane::speedLimitClicked()
{
    // Only the field's enabled state changes; its text stays, so clearing the box and ticking it
    // again brings the same value back.
    m_txtProjectSpeedLimit->setEnabled(m_chkProjectSpeedLimitEnabled->isChecked());
}

} // namespace zaltor
