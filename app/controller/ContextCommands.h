#pragma once

#include "engine/model/cFolder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zaltor {

class cBase;
class cCommand;
class cSelection;

// The commands of the selection's context menu: the binary-compare and copy windows, "Open
// with...", the user's programs and the desktop's verbs, run once per selected element on a local
// path (elements of other locations are first copied into the temporary folder), and the
// elements' paths on the clipboard. Programs start detached, with an argument list: no shell ever
// sees a path.
class ContextCommands
{
public:
    // side: 1 source, 2 target, 3 both (a compare command).
    static void ExecuteSelectionCommand(cBase &base, const std::shared_ptr<cSelection> &selection,
                                        cCommand &command, qint32 side);
    static void ExecuteItemOpenCommand(const QString &path, const cCommand &command);
    // A compare command without both placeholders gets "%1" and "%2" in quotes, and keeps them.
    static void ExecuteItemCompareCommand(const QString &path1, const QString &path2, cCommand &command);
    // The paths of the files, then the folders, that exist on that side (1 or 2) as a file list
    // on the clipboard; false, with the clipboard as it was, when there is none.
    static bool CopyItemsToClipboard(const cSelection &selection, qint32 side);

    // The program and its arguments that open path with the command; empty when the command
    // starts no program of its own.
    static QStringList openCommandLine(const QString &path, const cCommand &command);
    // The same for a compare command; fills its default arguments first.
    static QStringList compareCommandLine(const QString &path1, const QString &path2, cCommand &command);
    // The paths CopyItemsToClipboard places, each one entry.
    static QStringList clipboardPaths(const cSelection &selection, qint32 side);

private:
    // The temporary location of that side (1 "Source", 2 "Target") connected, or null.
    static iPCPtr temporaryLocation(qint32 side);
    // The local path of the element on that side, copied into the temporary location first when
    // there is one; empty when the copy did not complete.
    static QString localPath(cBase &base, const cFolderPtr &folder, const cFilePtr &file, qint32 side,
                             const iPCPtr &temporary);
    static void openBinaryCompare(cBase &base, const cSelection &selection);
    static void start(const QStringList &commandLine);
};

} // namespace zaltor
