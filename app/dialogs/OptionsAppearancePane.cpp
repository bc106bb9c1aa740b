/*
 * Builds the Appearance options pane as one column of check boxes, with a bold "List view" heading
 * in front of the list-view boxes, and copies values between those boxes and cSettings. Read fills
 * eight boxes from the settings and sets the log bar's box from the bar's visibility, but only
 * when a bar is given. Write stores those eight boxes back and leaves the log bar's box out.
 */
#include "app/dialogs/OptionsAppearancePane.h"

#include "app/controls/SmartLog.h"
#include "app/program/DialogLayout.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor {

OptionsAppearancePane::OptionsAppearancePane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *column = this->column();
    // Each call makes a box through addBox and appends it to the column at once, so the order of
    // the calls below is the order of the boxes on screen. The tip defaults to nullptr and is
    // passed on as it is.
    auto add = [&](const char *name, const char *caption, QChar letter, const char *tip = nullptr) {
        QCheckBox *box = addBox(name, caption, letter, tip);
        column->addWidget(box);
        return box;
    };
    m_chkShowCheckBoxes = add("chkShowCheckBoxes", "Show tree checkboxes", u'k');
    m_chkShowStatus = add("chkShowStatus", "Show status bar", u's');
    // The object name differs from the logging pane's chkShowLogBar_0, which shows the same bar's
    // visibility.
    m_chkShowLogBar = add("chkShowLogBar_1", "Show log bar", u'l');
    // OptionsPane::add is named in full because the local lambda called add hides the inherited
    // member template in this scope.
    auto *group = OptionsPane::add<QLabel>("Label2");
    group->setText(text(QStringLiteral("List view")));
    DialogLayout::bold(group);
    // The 8-pixel gap before the heading sets the list-view boxes apart from the main-window boxes
    // above them.
    column->addSpacing(8);
    column->addWidget(group);
    m_chkGridLines = add("chkGridLines", "Show grid lines", u'g', "Rows are separated by lines");
    m_chkFullRowSelect = add("chkFullRowSelect", "Full row select", u'F', "The entire row is selected");
    m_chkViewMainTreeNodeFollowsList =
        add("chkViewMainTreeNodeFollowsList", "Tree selection follows list folder", u'T');
    m_chkSingleClick =
        add("chkSingleClick", "Single click", u'n', "Files and folders are opened with a single click");
    m_chkFilterFolders = add("chkFilterFolders", "Apply filter to folders", u'd',
                             "If unchecked, selected filters take effect only on files");
    m_chkViewSaveFilter = add("chkViewSaveFilter", "Save filter on exit", u'v');
}

void OptionsAppearancePane::Read(const cSettings &settings, const SmartLog *logBar)
{
    m_chkFullRowSelect->setChecked(settings.BehaviourFullRowSelect);
    m_chkViewMainTreeNodeFollowsList->setChecked(settings.ViewMainTreeNodeFollowsList);
    m_chkGridLines->setChecked(settings.ViewGridLines);
    m_chkShowCheckBoxes->setChecked(settings.ViewMainTreeCheckBoxes);
    m_chkShowStatus->setChecked(settings.ViewMainStatusBar);
    m_chkSingleClick->setChecked(settings.BehaviourSingleClick);
    m_chkFilterFolders->setChecked(settings.ViewFilterFolders);
    m_chkViewSaveFilter->setChecked(settings.ViewSaveFilter);
    // Without a bar, the box keeps whatever state it had; Read never sets it from the settings.
    if (logBar)
        m_chkShowLogBar->setChecked(!logBar->isHidden());
}

// The eight fields are set independently of one another, so the order of the assignments does not
// matter.
void OptionsAppearancePane::Write(cSettings &settings) const
{
    settings.ViewMainStatusBar = m_chkShowStatus->isChecked();
    settings.ViewMainTreeCheckBoxes = m_chkShowCheckBoxes->isChecked();
    settings.ViewGridLines = m_chkGridLines->isChecked();
    settings.BehaviourFullRowSelect = m_chkFullRowSelect->isChecked();
    settings.BehaviourSingleClick = m_chkSingleClick->isChecked();
    settings.ViewMainTreeNodeFollowsList = m_chkViewMainTreeNodeFollowsList->isChecked();
    settings.ViewFilterFolders = m_chkFilterFolders->isChecked();
    settings.ViewSaveFilter = m_chkViewSaveFilter->isChecked();
}

} // namespace zaltor
