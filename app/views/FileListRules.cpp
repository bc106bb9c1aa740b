/*
 * Turns list input into decisions without touching any widget: a key press becomes a command, a
 * header click becomes a sort key and order, a double click decides whether a folder opens, and a
 * check-box change becomes a tagging request. Each function is static and depends only on its
 * arguments. While the process lock is held, commands that would change the tree come back as
 * none.
 */
#include "app/views/FileListRules.h"

#include "app/views/FileListModel.h"

namespace zaltor {

FileListRules::KeyCommand FileListRules::keyCommand(int key, Qt::KeyboardModifiers modifiers, bool processLocked)
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // Only Ctrl, Alt, Shift and Meta are tested, so a keypad Enter that carries the keypad
    // modifier still counts as plain.
    const bool plain =
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
    KeyCommand command = NoCommand;
    switch (key) {
    case Qt::Key_Delete:
        command = Delete;
        break;
    case Qt::Key_F2:
        command = Rename;
        break;
    case Qt::Key_F5:
        command = Refresh;
        break;
    case Qt::Key_I:
        command = control ? AddIgnore : NoCommand;
        break;
    case Qt::Key_A:
        command = control ? SelectAll : NoCommand;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = plain ? OpenFolder : NoCommand;
        break;
    case Qt::Key_Backspace:
        command = plain ? ParentFolder : NoCommand;
        break;
    case Qt::Key_Up:
        // Only Alt on its own matches; Alt+Shift+Up compares unequal and gives no command.
        command = modifiers == Qt::AltModifier ? ParentFolder : NoCommand;
        break;
    default:
        break;
    }
    // Selecting, opening and going up pass through the lock. For example, with the lock held
    // Delete gives NoCommand while Backspace still gives ParentFolder.
    const bool browsing = command == SelectAll || command == OpenFolder || command == ParentFolder;
    return processLocked && !browsing ? NoCommand : command;
}

FileListRules::Sort FileListRules::columnClick(qint32 column, qint32 folderExists, qint32 sortKey,
                                               qint32 sortOrder)
{
    // A column id outside the model's range falls back to the name column.
    if (column < 0 || column >= FileListModel::ColumnCount)
        column = FileListModel::ColumnName;
    const bool sourceColumn =
        column == FileListModel::ColumnSourceSize || column == FileListModel::ColumnSourceDate;
    const bool targetColumn =
        column == FileListModel::ColumnTargetDate || column == FileListModel::ColumnTargetSize;
    // Example: with folderExists 1 (source only), a click on a target date or size column sorts by
    // name instead.
    if ((sourceColumn && !(folderExists & 1)) || (targetColumn && !(folderExists & 2)))
        column = FileListModel::ColumnName;
    // A second click on the current key turns order 0 into 1, and any other order into 0.
    if (column == sortKey)
        return Sort{column, sortOrder == 0 ? 1 : 0};
    return Sort{column, 0};
}

bool FileListRules::opensFolder(bool folderRow, int button, Qt::KeyboardModifiers modifiers)
{
    return folderRow && button == Qt::LeftButton &&
           !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
}

std::optional<FolderNodeRules::Tagging> FileListRules::itemCheck(bool processLocked, bool rowChecked, bool control)
{
    if (processLocked)
        return std::nullopt;
    return FolderNodeRules::Tagging{rowChecked, control};
}

} // namespace zaltor
