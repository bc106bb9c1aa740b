#include "app/dialogs/AddIgnoreRules.h"

#include "contract/ShownPath.h"
#include "engine/model/cIgnore.h"

namespace zaltor {

QString AddIgnoreRules::refusal(qint32 kind, const QString &text, bool fromSource, bool fromTarget)
{
    if (kind == IgnorePattern) {
        if (text.contains(u'\\'))
            return QStringLiteral(QT_TR_NOOP("Backslash ( \\ ) is not supported in patterns."));
        if (text.trimmed().size() < 3)
            return QStringLiteral(QT_TR_NOOP("The pattern must have at least 3 characters."));
    }
    if (kind == IgnoreAbsolutePath && !fromSource && !fromTarget)
        return QStringLiteral(QT_TR_NOOP("Please select the direction to extract the absolute path from."));
    return QString();
}

QString AddIgnoreRules::storedEntry(qint32 kind, const QString &text)
{
    return kind == IgnoreRelativePath ? ShownPath::toEngine(text) : text;
}

} // namespace zaltor
