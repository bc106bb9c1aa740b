#pragma once

#include "contract/iPC.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>

namespace zaltor::test {

// A location held in memory, with failures that a test switches on. Paths are Location(), "\" and
// names, as the engine builds them.
class MemoryConnection : public iPC
{
public:
    struct Entry
    {
        QByteArray data;
        DateTime modified;
        qint32 attributes = 0;
    };

    explicit MemoryConnection(const QString &location = QStringLiteral("mem"), qint32 bufferSize = 1024);

    // What the location holds, by full path.
    QMap<QString, Entry> files;
    QSet<QString> folders;

    // Failures: a negative number never fails; n fails the (n+1)-th call of that kind.
    int failReadAfter = -1;
    int failWriteAfter = -1;
    bool failOpen = false;
    bool failClose = false;
    // Calls that reached the plug-in, for tests that check a call did not happen.
    int readCalls = 0;
    int writeCalls = 0;

    QString path(const QString &name) const { return m_location + u'\\' + name; }

    QString InitialLocation() const override { return m_location; }
    QString Location() const override { return m_location; }
    QString LocationName() const override { return m_location; }
    cPluginProperties &Properties() override { return m_properties; }
    qint32 Settings() const override { return PluginVisual | PluginRead | PluginWrite | PluginDelete; }
    bool Connected() const override { return m_connected; }
    bool Connect(qint32) override { return m_connected = true; }
    void Disconnect() override { m_connected = false; }

    cpFilesPtr GetFiles(const QString &folderPath) override;
    cpFilePtr GetFile(const QString &filePath) override;

    bool OpenFile(cFileStream &stream) override;
    bool ReadFile(cFileStream &stream, char *buffer) override;
    bool WriteFile(cFileStream &stream, const char *buffer) override;
    bool CloseFile(cFileStream &stream) override;

private:
    bool fail(const QString &text);
    cpFilePtr record(const QString &filePath) const;

    QString m_location;
    cPluginProperties m_properties;
    bool m_connected = false;
    qintptr m_nextHandle = 1;
    QHash<qintptr, QByteArray> m_pending; // writes not yet put in place
};

} // namespace zaltor::test
