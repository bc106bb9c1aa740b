/*
 * Runs socksproxy.py with a log file path and the refusal setting, and reads the noted requests
 * back from that log.
 */
#include "tests/support/SocksProxy.h"

#include <QFile>

namespace zaltor::test {

bool SocksProxy::start()
{
    // Removing the old log lets each start begin with no requests noted.
    QFile::remove(logPath());
    return m_script.start(QJsonObject{{"log", logPath()}, {"refuse", m_refusing}});
}

QStringList SocksProxy::requests() const
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace zaltor::test
