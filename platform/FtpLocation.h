#pragma once

#include <QString>
#include <QStringView>

namespace zaltor {

// Texts of an FTP location ("ftp://host[:port]/path", element paths below it joined by "\").
class FtpLocation
{
public:
    static constexpr QStringView Scheme = u"ftp://";

    // "ftp://" and the host (with its port when the location names one): the location with every
    // "\" turned into "/", cut before the first "/" after the scheme.
    static QString serverPart(const QString &location);
    // Whether an FTP location's host part carries a user name (and maybe a password) before an
    // "@"; never for other locations.
    static bool holdsCredentials(const QString &location);
    // The location without what stands before the host's "@"; other locations as they are.
    static QString withoutCredentials(const QString &location);
    // The host part for a location without a path, else the last path element.
    static QString locationName(const QString &location);
    // The text after the last "." of the last element, empty when there is none.
    static QString extension(const QString &path);
    // The last element of a path; "\" and "/" both separate.
    static QString fileName(const QString &path);
    // The host of a server part and the port it names ("host:21", "[::1]:21"); port stays as it
    // is when none is named, and is -1 outside 0..65535.
    static void splitHost(const QString &server, QString &host, int &port);

private:
    // Where the host part ends: the first "/" or "\" after the scheme, or the end.
    static qsizetype hostEnd(const QString &location);
};

} // namespace zaltor
