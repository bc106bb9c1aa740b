/*
 * Builds the connection properties dialog, which edits a connection's location, login, port, proxy
 * and switch settings. Initialze copies the connection's values into the controls and remembers
 * the connection. The anonymous and proxy check boxes drive applyEnabling, which greys the fields
 * they make irrelevant together with those fields' labels. confirm first checks the path and both
 * ports through PropertiesRules. On a refusal it shows the message, focuses the named control and
 * leaves the dialog open. Otherwise it writes every control back to the connection, stores the
 * path in Location, clears Canceled and accepts.
 */
#include "plugins/ftp/frmProperties.h"

#include "contract/cPluginInterface.h"
#include "contract/iUI.h"
#include "engine/windows/KeyLetters.h"
#include "plugins/ftp/Connection.h"
#include "plugins/ftp/DialogTranslation.h"
#include "plugins/ftp/PropertiesRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zaltor::ftp {

namespace {

// Sets the object name and returns the widget; confirm finds the control a refusal points at by
// these names.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The host is kept for confirm, which translates and shows refusal messages through it.
frmProperties::frmProperties(const cPluginInterface *host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmProperties"));
    auto *frame = named(new QGroupBox(this), "Frame1");
    auto *grid = new QGridLayout(frame);
    m_path = named(new QLineEdit(frame), "txtPath");
    m_userName = named(new QLineEdit(frame), "txtUserName");
    m_password = named(new QLineEdit(frame), "txtPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_port = named(new QLineEdit(frame), "txtConnectionPort");
    m_anonymous = named(new QCheckBox(frame), "chkAnonymousLogin");
    m_useProxy = named(new QCheckBox(frame), "chkUseProxy");
    m_proxyName = named(new QLineEdit(frame), "txtProxyName");
    m_proxyPort = named(new QLineEdit(frame), "txtProxyPort");
    m_clearCache = named(new QCheckBox(frame), "chkClearCacheOnConnect");
    m_ascii = named(new QCheckBox(frame), "chkEnableAsciiMode");
    m_servU = named(new QCheckBox(frame), "chkServU");

    // A field's label takes the field its key letter reaches.
    const auto label = [frame](const char *name, QWidget *field) {
        auto *made = named(new QLabel(frame), name);
        made->setBuddy(field);
        return made;
    };
    // The path spans four columns with Label1, which has no buddy, below it; row 7 holds proxy
    // name and port as two label-field pairs.
    grid->addWidget(m_path, 0, 0, 1, 4);
    grid->addWidget(named(new QLabel(frame), "Label1"), 1, 0, 1, 4);
    grid->addWidget(label("Label2", m_userName), 2, 0);
    grid->addWidget(m_userName, 2, 1, 1, 3);
    grid->addWidget(label("Label3", m_password), 3, 0);
    grid->addWidget(m_password, 3, 1, 1, 3);
    grid->addWidget(label("Label4", m_port), 4, 0);
    grid->addWidget(m_port, 4, 1);
    grid->addWidget(m_anonymous, 5, 0, 1, 4);
    grid->addWidget(m_useProxy, 6, 0, 1, 4);
    grid->addWidget(label("Label6", m_proxyName), 7, 0);
    grid->addWidget(m_proxyName, 7, 1);
    grid->addWidget(label("Label5", m_proxyPort), 7, 2);
    grid->addWidget(m_proxyPort, 7, 3);
    grid->addWidget(m_clearCache, 8, 0, 1, 4);
    grid->addWidget(m_ascii, 9, 0, 1, 4);
    grid->addWidget(m_servU, 10, 0, 1, 4);

    auto *ok = named(new QPushButton(this), "cmdOK");
    ok->setDefault(true);
    auto *cancel = named(new QPushButton(this), "cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Both boxes share one handler, which re-evaluates all four dependent fields and every buddied
    // label at once.
    connect(m_anonymous, &QCheckBox::clicked, this, &frmProperties::applyEnabling);
    connect(m_useProxy, &QCheckBox::clicked, this, &frmProperties::applyEnabling);
    connect(ok, &QPushButton::clicked, this, &frmProperties::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    LocalizeForm(this, host);
    KeyLetters::keep(this);
}

void frmProperties::Initialze(Connection *plugin)
{
    Plugin = plugin;
    m_path->setText(PropertiesRules::initialPath(plugin->Location()));
    m_userName->setText(plugin->UserName);
    m_password->setText(plugin->Password);
    m_port->setText(plugin->Port);
    m_anonymous->setChecked(plugin->Anonymous);
    m_useProxy->setChecked(plugin->UseProxy);
    m_proxyName->setText(plugin->ProxyName);
    m_proxyPort->setText(plugin->ProxyPort);
    m_clearCache->setChecked(plugin->ClearCacheOnConnect);
    m_ascii->setChecked(plugin->EnableAscii);
    m_servU->setChecked(plugin->SkipServUNavigationFolders);
    // Needed because setChecked emits no clicked signal, so the fields would otherwise keep the
    // enabling of the unchecked boxes from construction.
    applyEnabling();
}

void frmProperties::applyEnabling()
{
    const bool proxy = PropertiesRules::proxyFieldsEnabled(m_useProxy->isChecked());
    m_proxyName->setEnabled(proxy);
    m_proxyPort->setEnabled(proxy);
    const bool login = PropertiesRules::loginFieldsEnabled(m_anonymous->isChecked());
    m_userName->setEnabled(login);
    m_password->setEnabled(login);
    // A field's label greys with it.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());
}

void frmProperties::confirm()
{
    // Only the path and the two port texts are checked; an empty refusal means all three passed.
    const PropertiesRules::Refusal refusal =
        PropertiesRules::validate(m_path->text(), m_port->text(), m_proxyPort->text());
    if (!refusal.isEmpty()) {
        // Without a host or its UI the message is skipped, but the focus still moves and the
        // dialog still stays open.
        if (m_host && m_host->UI)
            m_host->UI->MessageBox(LocalizeText(m_host, refusal.message), MessageBoxAlert, windowTitle(),
                                   QString(), nullptr, QIcon(), QString());
        // refusal.control is an object name; when no child carries it, the focus stays where it
        // is.
        if (auto *control = findChild<QWidget *>(refusal.control))
            control->setFocus();
        return;
    }
    Canceled = false;
    // Without a connection nothing is written back, yet Location is still set and the dialog
    // accepts.
    if (Plugin) {
        Plugin->Anonymous = m_anonymous->isChecked();
        Plugin->UserName = m_userName->text();
        Plugin->Password = m_password->text();
        Plugin->Port = m_port->text();
        Plugin->UseProxy = m_useProxy->isChecked();
        Plugin->ProxyName = m_proxyName->text();
        Plugin->ProxyPort = m_proxyPort->text();
        Plugin->ClearCacheOnConnect = m_clearCache->isChecked();
        Plugin->EnableAscii = m_ascii->isChecked();
        Plugin->SkipServUNavigationFolders = m_servU->isChecked();
    }
    Location = m_path->text();
    accept();
}

} // namespace zaltor::ftp
