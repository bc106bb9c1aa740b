#include "app/dialogs/OptionsTimeShiftingPane.h"

#include "app/controls/TimeEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace zaltor {

OptionsTimeShiftingPane::OptionsTimeShiftingPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    const char *captions[] = {"No time shifting", "Add to source ...", "Add to target ...",
                              "Ignore differencies below ..."};
    const QChar letters[] = {u'N', u's', u't', u'I'};
    for (int i = 0; i < 4; ++i) {
        auto *option = named(new QRadioButton, QStringLiteral("optTimeShifting_%1").arg(i));
        option->setText(withMnemonic(text(QString::fromLatin1(captions[i])), letters[i]));
        connect(option, &QRadioButton::clicked, this, &OptionsPane::EnablingChanged);
        grid->addWidget(option, i, 0);
    }
    auto *duration = add<TimeEdit>("tmeShifting");
    grid->addWidget(duration, 4, 0, Qt::AlignLeft);
    auto *note = addNote("Label18", "Negative values allowed.%bDate modifications are internal only.%bThe "
                                    "file list always contains original time stamps.");
    grid->setRowMinimumHeight(5, 10);
    grid->addWidget(note, 6, 0);
}

} // namespace zaltor
