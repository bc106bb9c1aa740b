/*
 * Maps a task type to its picture key with a switch; any type outside the five listed cases,
 * unknown values included, falls to the default key "task".
 */
#include "app/program/TaskPictures.h"

#include "engine/operations/OperationEnumerations.h"

namespace zaltor {

QString TaskPictures::Key(qint32 taskType)
{
    switch (taskType) {
    case TaskCompare:
        return QStringLiteral("compare");
    case TaskChangeSync:
        return QStringLiteral("folderboth_capt");
    case TaskTagging:
        return QStringLiteral("foldertagging");
    case TaskSync:
        return QStringLiteral("sync");
    case TaskCommandLine:
        return QStringLiteral("cmd");
    default:
        return QStringLiteral("task");
    }
}

} // namespace zaltor
