/*
 * Add builds a new command and stores it under its Key through AddCommand; AddSeparator stores a
 * "-" command of type CommandTypeSeparator with no key.
 */
#include "contract/cCommands.h"

#include "contract/Enumerations.h"

namespace zaltor {

cCommandPtr cCommands::Add(qint32 id, const QString &name, const QString &path, const QString &extensions,
                           const QString &arguments, qint32 commandType, const QIcon &icon,
                           const QIcon &disabledIcon)
{
    auto command = std::make_shared<cCommand>();
    command->Build(id, name, path, extensions, arguments, commandType, icon, disabledIcon);
    AddCommand(command);
    return command;
}

void cCommands::AddSeparator()
{
    auto separator = std::make_shared<cCommand>();
    separator->Name = QStringLiteral("-");
    separator->CommandType = CommandTypeSeparator;
    m_items.add(separator);
}

void cCommands::AddCommand(const cCommandPtr &command)
{
    // The key joins ID and type, so two commands share a key only when both match.
    m_items.add(command->Key(), command);
}

} // namespace zaltor
