/*
 * Checks the attach-folder dialog's input without a window: the default name from the location,
 * the name's legality, and whether the chosen side may hold the folder, which the root decides.
 */
#include "app/dialogs/AttachFolderRules.h"

#include "contract/Enumerations.h"
#include "engine/model/cRoot.h"
#include "engine/storage/FileSystemEx.h"

namespace zaltor {

QString AttachFolderRules::defaultName(const QString &location)
{
    // Trailing separators are skipped first, so "C:\data\docs\" gives "docs"; start then walks
    // back to the separator before it, and "/" leaves end at 0 and an empty name.
    qsizetype end = location.size();
    while (end > 0 && (location[end - 1] == u'/' || location[end - 1] == u'\\'))
        --end;
    qsizetype start = end;
    while (start > 0 && location[start - 1] != u'/' && location[start - 1] != u'\\')
        --start;
    return location.mid(start, end - start);
}

QString AttachFolderRules::refusal(bool customName, const QString &name)
{
    if (!customName && name.isEmpty())
        return QStringLiteral(QT_TR_NOOP("Please specify a custom folder name."));
    if (!FileSystemEx::IsValidFileName(name))
        return QStringLiteral(QT_TR_NOOP("Please enter a valid folder name."));
    return QString();
}

QString AttachFolderRules::nestingRefusal(const cRoot &root, iPC &plugin, qint32 side)
{
    // The root takes 1 for the source and 2 for the target, so any other side counts as the
    // target.
    return root.MappedNestingReason(plugin, side == StateSource ? 1 : 2);
}

} // namespace zaltor
