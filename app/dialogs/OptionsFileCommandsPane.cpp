/*
 * Edits the user's file commands: a list of names on the left and, on the right, the fields of the
 * selected command. A FileCommandEditor holds the working list, the selected index and the fields
 * being shown. Selecting, adding and StoreShownCommand first copy the widgets into the editor's
 * Fields and then ask the editor. A non-empty message is a refusal: the widgets are refilled from
 * the editor and Refused is emitted. showCommandFields is the only path from the editor back to
 * the widgets, and it raises m_showingCommand while it moves the list so that the selection
 * handler ignores that move.
 */
#include "app/dialogs/OptionsFileCommandsPane.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <initializer_list>
#include <tuple>

namespace zaltor {

OptionsFileCommandsPane::OptionsFileCommandsPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
    , m_commandNames(new QStringListModel(this))
{
    auto *grid = this->grid();
    m_lstFileCommands = add<QListView>("lstFileCommands");
    m_lstFileCommands->setModel(m_commandNames);
    // Names are changed in the name field, not in place in the list.
    m_lstFileCommands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFileCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFileCommands->setMaximumWidth(150);
    // The model is set first because setModel replaces the view's selection model; a connection
    // made earlier would go to the old one.
    connect(m_lstFileCommands->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Moves made by showCommandFields are ignored, so only the user's moves reach
                // selectCommand. An invalid index is passed as -1.
                if (!m_showingCommand)
                    selectCommand(current.isValid() ? current.row() : -1);
            });
    m_cmdFileCommandAdd = OptionsPane::add<ImageButton>("cmdFileCommandAdd");
    m_cmdFileCommandAdd->setToolTip(text(QStringLiteral("Add a new command")));
    setPictures(m_cmdFileCommandAdd,
                ImageList::themeIcon(QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder));
    connect(m_cmdFileCommandAdd, &ImageButton::Click, this, &OptionsFileCommandsPane::addCommand);
    m_cmdFileCommandRemove = OptionsPane::add<ImageButton>("cmdFileCommandRemove");
    m_cmdFileCommandRemove->setToolTip(text(QStringLiteral("Remove the current command")));
    setPictures(m_cmdFileCommandRemove,
                ImageList::themeIcon(QStringLiteral("list-remove"), QStyle::SP_TrashIcon));
    connect(m_cmdFileCommandRemove, &ImageButton::Click, this, &OptionsFileCommandsPane::removeCommand);
    m_cmdFileCommandGetPath = OptionsPane::add<ImageButton>("cmdFileCommandGetPath");
    m_cmdFileCommandGetPath->setToolTip(text(QStringLiteral("Select an executable")));
    setPictures(m_cmdFileCommandGetPath,
                ImageList::themeIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    connect(m_cmdFileCommandGetPath, &ImageButton::Click, this, &OptionsFileCommandsPane::pickExecutable);

    // Each field is made first so that addLabel can be given the field it labels.
    auto field = [&](const char *labelName, const char *caption, QChar letter, const char *fieldName) {
        auto *edit = OptionsPane::add<QLineEdit>(fieldName);
        return std::pair{addLabel(labelName, caption, letter, edit), edit};
    };
    QLabel *nameLabel, *pathLabel, *argumentsLabel, *extensionsLabel;
    // std::tie unpacks each pair into a local label, used only for the layout, and the member
    // field.
    std::tie(nameLabel, m_txtFileCommandName) = field("Label10", "Command name:", u'm', "txtFileCommandName");
    std::tie(pathLabel, m_txtFileCommandPath) = field("Label11", "Executable", u'x', "txtFileCommandPath");
    m_txtFileCommandPath->setToolTip(text(QStringLiteral("Full path to an executable file")));
    std::tie(argumentsLabel, m_txtFileCommandArgumets) =
        field("Label12", "Argument placeholders:", u'g', "txtFileCommandArgumets");
    std::tie(extensionsLabel, m_txtFileCommandExtensions) =
        field("Label3", "File extensions:", u'e', "txtFileCommandExtensions");
    m_chkFileCommandTypeComparer = addBox("chkFileCommandTypeComparer", "File comparer", u'F');
    m_chkFileCommandTypeComparer->setToolTip(text(QStringLiteral(
        "Specify whether the command should be used for comparing files existing on both sides")));
    m_chkFileCommandTypeFiles = addBox("chkFileCommandTypeFiles", "Show for files", u'i');
    m_chkFileCommandTypeFolders = addBox("chkFileCommandTypeFolders", "Show for folders", u'l');
    auto *note = addNote("Label13", "Argument placeholders: %1 for open; %1 and %2 for file comparison. "
                                    "Multiple file extensions are separated by ',': txt,doc,rtf");

    // The list and its Add and Remove buttons fill the left column. The fields fill the right
    // column, which takes the grid's spare width from the column stretch, and the note spans both
    // columns below.
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_cmdFileCommandAdd);
    listButtons->addWidget(m_cmdFileCommandRemove);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(m_lstFileCommands, 1);
    left->addLayout(listButtons);
    auto *fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0, 1, 2);
    fields->addWidget(m_txtFileCommandName, 1, 0, 1, 2);
    fields->addWidget(pathLabel, 2, 0, 1, 2);
    fields->addWidget(m_txtFileCommandPath, 3, 0);
    fields->addWidget(m_cmdFileCommandGetPath, 3, 1);
    fields->addWidget(argumentsLabel, 4, 0, 1, 2);
    fields->addWidget(m_txtFileCommandArgumets, 5, 0, 1, 2);
    fields->addWidget(extensionsLabel, 6, 0, 1, 2);
    fields->addWidget(m_txtFileCommandExtensions, 7, 0, 1, 2);
    fields->addWidget(m_chkFileCommandTypeComparer, 8, 0, 1, 2);
    fields->addWidget(m_chkFileCommandTypeFiles, 9, 0, 1, 2);
    fields->addWidget(m_chkFileCommandTypeFolders, 10, 0, 1, 2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(fields, 0, 1);
    grid->addWidget(note, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void OptionsFileCommandsPane::Read(const cSettings &settings)
{
    // Load takes the stored list into the editor; showCommandFields then puts the editor's list,
    // selection and fields on screen.
    m_commands.Load(*settings.CustomCommands);
    showCommandFields();
}

void OptionsFileCommandsPane::Write(cSettings &settings) const
{
    // Only the editor's list is written here. Text that is still only in the widgets reaches the
    // editor through StoreShownCommand.
    m_commands.WriteBack(*settings.CustomCommands);
}

void OptionsFileCommandsPane::EnableControls()
{
    // Editable decides for the fields and for the Remove and executable buttons together; Add and
    // the list are never disabled here.
    const bool command = m_commands.Editable();
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_txtFileCommandName, m_txtFileCommandPath, m_txtFileCommandArgumets, m_cmdFileCommandRemove,
             m_cmdFileCommandGetPath, m_chkFileCommandTypeComparer, m_chkFileCommandTypeFiles,
             m_chkFileCommandTypeFolders})
        control->setEnabled(command);
}

