/*
 * A tristate box whose click only ever ticks or unticks it.
 */
#include "app/dialogs/DirectionCheckBox.h"

namespace zaltor {

DirectionCheckBox::DirectionCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(true);
}

void DirectionCheckBox::nextCheckState()
{
    // A partly checked box becomes Checked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace zaltor
