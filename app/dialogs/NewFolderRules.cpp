/*
 * Checks a name for the new folder and rename dialog.
 */
#include "app/dialogs/NewFolderRules.h"

#include "engine/storage/FileSystemEx.h"

namespace zaltor {

QString NewFolderRules::refusal(const QString &name, bool isFile)
{
    if (FileSystemEx::IsValidFileName(name))
        return QString();
    // The message names a file or a folder after isFile; it is marked for translation but returned
    // untranslated.
    return isFile ? QStringLiteral(QT_TR_NOOP("Please enter a valid file name."))
                  : QStringLiteral(QT_TR_NOOP("Please enter a valid folder name."));
}

} // namespace zaltor
