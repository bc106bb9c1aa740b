/*
 * Builds the program's per-user data folder under the XDG data location and names the settings
 * file and a per-user temporary folder. path() creates the data home, then the Zaltor folder, then
 * its three subfolders in that order, on every call; settingsFile() goes through path(), so asking
 * for it creates them too. temporaryFolder() only builds a name and creates nothing.
 */
#include "platform/UserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace zaltor {

namespace {

// Settings, logs and caches may name the user's locations and servers: nobody else reads them.
void makePrivateFolder(const QString &path)
{
    // An existing folder is left with whatever permissions it already has.
    if (QFileInfo(path).isDir())
        return;
    // The parent must already exist, which is why path() makes each level in turn; a failed mkdir
    // is not reported.
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString UserFolder::path()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(dataHome);
    const QString folder = dataHome + QStringLiteral("/Zaltor");
    makePrivateFolder(folder);
    for (const char *inside : {"/settings", "/logs", "/Cache"})
        makePrivateFolder(folder + QLatin1String(inside));
    return folder;
}

QString UserFolder::settingsFile()
{
    return path() + QStringLiteral("/settings/Zaltor.ini");
}

QString UserFolder::temporaryFolder()
{
    // Without a password entry, or with an empty user name, the numeric user id is used instead,
    // such as "Zaltor-1000".
    const passwd *user = ::getpwuid(::geteuid());
    const QString name = user && user->pw_name && *user->pw_name ? QFile::decodeName(user->pw_name)
                                                                 : QString::number(::geteuid());
    return QDir::tempPath() + QStringLiteral("/Zaltor-") + name;
}

} // namespace zaltor
