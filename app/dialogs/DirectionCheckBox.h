#pragma once

#include <QCheckBox>

namespace zaltor {

// A sync direction's own box: it shows whether none, some or all of the direction's create and
// overwrite options are on, so it has three states; a click only ever ticks or unticks it, since
// the mixed state sums up the options below and is not a choice of its own.
class DirectionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DirectionCheckBox(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

} // namespace zaltor
