#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Current project": the project's copy flags and its transfer speed limit.
class OptionsCurrentProjectPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsCurrentProjectPane(QSet<const QWidget *> &controls);

    // The speed field follows its box.
    void speedLimitClicked();
};

} // namespace zaltor
