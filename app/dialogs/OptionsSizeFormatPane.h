#pragma once

#include "app/dialogs/OptionsPane.h"

#include <array>

class QRadioButton;

namespace zaltor {

class cSettings;

// The options pane "Size format": how the file list writes sizes.
class OptionsSizeFormatPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsSizeFormatPane(QSet<const QWidget *> &controls);

    void Read(const cSettings &settings);
    // True when the format changed, so that the file list is built again.
    bool Write(cSettings &settings) const;

private:
    std::array<QRadioButton *, 3> m_optSize;
};

} // namespace zaltor
