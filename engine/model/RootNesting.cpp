#include "engine/model/RootNesting.h"

#include "contract/cPluginProperties.h"
#include "contract/cpFolder.h"
#include "contract/iPC.h"
#include "engine/model/cInterface.h"
#include "engine/storage/FileSystemEx.h"
#include "platform/FtpLocation.h"

#include <QDir>
#include <QFileInfo>

namespace zaltor {

namespace {

const QString LocalKind = QStringLiteral("FSO");
const QString FtpKind = QStringLiteral("FTP");

bool eitherContains(const QString &a, const QString &b)
{
    return cInterface::LocationContains(a, b) || cInterface::LocationContains(b, a);
}

// An FTP location's server (host without regard to case, the default port named or not) and its
// path in one form.
struct FtpPlace
{
    QString server;
    QString path;

    explicit FtpPlace(const QString &location)
    {
        const QString plain = FtpLocation::withoutCredentials(location);
        server = FtpLocation::serverPart(plain).toLower();
        if (server.endsWith(QLatin1String(":21")))
            server.chop(3);
        path = plain.mid(FtpLocation::serverPart(plain).size());
        path.replace(u'\\', u'/');
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        if (path.isEmpty())
            path = QStringLiteral("/");
    }
};

} // namespace

QString RootNesting::reason(cInterface &engine, iPC &source, iPC &target)
{
    const QString sourceLocation = source.Location();
    const QString targetLocation = target.Location();
    if (sourceLocation.isEmpty() || targetLocation.isEmpty())
        return QString();
    const QString sourceKind = source.Properties().Compatible;
    const QString targetKind = target.Properties().Compatible;
    bool nested = false;
    if (sourceKind == LocalKind && targetKind == LocalKind)
        nested = localNesting(source, target);
    else if (sourceKind == FtpKind && targetKind == FtpKind)
        nested = ftpNesting(sourceLocation, targetLocation);
    if (!nested)
        return QString();
    return engine.Localize(
        QStringLiteral("The source %1 and the target %2 are one folder or lie one inside the "
                       "other: a sync would delete one side as orphans of the other, or copy "
                       "the root into itself. Choose two locations apart."),
        {FileSystemEx::localPath(FtpLocation::withoutCredentials(sourceLocation)),
         FileSystemEx::localPath(FtpLocation::withoutCredentials(targetLocation))});
}

QString RootNesting::place(iPC &connection)
{
    const QString location = connection.Location();
    const QString kind = connection.Properties().Compatible;
    if (kind == FtpKind) {
        const FtpPlace ftp(location);
        return QStringLiteral("ftp://") + ftp.server + ftp.path;
    }
    const QString path = FileSystemEx::localPath(location);
    if (kind != LocalKind || !QDir::isAbsolutePath(path))
        return QString();
    return resolved(path);
}

bool RootNesting::localNesting(iPC &source, iPC &target)
{
    const QString sourcePlace = place(source);
    const QString targetPlace = place(target);
    // Relative locations never connect; nothing is told of them here.
    if (sourcePlace.isEmpty() || targetPlace.isEmpty())
        return false;
    if (eitherContains(sourcePlace, targetPlace))
        return true;
    return holds(source, target) || holds(target, source);
}

bool RootNesting::holds(iPC &outer, iPC &inner)
{
    const cpFolderPtr folder = outer.GetFolder(outer.Location());
    if (!folder || folder->Deleted || !folder->Identity.known())
        return false;
    return inner.FolderIdentities(inner.Location()).contains(folder->Identity);
}

bool RootNesting::ftpNesting(const QString &source, const QString &target)
{
    const FtpPlace a(source);
    const FtpPlace b(target);
    return a.server == b.server && eitherContains(a.path, b.path);
}

QString RootNesting::resolved(const QString &path)
{
    // The longest part that exists is resolved by the file system (a link, then a ".." after it,
    // as the kernel walks them); the names below it are taken as written.
    QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    QStringList rest;
    for (;;) {
        const QString existing = u'/' + names.join(u'/');
        const QFileInfo info(existing);
        if (info.exists() || names.isEmpty()) {
            QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                canonical = existing;
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest.join(u'/'));
        }
        rest.prepend(names.takeLast());
    }
}

} // namespace zaltor
