/*
 * Turns a host into its distinct addresses as text: a literal address is its own answer, a name
 * goes to the blocking system resolver, and form writes an IPv4 or IPv4-mapped address as plain
 * IPv4.
 */
#include "platform/HostAddresses.h"

#include <QHostAddress>
#include <QHostInfo>

namespace zaltor {

namespace {

QString form(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

QStringList HostAddresses::of(const QString &host)
{
    if (host.isEmpty())
        return {};
    QStringList addresses;
    if (const QHostAddress literal(host); !literal.isNull()) {
        addresses.append(form(literal));
        return addresses;
    }
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError)
        return {};
    // Mapped and plain forms of one address collapse to one entry.
    for (const QHostAddress &address : info.addresses())
        if (const QString text = form(address); !addresses.contains(text))
            addresses.append(text);
    return addresses;
}

} // namespace zaltor
