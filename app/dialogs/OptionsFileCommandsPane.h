#pragma once

#include "app/dialogs/FileCommandEditor.h"
#include "app/dialogs/OptionsPane.h"

class QListView;
class QStringListModel;

namespace zaltor {

class FormHost;
class cSettings;

// The options pane "File commands": the user's commands in a list, the fields of the one selected,
// and the editor that keeps the working copies until Apply.
class OptionsFileCommandsPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsFileCommandsPane(QSet<const QWidget *> &controls);

    // Takes the user's stored commands and shows the first one; Write puts the working copies in
    // their place.
    void Read(const cSettings &settings);
    void Write(cSettings &settings) const;
    // The fields can be edited while a command is selected.
    void EnableControls();
    // The picture buttons in the program's looks.
    void PrepareButtons(const FormHost &host);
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
    ImageButton *m_cmdFileCommandAdd;
    ImageButton *m_cmdFileCommandRemove;
    ImageButton *m_cmdFileCommandGetPath;
    QLineEdit *m_txtFileCommandName;
    QLineEdit *m_txtFileCommandPath;
    QLineEdit *m_txtFileCommandArgumets;
    QLineEdit *m_txtFileCommandExtensions;
    QCheckBox *m_chkFileCommandTypeComparer;
    QCheckBox *m_chkFileCommandTypeFiles;
    QCheckBox *m_chkFileCommandTypeFolders;
    bool m_showingCommand = false;
};

} // namespace zaltor
