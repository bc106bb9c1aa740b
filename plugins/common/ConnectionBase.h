#pragma once

#include "contract/Error.h"
#include "contract/cPluginInterface.h"
#include "contract/cPluginProperties.h"
#include "contract/iPC.h"

#include <QIcon>
#include <QString>
#include <QVariant>

class QWidget;

namespace zaltor::plugins {

// What both location plug-ins share: the connection's state, the descriptor fields they fill alike,
// failure reporting with the plug-in's log tag, context-command registration and the host words.
class ConnectionBase : public iPC
{
public:
    ~ConnectionBase() override;

    QString InitialLocation() const override { return m_initialLocation; }
    QString Location() const override { return m_location; }
    cPluginProperties &Properties() override { return m_properties; }
    qint32 Settings() const override { return m_settings; }
    bool Connected() const override { return m_connected; }
    cPluginInterface *PluginInterface() const override { return m_pluginInterface; }
    void setPluginInterface(cPluginInterface *pluginInterface) override
    {
        m_pluginInterface = pluginInterface;
    }

    // Host words (no command) and context commands with the root bit; anything else gives Empty.
    QVariant ExecuteCommand(const cCommand *contextCommand, const QVariant &folders = QVariant(),
                            const QVariant &files = QVariant(),
                            const QVariant &options = QVariant()) override;

    // The library's version as the descriptor and the options dialog show it: "0.1 beta 0".
    static QString descriptorVersion();
    // The same version as the About box shows it: "0.1.0".
    static QString libraryVersion();

protected:
    // logTag is "FS" or "FTP"; pictures is the resource folder of the plug-in's pictures, each
    // "<key>.svg", with "about" the About box's large picture.
    ConnectionBase(const QString &logTag, const QString &pictures, const QString &aboutTitle,
                   qint32 settings);

    // The picture of that key; none without a graphical application, where nothing can show it.
    QIcon picture(const QString &key) const;
    // Adds a context command of the location bar under the key's pictures.
    void addRootCommand(qint32 id, const QString &englishName, const QString &pictureKey);

    // Fails unless path is the location or lies below it by whole names, with no "." or ".." level
    // that could lead back out: a connection never works outside its location.
    void requireInside(const QString &path) const;

    // What an operation of the connection did when it failed; each names its failure in one text.
    enum class Operation {
        GetFiles,
        GetFolders,
        GetFile,
        GetFolder,
        CreateFolder,
        DeleteFile,
        DeleteFolder,
        DeleteItems,
        RenameFile,
        RenameFolder,
        OpenFile,
        WriteFile,
        ReadFile,
        CloseFile,
    };
    // Runs work, which throws on failure. A failure is reported in the operation's text with the
    // values and its cause, and gives an empty result (none, false).
    template <typename Work>
    auto guarded(Operation operation, const QVariantList &values, Work &&work) -> decltype(work())
    {
        try {
            return work();
        } catch (const std::exception &failure) {
            reportFailure(operation, values, failure);
            return decltype(work())();
        }
    }
    // Logs and keeps the failure of an operation: its text with the values, then the cause.
    void reportFailure(Operation operation, QVariantList values, const QString &cause);
    // The same for the failure thrown; one that leaves its element out (Error::LeftOut) is logged
    // as it says, counted by the host as an element left out, and kept with LastErrorLeftOut; one
    // that found the location gone (Error::LocationGone) is kept with LastErrorLocationGone.
    void reportFailure(Operation operation, const QVariantList &values, const std::exception &failure);

    QString localize(const QString &text, const QVariantList &values = {}) const;
    // Logs "<tag>(<ID>) message" as an error and keeps the message as the last error.
    void ReportError(const QString &message);
    // Logs a line with the plug-in's tag that is no failure of the operation; an error among them
    // is counted by the host as an element left out.
    void logLine(const QString &message, qint32 logType);

    // The host words of one plug-in; Empty by default.
    virtual QVariant showOptions(QWidget *owner);
    virtual QVariant onOptionsChange();
    virtual QVariant initNew(QWidget *owner) = 0;
    // A context command of this plug-in's descriptor; options as the host passed them.
    virtual QVariant runCommand(qint32 id, const QVariant &options) = 0;

    // The window a host passed, none when the value holds none.
    static QWidget *ownerWindow(const QVariant &value);

    cPluginProperties m_properties;
    cPluginInterface *m_pluginInterface = nullptr;
    QString m_initialLocation;
    QString m_location;
    bool m_connected = false;

private:
    void showAbout(QWidget *owner);
    // Logs "<tag>(<ID>) message".
    void writeLine(const QString &message, qint32 logType);

    const QString m_logTag;
    const QString m_pictures;
    const QString m_aboutTitle;
    const qint32 m_settings;
};

} // namespace zaltor::plugins