void OptionsFileCommandsPane::PrepareButtons(const FormHost &host)
{
    host.PrepareButton(m_cmdFileCommandGetPath, QStringLiteral("open"), false);
    host.PrepareButton(m_cmdFileCommandAdd, QStringLiteral("new"), false);
    host.PrepareButton(m_cmdFileCommandRemove, QStringLiteral("delete"), false);
}

bool OptionsFileCommandsPane::StoreShownCommand()
{
    storeCommandFields();
    // Selecting the current entry again makes the editor judge the stored fields without leaving
    // the command.
    const QString refused = m_commands.Select(m_commands.Selected);
    if (!refused.isEmpty()) {
        refusedCommand(refused);
        return false;
    }
    // On success, the widgets are refilled from the editor, so they show what it kept.
    showCommandFields();
    return true;
}

void OptionsFileCommandsPane::storeCommandFields()
{
    // Every widget is copied into the editor's Fields, so that the editor call that follows sees
    // what was typed.
    FileCommandFields &fields = m_commands.Fields;
    fields.Name = m_txtFileCommandName->text();
    fields.Path = m_txtFileCommandPath->text();
    fields.Arguments = m_txtFileCommandArgumets->text();
    fields.Extensions = m_txtFileCommandExtensions->text();
    fields.Comparer = m_chkFileCommandTypeComparer->isChecked();
    fields.Files = m_chkFileCommandTypeFiles->isChecked();
    fields.Folders = m_chkFileCommandTypeFolders->isChecked();
}

