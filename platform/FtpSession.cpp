#include "platform/FtpSession.h"

#include "platform/FtpListParser.h"
#include "platform/FtpTimeFrame.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpSocket>

#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace zaltor {

namespace {

constexpr int StandardPort = 21;
// Far beyond what servers send (a path holds at most 4096 bytes, a welcome message some dozens of
// lines), and small enough that a server sending without end can't make the client grow.
constexpr qsizetype MaxControlLine = 8 * 1024;
constexpr int MaxReplyLines = 500;
constexpr qsizetype MaxListingLine = 8 * 1024;
// Replies read while waiting for one: preliminary ones, and those an aborted transfer leaves.
constexpr int MaxRepliesAwaited = 8;
// A listing must bring at least this much, or end, within each data timeout, and end within so
// many data timeouts: a server that trickles it would otherwise hold the client for as long as it
// likes.
constexpr qsizetype ListingProgress = 4 * 1024;
constexpr int ListingTimeouts = 20;
// Far beyond the folders people keep (a million entries of some hundred bytes each), and small
// enough that a listing without end can't make the client grow without end.
constexpr qint64 MaxListingBytes = 256 * 1024 * 1024;
constexpr qsizetype MaxListingEntries = 1000 * 1000;
// How much written data may wait for the network before write() waits for it.
constexpr qint64 WriteBacklog = 256 * 1024;
// Commands sent ahead of their answers, where the server takes them so: far fewer bytes than any
// socket buffer holds, each way.
constexpr qsizetype PipelineWindow = 64;

bool holdsLineBreak(QStringView text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return true;
    }
    return false;
}

int socketErrorCode(const QTcpSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::SocketTimeoutError:
        return FtpSession::ErrorTimeout;
    case QAbstractSocket::RemoteHostClosedError:
        return FtpSession::ErrorConnectionAborted;
    default:
        return FtpSession::ErrorConnectionReset;
    }
}

// Why a connection could not be made. A proxy that can't be reached and one that won't serve get
// errors of their own, so nobody takes them for the server's.
int connectErrorCode(const QTcpSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
        return FtpSession::ErrorNameNotResolved;
    case QAbstractSocket::SocketTimeoutError:
        return FtpSession::ErrorTimeout;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return FtpSession::ErrorProxyUnreachable;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyProtocolError:
        return FtpSession::ErrorProxyRequest;
    case QAbstractSocket::SocketAccessError: // the proxy's "not allowed"
        return socket.proxy().type() == QNetworkProxy::NoProxy ? FtpSession::ErrorCannotConnect
                                                               : FtpSession::ErrorProxyRequest;
    default:
        return FtpSession::ErrorCannotConnect;
    }
}

// Never the application's or the environment's proxy: only the one the user named, or none.
std::unique_ptr<QTcpSocket> newSocket(const QNetworkProxy &proxy)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(proxy);
    return socket;
}

// "229 Entering Extended Passive Mode (|||6446|)": the port between the third and fourth
// delimiter.
int epsvPort(const QString &reply)
{
    const qsizetype open = reply.indexOf(u'(');
    if (open < 0 || open + 1 >= reply.size())
        return 0;
    const QChar delimiter = reply[open + 1];
    const QStringList parts = reply.mid(open + 1).split(delimiter);
    return parts.size() >= 5 ? parts[3].toInt() : 0;
}

// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)". The address is not used: data connections
// always go to the control connection's peer (through a proxy, to the server as it was named).
int pasvPort(const QString &reply)
{
    static const QRegularExpression numbers(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = numbers.match(reply);
    if (!match.hasMatch())
        return 0;
    const int high = match.captured(5).toInt(), low = match.captured(6).toInt();
    return high < 256 && low < 256 ? high * 256 + low : 0;
}

// The reply text after its three-digit code and separator.
QString replyText(const QString &reply)
{
    return reply.mid(4);
}

// A wall-clock time as the "YYYYMMDDHHMMSS" stamp that MFMT and MDTM take.
QString stampText(DateTime time)
{
    return QStringLiteral("%1%2%3%4%5%6")
        .arg(time.year(), 4, 10, QLatin1Char('0'))
        .arg(time.month(), 2, 10, QLatin1Char('0'))
        .arg(time.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

} // namespace

FtpSession::FtpSession() = default;

FtpSession::~FtpSession()
{
    disconnect();
}

void FtpSession::setProxy(const QString &host, quint16 port)
{
    m_proxyHost = host;
    m_proxyPort = port;
}

bool FtpSession::fail(int code)
{
    m_lastError = code;
    m_errorDetail.clear();
    m_connectFailure.clear();
    return false;
}

// A server that keeps the client waiting past a deadline, or breaks the protocol beyond reason,
// gets no more commands: the connection ends, and the error says why.
bool FtpSession::failBroken(int code, const QString &detail)
{
    dropControl();
    m_lastError = code;
    m_errorDetail = detail;
    return false;
}

bool FtpSession::failTimeout()
{
    return failBroken(ErrorTimeout, QStringLiteral("the server's reply did not end within %1 s")
                                        .arg(QString::number(m_replyTimeout / 1000.0)));
}

bool FtpSession::failProtocol(const QString &detail)
{
    return failBroken(ErrorInvalidResponse, detail);
}

// Every public operation starts here: clears the error, refuses arguments that could break the
// command line, and checks that the session can take a command.
bool FtpSession::ready(std::initializer_list<QStringView> arguments)
{
    m_lastError = NoError;
    m_errorDetail.clear();
    m_connectFailure.clear();
    for (QStringView argument : arguments) {
        if (holdsLineBreak(argument))
            return fail(ErrorInvalidName);
    }
    if (m_state == State::Dropped)
        return fail(ErrorDropped);
    if (m_state != State::Connected)
        return fail(ErrorIncorrectHandleState);
    if (m_transfer != Transfer::None)
        return fail(ErrorTransferInProgress);
    return true;
}

bool FtpSession::failControl()
{
    const int code = socketErrorCode(*m_control);
    dropControl();
    return fail(code);
}

void FtpSession::dropControl()
{
    closeControl();
    m_state = State::Dropped;
}

void FtpSession::closeControl()
{
    if (m_data)
        m_data->abort();
    m_data.reset();
    m_transfer = Transfer::None;
    if (m_control)
        m_control->abort();
    m_control.reset();
    m_state = State::Disconnected;
}

bool FtpSession::connect(const QString &host, int port, const QString &user, const QString &password)
{
    disconnect();
    m_lastError = NoError;
    m_connectFailure.clear();
    m_lastResponse.clear();
    if (host.isEmpty() || holdsLineBreak(host) || holdsLineBreak(user) || holdsLineBreak(password) ||
        port < 0 || port > 65535)
        return fail(ErrorInvalidParameter);
    m_features = 0;
    m_useEpsv = true;
    m_useMlsd = true;
    m_useMlst = true;
    m_askedFacts.clear();
    m_type = -1;

    m_host = host;
    m_control = newSocket(m_proxyHost.isEmpty()
                              ? QNetworkProxy(QNetworkProxy::NoProxy)
                              : QNetworkProxy(QNetworkProxy::Socks5Proxy, m_proxyHost, m_proxyPort));
    const quint16 tried = quint16(port == 0 ? StandardPort : port);
    m_control->connectToHost(host, tried);
    if (!m_control->waitForConnected(m_connectTimeout)) {
        const int code = connectErrorCode(*m_control);
        const QString reason = m_control->errorString();
        closeControl();
        fail(code);
        // The address tried and the system's reason say more than a number; a proxy's failure
        // keeps its own words.
        if (code == ErrorCannotConnect || code == ErrorNameNotResolved || code == ErrorTimeout)
            m_connectFailure = QStringLiteral("A connection with %1:%2 could not be established: %3")
                                   .arg(host.contains(u':') ? u'[' + host + u']' : host)
                                   .arg(tried)
                                   .arg(reason);
        return false;
    }
    m_state = State::Connected;

    Reply reply;
    bool ok = readFinalReply(reply);
    if (ok && reply.kind() != 2)
        ok = fail(ErrorExtended);
    ok = ok && login(user, password) && readFeatures();
    if (ok && (m_features & FeatureUtf8))
        ok = command("OPTS", QStringLiteral("UTF8 ON"), reply);
    if (ok && !m_askedFacts.isEmpty()) {
        ok = command("OPTS", QStringLiteral("MLST ") + m_askedFacts, reply);
        if (reply.kind() != 2)
            m_features &= ~FeatureUnique;
    }
    ok = ok && setType(Binary);
    if (!ok) {
        closeControl();
        return false;
    }
    m_lastError = NoError;
    return true;
}

bool FtpSession::login(const QString &user, const QString &password)
{
    const bool anonymous = user.isEmpty();
    Reply reply;
    if (!command("USER", anonymous ? QStringLiteral("anonymous") : user, reply))
        return false;
    if (reply.kind() == 2)
        return true;
    if (reply.kind() != 3 || reply.code == 332)
        return fail(reply.code == 332 ? ErrorLoginFailure : ErrorIncorrectUserName);
    const QString secret = anonymous && password.isEmpty() ? QStringLiteral("anonymous@") : password;
    if (!command("PASS", secret, reply))
        return false;
    if (reply.kind() == 2)
        return true;
    return fail(reply.code == 332 ? ErrorLoginFailure : ErrorIncorrectPassword);
}

bool FtpSession::readFeatures()
{
    Reply reply;
    if (!command("FEAT", QString(), reply))
        return false;
    if (reply.code != 211)
        return true; // an older server: try what it may still know
    static const struct
    {
        const char *word;
        Feature feature;
    } known[] = {{"MLST", FeatureMlsd}, {"UTF8", FeatureUtf8}, {"MFMT", FeatureMfmt},
                 {"MDTM", FeatureMdtm}, {"SIZE", FeatureSize}, {"EPSV", FeatureEpsv}};
    const QStringList lines = m_lastResponse.split(u'\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QString word = lines[i].trimmed().section(u' ', 0, 0);
        if (word.compare(u"MLST", Qt::CaseInsensitive) == 0)
            readFacts(lines[i].trimmed().section(u' ', 1));
        for (const auto &k : known) {
            if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
                m_features |= k.feature;
        }
    }
    m_useEpsv = m_features & FeatureEpsv;
    return true;
}

// The facts MLSD and MLST offer, those they give marked: "type*;size*;modify*;unique;". Where
// "unique" is offered but not given, it is asked for beside those given.
void FtpSession::readFacts(const QString &facts)
{
    QStringList given;
    bool offered = false;
    bool uniqueGiven = false;
    for (const QString &fact : facts.split(u';', Qt::SkipEmptyParts)) {
        const bool marked = fact.endsWith(u'*');
        const QString name = marked ? fact.chopped(1) : fact;
        if (name.compare(u"unique", Qt::CaseInsensitive) == 0) {
            offered = true;
            uniqueGiven = marked;
        } else if (marked) {
            given.append(name);
        }
    }
    if (!offered)
        return;
    m_features |= FeatureUnique;
    if (!uniqueGiven) {
        given.append(QStringLiteral("unique"));
        m_askedFacts = given.join(u';') + u';';
    }
}

void FtpSession::disconnect()
{
    // Keeps the error and reply of the call that failed, for the caller to report.
    const int error = m_lastError;
    const QString response = m_lastResponse;
    if (m_state == State::Connected) {
        if (m_transfer != Transfer::None)
            closeTransfer();
        Reply reply;
        if (m_state == State::Connected && sendCommand("QUIT"))
            readReply(reply);
    }
    closeControl();
    m_lastError = error;
    m_lastResponse = response;
}

bool FtpSession::sendCommand(const QByteArray &line)
{
    return sendLines(line + "\r\n");
}

bool FtpSession::sendLines(const QByteArray &lines)
{
    m_control->write(lines);
    while (m_control->bytesToWrite() > 0) {
        if (!m_control->waitForBytesWritten(m_replyTimeout))
            return failControl();
    }
    return true;
}

// Waits for the next control line. The reply's deadline bounds every wait, and a line beyond
// MaxControlLine is no line a server sends: either fails and drops the connection.
bool FtpSession::readControlLine(QByteArray &line, const QDeadlineTimer &deadline)
{
    while (!m_control->canReadLine()) {
        if (m_control->bytesAvailable() > MaxControlLine)
            return failProtocol(QStringLiteral("a control line longer than %1 bytes").arg(MaxControlLine));
        if (deadline.hasExpired())
            return failTimeout();
        if (!m_control->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return deadline.hasExpired() ? failTimeout() : failControl();
    }
    line = m_control->readLine();
    if (line.size() > MaxControlLine + 2)
        return failProtocol(
            QStringLiteral("a control line longer than %1 bytes").arg(MaxControlLine));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return true;
}

bool FtpSession::readReply(Reply &reply)
{
    // The whole reply, however many lines it takes, within the reply timeout.
    const QDeadlineTimer deadline(m_replyTimeout);
    QStringList lines;
    QByteArray code;
    int received = 0;
    for (;;) {
        QByteArray line;
        if (!readControlLine(line, deadline))
            return false;
        if (++received > MaxReplyLines)
            return failProtocol(
                QStringLiteral("a reply of more than %1 lines").arg(MaxReplyLines));
        const bool coded = line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
                           std::isdigit(uchar(line[2]));
        if (code.isEmpty()) {
            if (!coded)
                continue; // stray text between replies
            lines.append(QString::fromUtf8(line));
            code = line.first(3);
            if (line.size() > 3 && line[3] == '-')
                continue;
            break;
        }
        lines.append(QString::fromUtf8(line));
        if (line.startsWith(code) && (line.size() == 3 || line[3] == ' '))
            break;
    }
    reply.code = code.toInt();
    m_lastResponse = lines.join(u'\n');
    if (reply.code == 421) { // the server is closing the connection
        dropControl();
        return fail(ErrorDropped);
    }
    return true;
}

// Past the preliminary replies (1xx), which a server may send a few of.
bool FtpSession::readFinalReply(Reply &reply)
{
    for (int read = 0; read < MaxRepliesAwaited; ++read) {
        if (!readReply(reply))
            return false;
        if (reply.kind() != 1)
            return true;
    }
    return failProtocol(QStringLiteral("more than %1 replies where one was awaited").arg(MaxRepliesAwaited));
}

bool FtpSession::command(const QByteArray &verb, const QString &argument, Reply &reply)
{
    QByteArray line = verb;
    if (!argument.isEmpty())
        line += ' ' + argument.toUtf8();
    return sendCommand(line) && readReply(reply);
}

bool FtpSession::simpleCommand(const QByteArray &verb, const QString &argument, int expectedKind)
{
    Reply reply;
    if (!command(verb, argument, reply))
        return false;
    return reply.kind() == expectedKind || fail(ErrorExtended);
}

bool FtpSession::setType(TransferType type)
{
    if (m_type == type)
        return true;
    if (!simpleCommand("TYPE", type == Ascii ? QStringLiteral("A") : QStringLiteral("I")))
        return false;
    m_type = type;
    return true;
}

bool FtpSession::currentDirectory(QString &path)
{
    if (!ready({}))
        return false;
    Reply reply;
    if (!command("PWD", QString(), reply))
        return false;
    if (reply.code != 257)
        return fail(ErrorExtended);
    // 257 "/a ""quoted"" name" is here
    const QString text = replyText(m_lastResponse.section(u'\n', 0, 0));
    path.clear();
    if (!text.startsWith(u'"')) {
        path = text.section(u' ', 0, 0);
        return true;
    }
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                path += u'"';
                ++i;
                continue;
            }
            return true;
        }
        path += text[i];
    }
    return fail(ErrorExtended);
}

