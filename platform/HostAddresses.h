#pragma once

#include <QStringList>

namespace zaltor {

// The addresses a host name stands for, as the system's resolver tells them: "localhost" and
// "127.0.0.1" name one server.
class HostAddresses
{
public:
    // The host's addresses, each in one text form (an IPv4 address mapped into IPv6 as IPv4); an
    // address given as such is its own. Empty where the name can't be resolved. Blocks while the
    // resolver answers.
    static QStringList of(const QString &host);
};

} // namespace zaltor
