#pragma once

#include <QString>
#include <QStringList>

namespace zaltor {

class cBase;

// The folder under which the program makes local copies of elements of other locations. The
// program makes it itself, readable by the user alone, and marks it as its own with a file inside;
// only such a folder is ever cleared, and never one that is or holds the user's or the system's own
// folders, whatever the setting names. A folder that is a link or belongs to another user is
// neither written into nor cleared: in a shared folder such as /tmp anyone may have made it first.
class TemporaryFolder
{
public:
    // The file that marks a folder as the program's own temporary folder.
    static const QString MarkerName;

    // Makes the folder (0700) with its marker; true when both are there afterwards, in a folder
    // that is the user's own.
    static bool Make(const QString &path);
    // Why the program must not use the folder: it is a link, or another user's; empty when it may,
    // or is not there yet.
    static QString Foreign(const QString &path);
    // Why the folder must not be cleared; empty when it may. protectedFolders are folders that it
    // may neither be nor hold.
    static QString Refusal(const QString &path, const QStringList &protectedFolders);
    // "/", the home, documents and default project folders, the user folder and the program folder.
    static QStringList ProtectedFolders(const QString &programFolder, const QString &userFolder,
                                        const QString &projectsDefaultFolder);
    // Trashes the folder of the setting TemporaryFolder and makes it again, empty; a folder the
    // program may not clear is left with a line at LogErrors. True when it was trashed.
    static bool ClearTempFolder(cBase &base);
};

} // namespace zaltor
