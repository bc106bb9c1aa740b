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

// What stands at a path: the entry itself, not what a link names. OpenToOthers is no standing of
// its own: a folder of the user's that others may write to, which the temporary folder's use refuses.
enum class Standing { Missing, Link, Others, NoFolder, Own, OpenToOthers };

Standing standing(const QString &path, struct stat &status)
{
    // A trailing "/" would follow the link.
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &status) != 0)
        return Standing::Missing;
    if (S_ISLNK(status.st_mode))
        return Standing::Link;
    if (status.st_uid != ::geteuid())
        return Standing::Others;
    return S_ISDIR(status.st_mode) ? Standing::Own : Standing::NoFolder;
}

// Why the folder at path is not used, for what stands at it or at the side's folder name in it.
QString notUsed(Standing standing, const QString &path, const QString &name)
{
    const bool itself = name.isEmpty();
    switch (standing) {
    case Standing::Link:
        return modMain::Localized(itself ? QStringLiteral("The temporary folder %1 is not used: it is a link.")
                                         : QStringLiteral("The temporary folder %1 is not used: %2 in it is a link."),
                                  {path, name});
    case Standing::Others:
        return modMain::Localized(
            itself ? QStringLiteral("The temporary folder %1 is not used: it belongs to another user.")
                   : QStringLiteral("The temporary folder %1 is not used: %2 in it belongs to another user."),
            {path, name});
    case Standing::NoFolder:
        return modMain::Localized(
            itself ? QStringLiteral("The temporary folder %1 is not used: it is not a folder.")
                   : QStringLiteral("The temporary folder %1 is not used: %2 in it is not a folder."),
            {path, name});
    case Standing::OpenToOthers:
        return modMain::Localized(
            itself ? QStringLiteral("The temporary folder %1 is not used: other users may write to it, and it "
                                    "has no sticky bit.")
                   : QStringLiteral("The temporary folder %1 is not used: other users may write to %2 in it, "
                                    "and it has no sticky bit."),
            {path, name});
    case Standing::Missing:
    case Standing::Own:
        break;
    }
    return QString();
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

QString TemporaryFolder::SideFolder(const QString &path, qint32 side)
{
    return path + (side == 1 ? QStringLiteral("/Source") : QStringLiteral("/Target"));
}

QString TemporaryFolder::Foreign(const QString &path)
{
    struct stat status;
    if (const Standing itself = standing(path, status); itself != Standing::Own)
        return notUsed(itself, path, QString());
    for (const qint32 side : {1, 2}) {
        const QString inside = SideFolder(path, side);
        if (const QString why = notUsed(standing(inside, status), path, QFileInfo(inside).fileName());
            !why.isEmpty())
            return why;
    }
    return QString();
}

QString TemporaryFolder::Prepare(const QString &path, qint32 side, const QStringList &protectedFolders)
{
    // A missing folder is made as the program's own, so that it may be cleared; an existing one
    // is never marked.
    const bool absolute = QDir::isAbsolutePath(path);
    if (absolute && !QFileInfo::exists(path))
        Make(path);
    // Asked once it is there: another user may have made it first, even just now.
    if (const QString foreign = Foreign(path); !foreign.isEmpty())
        return foreign;
    const QString sideFolder = SideFolder(path, side);
    const QString sideName = QFileInfo(sideFolder).fileName();
    // The program's own folders (one it would clear, and the side's folder in it) are the user's
    // alone: nobody else plants a side's folder in them nor reads the copies. A folder the user
    // chose keeps the mode the user gave it.
    const bool own = absolute && Refusal(path, protectedFolders).isEmpty();
    if (own)
        QDir(path).mkdir(sideName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder first: once it is the user's alone, nobody can swap the side's folder in it.
    for (const QString &folder : {path, sideFolder}) {
        struct stat status;
        if (standing(folder, status) != Standing::Own)
            continue;
        if (own && (status.st_mode & 077))
            ::chmod(QFile::encodeName(QDir::cleanPath(folder)).constData(), 0700);
        // Where anyone may write and the sticky bit does not keep them to their own entries, they
        // could replace the copies, or what a command is given to open.
        else if ((status.st_mode & S_IWOTH) && !(status.st_mode & S_ISVTX))
            return notUsed(Standing::OpenToOthers, path, folder == path ? QString() : sideName);
    }
    // The side's folder as it is now, made or found.
    return Foreign(path);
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

QStringList TemporaryFolder::ProtectedFolders()
{
    const cInterface *engine = modMain::gInterface.get();
    return ProtectedFolders(engine ? engine->ExePath : QString(), engine ? engine->UserFolder : QString(),
                            modMain::gSettings ? modMain::gSettings->ProjectsDefaultFolder : QString());
}

bool TemporaryFolder::ClearTempFolder(cBase &base)
{
    const QString folder = modMain::gSettings->TemporaryFolder;
    if (folder.size() <= 5 || !QFileInfo(folder).isDir())
        return false;
    cInterface &engine = *base.Interface;
    const QString refusal = Refusal(folder, ProtectedFolders());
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
