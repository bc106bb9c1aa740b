#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

class SmartLog;
class cSettings;

// The options pane "Appearance": the main window's tree check boxes, status bar and log bar, and the looks of
// the file list.
class OptionsAppearancePane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsAppearancePane(QSet<const QWidget *> &controls);

    // The log bar's box shows the bar, when there is one; the logging pane writes it.
    void Read(const cSettings &settings, const SmartLog *logBar);
    void Write(cSettings &settings) const;
    // "Show log bar", which follows the logging pane's box.
    QCheckBox *LogBarBox() const { return m_chkShowLogBar; }

private:
    QCheckBox *m_chkShowCheckBoxes;
    QCheckBox *m_chkShowStatus;
    QCheckBox *m_chkShowLogBar;
    QCheckBox *m_chkGridLines;
    QCheckBox *m_chkFullRowSelect;
    QCheckBox *m_chkViewMainTreeNodeFollowsList;
    QCheckBox *m_chkSingleClick;
    QCheckBox *m_chkFilterFolders;
    QCheckBox *m_chkViewSaveFilter;
};

} // namespace zaltor
