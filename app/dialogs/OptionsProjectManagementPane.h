#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Project management": the default project folder, the project file type and how projects
// are saved and started.
class OptionsProjectManagementPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsProjectManagementPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