bool FtpSession::setCurrentDirectory(const QString &path)
{
    return ready({path}) && simpleCommand("CWD", path);
}

bool FtpSession::deleteFile(const QString &path)
{
    return ready({path}) && simpleCommand("DELE", path);
}

bool FtpSession::removeDirectory(const QString &path)
{
    return ready({path}) && simpleCommand("RMD", path);
}

bool FtpSession::createDirectory(const QString &path)
{
    return ready({path}) && simpleCommand("MKD", path);
}

bool FtpSession::rename(const QString &from, const QString &to, bool *fromTaken)
{
    if (fromTaken)
        *fromTaken = false;
    if (!ready({from, to}) || !simpleCommand("RNFR", from, 3))
        return false;
    if (fromTaken)
        *fromTaken = true;
    return simpleCommand("RNTO", to);
}

bool FtpSession::fileSize(const QString &path, qint64 &size, bool *untold)
{
    if (untold)
        *untold = false;
    // Some servers refuse SIZE in ASCII mode, where the size would depend on the conversion.
    if (!ready({path}) || !setType(Binary))
        return false;
    Reply reply;
    if (!command("SIZE", path, reply))
        return false;
    bool ok = false;
    const qint64 value = replyText(m_lastResponse).trimmed().toLongLong(&ok);
    if (reply.code == 213 && ok && value >= 0) {
        size = value;
        return true;
    }
    if (untold)
        *untold = reply.code == 213 || reply.code == 500 || reply.code == 502;
    return fail(ErrorExtended);
}

