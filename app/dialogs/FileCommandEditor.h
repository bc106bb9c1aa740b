#pragma once

#include "contract/Collection.h"
#include "contract/cCommand.h"

#include <QStringList>

namespace zaltor {

class cCommands;

// The values of the file-command fields of the options dialog.
struct FileCommandFields
{
    QString Name;
    QString Path;
    QString Arguments;
    QString Extensions;
    bool Comparer = false;
    bool Files = false;
    bool Folders = false;
};

// The options dialog's editor of the user's file commands, without its window: working copies of
// the commands by name, the list of names and its selection, and the fields, which always belong
// to the command named EditedCommandName. The dialog mirrors Entries, Selected and Fields in its
// controls.
class FileCommandEditor
{
public:
    // The working copies by name, in the order they are written back.
    Collection<cCommandPtr> Commands{KeyCompare::Text};
    // The name of the command the fields hold; empty before the first selection, "~" after a
    // removal (the fields then hold nothing to store).
    QString EditedCommandName;
    // The list's names, and the selected entry (-1 for none).
    QStringList Entries;
    int Selected = -1;
    FileCommandFields Fields;

    // Copies the stored commands marked as the user's and selects the first one.
    void Load(const cCommands &stored);
    // The selection handling: stores the fields under EditedCommandName (renaming it when the
    // name field says another name), then selects the entry and loads its command into the
    // fields. Empty when done, else the message that refuses it; the selection and the fields
    // then stay with the edited command.
    QString Select(int entry);
    // Stores the fields of the shown command, then adds a command named baseName and the smallest
    // number that no entry has, for files, with the file argument in quotes, and selects it.
    QString Add(const QString &baseName);
    // Removes the selected command when confirmed; either way the first entry is shown afterwards
    // and what the fields held is dropped.
    void Remove(bool confirmed);
    // Puts the working copies in place of the stored user's commands, numbered from 1, marked
    // with CommandTypeCustom; other stored commands stay where they are.
    void WriteBack(cCommands &stored) const;

    // Whether the fields of a command can be edited: an entry is selected.
    bool Editable() const { return Selected >= 0; }

    static qint32 TypeOf(const FileCommandFields &fields);
    static void SetType(FileCommandFields &fields, qint32 commandType);
};

} // namespace zaltor
