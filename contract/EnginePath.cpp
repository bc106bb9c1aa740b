/*
 * Splits and joins engine paths: lastSeparator scans back for "\" or "/" without entering a given
 * scheme, lastName and parent cut the path at that place, and join writes folder, "\" and name.
 */
#include "contract/EnginePath.h"

#include <algorithm>

namespace zaltor {

namespace {

// Where the path proper begins: after the scheme, when the path begins with it.
qsizetype afterScheme(QStringView path, QStringView scheme)
{
    return !scheme.isEmpty() && path.startsWith(scheme, Qt::CaseInsensitive) ? scheme.size() : 0;
}

} // namespace

qsizetype EnginePath::lastSeparator(QStringView path, QStringView scheme)
{
    for (qsizetype i = path.size() - 1; i >= afterScheme(path, scheme); --i)
        if (isSeparator(path[i]))
            return i;
    return -1;
}

QString EnginePath::lastName(const QString &path, QStringView scheme)
{
    // With no separator, -1 + 1 is 0 and max takes the scheme's end instead.
    return path.mid(std::max(lastSeparator(path, scheme) + 1, afterScheme(path, scheme)));
}

QString EnginePath::parent(const QString &path, QStringView scheme)
{
    const qsizetype at = lastSeparator(path, scheme);
    return at < 0 ? QString() : path.left(at);
}

QString EnginePath::join(QStringView folder, QStringView name)
{
    QString path(folder.size() + 1 + name.size(), Qt::Uninitialized);
    QChar *at = std::copy(folder.cbegin(), folder.cend(), path.data());
    *at++ = u'\\';
    std::copy(name.cbegin(), name.cend(), at);
    return path;
}

} // namespace zaltor
