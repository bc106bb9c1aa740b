#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

// The options pane "Size format": how the file list writes sizes.
class OptionsSizeFormatPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsSizeFormatPane(QSet<const QWidget *> &controls);
};

} // namespace zaltor
