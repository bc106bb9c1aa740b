/*
 * Rules for the copy window that are worked out from the task's copy option bits alone, with no
 * window involved.
 */
#include "app/dialogs/SimpleCopyRules.h"

#include "engine/operations/OperationEnumerations.h"

namespace zaltor {

SimpleCopyRules::Target SimpleCopyRules::target(bool hasFolder, qint32 options)
{
    // A drop folder wins over the temporary option, and it is the only target the user may not
    // change.
    if (hasFolder)
        return {Target::DropFolder, QStringLiteral("dragdrop"), QStringLiteral(QT_TR_NOOP("Copy target")),
                false};
    if (options & CopyTemporary)
        return {Target::TemporaryFolder, QStringLiteral("sct"),
                QStringLiteral(QT_TR_NOOP("Temporary folder")), true};
    return {Target::DefaultCopyToPath, QStringLiteral("sct"), QStringLiteral(QT_TR_NOOP("Copy to...")), true};
}

bool SimpleCopyRules::storesDefaultPath(qint32 options)
{
    // Only a recursive copy that is not temporary stores its path: CopyRecursive alone gives true,
    // and CopyRecursive with CopyTemporary gives false.
    return !(options & CopyTemporary) && (options & CopyRecursive);
}

bool SimpleCopyRules::refusesTarget(qint32 options, const QString &compatible)
{
    // A temporary copy accepts only a plug-in kind of "FSO".
    return (options & CopyTemporary) && compatible != u"FSO";
}

qint32 SimpleCopyRules::runOptions(bool recursive, bool move)
{
    // For example, recursive and move give CopyRecursive | CopyMove, and neither box gives 0.
    return (recursive ? qint32(CopyRecursive) : 0) | (move ? qint32(CopyMove) : 0);
}

} // namespace zaltor
