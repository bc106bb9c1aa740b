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
    if (!QDir().mkpath(path))
        return false;
    QFile marker(path + u'/' + MarkerName);
    if (!marker.exists() && !marker.open(QIODevice::WriteOnly))
        return false;
    return true;
}

QString TemporaryFolder::Refusal(const QString &path, const QStringList &protectedFolders)
{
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
