#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Appearance": the main window's tree check boxes, status bar and log bar, and the looks of
// the file list.
class OptionsAppearancePane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsAppearancePane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
