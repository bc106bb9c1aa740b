#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Ignore lists" of the current project.
class OptionsIgnoreListsPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsIgnoreListsPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