void OptionsFileCommandsPane::showCommandFields()
{
    const FileCommandFields &fields = m_commands.Fields;
    // The flag covers only the list update. Both setStringList and setCurrentIndex can emit
    // currentChanged, and selectCommand would then copy the widgets' old text over the editor's
    // new fields.
    m_showingCommand = true;
    // The model is reset only when the names differ, because setStringList resets the view and its
    // current row.
    if (m_commandNames->stringList() != m_commands.Entries)
        m_commandNames->setStringList(m_commands.Entries);
    // When Selected is -1, index gives an invalid index, and the list is left with no current row.
    m_lstFileCommands->setCurrentIndex(m_commandNames->index(m_commands.Selected));
    m_showingCommand = false;
    m_txtFileCommandName->setText(fields.Name);
    m_txtFileCommandPath->setText(fields.Path);
    m_txtFileCommandArgumets->setText(fields.Arguments);
    m_txtFileCommandExtensions->setText(fields.Extensions);
    m_chkFileCommandTypeComparer->setChecked(fields.Comparer);
    m_chkFileCommandTypeFiles->setChecked(fields.Files);
    m_chkFileCommandTypeFolders->setChecked(fields.Folders);
    // Emitted after every refill, because whether a command is editable can change with the
    // selection.
    emit EnablingChanged();
}

void OptionsFileCommandsPane::refusedCommand(const QString &message)
{
    // Refilling before the message puts the list back on the command the editor still holds.
    showCommandFields();
    emit Refused(message);
}

void OptionsFileCommandsPane::selectCommand(int entry)
{
    storeCommandFields();
    const QString refused = m_commands.Select(entry);
    if (!refused.isEmpty()) {
        // The fields keep what was typed; the list goes back to the command they belong to.
        refusedCommand(refused);
        return;
    }
    showCommandFields();
}

void OptionsFileCommandsPane::addCommand()
{
    storeCommandFields();
    // On a refusal, the list stays on the command the editor holds. On success, the name field
    // gets focus so that the default name can be typed over.
    const QString refused = m_commands.Add(modMain::Localized(QStringLiteral("New command")));
    if (!refused.isEmpty()) {
        refusedCommand(refused);
        return;
    }
    showCommandFields();
    m_txtFileCommandName->setFocus();
}

void OptionsFileCommandsPane::removeCommand()
{
    // With nothing selected there is no name to ask about, and the editor is not called.
    if (m_commands.Selected < 0)
        return;
    const QString name = m_commands.Entries.value(m_commands.Selected);
    // A return value of 0 from ShowMessageBox is taken as Yes.
    const bool confirmed =
        modMain::ShowMessageBox(
            modMain::Localized(QStringLiteral("Do you really want to remove the command %1?"), {name}),
            MessageBoxQuestion | MessageBoxYes | MessageBoxNo) == 0;
    // The editor gets the answer either way. The widgets are not copied into it first, and
    // showCommandFields then refills them from the editor.
    m_commands.Remove(confirmed);
    showCommandFields();
}

void OptionsFileCommandsPane::pickExecutable()
{
    // Without the common dialogs, no file is asked for.
    if (!modMain::gCommonDialogs)
        return;
    // The dialog starts in /usr/bin/, and the filter is a description|pattern pair. An empty
    // result leaves the path field as it was.
    const QString path = modMain::gCommonDialogs
                             ->GetOpenFile(QStringLiteral("/usr/bin/"),
                                           modMain::Localized(QStringLiteral("Select an application")),
                                           modMain::Localized(QStringLiteral("All files (*)|*")))
                             .toString();
    if (!path.isEmpty())
        m_txtFileCommandPath->setText(path);
}

} // namespace zaltor
