#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace zaltor {
class cPluginInterface;
}

namespace zaltor::ftp {

class Connection;

// The connection properties dialog: location, login, port, proxy and the connection's switches.
// OK stores the values into the connection; the caller saves them.
class frmProperties : public QDialog
{
    Q_OBJECT

public:
    // host translates the dialog; it is made only to be shown.
    explicit frmProperties(const cPluginInterface *host, QWidget *parent = nullptr);

    Connection *Plugin = nullptr;
    // True until OK stored the values.
    bool Canceled = true;
    // The location confirmed with OK.
    QString Location;

    // Fills the controls from the connection.
    void Initialze(Connection *plugin);

private:
    void applyEnabling();
    void confirm();

    const cPluginInterface *m_host;
    QLineEdit *m_path;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_port;
    QLineEdit *m_proxyName;
    QLineEdit *m_proxyPort;
    QCheckBox *m_anonymous;
    QCheckBox *m_useProxy;
    QCheckBox *m_clearCache;
    QCheckBox *m_ascii;
    QCheckBox *m_servU;
};

} // namespace zaltor::ftp
