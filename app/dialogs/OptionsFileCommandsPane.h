#pragma once

#include "app/dialogs/FileCommandEditor.h"
#include "app/dialogs/OptionsPane.h"

class QListView;
class QStringListModel;

namespace zaltor {

// The options pane "File commands": the user's commands in a list, the fields of the one selected,
// and the editor that keeps the working copies until Apply.
class OptionsFileCommandsPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsFileCommandsPane(QSet<const QWidget *> &controls);

    const FileCommandEditor &Commands() const { return m_commands; }
    // Takes the user's stored commands and shows the first one.
    void Load(const cCommands &stored);
    // Stores the fields of the command shown, as Apply's last check; false when the editor refused
    // them (told by Refused).
    bool StoreShownCommand();

signals:
    // The editor refused what the fields hold: the fields are shown again, with its message.
    void Refused(const QString &message);

private:
    // The file-command fields into the editor and back.
    void storeCommandFields();
    void showCommandFields();
    void selectCommand(int entry);
    void addCommand();
    void removeCommand();
    void pickExecutable();
    void refusedCommand(const QString &message);

    FileCommandEditor m_commands;
    QStringListModel *m_commandNames;
    QListView *m_lstFileCommands;
    bool m_showingCommand = false;
};

} // namespace zaltor
