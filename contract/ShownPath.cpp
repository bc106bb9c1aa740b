/*
 * Turns engine paths into shown paths and back: of swaps each "\" for "/", below and inRoot put
 * ".." in place of a tree's top or a root key, and toEngine swaps "/" back.
 */
#include "contract/ShownPath.h"

namespace zaltor {

namespace {

constexpr qsizetype RootKeyLength = 5;

} // namespace

QString ShownPath::of(const QString &enginePath)
{
    QString shown;
    shown.reserve(enginePath.size());
    for (const QChar c : enginePath) {
        if (c != u'\\')
            shown += c;
        else if (!shown.endsWith(u'/')) // a location that ends in "/", as "/" itself does
            shown += u'/';
    }
    return shown;
}

bool ShownPath::startsWithRootKey(const QString &path)
{
    if (path.size() < RootKeyLength || (path[0] != u'r' && path[0] != u'R'))
        return false;
    for (qsizetype i = 1; i < RootKeyLength; ++i)
        if (!path[i].isDigit())
            return false;
    // The key must stand alone or end at a "\": "r1000" and "r1000\a" pass, "r10000" does not.
    return path.size() == RootKeyLength || path[RootKeyLength] == u'\\';
}

QString ShownPath::below(const QString &enginePath, qsizetype topLength)
{
    // For "r1000\a\b" at 5: mid gives "\a\b", shown as "/a/b", so "../a/b".
    return QStringLiteral("..") + of(enginePath.mid(topLength));
}

QString ShownPath::inRoot(const QString &projectPath)
{
    return startsWithRootKey(projectPath) ? below(projectPath, RootKeyLength) : of(projectPath);
}

QString ShownPath::toEngine(const QString &typed)
{
    QString path = typed;
    path.replace(u'/', u'\\');
    return path;
}

} // namespace zaltor
