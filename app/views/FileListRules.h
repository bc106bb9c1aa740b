#pragma once

#include "app/views/FolderNodeRules.h"

#include <QtGlobal>

#include <optional>

namespace zaltor {

// How the file list answers the keyboard and the mouse, apart from any window.
class FileListRules
{
public:
    enum KeyCommand { NoCommand, Delete, Rename, AddIgnore, Refresh, SelectAll, OpenFolder, ParentFolder };
    // Delete, F2 and F5 whatever else is held, I and A with Ctrl; Enter opens the current folder
    // row, Backspace and Alt+Up show the shown folder's parent. The commands that change the
    // compare tree do nothing while the process lock is held: a running sync walks that tree.
    static KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers, bool processLocked);

    struct Sort
    {
        qint32 key = 0;
        qint32 order = 0;
    };
    // The order after a click on a column's header (column ids of FileListModel): the same
    // column again turns the order round, another one sorts ascending. A side's size or date
    // sorts only while the shown folder exists on that side (exists bit 1 source, 2 target), else
    // the name does.
    static Sort columnClick(qint32 column, qint32 folderExists, qint32 sortKey, qint32 sortOrder);

    // A double click opens a folder row with the left button (1) while neither Ctrl nor Shift is
    // held.
    static bool opensFolder(bool folderRow, int button, Qt::KeyboardModifiers modifiers);
    // A right click does nothing while the list fills, unless a process holds the lock (then it
    // still builds the selection).
    static bool ignoresRightClick(bool processLocked, bool inProcess) { return !processLocked && inProcess; }

    // A row's check box tags or untags its element as the box now reads, a folder's with Ctrl
    // also the loaded folders below; nothing while the process lock is held.
    static std::optional<FolderNodeRules::Tagging> itemCheck(bool processLocked, bool rowChecked, bool control);
};

} // namespace zaltor
