#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "General": sounds, message boxes, tagging on load and the history sizes.
class OptionsGeneralPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsGeneralPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