bool FtpSession::modificationStamp(const QString &path, DateTime &stamp)
{
    if (!ready({path}))
        return false;
    Reply reply;
    if (!command("MDTM", path, reply))
        return false;
    const DateTime value = FtpListParser::parseStamp(replyText(m_lastResponse).trimmed().toLatin1());
    if (reply.code != 213 || value.isZero())
        return fail(ErrorExtended);
    stamp = value;
    return true;
}

bool FtpSession::modificationStamps(const QStringList &paths, QList<DateTime> &stamps)
{
    stamps.clear();
    if (!ready({}))
        return false;
    for (const QString &path : paths) {
        if (holdsLineBreak(path))
            return fail(ErrorInvalidName);
    }
    stamps.reserve(paths.size());
    while (stamps.size() < paths.size()) {
        const qsizetype window = std::min(m_pipelines ? PipelineWindow : 1, paths.size() - stamps.size());
        QByteArray lines;
        for (qsizetype i = stamps.size(); i < stamps.size() + window; ++i)
            lines += "MDTM " + paths[i].toUtf8() + "\r\n";
        if (!sendLines(lines))
            return false;
        for (qsizetype i = 0; i < window; ++i) {
            Reply reply;
            if (!readReply(reply)) {
                // A server that closes for good says so (421); one that broke on the window
                // may not take commands that way.
                if (window > 1 && m_lastError != ErrorDropped)
                    m_pipelines = false;
                return false;
            }
            const DateTime value = FtpListParser::parseStamp(replyText(m_lastResponse).trimmed().toLatin1());
            stamps.append(reply.code == 213 ? value : DateTime());
        }
    }
    return true;
}

bool FtpSession::setModificationTime(const QString &path, DateTime time)
{
    if (!ready({path}))
        return false;
    if (time.isZero())
        return fail(ErrorInvalidParameter);
    return simpleCommand("MFMT", stampText(FtpTimeFrame::toUtc(time)) + u' ' + path);
}

