#pragma once

#include <QString>

namespace zaltor::ftp {

// The rules of the connection properties dialog, apart from its window.
class PropertiesRules
{
public:
    // A check that failed: the English message and the control that takes the focus.
    struct Refusal
    {
        QString message;
        QString control;
        bool isEmpty() const { return message.isEmpty(); }
    };

    // What the location box shows for a connection's location.
    static QString initialPath(const QString &location);
    static bool proxyFieldsEnabled(bool useProxy) { return useProxy; }
    static bool loginFieldsEnabled(bool anonymous) { return !anonymous; }
    // The first check the values fail, in the dialog's order; empty when they pass.
    static Refusal validate(const QString &path, const QString &port, const QString &proxyPort);
};

} // namespace zaltor::ftp
