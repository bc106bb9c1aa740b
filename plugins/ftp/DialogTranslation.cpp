/*
 * Translates the FTP plug-in's dialogs from a fixed table of English texts. LocalizeForm picks the
 * table's rows for the form's object name and finds each row's control by object name. It removes
 * the key-letter mark to get the translation key, and asks the host's UI, else its Core, for the
 * translation. The result goes on the control as a tooltip, or as a caption with the key letter
 * marked again.
 */
#include "plugins/ftp/DialogTranslation.h"

#include "contract/cPluginInterface.h"
#include "contract/iCore.h"
#include "contract/iUI.h"
#include "engine/storage/Mnemonics.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace zaltor::ftp {

namespace {

// Where a row's text goes: the caption setCaption picks for the widget's kind, or the tooltip.
enum class Property { Caption, ToolTip };

struct Entry
{
    const char *form;
    const char *control; // empty: the form itself
    Property property;
    // A control's caption with its key letter marked: the text without the mark is the key of its
    // translation, the mark stays on the same letter where the translation has it.
    const char *english;
};

// Rows for a form whose controls are missing are skipped one by one. Label4 and Label5 differ only
// in the marked letter, so both look up the key "Port:" and share one translation.
const Entry Texts[] = {
    {"frmProperties", "", Property::Caption, "Connection Properties"},
    {"frmProperties", "Frame1", Property::Caption, "Connection properties"},
    {"frmProperties", "chkServU", Property::Caption, "Skip Ser&v-U Server navigation folders"},
    {"frmProperties", "chkServU", Property::ToolTip,
     "Enable this option to prevent infinite recursion on compare"},
    {"frmProperties", "chkEnableAsciiMode", Property::Caption, "Enable A&SCII transfer mode"},
    {"frmProperties", "chkEnableAsciiMode", Property::ToolTip,
     "ASCII Extensions can be set in the Options/Plugins/FTP tab"},
    {"frmProperties", "chkAnonymousLogin", Property::Caption, "&Anonymous login"},
    {"frmProperties", "chkUseProxy", Property::Caption, "Connect through pro&xy"},
    {"frmProperties", "chkClearCacheOnConnect", Property::Caption, "Don't use directory &cache"},
    {"frmProperties", "chkClearCacheOnConnect", Property::ToolTip,
     "Enable this option if the remote location is changed from outside Zaltor"},
    {"frmProperties", "Label1", Property::Caption, "Example: ftp://ftp.example.com/downloads"},
    {"frmProperties", "Label4", Property::Caption, "&Port:"},
    {"frmProperties", "Label5", Property::Caption, "Po&rt:"},
    {"frmProperties", "Label6", Property::Caption, "&Host:"},
    {"frmProperties", "Label3", Property::Caption, "Pass&word:"},
    {"frmProperties", "Label2", Property::Caption, "&User name:"},
    {"frmProperties", "cmdCancel", Property::Caption, "Cancel"},
    {"frmProperties", "cmdOK", Property::Caption, "C&onnect"},
    {"frmOptions", "", Property::Caption, "General settings"},
    {"frmOptions", "cmdOK", Property::Caption, "OK"},
    {"frmOptions", "cmdCancel", Property::Caption, "Cancel"},
    {"frmOptions", "Frame2", Property::Caption, "General settings"},
    {"frmOptions", "chkTempCopy", Property::Caption, "Use &temporary file names on copy"},
    {"frmOptions", "chkTempCopy", Property::ToolTip,
     "Creates files with temporary file names and renames them after completion. Prevents data loss "
     "but is slower."},
    {"frmOptions", "Label1", Property::Caption, "&ASCII transfer extensions"},
};

// QAbstractButton also covers the check boxes. A widget of no listed kind, such as the form
// itself, gets its window title set.
void setCaption(QWidget *widget, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        frame->setTitle(text);
    else
        widget->setWindowTitle(text);
}

} // namespace

// Prefers the UI's translation over the Core's. Without a host, or with neither service, the
// English key comes back unchanged.
QString LocalizeText(const cPluginInterface *host, const QString &text)
{
    if (host && host->UI)
        return host->UI->Localize(text, {});
    if (host && host->Core)
        return host->Core->Localize(text, {});
    return text;
}

void LocalizeForm(QWidget *form, const cPluginInterface *host)
{
    const QString formName = form->objectName();
    for (const Entry &entry : Texts) {
        if (formName != QLatin1String(entry.form))
            continue;
        // An empty control name means the form itself.
        QWidget *widget = *entry.control ? form->findChild<QWidget *>(QLatin1String(entry.control)) : form;
        if (!widget)
            continue;
        const QString designed = QString::fromUtf8(entry.english);
        // Stays -1 unless the designed text marks a key letter.
        qsizetype letter = -1;
        const QString text = LocalizeText(host, Mnemonics::plain(designed, &letter));
        // Tooltips carry no key letter and take the plain translation. A caption without a mark,
        // such as "Cancel", also takes the translation as it is.
        if (entry.property == Property::ToolTip)
            widget->setToolTip(text);
        else
            setCaption(widget, letter >= 0 ? Mnemonics::translated(designed, text) : text);
    }
}

} // namespace zaltor::ftp