bool FtpSession::setModificationStamp(const QString &path, DateTime stamp)
{
    if (!ready({path}))
        return false;
    if (stamp.isZero())
        return fail(ErrorInvalidParameter);
    Reply reply;
    if (!command("MDTM", stampText(stamp) + u' ' + path, reply))
        return false;
    // A server that takes the words for one file name answers with that file's time, if any.
    const QString text = replyText(m_lastResponse).trimmed();
    if (reply.code != 213 || !FtpListParser::parseStamp(text.section(u' ', 0, 0).toLatin1()).isZero())
        return fail(ErrorExtended);
    return true;
}

bool FtpSession::list(const QString &path, QList<FtpEntry> &entries, QStringList *unreadable)
{
    if (!ready({path}) || (!path.isEmpty() && !simpleCommand("CWD", path)))
        return false;
    bool mlsd = usesMlsd();
    if (!beginTransfer(mlsd ? "MLSD" : "LIST", QString(), Transfer::Reading, false)) {
        // A server may name MLST in FEAT without knowing MLSD.
        if (!mlsd || m_lastError != ErrorExtended || (m_replyCode != 500 && m_replyCode != 502))
            return false;
        m_useMlsd = mlsd = false;
        if (!beginTransfer("LIST", QString(), Transfer::Reading, false))
            return false;
    }
    return readListing(mlsd ? FtpListParser::Mlsd : FtpListParser::List, entries, unreadable);
}

bool FtpSession::listLinks(const QString &path, bool hidden, QList<FtpEntry> &entries)
{
    if (!ready({path}) || (!path.isEmpty() && !simpleCommand("CWD", path)))
        return false;
    return beginTransfer("LIST", hidden ? QStringLiteral("-a") : QString(), Transfer::Reading, false) &&
           readListing(FtpListParser::List, entries, nullptr);
}

// Each line is read into its entry as it comes: only a line not ended yet is held, never the
// listing's text. However long a listing is, it keeps moving: each data timeout brings at least
// ListingProgress bytes or its end, and it ends within ListingTimeouts data timeouts. No line runs
// on past MaxListingLine, and the whole stays within MaxListingBytes and MaxListingEntries.
bool FtpSession::readListing(FtpListParser::Format format, QList<FtpEntry> &entries, QStringList *unreadable)
{
    const DateTime now = DateTime::currentDateTime();
    const QDeadlineTimer whole(qint64(m_dataTimeout) * ListingTimeouts);
    QDeadlineTimer deadline(m_dataTimeout);
    QByteArray pending;
    qint64 total = 0, windowStart = 0;
    qsizetype listed = 0;
    const auto take = [&](QByteArrayView line) {
        FtpEntry entry;
        const FtpListParser::Line kind = FtpListParser::parseLine(format, line, now, entry);
        if (kind == FtpListParser::Line::NoEntry)
            return true;
        if (++listed > MaxListingEntries)
            return failProtocol(QStringLiteral("a listing of more than %1 entries").arg(MaxListingEntries));
        if (kind == FtpListParser::Line::Entry)
            entries.append(std::move(entry));
        else if (unreadable)
            unreadable->append(entry.name);
        return true;
    };
    for (;;) {
        const QByteArray chunk = m_data->readAll();
        total += chunk.size();
        if (total > MaxListingBytes)
            return failProtocol(QStringLiteral("a listing of more than %1 MB").arg(MaxListingBytes >> 20));
        pending += chunk;
        qsizetype start = 0;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
            if (!take(QByteArrayView(pending).sliced(start, end - start)))
                return false;
            start = end + 1;
        }
        pending.remove(0, start);
        if (pending.size() > MaxListingLine)
            return failProtocol(QStringLiteral("a listing line longer than %1 bytes").arg(MaxListingLine));
        if (total - windowStart >= ListingProgress) {
            deadline.setRemainingTime(m_dataTimeout);
            windowStart = total;
        }
        const DataWait wait = waitForData(whole < deadline ? whole : deadline);
        if (wait == DataWait::End)
            break;
        if (wait == DataWait::Timeout && whole.hasExpired())
            return failBroken(ErrorTimeout,
                              QStringLiteral("the listing did not end within %1 s")
                                  .arg(QString::number(double(m_dataTimeout) * ListingTimeouts / 1000.0)));
        if (wait == DataWait::Timeout)
            return failBroken(ErrorTimeout, QStringLiteral("the listing brought less than %1 bytes within %2 s")
                                                .arg(ListingProgress)
                                                .arg(QString::number(m_dataTimeout / 1000.0)));
        if (wait != DataWait::Data)
            return failListing(m_dataFailure, QStringLiteral("the listing's data connection broke off"));
    }
    // Servers end every line, the last one too: a listing that stops inside one was cut short,
    // whatever the server's final reply says.
    if (!pending.isEmpty())
        return failListing(ErrorConnectionAborted, QStringLiteral("the listing ended inside a line"));
    return closeTransfer();
}

