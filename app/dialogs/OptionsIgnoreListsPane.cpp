/*
 * Builds the Ignore lists pane as a column of two boxes and a note, and moves their values between
 * cSettings and the project's cIgnore. The hide box is a setting. The enable box belongs to the
 * cIgnore, so when there is none it reads as unchecked and is not written.
 */
#include "app/dialogs/OptionsIgnoreListsPane.h"

#include "engine/model/cIgnore.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor {

OptionsIgnoreListsPane::OptionsIgnoreListsPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *column = this->column();
    m_chkEnableProjectIgnore = addBox("chkEnableProjectIgnore", "Enable ignore list", u'E');
    m_chkHideIgnored = addBox("chkHideIgnored", "Hide ignored elements from list view", u'H',
                              "If checked, the ignored elements are not shown in the list view");
    auto *note = addNote("Label1", "Using the ignore lists slows down performance.%bThe lists are saved to "
                                   "projects only!");
    column->addWidget(m_chkEnableProjectIgnore);
    column->addWidget(m_chkHideIgnored);
    // A 10-pixel gap separates the note from the boxes.
    column->addSpacing(10);
    column->addWidget(note);
}

void OptionsIgnoreListsPane::Read(const cSettings &settings, const cIgnore *ignore)
{
    m_chkEnableProjectIgnore->setChecked(ignore && ignore->Enabled());
    m_chkHideIgnored->setChecked(settings.IgnoreHide);
}

void OptionsIgnoreListsPane::Write(cSettings &settings, cIgnore *ignore) const
{
    settings.IgnoreHide = m_chkHideIgnored->isChecked();
    // Without a cIgnore, the enable box's state is not kept anywhere.
    if (ignore)
        ignore->setEnabled(m_chkEnableProjectIgnore->isChecked());
}

} // namespace zaltor
