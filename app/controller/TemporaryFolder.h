#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zaltor {

class cBase;

// The folder under which the program makes local copies of elements of other locations, each
// side's in a folder of its own inside ("Source", "Target"). The program makes it itself, readable
// by the user alone, and marks it as its own with a file inside; only such a folder is ever
// cleared, and never one that is or holds the user's or the system's own folders, whatever the
// setting names. A folder that is a link, belongs to another user or is no folder, or holds such a
// side's folder, is neither written into nor cleared: in a shared folder such as /tmp anyone may
// have made it first, and in one others may write to anyone may plant a side's folder. A folder
// the user chose keeps its mode; one that anyone may write to without the sticky bit is not used.
class TemporaryFolder
{
public:
    // The file that marks a folder as the program's own temporary folder.
    static const QString MarkerName;

    // Makes the folder (0700) with its marker; true when both are there afterwards, in a folder
    // that is the user's own.
    static bool Make(const QString &path);
    // Why the program must not use the folder: it or a side's folder in it is a link, another
    // user's or not a folder; empty when it may, or is not there yet.
    static QString Foreign(const QString &path);
    // Readies the folder for the copies of a side (1 source, 2 target): made when missing (an
    // absolute path) and, when it is the program's own (one Refusal lets it clear), the user's
    // alone with the side's folder made in it. A folder the user chose keeps its mode. Why it must
    // not be used: as Foreign says, or because other users may write to it or to its side's folder
    // and it has no sticky bit; empty when it may.
    static QString Prepare(const QString &path, qint32 side, const QStringList &protectedFolders);
    // The side's folder in the folder.
    static QString SideFolder(const QString &path, qint32 side);
    // Why the folder must not be cleared; empty when it may. protectedFolders are folders that it
    // may neither be nor hold.
    static QString Refusal(const QString &path, const QStringList &protectedFolders);
    // "/", the home, documents and default project folders, the user folder and the program folder.
    static QStringList ProtectedFolders(const QString &programFolder, const QString &userFolder,
                                        const QString &projectsDefaultFolder);
    // The same for the running program.
    static QStringList ProtectedFolders();
    // Trashes the folder of the setting TemporaryFolder and makes it again, empty; a folder the
    // program may not clear is left with a line at LogErrors. True when it was trashed.
    static bool ClearTempFolder(cBase &base);
};

} // namespace zaltor
