/*
 * Edits the user's file commands apart from the dialog: Load copies the custom ones into Commands
 * and lists their names, Select writes the fields into the edited command before loading another,
 * Add and Remove change the list and go through Select, and WriteBack swaps the stored custom
 * commands for the working copies. Because the fields belong to EditedCommandName, each change of
 * selection must pass through Select or the edits are lost.
 */
#include "app/dialogs/FileCommandEditor.h"

#include "contract/Enumerations.h"
#include "contract/cCommands.h"

namespace zaltor {

namespace {

// Set as both the edited name and the name field after a removal; the two then match, so Select
// renames nothing, and the store step skips the marker.
const QString removedMarker = QStringLiteral("~");

} // namespace

void FileCommandEditor::Load(const cCommands &stored)
{
    for (const cCommandPtr &command : stored) {
        // A second stored command of a name already listed could not be told apart; it is left out.
        if (!(command->CommandType & CommandTypeCustom) || Commands.contains(command->Name))
            continue;
        Commands.add(command->Name, command->Clone());
        Entries.append(command->Name);
    }
    if (!Entries.isEmpty())
        Select(0);
}

QString FileCommandEditor::Select(int entry)
{
    const int previous = Selected;
    Selected = entry;
    // An empty name is refused only while a command is being edited and an entry is to be shown;
    // the selection goes back to the previous entry.
    if (Fields.Name.trimmed().isEmpty() && !EditedCommandName.isEmpty() && Selected >= 0) {
        Selected = previous;
        return QStringLiteral(QT_TR_NOOP("Please enter a command name"));
    }
    if (Fields.Name != EditedCommandName) {
        // Only another command's name clashes: a change of case renames the command itself.
        const cCommandPtr *other = Commands.find(Fields.Name);
        // A hit that is the edited command itself is no clash.
        if (other && (*other)->Name != EditedCommandName) {
            Selected = previous;
            return QStringLiteral(QT_TR_NOOP("The selected command name already exists"));
        }
        // The old key and list entry go; the store step below finds nothing under the new name and
        // adds the command again from the fields.
        if (Commands.contains(EditedCommandName))
            Commands.remove(EditedCommandName);
        for (QString &name : Entries)
            if (name == EditedCommandName)
                name = Fields.Name;
    }
    if (!Fields.Name.isEmpty() && EditedCommandName != removedMarker) {
        cCommandPtr command = Commands.value(Fields.Name);
        if (!command) {
            command = std::make_shared<cCommand>();
            Commands.add(Fields.Name, command);
        }
        command->Build(0, Fields.Name, Fields.Path, Fields.Extensions, Fields.Arguments, 0);
        // The kind comes from the fields' boxes, since Build is given 0.
        command->CommandType = TypeOf(Fields);
    }
    // An entry out of range, such as -1, leaves the fields as they are; only an entry in range
    // loads its command and becomes the edited one.
    if (Selected >= 0 && Selected < Entries.size()) {
        const cCommandPtr &command = Commands.item(Entries.at(Selected));
        Fields.Name = command->Name;
        SetType(Fields, command->CommandType);
        Fields.Path = command->Path;
        Fields.Arguments = command->Arguments;
        Fields.Extensions = command->Extensions;
        EditedCommandName = command->Name;
    }
    return QString();
}

QString FileCommandEditor::Add(const QString &baseName)
{
    // Edits of the shown command are kept before the fields are given to the new one.
    if (Selected >= 0) {
        const QString refused = Select(Selected);
        if (!refused.isEmpty())
            return refused;
    }
    // With "Command1" and "command2" listed, baseName "Command" gives "Command3".
    QString name;
    for (int number = 1;; ++number) {
        name = baseName + QString::number(number);
        // Stored commands are keyed without regard to case: "command1" would replace "Command1".
        if (!Entries.contains(name, Qt::CaseInsensitive))
            break;
    }
    Entries.append(name);
    // A new command has an empty path and extensions, "\"%1\"" as arguments, and only the files
    // box ticked.
    Fields = FileCommandFields{name, QString(), QStringLiteral("\"%1\""), QString(), false, true, false};
    // The fields now belong to the new name, so Select stores them as a new command instead of
    // renaming the one shown before.
    EditedCommandName = name;
    return Select(int(Entries.indexOf(name)));
}

void FileCommandEditor::Remove(bool confirmed)
{
    if (confirmed && Selected >= 0 && Selected < Entries.size()) {
        const QString name = Entries.takeAt(Selected);
        if (Commands.contains(name))
            Commands.remove(name);
    }
    // No selection and the marker make the following Select(0) store nothing; with no entries left
    // the fields keep the marker and Editable is false.
    Selected = -1;
    EditedCommandName = removedMarker;
    Fields.Name = removedMarker;
    if (!Entries.isEmpty())
        Select(0);
}

void FileCommandEditor::WriteBack(cCommands &stored) const
{
    // Positions count from 1; position moves on only when nothing was removed, since a removal
    // shifts the next command into it.
    for (qsizetype position = 1; position <= stored.Count();) {
        if (stored.Item(position)->CommandType & CommandTypeCustom)
            stored.Remove(position);
        else
            ++position;
    }
    qint32 number = 0;
    for (const cCommandPtr &command : Commands) {
        cCommandPtr copy = command->Clone();
        copy->ID = ++number;
        // TypeOf never sets the custom bit, so it is added here, letting Load find these commands
        // again.
        copy->CommandType = command->CommandType | CommandTypeCustom;
        stored.AddCommand(copy);
    }
}

qint32 FileCommandEditor::TypeOf(const FileCommandFields &fields)
{
    return (fields.Comparer ? CommandTypeCompare : CommandTypeOpen) | (fields.Files ? CommandTypeFiles : 0) |
           (fields.Folders ? CommandTypeFolders : 0);
}

void FileCommandEditor::SetType(FileCommandFields &fields, qint32 commandType)
{
    fields.Comparer = commandType & CommandTypeCompare;
    fields.Files = commandType & CommandTypeFiles;
    fields.Folders = commandType & CommandTypeFolders;
}

} // namespace zaltor
