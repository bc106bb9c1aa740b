#pragma once

#include <QString>

namespace zaltor {

// The picture of each kind of task, as the job menu and the job editor show it.
class TaskPictures
{
public:
    // The task type's key in the program's image lists; "task" for a type without its own.
    static QString Key(qint32 taskType);
};

} // namespace zaltor