// A listing that broke off is no listing: the transfer is aborted, so the connection stays in step,
// and the error says why (unless the abort failed, which says so itself).
bool FtpSession::failListing(int code, const QString &detail)
{
    failTransfer(code);
    closeTransfer();
    if (m_state == State::Connected)
        m_errorDetail = detail;
    return false;
}

bool FtpSession::entry(const QString &path, FtpEntry &entry, bool &found)
{
    found = false;
    if (!ready({path}))
        return false;
    QList<FtpEntry> entries;
    if (usesMlsd()) {
        // LIST would give the time in another frame than the MLSD listings: MLST or nothing.
        if (!m_useMlst)
            return true;
        Reply reply;
        if (!command("MLST", path, reply))
            return false;
        if (reply.code == 500 || reply.code == 502) {
            m_useMlst = false;
            return true;
        }
        if (reply.kind() != 2)
            return fail(ErrorExtended);
        // "250-Listing /a/b", " type=file;size=3;modify=20240305102033; /a/b", "250 End"
        const QStringList lines = m_lastResponse.split(u'\n');
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            FtpListParser::parse(FtpListParser::Mlsd,
                                 lines[i].mid(lines[i].startsWith(u' ') ? 1 : 0).toUtf8(),
                                 DateTime::currentDateTime(), entries);
    } else if (!beginTransfer("LIST", path, Transfer::Reading, false) ||
               !readListing(FtpListParser::List, entries, nullptr)) {
        return false;
    }
    // A folder's listing, or a name the server took for a pattern, describes something else.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (entries.size() != 1 || (entries[0].name != name && entries[0].name != path))
        return true;
    entry = entries[0];
    entry.name = name;
    found = true;
    return true;
}

bool FtpSession::openDataConnection()
{
    Reply reply;
    int port = 0;
    if (m_useEpsv) {
        if (!command("EPSV", QString(), reply))
            return false;
        if (reply.code == 229)
            port = epsvPort(m_lastResponse);
        else if (reply.kind() == 5)
            m_useEpsv = false;
    }
    if (!m_useEpsv) {
        if (!command("PASV", QString(), reply))
            return false;
        if (reply.code == 227)
            port = pasvPort(m_lastResponse);
    }
    if (port < 1 || port > 65535)
        return fail(ErrorNoPassiveMode);
    // Behind a proxy the peer address is the proxy's business, and often none.
    const QNetworkProxy proxy = m_control->proxy();
    m_data = newSocket(proxy);
    if (proxy.type() == QNetworkProxy::NoProxy)
        m_data->connectToHost(m_control->peerAddress(), quint16(port));
    else
        m_data->connectToHost(m_host, quint16(port));
    if (!m_data->waitForConnected(m_connectTimeout)) {
        const int code = connectErrorCode(*m_data);
        m_data.reset();
        return fail(code);
    }
    return true;
}

bool FtpSession::beginTransfer(const QByteArray &verb, const QString &argument, Transfer kind, bool ascii)
{
    if (!openDataConnection())
        return false;
    Reply reply;
    if (!command(verb, argument, reply))
        return false;
    m_replyCode = reply.code;
    if (reply.kind() != 1 && reply.kind() != 2) {
        m_data.reset();
        return fail(ErrorExtended);
    }
    m_transfer = kind;
    m_finalReplyRead = reply.kind() == 2;
    m_asciiTransfer = ascii;
    m_dataEnded = false;
    m_transferFailed = false;
    m_transferError = NoError;
    m_heldCr = false;
    m_ascii.clear();
    return true;
}

bool FtpSession::openRead(const QString &path, TransferType type)
{
    return ready({path}) && setType(type) && beginTransfer("RETR", path, Transfer::Reading, type == Ascii);
}

bool FtpSession::openWrite(const QString &path, TransferType type)
{
    return ready({path}) && setType(type) && beginTransfer("STOR", path, Transfer::Writing, type == Ascii);
}

