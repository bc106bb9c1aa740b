#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Time shifting" of the current project: which side's times are moved, and by how much.
class OptionsTimeShiftingPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsTimeShiftingPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
