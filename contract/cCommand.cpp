/*
 * Gives a command its key, its copy and its one-line text form: BuildFromString reads
 * "Name|Type|Path|Arguments[|Extensions]" and GetBuildString writes the same fields back, with the
 * type in decimal.
 */
#include "contract/cCommand.h"

#include "contract/Numbers.h"
#include "contract/Enumerations.h"

namespace zaltor {

QString cCommand::Key() const
{
    return QString::number(ID) + u'_' + QString::number(CommandType);
}

std::shared_ptr<cCommand> cCommand::Clone() const
{
    // QIcon copies share their picture.
    return std::make_shared<cCommand>(*this);
}

bool cCommand::BuildFromString(const QString &commandString)
{
    const QStringList parts = commandString.split(u'|');
    if (parts.size() < 4 || parts[0].trimmed().isEmpty())
        return false;
    Name = parts[0];
    bool numeric = false;
    const qint32 type = toInt32(parts[1], &numeric);
    // A type that is not a number keeps the current one; a zero type, read or kept, becomes
    // CommandTypeUserDefault, 33.
    if (numeric)
        CommandType = type;
    if (CommandType == 0)
        CommandType = CommandTypeUserDefault;
    Path = parts[2];
    Arguments = parts[3];
    // Without a fifth field the extensions keep their old value.
    if (parts.size() > 4)
        Extensions = parts[4];
    return true;
}

void cCommand::Build(qint32 id, const QString &name, const QString &path, const QString &extensions,
                     const QString &arguments, qint32 commandType, const QIcon &icon,
                     const QIcon &disabledIcon)
{
    ID = id;
    Name = name;
    Path = path;
    Extensions = extensions;
    Arguments = arguments;
    CommandType = commandType;
    if (!icon.isNull())
        Icon = icon;
    if (!disabledIcon.isNull())
        DisabledIcon = disabledIcon;
}

QString cCommand::GetBuildString() const
{
    // Extensions is always written, even when empty, so the text always has five fields.
    return Name + u'|' + QString::number(CommandType) + u'|' + Path + u'|' + Arguments + u'|' + Extensions;
}

} // namespace zaltor
