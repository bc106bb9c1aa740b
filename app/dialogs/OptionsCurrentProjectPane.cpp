#include "app/dialogs/OptionsCurrentProjectPane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace zaltor {

OptionsCurrentProjectPane::OptionsCurrentProjectPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    auto *attributes = addBox("chkCurrentProjectCopyFileAtributes", "Copy file attributes", u'f');
    auto *placeholders = addBox("chkCurrentProjectDisablePlaceholders",
                                "Disable location and command line placeholders", u'D');
    auto *limit = addBox("chkProjectSpeedLimitEnabled", "Limit transfer speed (KB/s)", u'L',
                         "If selected, all file transfers are limited to the specified speed.");
    connect(limit, &QCheckBox::clicked, this, &OptionsCurrentProjectPane::speedLimitClicked);
    auto *speed = add<QLineEdit>("txtProjectSpeedLimit");
    speed->setMaximumWidth(70);
    grid->addWidget(attributes, 0, 0, 1, 3);
    grid->addWidget(placeholders, 1, 0, 1, 3);
    grid->addWidget(limit, 2, 0);
    grid->addWidget(speed, 2, 1);
    grid->setColumnStretch(2, 1);
}

void OptionsCurrentProjectPane::speedLimitClicked()
{
    edit("txtProjectSpeedLimit")->setEnabled(box("chkProjectSpeedLimitEnabled")->isChecked());
}

} // namespace zaltor
