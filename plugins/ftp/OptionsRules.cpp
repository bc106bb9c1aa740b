/*
 * Adds one extension to the options list, refusing blank text and any name the list already holds
 * in another case, such as "TXT" after "txt".
 */
#include "plugins/ftp/OptionsRules.h"

namespace zaltor::ftp {

bool OptionsRules::addExtension(QStringList &extensions, const QString &text)
{
    const QString extension = text.trimmed();
    if (extension.isEmpty() || extensions.contains(extension, Qt::CaseInsensitive))
        return false;
    extensions.append(extension);
    return true;
}

} // namespace zaltor::ftp
