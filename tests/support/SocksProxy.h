#pragma once

#include "tests/support/ScriptServer.h"

#include <QStringList>
#include <QTemporaryDir>

namespace zaltor::test {

// A SOCKS5 proxy (socksproxy.py beside this file) on 127.0.0.1 and a free port: no
// authentication, CONNECT only, host names resolved by the proxy. It notes every connection it is
// asked for. The destructor stops it.
class SocksProxy
{
public:
    SocksProxy()
        : m_script(QStringLiteral("socksproxy.py"))
    {}

    // From the next start on, answers every CONNECT with "not allowed by ruleset".
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // Starts the proxy with no connection noted yet; false with errorString() otherwise.
    bool start();
    void stop() { m_script.stop(); }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_script.port(); }
    QString errorString() const { return m_script.errorString(); }

    // "host port" of every connection asked for since the start, in order; noted before the
    // client hears the answer.
    QStringList requests() const;

private:
    QString logPath() const { return m_folder.filePath(QStringLiteral("requests.log")); }

    ScriptServer m_script;
    QTemporaryDir m_folder;
    bool m_refusing = false;
};

} // namespace zaltor::test
