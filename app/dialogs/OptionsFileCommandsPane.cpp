#include "app/dialogs/OptionsFileCommandsPane.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

namespace zaltor {

OptionsFileCommandsPane::OptionsFileCommandsPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
    , m_commandNames(new QStringListModel(this))
{
    auto *grid = this->grid();
    m_lstFileCommands = add<QListView>("lstFileCommands");
    m_lstFileCommands->setModel(m_commandNames);
    m_lstFileCommands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFileCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFileCommands->setMaximumWidth(150);
    connect(m_lstFileCommands->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_showingCommand)
                    selectCommand(current.isValid() ? current.row() : -1);
            });
    auto *add = OptionsPane::add<ImageButton>("cmdFileCommandAdd");
    add->setToolTip(text(QStringLiteral("Add a new command")));
    setPictures(add, ImageList::themeIcon(QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder));
    connect(add, &ImageButton::Click, this, &OptionsFileCommandsPane::addCommand);
    auto *remove = OptionsPane::add<ImageButton>("cmdFileCommandRemove");
    remove->setToolTip(text(QStringLiteral("Remove the current command")));
    setPictures(remove, ImageList::themeIcon(QStringLiteral("list-remove"), QStyle::SP_TrashIcon));
    connect(remove, &ImageButton::Click, this, &OptionsFileCommandsPane::removeCommand);
    auto *getPath = OptionsPane::add<ImageButton>("cmdFileCommandGetPath");
    getPath->setToolTip(text(QStringLiteral("Select an executable")));
    setPictures(getPath, ImageList::themeIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    connect(getPath, &ImageButton::Click, this, &OptionsFileCommandsPane::pickExecutable);

    auto field = [&](const char *labelName, const char *caption, QChar letter, const char *fieldName) {
        auto *edit = OptionsPane::add<QLineEdit>(fieldName);
        return std::pair{addLabel(labelName, caption, letter, edit), edit};
    };
    auto [nameLabel, name] = field("Label10", "Command name:", u'm', "txtFileCommandName");
    auto [pathLabel, path] = field("Label11", "Executable", u'x', "txtFileCommandPath");
    path->setToolTip(text(QStringLiteral("Full path to an executable file")));
    auto [argumentsLabel, arguments] =
        field("Label12", "Argument placeholders:", u'g', "txtFileCommandArgumets");
    auto [extensionsLabel, extensions] =
        field("Label3", "File extensions:", u'e', "txtFileCommandExtensions");
    auto *comparer = addBox("chkFileCommandTypeComparer", "File comparer", u'F');
    comparer->setToolTip(text(QStringLiteral(
        "Specify whether the command should be used for comparing files existing on both sides")));
    auto *files = addBox("chkFileCommandTypeFiles", "Show for files", u'i');
    auto *folders = addBox("chkFileCommandTypeFolders", "Show for folders", u'l');
    auto *note = addNote("Label13", "Argument placeholders: %1 for open; %1 and %2 for file comparison. "
                                    "Multiple file extensions are separated by ',': txt,doc,rtf");

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(m_lstFileCommands, 1);
    left->addLayout(listButtons);
    auto *fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0, 1, 2);
    fields->addWidget(name, 1, 0, 1, 2);
    fields->addWidget(pathLabel, 2, 0, 1, 2);
    fields->addWidget(path, 3, 0);
    fields->addWidget(getPath, 3, 1);
    fields->addWidget(argumentsLabel, 4, 0, 1, 2);
    fields->addWidget(arguments, 5, 0, 1, 2);
    fields->addWidget(extensionsLabel, 6, 0, 1, 2);
    fields->addWidget(extensions, 7, 0, 1, 2);
    fields->addWidget(comparer, 8, 0, 1, 2);
    fields->addWidget(files, 9, 0, 1, 2);
    fields->addWidget(folders, 10, 0, 1, 2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(fields, 0, 1);
    grid->addWidget(note, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void OptionsFileCommandsPane::Load(const cCommands &stored)
{
    m_commands.Load(stored);
    showCommandFields();
}

bool OptionsFileCommandsPane::StoreShownCommand()
{
    storeCommandFields();
    const QString refused = m_commands.Select(m_commands.Selected);
    if (!refused.isEmpty()) {
        refusedCommand(refused);
        return false;
    }
    showCommandFields();
    return true;
}

void OptionsFileCommandsPane::storeCommandFields()
{
    FileCommandFields &fields = m_commands.Fields;
    fields.Name = edit("txtFileCommandName")->text();
    fields.Path = edit("txtFileCommandPath")->text();
    fields.Arguments = edit("txtFileCommandArgumets")->text();
    fields.Extensions = edit("txtFileCommandExtensions")->text();
    fields.Comparer = box("chkFileCommandTypeComparer")->isChecked();
    fields.Files = box("chkFileCommandTypeFiles")->isChecked();
    fields.Folders = box("chkFileCommandTypeFolders")->isChecked();
}

void OptionsFileCommandsPane::showCommandFields()
{
    const FileCommandFields &fields = m_commands.Fields;
    m_showingCommand = true;
    if (m_commandNames->stringList() != m_commands.Entries)
        m_commandNames->setStringList(m_commands.Entries);
    m_lstFileCommands->setCurrentIndex(m_commandNames->index(m_commands.Selected));
    m_showingCommand = false;
    edit("txtFileCommandName")->setText(fields.Name);
    edit("txtFileCommandPath")->setText(fields.Path);
    edit("txtFileCommandArgumets")->setText(fields.Arguments);
    edit("txtFileCommandExtensions")->setText(fields.Extensions);
    box("chkFileCommandTypeComparer")->setChecked(fields.Comparer);
    box("chkFileCommandTypeFiles")->setChecked(fields.Files);
    box("chkFileCommandTypeFolders")->setChecked(fields.Folders);
    emit EnablingChanged();
}

void OptionsFileCommandsPane::refusedCommand(const QString &message)
{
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
    const QString refused = m_commands.Add(modMain::Localized(QStringLiteral("New command")));
    if (!refused.isEmpty()) {
        refusedCommand(refused);
        return;
    }
    showCommandFields();
    edit("txtFileCommandName")->setFocus();
}

void OptionsFileCommandsPane::removeCommand()
{
    if (m_commands.Selected < 0)
        return;
    const QString name = m_commands.Entries.value(m_commands.Selected);
    const bool confirmed =
        modMain::ShowMessageBox(
            modMain::Localized(QStringLiteral("Do you really want to remove the command %1?"), {name}),
            MessageBoxQuestion | MessageBoxYes | MessageBoxNo) == 0;
    m_commands.Remove(confirmed);
    showCommandFields();
}

void OptionsFileCommandsPane::pickExecutable()
{
    if (!modMain::gCommonDialogs)
        return;
    const QString path = modMain::gCommonDialogs
                             ->GetOpenFile(QStringLiteral("/usr/bin/"),
                                           modMain::Localized(QStringLiteral("Select an application")),
                                           modMain::Localized(QStringLiteral("All files (*)|*")))
                             .toString();
    if (!path.isEmpty())
        edit("txtFileCommandPath")->setText(path);
}

} // namespace zaltor
