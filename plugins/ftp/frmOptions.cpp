/*
 * Builds the plug-in options dialog: a temporary-copy check box and an editable list of
 * text-transfer extensions. Initialze copies a connection's values into the controls and remembers
 * the connection. The + and - buttons change only the list widget, and applyButtons re-evaluates
 * both buttons through OptionsRules after every text, selection or list change. Only confirm
 * writes back to the remembered connection, so Cancel leaves the connection as it was.
 */
#include "plugins/ftp/frmOptions.h"

#include "engine/windows/KeyLetters.h"
#include "plugins/ftp/Connection.h"
#include "plugins/ftp/DialogTranslation.h"
#include "plugins/ftp/OptionsRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zaltor::ftp {

namespace {

// Sets the object name and returns the widget, so a control is created, named and stored in one
// expression.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QStringList entries(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

} // namespace

frmOptions::frmOptions(const cPluginInterface *host, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    auto *frame = named(new QGroupBox(this), "Frame2");
    auto *grid = new QGridLayout(frame);
    m_tempCopy = named(new QCheckBox(frame), "chkTempCopy");
    m_extensions = named(new QListWidget(frame), "lstAsciiFiles");
    m_newExtension = named(new QLineEdit(frame), "txtAddAsciiExtension");
    m_add = named(new QPushButton(QStringLiteral("+"), frame), "cmdAddAsciiExtension");
    m_delete = named(new QPushButton(QStringLiteral("-"), frame), "cmdDeleteAsciiExtension");
    // Row 0 holds the check box, rows 1 and 2 the label and list across all three columns, and row
    // 3 the new-extension field beside the + and - buttons.
    grid->addWidget(m_tempCopy, 0, 0, 1, 3);
    auto *extensionsLabel = named(new QLabel(frame), "Label1");
    extensionsLabel->setBuddy(m_extensions);
    grid->addWidget(extensionsLabel, 1, 0, 1, 3);
    grid->addWidget(m_extensions, 2, 0, 1, 3);
    grid->addWidget(m_newExtension, 3, 0);
    grid->addWidget(m_add, 3, 1);
    grid->addWidget(m_delete, 3, 2);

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

    connect(m_newExtension, &QLineEdit::textChanged, this, &frmOptions::applyButtons);
    connect(m_extensions, &QListWidget::itemSelectionChanged, this, &frmOptions::applyButtons);
    connect(m_add, &QPushButton::clicked, this, &frmOptions::addExtension);
    connect(m_delete, &QPushButton::clicked, this, &frmOptions::deleteExtension);
    connect(ok, &QPushButton::clicked, this, &frmOptions::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Translation and key-letter handling are called last, once every child widget and connection
    // is in place.
    LocalizeForm(this, host);
    KeyLetters::keep(this);
}

void frmOptions::Initialze(Connection *plugin)
{
    Plugin = plugin;
    m_extensions->clear();
    // Only the keys of AsciiExtensions are listed; confirm stores every row back as a key with an
    // empty value.
    m_extensions->addItems(plugin->AsciiExtensions.keys());
    m_tempCopy->setChecked(plugin->UseTempCopy);
    // Called directly because filling the list and the box need not change the field's text, so
    // the buttons would otherwise keep their state from construction.
    applyButtons();
}

void frmOptions::applyButtons()
{
    m_add->setEnabled(OptionsRules::addEnabled(m_newExtension->text()));
    m_delete->setEnabled(OptionsRules::deleteEnabled(!m_extensions->selectedItems().isEmpty()));
}

void frmOptions::addExtension()
{
    QStringList extensions = entries(*m_extensions);
    // The rules work on a copy of the rows. On false nothing changes; on true the copy's last
    // entry is appended to the widget and the field is cleared.
    if (!OptionsRules::addExtension(extensions, m_newExtension->text()))
        return;
    m_extensions->addItem(extensions.constLast());
    m_newExtension->clear();
    applyButtons();
}

void frmOptions::deleteExtension()
{
    const QList<QListWidgetItem *> selected = m_extensions->selectedItems();
    if (!selected.isEmpty())
        delete selected.constFirst();
    applyButtons();
}

void frmOptions::confirm()
{
    // Set even without a connection, so OK is reported whether or not Initialze ran.
    Canceled = false;
    if (Plugin) {
        // The extensions are replaced wholesale, so rows deleted in the dialog are gone from the
        // connection too.
        Plugin->AsciiExtensions.removeAll();
        for (const QString &extension : entries(*m_extensions))
            Plugin->AsciiExtensions.setItem(extension, QString());
        Plugin->UseTempCopy = m_tempCopy->isChecked();
    }
    accept();
}

} // namespace zaltor::ftp
