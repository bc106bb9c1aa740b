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
    if (kind != IgnoreRelativePath)
        return text;
    QString path = ShownPath::toEngine(text);
    // An entry of one root, as the list makes them from a selection.
    if (ShownPath::startsWithRootKey(path))
        return path;
    // Below every root: "/docs", "\docs", "docs", and "../docs" as the folder views show a path
    // below its root.
    if (path == u".." || path.startsWith(u"..\\"))
        path.remove(0, 2);
    if (!path.startsWith(u'\\'))
        path.prepend(u'\\');
    while (path.size() > 1 && path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

} // namespace zaltor
