#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace zaltor::test {

// A server script of the test support (beside this file), run under Debian's /usr/bin/python3 with
// one JSON argument. The script prints "LISTENING <port>" once it accepts connections on 127.0.0.1
// and ends when its standard input closes, so it never outlives the test. The destructor stops it.
class ScriptServer
{
public:
    explicit ScriptServer(const QString &script)
        : m_script(script)
    {}
    ~ScriptServer();
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;

    // Starts the script (a running one is stopped first) and returns once it listens; false with
    // errorString() otherwise.
    bool start(const QJsonObject &config);
    void stop();

    int port() const { return m_port; }
    QString errorString() const { return m_error; }

private:
    QString m_script;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace zaltor::test