FtpSession::DataWait FtpSession::waitForData(const QDeadlineTimer &deadline)
{
    if (m_data->bytesAvailable() > 0)
        return DataWait::Data;
    if (m_data->state() == QAbstractSocket::ConnectedState) {
        if (deadline.hasExpired())
            return DataWait::Timeout;
        int wait = int(qMax<qint64>(1, deadline.remainingTime()));
        // Qt reads a reset connection as one the server ended. A direct connection is waited on
        // here, and a reset seen before Qt reads it; through a proxy, only the proxy would know.
        const int descriptor =
            m_data->proxy().type() == QNetworkProxy::NoProxy ? int(m_data->socketDescriptor()) : -1;
        if (descriptor >= 0) {
            switch (waitReadable(descriptor, deadline)) {
            case DataWait::Timeout:
                return DataWait::Timeout;
            case DataWait::Failed:
                m_dataFailure = ErrorConnectionReset;
                return DataWait::Failed;
            default:
                wait = 0; // readable: Qt takes what there is
            }
        }
        if (m_data->waitForReadyRead(wait))
            return DataWait::Data;
    }
    if (m_data->bytesAvailable() > 0)
        return DataWait::Data;
    const QAbstractSocket::SocketError error = m_data->error();
    m_dataFailure = socketErrorCode(*m_data);
    if (m_data->state() == QAbstractSocket::ConnectedState)
        return error == QAbstractSocket::SocketTimeoutError ? DataWait::Timeout : DataWait::Failed;
    // The server closes the data connection at the end of the data.
    return error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::UnknownSocketError
               ? DataWait::End
               : DataWait::Failed;
}

// Waits until the socket has something to read (Data), or the deadline passes, or the connection
// failed (Failed: a reset leaves its error on the socket until it is read).
FtpSession::DataWait FtpSession::waitReadable(int descriptor, const QDeadlineTimer &deadline)
{
    pollfd ready{descriptor, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&ready, 1, int(qMax<qint64>(0, deadline.remainingTime())));
    } while (polled < 0 && errno == EINTR);
    if (polled == 0)
        return DataWait::Timeout;
    int error = 0;
    socklen_t length = sizeof error;
    if (polled < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return DataWait::Failed;
    return DataWait::Data;
}

bool FtpSession::failTransfer(int code)
{
    m_transferFailed = true;
    m_transferError = code;
    return fail(code);
}

bool FtpSession::read(char *buffer, qint64 size, qint64 &bytesRead)
{
    bytesRead = 0;
    m_lastError = NoError;
    if (m_transfer != Transfer::Reading || m_transferFailed)
        return fail(ErrorIncorrectHandleState);
    // The whole block within the data timeout: a trickle would hold the caller without end.
    const QDeadlineTimer deadline(m_dataTimeout);
    while (bytesRead < size) {
        if (m_asciiTransfer) {
            takeAscii(buffer + bytesRead, size - bytesRead, bytesRead);
        } else if (m_data->bytesAvailable() > 0) {
            // (A socket closed by the server refuses reads even when nothing is left.)
            const qint64 count = m_data->read(buffer + bytesRead, size - bytesRead);
            if (count < 0)
                return failTransfer(socketErrorCode(*m_data));
            bytesRead += count;
        }
        if (bytesRead == size || m_dataEnded)
            break;
        switch (waitForData(deadline)) {
        case DataWait::Data:
            break;
        case DataWait::End:
            m_dataEnded = true;
            break;
        case DataWait::Timeout:
            return failTransfer(ErrorTimeout);
        case DataWait::Failed:
            return failTransfer(m_dataFailure);
        }
    }
    return true;
}

// Turns CR LF into LF. Reads no more raw bytes than the room left, since the text only shrinks;
// a CR at the end of the raw bytes waits for the next byte to tell whether a line ends there.
void FtpSession::takeAscii(char *buffer, qint64 size, qint64 &bytesRead)
{
    if (m_ascii.isEmpty()) {
        const QByteArray raw = m_data->read(size);
        for (char c : raw) {
            if (m_heldCr) {
                m_heldCr = false;
                if (c != '\n')
                    m_ascii += '\r';
            }
            if (c == '\r')
                m_heldCr = true;
            else
                m_ascii += c;
        }
        if (m_dataEnded && m_heldCr) {
            m_heldCr = false;
            m_ascii += '\r';
        }
    }
    const qint64 count = qMin(size, qint64(m_ascii.size()));
    std::memcpy(buffer, m_ascii.constData(), size_t(count));
    m_ascii.remove(0, count);
    bytesRead += count;
}

bool FtpSession::write(const char *buffer, qint64 size, qint64 &bytesWritten)
{
    bytesWritten = 0;
    m_lastError = NoError;
    if (m_transfer != Transfer::Writing || m_transferFailed)
        return fail(ErrorIncorrectHandleState);
    if (size <= 0)
        return true;
    if (m_data->state() != QAbstractSocket::ConnectedState)
        return failTransfer(socketErrorCode(*m_data));
    bool queued = false;
    if (m_asciiTransfer) {
        QByteArray text;
        text.reserve(size + size / 16);
        for (qint64 i = 0; i < size; ++i) {
            if (buffer[i] == '\n')
                text += '\r';
            text += buffer[i];
        }
        queued = m_data->write(text) == text.size();
    } else {
        queued = m_data->write(buffer, size) == size;
    }
    if (!queued)
        return failTransfer(socketErrorCode(*m_data));
    while (m_data->bytesToWrite() > WriteBacklog) {
        if (!m_data->waitForBytesWritten(m_dataTimeout))
            return failTransfer(socketErrorCode(*m_data));
    }
    m_data->flush();
    bytesWritten = size;
    return true;
}

