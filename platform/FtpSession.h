#pragma once

#include "platform/FtpEntry.h"
#include "platform/FtpListParser.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpSocket;

namespace zaltor {

// One FTP control connection with its passive data connections, driven by blocking waits with
// explicit timeouts, so it needs no event loop. Failures carry WinINet's error numbers; the
// server's last reply stays readable as the extended error text.
//
// Paths are server paths ("/a/b" or relative to the current folder). A path or credential holding
// CR, LF or NUL is refused before anything is sent, so it can never smuggle in a command.
//
// A control connection that fails (closed, reset, timed out, or out of step) is dropped: the call
// that notices reports why, every later call reports ErrorDropped until connect() runs again. So is
// one whose server won't let go: a reply that does not end within the reply timeout, a listing that
// stalls or does not end within twenty data timeouts, and lines, replies or listings far beyond
// what servers send (ErrorInvalidResponse).
//
// Through a SOCKS5 proxy, every connection (control and data) goes through it, never around it:
// the proxy resolves the server's name, and data connections go to the server as it was named.
class FtpSession
{
public:
    enum TransferType { Binary, Ascii };

    enum Feature {
        FeatureMlsd = 0x01,
        FeatureUtf8 = 0x02,
        FeatureMfmt = 0x04,
        FeatureMdtm = 0x08,
        FeatureSize = 0x10,
        FeatureEpsv = 0x20,
        // MLSD and MLST give each folder's "unique" fact (asked for where the server leaves it off).
        FeatureUnique = 0x40,
    };

    enum ErrorCode {
        NoError = 0,
        ErrorInvalidParameter = 87,
        ErrorInvalidName = 123,
        ErrorTimeout = 12002,
        ErrorExtended = 12003, // the server refused; lastResponse() says why
        ErrorNameNotResolved = 12007,
        ErrorIncorrectUserName = 12013,
        ErrorIncorrectPassword = 12014,
        ErrorLoginFailure = 12015,
        ErrorIncorrectHandleState = 12019,
        ErrorCannotConnect = 12029,
        ErrorConnectionAborted = 12030,
        ErrorConnectionReset = 12031,
        ErrorProxyRequest = 12033, // the proxy refused or did not speak SOCKS5
        ErrorTransferInProgress = 12110,
        ErrorDropped = 12111,
        ErrorNoPassiveMode = 12112,
        ErrorInvalidResponse = 12152, // the server broke the protocol beyond reason
        ErrorProxyUnreachable = 12165,
    };

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Milliseconds to wait for a connection, for each whole reply, and for data to move: a block
    // read within it, a listing bringing some kilobytes (or its end) within each and ending within
    // twenty.
    void setConnectTimeout(int ms) { m_connectTimeout = ms; }
    void setReplyTimeout(int ms) { m_replyTimeout = ms; }
    void setDataTimeout(int ms) { m_dataTimeout = ms; }
    int connectTimeout() const { return m_connectTimeout; }
    int replyTimeout() const { return m_replyTimeout; }
    int dataTimeout() const { return m_dataTimeout; }

    // The SOCKS5 proxy of the next connect(); an empty host connects directly.
    void setProxy(const QString &host, quint16 port);

    // Connects and logs in (an open session is closed first). Port 0 is the standard port 21;
    // other ports must lie in 1..65535. An empty user logs in as "anonymous".
    bool connect(const QString &host, int port, const QString &user, const QString &password);
    // Ends an open transfer, says QUIT and closes.
    void disconnect();
    bool isConnected() const { return m_state == State::Connected; }
    // The Feature bits the server named in its FEAT reply.
    int features() const { return m_features; }
    // Whether listings take MLSD (UTC times) rather than LIST (the server's wall clock).
    bool usesMlsd() const { return (m_features & FeatureMlsd) && m_useMlsd; }

    bool currentDirectory(QString &path);
    bool setCurrentDirectory(const QString &path);
    // Lists a folder (the current one when path is empty; otherwise it becomes the current one)
    // with MLSD when the server offers it, else LIST. See FtpListParser for what is left out. A
    // listing cut short fails whatever the server's final reply says: one whose data ends inside a
    // line (ErrorConnectionAborted) or whose data connection is reset (ErrorConnectionReset); the
    // connection stays in step.
    bool list(const QString &path, QList<FtpEntry> &entries, QStringList *unreadable = nullptr);
    // LIST of a folder (it becomes the current one), also where listings take MLSD: on servers
    // whose MLSD describes a link to a folder as that folder, LIST still shows the link. hidden
    // asks for the names some servers show only when asked ("LIST -a").
    bool listLinks(const QString &path, bool hidden, QList<FtpEntry> &entries);
    // The entry of one file (an absolute path), in the form of the folder listings, so its time is
    // in the same frame: MLST where listings take MLSD, else LIST of the path. found is false when
    // the server can't describe one path that way (no MLST beside MLSD) or its answer names
    // something else (a folder's contents, a pattern's matches); a refusal, such as a missing
    // file, fails with ErrorExtended.
    bool entry(const QString &path, FtpEntry &entry, bool &found);
    bool deleteFile(const QString &path);
    bool removeDirectory(const QString &path);
    bool createDirectory(const QString &path);
    // RNFR, then RNTO. fromTaken tells, also when it fails, whether the server took RNFR: what fails
    // after it is RNTO's, and a connection lost then leaves open whether the server renamed.
    bool rename(const QString &from, const QString &to, bool *fromTaken = nullptr);
    // The size SIZE gives (in binary mode). untold tells, also when it fails, that the server gave
    // no size although it may well hold the file: it does not know SIZE (500, 502), or answered
    // with something else than a size; any other refusal says there is no such file.
    bool fileSize(const QString &path, qint64 &size, bool *untold = nullptr);
    // The MDTM answer as the wall-clock time it writes: UTC by the standard, the server's local
    // time on some servers.
    bool modificationStamp(const QString &path, DateTime &stamp);
    // The same for many files, stamps in their order, zero for each the server gave none. The
    // commands go out a window at a time without waiting for each answer, where the server takes
    // them so: once the connection failed with commands on their way, they go one at a time.
    bool modificationStamps(const QStringList &paths, QList<DateTime> &stamps);
    // Sets the time with MFMT, which takes UTC: time is a local date.
    bool setModificationTime(const QString &path, DateTime time);
    // Sets the time with the two-word "MDTM <stamp> <path>", in the frame of the server's MDTM
    // answers. Only a 213 that is no time stamp counts: a server that takes both words for one
    // file name answers with that file's time.
    bool setModificationStamp(const QString &path, DateTime stamp);

