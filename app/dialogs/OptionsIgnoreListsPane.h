#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

class cIgnore;
class cSettings;

// The options pane "Ignore lists" of the current project.
class OptionsIgnoreListsPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsIgnoreListsPane(QSet<const QWidget *> &controls);

    // The lists' switch is the engine's ignore list's, off without one.
    void Read(const cSettings &settings, const cIgnore *ignore);
    void Write(cSettings &settings, cIgnore *ignore) const;

private:
    QCheckBox *m_chkEnableProjectIgnore;
    QCheckBox *m_chkHideIgnored;
};

} // namespace zaltor