bool FtpSession::closeTransfer()
{
    m_lastError = NoError;
    if (m_transfer == Transfer::None)
        return fail(ErrorIncorrectHandleState);
    if (!m_transferFailed && m_transfer == Transfer::Writing) {
        while (m_data->bytesToWrite() > 0) {
            if (!m_data->waitForBytesWritten(m_dataTimeout)) {
                failTransfer(socketErrorCode(*m_data));
                break;
            }
        }
        if (!m_transferFailed) {
            m_data->disconnectFromHost();
            return finishTransfer();
        }
    }
    if (!m_transferFailed && !m_dataEnded && m_ascii.isEmpty()) {
        // A caller that read exactly the listed size has not met the end yet; it is usually on
        // its way.
        if (waitForData(QDeadlineTimer(m_replyTimeout)) == DataWait::End)
            m_dataEnded = true;
    }
    if (!m_transferFailed && m_dataEnded && m_ascii.isEmpty() && !m_heldCr)
        return finishTransfer();
    // Closed before the end, or broken: abort, then find the connection's footing again.
    const int error = m_transferFailed ? m_transferError : NoError;
    if (!abortTransfer())
        return false;
    m_lastError = error;
    return error == NoError;
}

bool FtpSession::finishTransfer()
{
    m_data.reset();
    m_transfer = Transfer::None;
    if (m_finalReplyRead)
        return true;
    Reply reply;
    if (!readFinalReply(reply))
        return false;
    return reply.kind() == 2 || fail(ErrorExtended);
}

// Sends ABOR and then PWD, and reads replies up to PWD's 257: whatever the server answers to the
// transfer and to ABOR (426, 226, 225, or nothing) comes before it.
bool FtpSession::abortTransfer()
{
    m_data->abort();
    m_data.reset();
    m_transfer = Transfer::None;
    if (!sendCommand("ABOR") || !sendCommand("PWD"))
        return false;
    Reply reply;
    for (int read = 0; read < MaxRepliesAwaited; ++read) {
        if (!readReply(reply))
            return false;
        if (reply.code == 257)
            return true;
    }
    return failProtocol(QStringLiteral("more than %1 replies where one was awaited").arg(MaxRepliesAwaited));
}

QString FtpSession::lastErrorText() const
{
    if (m_lastError != NoError && !m_connectFailure.isEmpty())
        return m_connectFailure;
    QString text;
    if (m_lastError == ErrorExtended || m_lastError == NoError)
        text = m_lastResponse;
    if (text.isEmpty())
        text = errorMessage(m_lastError);
    if (text.isEmpty())
        text = QStringLiteral("Error description not available.");
    if (!m_errorDetail.isEmpty())
        text += QStringLiteral(": ") + m_errorDetail;
    return text + QStringLiteral(" (") + QString::number(m_lastError) + u')';
}

QString FtpSession::errorMessage(int code)
{
    switch (code) {
    case ErrorInvalidParameter:
        return QStringLiteral("The parameter is incorrect.");
    case ErrorInvalidName:
        return QStringLiteral("The filename, directory name, or volume label syntax is incorrect.");
    case ErrorTimeout:
        return QStringLiteral("The operation timed out");
    case ErrorExtended:
        return QStringLiteral("The server returned extended information");
    case ErrorNameNotResolved:
        return QStringLiteral("The server name or address could not be resolved");
    case ErrorIncorrectUserName:
        return QStringLiteral("The user name was not allowed");
    case ErrorIncorrectPassword:
        return QStringLiteral("The password was not allowed");
    case ErrorLoginFailure:
        return QStringLiteral("The login request was denied");
    case ErrorIncorrectHandleState:
        return QStringLiteral("The handle is in the wrong state for the requested operation");
    case ErrorCannotConnect:
        return QStringLiteral("A connection with the server could not be established");
    case ErrorConnectionAborted:
        return QStringLiteral("The connection with the server was terminated abnormally");
    case ErrorConnectionReset:
        return QStringLiteral("The connection with the server was reset");
    case ErrorProxyRequest:
        return QStringLiteral("The request to the proxy was invalid");
    case ErrorTransferInProgress:
        return QStringLiteral("There is already an FTP request in progress on this session");
    case ErrorDropped:
        return QStringLiteral("The FTP session was terminated");
    case ErrorNoPassiveMode:
        return QStringLiteral("FTP Passive mode is not available");
    case ErrorProxyUnreachable:
        return QStringLiteral("The designated proxy server cannot be reached");
    case ErrorInvalidResponse:
        return QStringLiteral("The server response could not be parsed");
    default:
        return QString();
    }
}

} // namespace zaltor
