#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Temporary files": the folder for items of plug-in locations copied for local work.
class OptionsTemporaryFilesPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsTemporaryFilesPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
