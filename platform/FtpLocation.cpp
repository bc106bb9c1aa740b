/*
 * Pulls the parts out of FTP location texts. Each function finds the host part as the text from
 * the six-character scheme up to the first "/" or "\", so credentials, host and port are looked
 * for only there. The last element below it is left to EnginePath's rule for this scheme.
 */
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
    // The first six characters are taken as the scheme without looking at them.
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

void FtpLocation::splitHost(const QString &server, QString &host, int &port)
{
    host = server;
    qsizetype colon = server.lastIndexOf(u':');
    // "[::1]:21" gives host "::1" and port 21, and "[::1]" gives host "::1" with port untouched.
    // Without a closing "]", host stays the whole server part.
    if (server.startsWith(u'[')) {
        const qsizetype bracket = server.indexOf(u']');
        if (bracket < 0)
            return;
        host = server.mid(1, bracket - 1);
        colon = bracket + 1 < server.size() && server[bracket + 1] == u':' ? bracket + 1 : -1;
    } else if (colon != server.indexOf(u':')) {
        return; // an address of several colons without brackets names no port
    }
    if (colon < 0)
        return;
    const QString digits = server.mid(colon + 1);
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    // "host:" and "host:ab" leave host as the whole server part and port untouched.
    if (!ok)
        return;
    const uint value = digits.toUInt(&ok);
    if (server[0] != u'[')
        host = server.left(colon);
    // "host:70000", or digits too many for uint, give host "host" and port -1.
    port = ok && value <= 65535 ? int(value) : -1; // refused by the session outside 1..65535
}

} // namespace zaltor
