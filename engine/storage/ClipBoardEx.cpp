/*
 * Puts file lists on the system clipboard in three formats at once and reads local paths back from
 * the first list format it finds. SetFiles turns each path into a URL through locationUrl, which
 * strips FTP credentials through systemText. It writes the URL list with CRLF line ends, the GNOME
 * list after a "copy" line, and the plain paths as text. GetFiles prefers the URL list, falls back
 * to the GNOME list without its first line, and keeps only local file URLs.
 */
#include "engine/storage/ClipBoardEx.h"

#include "engine/storage/FileSystemEx.h"
#include "platform/FtpLocation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zaltor {

namespace {

const QString UriList = QStringLiteral("text/uri-list");
const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

QClipboard *clipboard()
{
    // The clipboard needs the windowing system; an unattended run has none.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

bool isFtp(const QString &path)
{
    return path.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
}

// The local files of URL lines; blank lines and comments ("#") are left out.
QStringList localFiles(const QList<QByteArray> &lines)
{
    QStringList paths;
    for (const QByteArray &line : lines) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(text);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

QString ClipBoardEx::systemText(const QString &path)
{
    return FileSystemEx::localPath(FtpLocation::withoutCredentials(path));
}

QUrl ClipBoardEx::locationUrl(const QString &path)
{
    if (!isFtp(path))
        return QUrl::fromLocalFile(FileSystemEx::localPath(path));
    const QString location = systemText(path);
    const QString server = FtpLocation::serverPart(location);
    QUrl url(server);
    // Set decoded, so "#", "?" and "%" in names stay parts of the path.
    url.setPath(location.mid(server.size()), QUrl::DecodedMode);
    return url;
}

bool ClipBoardEx::SetFiles(const QStringList &arrPaths)
{
    QClipboard *board = clipboard();
    if (!board)
        return false;
    QStringList lines;
    QByteArray uris, copied("copy");
    for (const QString &path : arrPaths) {
        // Empty entries are skipped, so they add no blank line to any of the three lists.
        if (path.isEmpty())
            continue;
        const QByteArray url = locationUrl(path).toEncoded();
        lines.append(systemText(path));
        uris += url + "\r\n";
        copied += '\n' + url;
    }
    auto *data = new QMimeData;
    data->setData(UriList, uris);
    data->setData(GnomeCopiedFiles, copied);
    data->setText(lines.join(u'\n'));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    board->setMimeData(data);
    return true;
}

QStringList ClipBoardEx::GetFiles() const
{
    const QClipboard *board = clipboard();
    const QMimeData *data = board ? board->mimeData() : nullptr;
    if (!data)
        return {};
    // When both lists are present the URL list wins; SetFiles always writes both, with the same
    // URLs.
    if (data->hasFormat(UriList))
        return localFiles(data->data(UriList).split('\n'));
    if (data->hasFormat(GnomeCopiedFiles)) {
        QList<QByteArray> lines = data->data(GnomeCopiedFiles).split('\n');
        lines.removeFirst(); // "copy" or "cut"
        return localFiles(lines);
    }
    return {};
}

} // namespace zaltor
