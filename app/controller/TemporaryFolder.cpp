#include "app/controller/TemporaryFolder.h"

#include "app/controller/cBase.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace zaltor {

const QString TemporaryFolder::MarkerName = QStringLiteral(".zaltor-temporary-folder");

namespace {

// Folders are compared as the system resolves them, links followed.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool holds(const QString &folder, const QString &other)
{
    return other == folder || folder == u'/' || other.startsWith(folder + u'/');
}

} // namespace

bool TemporaryFolder::Make(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Whoever made it, it must be the user's own folder now.
    if (!QFileInfo(path).isDir() || !Foreign(path).isEmpty())
        return false;
    QFile marker(path + u'/' + MarkerName);
    if (!marker.exists() && !marker.open(QIODevice::WriteOnly))
        return false;
    return true;
}

QString TemporaryFolder::Foreign(const QString &path)
{
    struct stat status;
    // The folder itself, not what a link names; a trailing "/" would follow the link.
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &status) != 0)
        return QString();
    if (S_ISLNK(status.st_mode))
        return modMain::Localized(QStringLiteral("The temporary folder %1 is not used: it is a link."),
                                  {path});
    if (status.st_uid != ::geteuid())
        return modMain::Localized(
            QStringLiteral("The temporary folder %1 is not used: it belongs to another user."), {path});
    return QString();
}

QString TemporaryFolder::Refusal(const QString &path, const QStringList &protectedFolders)
{
    if (const QString foreign = Foreign(path); !foreign.isEmpty())
        return foreign;
    const QString folder = resolved(path);
    for (const QString &other : protectedFolders)
        if (!other.isEmpty() && holds(folder, resolved(other)))
            return modMain::Localized(
                QStringLiteral("The temporary folder %1 is left as it is: it holds %2."), {path, other});
    const QFileInfo marker(folder + u'/' + MarkerName);
    if (!marker.isFile() || marker.isSymLink())
        return modMain::Localized(
            QStringLiteral("The temporary folder %1 is left as it is: Zaltor did not make it."), {path});
    return QString();
}

QStringList TemporaryFolder::ProtectedFolders(const QString &programFolder, const QString &userFolder,
                                              const QString &projectsDefaultFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return {QStringLiteral("/"),   QDir::homePath(), documents,    documents + QStringLiteral("/Zaltor"),
            projectsDefaultFolder, userFolder,       programFolder};
}

bool TemporaryFolder::ClearTempFolder(cBase &base)
{
    const QString folder = modMain::gSettings->TemporaryFolder;
    if (folder.size() <= 5 || !QFileInfo(folder).isDir())
        return false;
    cInterface &engine = *base.Interface;
    const QString refusal = Refusal(folder, ProtectedFolders(engine.ExePath, engine.UserFolder,
                                                             modMain::gSettings->ProjectsDefaultFolder));
    if (!refusal.isEmpty()) {
        engine.LogMessage(refusal, LogErrors);
        return false;
    }
    FileSystemEx &files = *modMain::gFileSystemEx;
    const bool trashed = files.ShellDelete(folder, true) == ShellCompleted;
    if (!trashed)
        engine.LogMessage(files.LastError(), LogErrors);
    Make(folder);
    return trashed;
}

} // namespace zaltor
