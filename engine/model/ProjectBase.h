#pragma once

#include "contract/Dictionary.h"
#include "contract/Enumerations.h"

#include <QObject>

namespace zaltor {

// What the model knows of a project (cProject, which is one): the ignore lists and their switch,
// the time shifting of compared dates, whether placeholders in locations stay as typed, and the
// moment before its roots connect.
class ProjectBase : public QObject
{
    Q_OBJECT

public:
    bool IgnoreEnabled = false;
    // Element paths compare exactly; names and patterns without regard to case.
    Dictionary<QString> IgnoreRelativePaths{KeyCompare::Exact};
    Dictionary<QString> IgnoreAbsolutePaths{KeyCompare::Exact};
    Dictionary<QString> IgnoreNames{KeyCompare::Text};
    Dictionary<QString> IgnorePatterns{KeyCompare::Text};
    qint32 TimeShiftingSeconds = 0;
    qint32 TimeShiftingType = ShiftingNone; // QTimeShifting
    bool BehaviourDisablePlaceHolders = false;

signals:
    void OnBeforeConnectRoots();
};

} // namespace zaltor
