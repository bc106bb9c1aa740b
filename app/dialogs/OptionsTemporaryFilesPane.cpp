/*
 * Builds the page for the temporary folder and for whether it is cleared at program end. Read and
 * Write copy those two values to and from cSettings without checking them. The browse button fills
 * the folder field from a folder prompt. PrepareButtons later gives that button the host's
 * "openfolder" pictures.
 */
#include "app/dialogs/OptionsTemporaryFilesPane.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/program/FormHost.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zaltor {

OptionsTemporaryFilesPane::OptionsTemporaryFilesPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    m_txtTempFolder = add<QLineEdit>("txtTempFolder");
    // The label's shortcut F moves the focus to the folder field.
    auto *label = addLabel("Label17", "Folder:", u'F', m_txtTempFolder);
    m_cmdBrowseTempFolder = add<ImageButton>("cmdBrowseTempFolder");
    // The theme icon gives the button its pictures until PrepareButtons runs.
    setPictures(m_cmdBrowseTempFolder,
                ImageList::themeIcon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
    connect(m_cmdBrowseTempFolder, &ImageButton::Click, this, [this] {
        // The prompt is rooted at the drives, and a cancelled prompt leaves the field unchanged.
        browseFolder(m_txtTempFolder, QStringLiteral(QT_TR_NOOP("Select a temporary folder")),
                     qeltBrowseForFolder::SpecialFolderDrives);
    });
    m_chkClearTempFolder = addBox("chkClearTempFolder", "Clear Folder on program end", u'l');
    auto *use =
        addNote("Label19", "The temporary folder is used for items from plugin locations needing to be "
                           "copied to a local folder for further actions.");
    auto *bin = addNote("Label20", "On automatic deletion the folder is moved to recycle bin.");
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_txtTempFolder, 1, 0);
    grid->addWidget(m_cmdBrowseTempFolder, 1, 1, Qt::AlignVCenter);
    grid->addWidget(m_chkClearTempFolder, 2, 0, 1, 2);
    // An empty row separates the controls from the two notes below.
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(use, 4, 0, 1, 2);
    grid->addWidget(bin, 5, 0, 1, 2);
}

void OptionsTemporaryFilesPane::Read(const cSettings &settings)
{
    m_txtTempFolder->setText(settings.TemporaryFolder);
    m_chkClearTempFolder->setChecked(settings.ClearTemporaryFolder);
}

void OptionsTemporaryFilesPane::Write(cSettings &settings) const
{
    // The folder is stored as typed, so an empty field stores an empty folder.
    settings.TemporaryFolder = m_txtTempFolder->text();
    settings.ClearTemporaryFolder = m_chkClearTempFolder->isChecked();
}

void OptionsTemporaryFilesPane::PrepareButtons(const FormHost &host)
{
    host.PrepareButton(m_cmdBrowseTempFolder, QStringLiteral("openfolder"), false);
}

} // namespace zaltor
