#include "tests/support/ScriptServer.h"

#include <QJsonDocument>

namespace zaltor::test {

namespace {

// The interpreter that Debian's python3-pyftpdlib belongs to; another python3 on PATH lacks it.
constexpr const char *Python = "/usr/bin/python3";
// Generous: only a broken installation takes this long.
constexpr int StartTimeout = 20000;

} // namespace

ScriptServer::~ScriptServer()
{
    stop();
}

bool ScriptServer::start(const QJsonObject &config)
{
    stop();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONUTF8"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    // The script's log goes straight to the test's error output, so no pipe can fill up.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(Python),
                    {QStringLiteral(ZALTOR_TEST_SUPPORT_DIR "/") + m_script,
                     QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))});
    if (!m_process.waitForStarted(StartTimeout)) {
        m_error = QStringLiteral("Cannot run %1: %2").arg(QLatin1String(Python), m_process.errorString());
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(StartTimeout)) {
            m_error = QStringLiteral("%1 did not start (are its Python modules installed?)").arg(m_script);
            stop();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    bool ok = false;
    m_port = line.startsWith("LISTENING ") ? line.mid(10).toInt(&ok) : 0;
    if (!ok || m_port <= 0) {
        m_error = QStringLiteral("Unexpected output of %1: %2").arg(m_script, QString::fromUtf8(line));
        stop();
        return false;
    }
    return true;
}

void ScriptServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The script ends when its input closes.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_port = 0;
}

} // namespace zaltor::test
