#pragma once

#include <QString>

class QWidget;

namespace zaltor {
class cPluginInterface;
}

namespace zaltor::ftp {

// The English text in the host's language; the text itself without a host. The host is the one of
// the connection a dialog serves, so a dialog never reaches an engine that has gone.
QString LocalizeText(const cPluginInterface *host, const QString &text);

// Gives the plug-in's dialogs (frmProperties, frmOptions, by object name) their captions and tool
// tips in the host's language, a caption's key being its English text without the key letter's
// mark; other windows stay as they are.
void LocalizeForm(QWidget *form, const cPluginInterface *host);

} // namespace zaltor::ftp
