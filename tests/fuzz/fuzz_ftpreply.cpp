// FTP replies, as the client reads them on the control connection.
//
// A server on 127.0.0.1 answers the greeting and then each command line with the next part of the
// input (parts split at NUL) and closes when the input ends. The client connects, logs in and runs
// the commands of the plug-in, listings included. The server opens the data connections itself (it
// answers EPSV and PASV with its own data port); the listing command then takes three parts: its
// first reply, the listing sent on the data connection, and the final reply. No reply or listing
// may crash, hang or stall it: every wait ends at the timeouts or when the server closes; a failed
// call names its error; a size is never negative. (What the listing parser makes of a listing is
// fuzzed with the cache.)

#include "FuzzSupport.h"

#include "platform/FtpSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

using namespace zaltor;

namespace {

class ScriptedServer
{
public:
    explicit ScriptedServer(QList<QByteArray> parts)
        : m_parts(std::move(parts))
    {
        m_listener = listen(m_port);
        m_dataListener = listen(m_dataPort);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        m_thread.join();
        ::close(m_listener);
        ::close(m_dataListener);
    }

    quint16 port() const { return m_port; }

private:
    static int listen(quint16 &port)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_CHECK(listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                       ::listen(listener, 1) == 0 &&
                       ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0,
                   QStringLiteral("no listening socket"));
        port = ntohs(address.sin_port);
        return listener;
    }
    static void send(int socket, const QByteArray &bytes)
    {
        ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }

    static bool readable(int socket) { return poll(socket, POLLIN, 5000); }
    static bool poll(int socket, short events, int timeout)
    {
        pollfd watched{socket, events, 0};
        return ::poll(&watched, 1, timeout) == 1;
    }

    void serve()
    {
        if (!readable(m_listener))
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        qsizetype next = 0;
        const auto part = [&] { return next < m_parts.size() ? m_parts[next++] : QByteArray(); };
        const auto answer = [&] {
            send(client, part());
            if (next == m_parts.size())
                ::shutdown(client, SHUT_WR);
        };
        bool opened = false;
        answer();
        QByteArray received;
        char buffer[4096];
        while (readable(client)) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            received.append(buffer, count);
            for (qsizetype end; (end = received.indexOf('\n')) >= 0;) {
                const QByteArray verb = received.left(4).toUpper();
                received.remove(0, end + 1);
                if (verb == "EPSV" || verb == "PASV") {
                    send(client, verb == "EPSV" ? "229 Extended (|||" + QByteArray::number(m_dataPort) + "|)\r\n"
                                                : "227 Passive (127,0,0,1," + QByteArray::number(m_dataPort >> 8) +
                                                      ',' + QByteArray::number(m_dataPort & 0xFF) + ")\r\n");
                    opened = true;
                    continue;
                }
                // A client that took the port has connected before it sends its next command.
                if (std::exchange(opened, false) && poll(m_dataListener, POLLIN, 0)) {
                    const int data = ::accept4(m_dataListener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (data >= 0) {
                        send(client, part());
                        send(data, part());
                        ::close(data);
                    }
                }
                answer();
            }
        }
        ::close(client);
    }

    QList<QByteArray> m_parts;
    int m_listener = -1;
    int m_dataListener = -1;
    quint16 m_port = 0;
    quint16 m_dataPort = 0;
    std::thread m_thread;
};

void named(const FtpSession &session, bool ok)
{
    if (!ok)
        FUZZ_CHECK(session.lastError() != FtpSession::NoError && !session.lastErrorText().isEmpty(),
                   session.lastResponse());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptedServer server(fuzz::bytes(data, size).split('\0'));
    FtpSession session;
    session.setConnectTimeout(2000);
    session.setReplyTimeout(200);
    session.setDataTimeout(200);
    const bool connected = session.connect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("user"),
                                           QStringLiteral("secret"));
    named(session, connected);
    if (connected) {
        QString path;
        named(session, session.currentDirectory(path));
        named(session, session.setCurrentDirectory(QStringLiteral("/a b")));
        qint64 bytes = 0;
        const bool sized = session.fileSize(QStringLiteral("/f"), bytes);
        named(session, sized);
        FUZZ_CHECK(!sized || bytes >= 0, QString::number(bytes));
        DateTime stamp;
        named(session, session.modificationStamp(QStringLiteral("/f"), stamp));
        named(session, session.createDirectory(QStringLiteral("/d")));
        named(session, session.rename(QStringLiteral("/a"), QStringLiteral("/b")));
        named(session, session.deleteFile(QStringLiteral("/f")));
        named(session, session.removeDirectory(QStringLiteral("/d")));
        FtpEntry entry;
        bool found = false;
        named(session, session.entry(QStringLiteral("/f"), entry, found));
        QList<FtpEntry> entries;
        named(session, session.list(QStringLiteral("/"), entries));
        named(session, session.list(QStringLiteral("/d"), entries));
    }
    session.disconnect();
    return 0;
}
