#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

#include <memory>

namespace zaltor {

// A context command: a plug-in's command, a shell verb, a user's program or a built-in command.
class cCommand
{
public:
    qint32 ID = 0;
    QString Name;
    QString Path;
    QString Extensions;
    QString Arguments;
    qint32 CommandType = 0;
    QIcon Icon;
    QIcon DisabledIcon;
    QVariant Tag1, Tag2, Tag3, Tag4, Tag5;

    // The decimal ID, "_" and the decimal command type: "1_272".
    QString Key() const;

    std::shared_ptr<cCommand> Clone() const;

    // Reads a command text "Name|Type|Path|Arguments[|Extensions]" into this command.
    // False, with nothing changed, for fewer than four fields or a blank name.
    bool BuildFromString(const QString &commandString);

    // Sets the first six fields; a null icon leaves the field as it was.
    void Build(qint32 id, const QString &name, const QString &path, const QString &extensions,
               const QString &arguments, qint32 commandType, const QIcon &icon = QIcon(),
               const QIcon &disabledIcon = QIcon());

    // "Name|Type|Path|Arguments|Extensions".
    QString GetBuildString() const;
};

using cCommandPtr = std::shared_ptr<cCommand>;

} // namespace zaltor
