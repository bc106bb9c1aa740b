#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zaltor::test {

// vsftpd from Debian's package, run by the test as a foreground process on 127.0.0.1 and a free
// port with a configuration of its own: anonymous logins (any password) shut into a home folder
// and allowed to write, LIST and MDTM in the process's local time or in UTC. vsftpd runs the
// sessions as the package's "ftp" user, so what they are to change must belong to it
// (handOver()). It never outlives the test: the destructor stops it, and it is killed when the
// test dies.
class VsftpdServer
{
public:
    VsftpdServer() = default;
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer &) = delete;
    VsftpdServer &operator=(const VsftpdServer &) = delete;

    // Why vsftpd can't run here (not installed, not root); empty when it can.
    static QString unavailable();
    // Gives a file or folder and everything below it, links themselves, to the sessions' user.
    static bool handOver(const QString &path);

    // Starts the server on the home folder, which only root may write to, and returns once it
    // greets; false with errorString() otherwise.
    bool start(const QString &home, bool localTime);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString errorString() const { return m_error; }

private:
    bool startOn(int port, const QString &home, bool localTime);

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace zaltor::test
