#include "tests/support/VsftpdServer.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace zaltor::test {

namespace {

constexpr const char *Program = "/usr/sbin/vsftpd";
// The package's user for anonymous sessions.
constexpr const char *SessionUser = "ftp";
// Generous: only a broken installation takes this long.
constexpr int StartTimeout = 20000;
// A port found free may be taken before vsftpd binds it: so many ports are tried.
constexpr int PortTries = 5;

// Ports of the kernel's choosing are free at the moment asked.
int freePort()
{
    QTcpServer probe;
    // The probe is closed when it goes out of scope, so the port is free again but not held; 0
    // means no port could be had.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

VsftpdServer::~VsftpdServer()
{
    stop();
}

QString VsftpdServer::unavailable()
{
    // An empty result means every condition holds; otherwise the first unmet one is named.
    if (!QFileInfo(QString::fromLatin1(Program)).isExecutable())
        return QStringLiteral("vsftpd is not installed (Debian package vsftpd)");
    if (!::getpwnam(SessionUser))
        return QStringLiteral("vsftpd's user '%1' is missing").arg(QLatin1String(SessionUser));
    // vsftpd shuts sessions into their home folder, which takes root.
    if (::geteuid() != 0)
        return QStringLiteral("vsftpd needs root to start its sessions");
    return QString();
}

bool VsftpdServer::handOver(const QString &path)
{
    const passwd *user = ::getpwnam(SessionUser);
    if (!user)
        return false;
    const auto give = [user](const QString &file) {
        // lchown changes a symbolic link itself rather than what it points to.
        return ::lchown(QFile::encodeName(file).constData(), user->pw_uid, user->pw_gid) == 0;
    };
    bool given = give(path);
    QDirIterator below(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    // Calling give before the && hands over every entry even after one fails, while the result
    // still records any failure.
    while (below.hasNext())
        given = give(below.next()) && given;
    return given;
}

bool VsftpdServer::start(const QString &home, bool localTime)
{
    stop();
    // The empty folder named in the configuration as secure_chroot_dir is made here, before any
    // startOn.
    if (!m_folder.isValid() || !QDir().mkpath(m_folder.filePath(QStringLiteral("empty")))) {
        m_error = QStringLiteral("Cannot make vsftpd's folders in %1").arg(m_folder.path());
        return false;
    }
    for (int tries = 0; tries < PortTries; ++tries) {
        const int port = freePort();
        if (port == 0) {
            m_error = QStringLiteral("No free port on 127.0.0.1");
            return false;
        }
        if (startOn(port, home, localTime))
            return true;
        // Only a failure whose message mentions a bind, as vsftpd's output carried into m_error by
        // startOn may, tries another port; any other failure ends start at once.
        if (!m_error.contains(QStringLiteral("could not bind")))
            return false;
    }
    // All PortTries ports were taken, and m_error keeps the last bind failure.
    return false;
}

bool VsftpdServer::startOn(int port, const QString &home, bool localTime)
{
    const QString config = m_folder.filePath(QStringLiteral("vsftpd.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("Cannot write %1").arg(config);
        return false;
    }
    // No seccomp sandbox: it fails in some containers. Uploads are readable by all, so the test
    // can look at them as any user.
    file.write(QStringLiteral("listen=YES\n"
                              "listen_address=127.0.0.1\n"
                              "listen_port=%1\n"
                              "background=NO\n"
                              "anonymous_enable=YES\n"
                              "anon_root=%2\n"
                              "ftp_username=%3\n"
                              "local_enable=NO\n"
                              "write_enable=YES\n"
                              "anon_upload_enable=YES\n"
                              "anon_mkdir_write_enable=YES\n"
                              "anon_other_write_enable=YES\n"
                              "anon_world_readable_only=NO\n"
                              "anon_umask=022\n"
                              "use_localtime=%4\n"
                              "secure_chroot_dir=%5\n"
                              "seccomp_sandbox=NO\n"
                              "connect_from_port_20=NO\n"
                              "xferlog_enable=NO\n")
                   .arg(port)
                   .arg(home, QLatin1String(SessionUser),
                        localTime ? QStringLiteral("YES") : QStringLiteral("NO"),
                        m_folder.filePath(QStringLiteral("empty")))
                   .toUtf8());
    file.close();

    // Its complaints come on its output; the zone it lists in is the test's own.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Should the test process die, the kernel kills vsftpd as well.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QString::fromLatin1(Program), {config});
    if (!m_process.waitForStarted(StartTimeout)) {
        m_error = QStringLiteral("Cannot run %1: %2").arg(QLatin1String(Program), m_process.errorString());
        return false;
    }
    // It tells nothing once it listens: a connection it greets shows it.
    const QDeadlineTimer deadline(StartTimeout);
    // Between refused tries, the waitForFinished(20) below paces the loop and notices an early
    // exit.
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(host(), quint16(port));
        // Each try waits only as long as the deadline allows, so all tries together stay within
        // StartTimeout.
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            const QByteArray greeting = socket.readLine().trimmed();
            // 220 is the FTP reply that the server is ready; anything else, such as nothing read
            // before the deadline, is a failure.
            if (greeting.startsWith("220")) {
                m_port = port;
                return true;
            }
            m_error = QStringLiteral("vsftpd greeted with '%1'").arg(QString::fromUtf8(greeting));
            stop();
            return false;
        }
        // Refused: not listening yet, or ended.
        if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(20)) {
            // The merged output gathered so far carries vsftpd's reason for ending.
            m_error =
                QStringLiteral("vsftpd ended: %1").arg(QString::fromUtf8(m_process.readAll().trimmed()));
            return false;
        }
    }
    m_error = QStringLiteral("vsftpd did not start listening on port %1").arg(port);
    stop();
    return false;
}

void VsftpdServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // terminate asks for a clean end first; after 5 seconds kill forces it, and the final wait
        // reaps the process.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The port is cleared even when nothing ran, so m_port reads 0 after any stop.
    m_port = 0;
}

} // namespace zaltor::test
