#pragma once

#include "app/dialogs/OptionsPane.h"

#include <array>

class QRadioButton;

namespace zaltor {

class ProjectBase;
class TimeEdit;

// The options pane "Time shifting" of the current project: which side's times are moved, and by how much.
class OptionsTimeShiftingPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsTimeShiftingPane(QSet<const QWidget *> &controls);

    void Read(const ProjectBase &project);
    // True when the kind or the amount changed, so that the copy directions are worked out again.
    bool Write(ProjectBase &project) const;
    // The amount counts unless "No time shifting" is chosen.
    void EnableControls();

private:
    std::array<QRadioButton *, 4> m_optTimeShifting;
    TimeEdit *m_tmeShifting;
};

} // namespace zaltor
