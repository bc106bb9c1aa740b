#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zaltor {
class cPluginInterface;
}

namespace zaltor::ftp {

class Connection;

// The plug-in's options: temporary names on copy and the extensions transferred as text. OK
// stores them into the connection; the caller saves them.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    // host translates the dialog; it is made only to be shown.
    explicit frmOptions(const cPluginInterface *host, QWidget *parent = nullptr);

    Connection *Plugin = nullptr;
    // True until OK stored the values.
    bool Canceled = true;

    // Fills the controls from the connection.
    void Initialze(Connection *plugin);

private:
    void applyButtons();
    void addExtension();
    void deleteExtension();
    void confirm();

    QCheckBox *m_tempCopy;
    QListWidget *m_extensions;
    QLineEdit *m_newExtension;
    QPushButton *m_add;
    QPushButton *m_delete;
};

} // namespace zaltor::ftp