    // One transfer at a time. read() and write() move the whole block unless the data ends (a read
    // then gives fewer bytes, 0 at the end) or fails. ASCII transfers turn the server's CR LF line
    // ends into LF and back. closeTransfer() finishes with the server's final reply (a write ends
    // the file where its data stopped); a read closed before the end, or a broken transfer, is
    // aborted so the connection stays in step, or dropped when it cannot be. Other commands fail
    // with ErrorTransferInProgress while a transfer is open.
    bool openRead(const QString &path, TransferType type);
    bool openWrite(const QString &path, TransferType type);
    bool read(char *buffer, qint64 size, qint64 &bytesRead);
    bool write(const char *buffer, qint64 size, qint64 &bytesWritten);
    bool closeTransfer();
    bool isTransferOpen() const { return m_transfer != Transfer::None; }

    // The error of the last call (NoError after a success).
    int lastError() const { return m_lastError; }
    // The server's last reply, all its lines joined by LF.
    const QString &lastResponse() const { return m_lastResponse; }
    // "text (code)": the server's reply for ErrorExtended, else the error's own text. A connection
    // that could not be made to the server (refused, timed out, or its name unknown) says the
    // address and port it tried and the system's reason instead, without the number.
    QString lastErrorText() const;
    // The text of an error number, empty for a number this class does not produce.
    static QString errorMessage(int code);

private:
    enum class State { Disconnected, Connected, Dropped };
    enum class Transfer { None, Reading, Writing };
    enum class DataWait { Data, End, Timeout, Failed };

    struct Reply
    {
        int code = 0;
        int kind() const { return code / 100; }
    };

    bool fail(int code);
    bool failBroken(int code, const QString &detail);
    bool failTimeout();
    bool failProtocol(const QString &detail);
    bool ready(std::initializer_list<QStringView> arguments);
    bool failControl();
    void dropControl();
    void closeControl();

    bool sendCommand(const QByteArray &line);
    bool sendLines(const QByteArray &lines);
    bool readControlLine(QByteArray &line, const QDeadlineTimer &deadline);
    bool readReply(Reply &reply);
    bool readFinalReply(Reply &reply);
    bool command(const QByteArray &verb, const QString &argument, Reply &reply);
    bool simpleCommand(const QByteArray &verb, const QString &argument, int expectedKind = 2);
    bool login(const QString &user, const QString &password);
    bool readFeatures();
    void readFacts(const QString &facts);
    bool setType(TransferType type);

    bool readListing(FtpListParser::Format format, QList<FtpEntry> &entries, QStringList *unreadable);
    bool openDataConnection();
    bool beginTransfer(const QByteArray &verb, const QString &argument, Transfer kind, bool ascii);
    DataWait waitForData(const QDeadlineTimer &deadline);
    static DataWait waitReadable(int descriptor, const QDeadlineTimer &deadline);
    bool failListing(int code, const QString &detail);
    bool failTransfer(int code);
    void takeAscii(char *buffer, qint64 size, qint64 &bytesRead);
    bool finishTransfer();
    bool abortTransfer();

    QString m_proxyHost;
    quint16 m_proxyPort = 0;
    // The server as named to connect(): where data connections go through a proxy.
    QString m_host;
    std::unique_ptr<QTcpSocket> m_control;
    std::unique_ptr<QTcpSocket> m_data;
    State m_state = State::Disconnected;
    int m_features = 0;
    bool m_useEpsv = true;
    bool m_useMlsd = true;
    bool m_useMlst = true;
    // Whether the server takes commands sent before the last one was answered; what a failure told
    // outlives the connection.
    bool m_pipelines = true;
    // The facts to ask MLSD and MLST for ("OPTS MLST"): those given and "unique"; empty when the
    // server gives it already or offers none.
    QString m_askedFacts;
    int m_type = -1;

    Transfer m_transfer = Transfer::None;
    bool m_asciiTransfer = false;
    bool m_dataEnded = false;
    bool m_transferFailed = false;
    bool m_finalReplyRead = false;
    int m_transferError = NoError;
    // Why the data connection failed, where waitForData says it did.
    int m_dataFailure = NoError;
    int m_replyCode = 0;
    bool m_heldCr = false;
    QByteArray m_ascii; // converted text not yet read

    int m_connectTimeout = 30000;
    int m_replyTimeout = 30000;
    int m_dataTimeout = 30000;

    int m_lastError = NoError;
    // Why a connection was given up, where the error number alone does not say.
    QString m_errorDetail;
    // Why connect() could not reach the server, in full.
    QString m_connectFailure;
    QString m_lastResponse;
};

} // namespace zaltor
