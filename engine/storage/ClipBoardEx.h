#pragma once

#include <QStringList>
#include <QUrl>

namespace zaltor {

// File and folder lists on the clipboard, where file managers paste them from: a URL list
// (text/uri-list), GNOME's copied-files list ("copy" and the URLs) and the paths as text, one a
// line, all UTF-8. Only a program with windows (a GUI application) has a clipboard; without one
// nothing is written or read. Holds no state.
class ClipBoardEx
{
public:
    // Replaces the clipboard's content with the paths, in order; engine paths ("\" between names)
    // and FTP locations are accepted. False without a clipboard.
    bool SetFiles(const QStringList &arrPaths);
    // The local paths of a file list on the clipboard, in order; empty when there is none.
    QStringList GetFiles() const;

    // A path as other programs name it: a local path with "/" between names, an FTP location as
    // its URL text, without a user name or password.
    static QString systemText(const QString &path);
    // The same as a URL.
    static QUrl locationUrl(const QString &path);
};

} // namespace zaltor
