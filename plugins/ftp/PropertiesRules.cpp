/*
 * Checks the properties dialog's values apart from its window. initialPath gives the starting
 * location text. validate returns the first failing check's message with the control to focus, or
 * an empty refusal when every check passes.
 */
#include "plugins/ftp/PropertiesRules.h"

#include "contract/Numbers.h"
#include "platform/FtpLocation.h"

namespace zaltor::ftp {

QString PropertiesRules::initialPath(const QString &location)
{
    return location.size() < 6 ? QStringLiteral("ftp://") : location;
}

PropertiesRules::Refusal PropertiesRules::validate(const QString &path, const QString &port,
                                                   const QString &proxyPort)
{
    if (!path.contains(QStringLiteral("ftp://"), Qt::CaseInsensitive) || path.size() < 7)
        return {QStringLiteral("Please specify a valid URL."), QStringLiteral("txtPath")};
    // A password in the location would end up in the log, the history and the project file.
    if (FtpLocation::holdsCredentials(path))
        return {QStringLiteral("Please enter the user name and the password in their own fields, not in "
                               "the URL."),
                QStringLiteral("txtPath")};
    // An empty port passes, as does an empty proxy port below.
    if (!port.isEmpty() && !isNumeric(port))
        return {QStringLiteral("The connection port must be numeric."), QStringLiteral("txtConnectionPort")};
    if (!proxyPort.isEmpty() && !isNumeric(proxyPort))
        return {QStringLiteral("The proxy port must be numeric."), QStringLiteral("txtProxyPort")};
    return {};
}

} // namespace zaltor::ftp
