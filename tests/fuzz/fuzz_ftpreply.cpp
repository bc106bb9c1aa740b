// FTP replies, as the client reads them on the control connection.
//
// A server on 127.0.0.1 answers the greeting and then each command line with the next part of the
// input (parts split at NUL) and closes when the input ends. The client connects, logs in and runs
// the commands that need no data connection (listings are read by FtpListParser, fuzzed with the
// cache). No reply may crash, hang or stall it: every wait ends at the timeouts or when the server
// closes; a failed call names its error; a size is never negative.

#include "FuzzSupport.h"

#include "platform/FtpSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace zaltor;

namespace {

class ScriptedServer
{
public:
    explicit ScriptedServer(QList<QByteArray> parts)
        : m_parts(std::move(parts))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_CHECK(m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                       ::listen(m_listener, 1) == 0 &&
                       ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0,
                   QStringLiteral("no listening socket"));
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        m_thread.join();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    static bool readable(int socket) { return poll(socket, POLLIN); }
    static bool poll(int socket, short events)
    {
        pollfd watched{socket, events, 0};
        return ::poll(&watched, 1, 5000) == 1;
    }

    void serve()
    {
        if (!readable(m_listener))
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        qsizetype next = 0;
        const auto answer = [&] {
            if (next < m_parts.size()) {
                const QByteArray &part = m_parts[next++];
                ::send(client, part.constData(), size_t(part.size()), MSG_NOSIGNAL);
            }
            if (next == m_parts.size())
                ::shutdown(client, SHUT_WR);
        };
        answer();
        QByteArray received;
        char buffer[4096];
        while (readable(client)) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            received.append(buffer, count);
            for (qsizetype end; (end = received.indexOf('\n')) >= 0;) {
                received.remove(0, end + 1);
                answer();
            }
        }
        ::close(client);
    }

    QList<QByteArray> m_parts;
    int m_listener = -1;
    quint16 m_port = 0;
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
    }
    session.disconnect();
    return 0;
}
