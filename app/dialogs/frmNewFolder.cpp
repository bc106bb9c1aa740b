/*
 * Drives one dialog that either makes a subfolder or renames a folder or file. Initialize sets
 * ParentFolder for the first task, and InitRenameItem sets ItemFolder and ItemFile and fills the
 * name and path fields for the second. OK is enabled by NewFolderRules::canConfirm from the two
 * side boxes and the typed name. confirm checks the name, then acts on the first of ParentFolder,
 * ItemFolder and ItemFile that is set. It releases all three pointers and accepts, and emits
 * Renamed afterwards when a rename went through. reject also releases them.
 */
#include "app/dialogs/frmNewFolder.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/NewFolderRules.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "contract/EnginePath.h"
#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zaltor {

frmNewFolder::frmNewFolder(QWidget *owner)
    : QDialog(owner)
    , m_fraParent(new SmartFrame)
    , m_txtParentFolder(new QLineEdit)
    , m_fraSettings(new SmartFrame)
    , m_txtFolderName(new QLineEdit)
    , m_chkOnSource(new QCheckBox(QStringLiteral("On &source")))
    , m_chkOnTarget(new QCheckBox(QStringLiteral("On &target")))
    , m_cmdOK(new QPushButton(QStringLiteral("OK")))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmNewFolder"));
    setWindowTitle(QStringLiteral("New Folder"));
    m_fraParent->setObjectName(QStringLiteral("fraParent"));
    m_fraParent->setCaption(QStringLiteral("Parent folder"));
    m_txtParentFolder->setObjectName(QStringLiteral("txtParentFolder"));
    // The path field only shows where the element lies; it cannot be edited.
    m_txtParentFolder->setReadOnly(true);
    DialogLayout::frameGrid(m_fraParent)->addWidget(m_txtParentFolder, 0, 0);

    m_fraSettings->setObjectName(QStringLiteral("fraSettings"));
    m_fraSettings->setCaption(QStringLiteral("Folder name"));
    m_txtFolderName->setObjectName(QStringLiteral("txtFolderName"));
    m_chkOnSource->setObjectName(QStringLiteral("chkOnSource"));
    m_chkOnTarget->setObjectName(QStringLiteral("chkOnTarget"));
    QGridLayout *grid = DialogLayout::frameGrid(m_fraSettings);
    grid->addWidget(m_txtFolderName, 0, 0, 1, 3);
    grid->addWidget(m_chkOnSource, 1, 0);
    grid->addWidget(m_chkOnTarget, 1, 1);
    // Column 2 takes the spare width, so the two boxes stay at the left.
    grid->setColumnStretch(2, 1);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_fraParent);
    column->addWidget(m_fraSettings);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_txtFolderName, &QLineEdit::textChanged, this, &frmNewFolder::updateOK);
    connect(m_chkOnSource, &QCheckBox::toggled, this, &frmNewFolder::updateOK);
    connect(m_chkOnTarget, &QCheckBox::toggled, this, &frmNewFolder::updateOK);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNewFolder::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmNewFolder::reject);

    DialogLayout::build(this, new QLabel, content, {m_cmdOK, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    setTabOrder(m_txtFolderName, m_chkOnSource);
    setTabOrder(m_chkOnSource, m_chkOnTarget);
    setTabOrder(m_chkOnTarget, m_cmdOK);
    // The parent path comes before the name in the tab order, while the focus starts in the name
    // field.
    setTabOrder(m_txtParentFolder, m_txtFolderName);
    m_txtFolderName->setFocus();
    modMain::PrepareForm(this, QStringLiteral("foldernew"));
    resize(440, sizeHint().height());
    updateOK();
}

void frmNewFolder::Initialize(const std::shared_ptr<cFolder> &parentFolder)
{
    ParentFolder = parentFolder;
    // A null parent leaves the path field empty.
    m_txtParentFolder->setText(parentFolder ? parentFolder->DisplayPath() : QString());
    updateOK();
}

void frmNewFolder::InitRenameItem(const std::shared_ptr<cFolder> &folder, const std::shared_ptr<cFile> &file)
{
    // The icon changes only when the image list has a rename picture; otherwise the window keeps
    // its icon.
    if (modMain::Images16 && modMain::Images16->Exists(QStringLiteral("rename")))
        setWindowIcon(modMain::Images16->Icon(QStringLiteral("rename")));
    // The picture is looked up by object name. If it is not found, or the large list has no rename
    // picture, it stays as it is.
    if (auto *picture = findChild<QLabel *>(QStringLiteral("imgMain"));
        picture && modMain::Images32 && modMain::Images32->Exists(QStringLiteral("rename")))
        picture->setPixmap(modMain::Images32->Picture(QStringLiteral("rename")));
    ItemFolder = folder;
    ItemFile = file;
    setWindowTitle(modMain::Localized(QStringLiteral("Rename item")));
    qint32 exists = 0;
    qint32 mapped = 0;
    // A file is used only when no folder is given; with both, the folder is renamed.
    if (!folder && file) {
        m_fraParent->setCaption(modMain::Localized(QStringLiteral("File path")));
        m_fraSettings->setCaption(modMain::Localized(QStringLiteral("File name")));
        m_txtParentFolder->setText(file->DisplayPath());
        m_txtFolderName->setText(file->Name);
        exists = file->Exists();
    } else if (folder) {
        m_fraParent->setCaption(modMain::Localized(QStringLiteral("Folder path")));
        m_fraSettings->setCaption(modMain::Localized(QStringLiteral("Folder name")));
        m_txtParentFolder->setText(folder->DisplayPath());
        m_txtFolderName->setText(folder->Name);
        exists = folder->Exists;
        // Only a folder gives a mapping state; for a file it stays 0.
        mapped = folder->VirtualFolderState;
    }
    // Each side box is enabled or disabled from where the element exists. Its ticked state is left
    // as it was.
    m_chkOnSource->setEnabled(NewFolderRules::sideOffered(exists, mapped, StateSource));
    m_chkOnTarget->setEnabled(NewFolderRules::sideOffered(exists, mapped, StateTarget));
    // The whole name is selected, so typing replaces it.
    m_txtFolderName->selectAll();
    updateOK();
}

void frmNewFolder::updateOK()
{
    m_cmdOK->setEnabled(NewFolderRules::canConfirm(m_chkOnSource->isChecked(), m_chkOnTarget->isChecked(),
                                                   m_txtFolderName->text()));
}

void frmNewFolder::confirm()
{
    const qint32 sides = NewFolderRules::sides(m_chkOnSource->isChecked(), m_chkOnTarget->isChecked());
    const QString name = m_txtFolderName->text();
    // This matches the branch chosen below: the file is renamed only when neither folder pointer
    // is set.
    const bool renamesFile = !ParentFolder && !ItemFolder && ItemFile;
    const QString refusal = NewFolderRules::refusal(name, renamesFile);
    // A refused name shows the message and puts the focus back in the name field; the dialog stays
    // open.
    if (!refusal.isEmpty()) {
        modMain::ShowMessageBox(modMain::Localized(refusal), MessageBoxAlert, windowTitle());
        m_txtFolderName->setFocus();
        return;
    }
    // What a location refuses, the engine and the plug-in report; the dialog closes all the same.
    QString renamed;
    if (ParentFolder) {
        ParentFolder->CreateFolder(name, sides);
    } else if (ItemFolder) {
        // Without a parent folder nothing is renamed, but the dialog still closes.
        cFolder *parent = ItemFolder->ParentFolder;
        // When renames returns false, RenameFolder is not called and no Renamed signal follows.
        if (parent && NewFolderRules::renames(ItemFolder->Name, name) &&
            parent->RenameFolder(ItemFolder, name, sides))
            renamed = EnginePath::join(parent->Path(), name);
    } else if (ItemFile) {
        cFolder *parent = ItemFile->ParentFolder;
        if (parent && NewFolderRules::renames(ItemFile->Name, name) &&
            parent->RenameFile(ItemFile, name, sides))
            renamed = EnginePath::join(parent->Path(), name);
    }
    // The dialog gives up its references to the engine's elements before it closes.
    release();
    accept();
    // Renamed is emitted after the dialog is accepted, and only for a rename that returned true,
    // never for a new folder.
    if (!renamed.isEmpty())
        emit Renamed(renamed);
}

void frmNewFolder::reject()
{
    release();
    QDialog::reject();
}

void frmNewFolder::release()
{
    ParentFolder.reset();
    ItemFolder.reset();
    ItemFile.reset();
}

} // namespace zaltor
