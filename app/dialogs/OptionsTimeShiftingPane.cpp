/*
 * Builds and fills the project's time-shifting pane: four radio buttons choose the kind of
 * shifting by their index, a time edit holds the amount in seconds, and a note explains it below.
 * Read sets the controls from the project and Write stores them back and reports a change.
 * EnableControls is reached through EnablingChanged on each option click and greys the amount out
 * for "No time shifting".
 */
#include "app/dialogs/OptionsTimeShiftingPane.h"

#include "app/controls/TimeEdit.h"
#include "contract/Numbers.h"
#include "engine/model/ProjectBase.h"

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
    // Each option's index is the value stored as TimeShiftingType, so the captions' order is the
    // stored order; the buttons are named optTimeShifting_0 to optTimeShifting_3.
    for (int i = 0; i < 4; ++i) {
        auto *option = named(new QRadioButton, QStringLiteral("optTimeShifting_%1").arg(i));
        option->setText(withMnemonic(text(QString::fromLatin1(captions[i])), letters[i]));
        connect(option, &QRadioButton::clicked, this, &OptionsPane::EnablingChanged);
        grid->addWidget(option, i, 0);
        m_optTimeShifting[i] = option;
    }
    m_tmeShifting = add<TimeEdit>("tmeShifting");
    grid->addWidget(m_tmeShifting, 4, 0, Qt::AlignLeft);
    auto *note = addNote("Label18", "Negative values allowed.%bDate modifications are internal only.%bThe "
                                    "file list always contains original time stamps.");
    // Row 5 stays empty as a gap of at least 10 pixels between the amount and the note.
    grid->setRowMinimumHeight(5, 10);
    grid->addWidget(note, 6, 0);
}

void OptionsTimeShiftingPane::Read(const ProjectBase &project)
{
    m_tmeShifting->setSeconds(project.TimeShiftingSeconds);
    // A stored type outside 0 to 3 checks no button and leaves the buttons as they were.
    if (project.TimeShiftingType >= 0 && project.TimeShiftingType < qint32(m_optTimeShifting.size()))
        m_optTimeShifting[project.TimeShiftingType]->setChecked(true);
}

bool OptionsTimeShiftingPane::Write(ProjectBase &project) const
{
    const double seconds = m_tmeShifting->Seconds();
    // With no button checked, the stored type is kept.
    qint32 type = project.TimeShiftingType;
    for (qint32 option = 0; option < qint32(m_optTimeShifting.size()); ++option)
        if (m_optTimeShifting[option]->isChecked())
            type = option;
    const bool changed = seconds != project.TimeShiftingSeconds || type != project.TimeShiftingType;
    // The amount is stored as whole seconds, with halves rounding to the even neighbour: 2.5
    // becomes 2 and 3.5 becomes 4.
    project.TimeShiftingSeconds = qint32(roundHalfEven(seconds));
    project.TimeShiftingType = type;
    return changed;
}

void OptionsTimeShiftingPane::EnableControls()
{
    m_tmeShifting->setEnabled(!m_optTimeShifting[0]->isChecked());
}

} // namespace zaltor
