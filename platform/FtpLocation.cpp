#include "platform/FtpLocation.h"

#include "contract/EnginePath.h"

#include <algorithm>

namespace zaltor {

namespace {

// "ftp://"
constexpr qsizetype SchemeLength = 6;

} // namespace

qsizetype FtpLocation::hostEnd(const QString &location)
{
    for (qsizetype i = SchemeLength; i < location.size(); ++i) {
        if (location[i] == u'/' || location[i] == u'\\')
            return i;
    }
    return location.size();
}

QString FtpLocation::serverPart(const QString &location)
{
    QString server = location.left(hostEnd(location));
    server.replace(u'\\', u'/');
    return server;
}

bool FtpLocation::holdsCredentials(const QString &location)
{
    if (!location.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        return false;
    return location.lastIndexOf(u'@', hostEnd(location) - 1) >= SchemeLength;
}

QString FtpLocation::withoutCredentials(const QString &location)
{
    if (!holdsCredentials(location))
        return location;
    const qsizetype at = location.lastIndexOf(u'@', hostEnd(location) - 1);
    return location.left(SchemeLength) + location.mid(at + 1);
}

QString FtpLocation::locationName(const QString &location)
{
    QString below = location.mid(SchemeLength);
    below.replace(u'/', u'\\');
    if (!below.contains(u'\\'))
        return below;
    const QString name = fileName(location);
    return name.isEmpty() ? below : name;
}

QString FtpLocation::extension(const QString &path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString FtpLocation::fileName(const QString &path)
{
    return EnginePath::lastName(path, Scheme);
}

} // namespace zaltor
