#include "tests/support/FtpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zaltor::test {

namespace {

// The interpreter that Debian's python3-pyftpdlib belongs to; another python3 on PATH lacks it.
constexpr const char *Python = "/usr/bin/python3";
// Generous: only a broken installation takes this long.
constexpr int StartTimeout = 20000;

} // namespace

FtpServer::~FtpServer()
{
    stop();
}

void FtpServer::addUser(const QString &name, const QString &password, const QString &home,
                        const QString &permissions)
{
    m_users.append({name, password, home, permissions});
}

void FtpServer::allowAnonymous(const QString &home, const QString &permissions)
{
    m_anonymousHome = home;
    m_anonymousPermissions = permissions;
}

bool FtpServer::start()
{
    stop();
    QJsonArray users;
    for (const User &user : m_users) {
        users.append(QJsonObject{{"name", user.name},
                                 {"password", user.password},
                                 {"home", user.home},
                                 {"perm", user.permissions}});
    }
    QJsonObject config{{"users", users}};
    if (!m_anonymousHome.isEmpty())
        config["anonymous"] = QJsonObject{{"home", m_anonymousHome}, {"perm", m_anonymousPermissions}};
    config["faults"] = QJsonObject{{"drop_after", m_faults.dropAfter},
                                   {"drop_command", m_faults.dropCommand},
                                   {"refuse_rmd", m_faults.refuseRmd},
                                   {"stall_command", m_faults.stallCommand},
                                   {"stall_ms", m_faults.stallMs},
                                   {"no_mlsd", m_faults.noMlsd},
                                   {"no_feat", m_faults.noFeat},
                                   {"no_epsv", m_faults.noEpsv},
                                   {"pasv_address", m_faults.passiveAddress},
                                   {"no_rename_over", m_faults.noRenameOver},
                                   {"refuse_uploads", m_faults.refuseUploads}};

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONUTF8"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    // The server's log goes straight to the test's error output, so no pipe can fill up.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(Python),
                    {QStringLiteral(ZALTOR_TEST_SUPPORT_DIR "/ftpserver.py"),
                     QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))});
    if (!m_process.waitForStarted(StartTimeout)) {
        m_error = QStringLiteral("Cannot run %1: %2").arg(QLatin1String(Python), m_process.errorString());
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(StartTimeout)) {
            m_error = QStringLiteral("The FTP server did not start (is python3-pyftpdlib installed?)");
            stop();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    bool ok = false;
    m_port = line.startsWith("LISTENING ") ? line.mid(10).toInt(&ok) : 0;
    if (!ok || m_port <= 0) {
        m_error = QStringLiteral("Unexpected output of the FTP server: ") + QString::fromUtf8(line);
        stop();
        return false;
    }
    return true;
}

void FtpServer::stop()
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
