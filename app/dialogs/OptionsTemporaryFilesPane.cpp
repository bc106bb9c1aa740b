#include "app/dialogs/OptionsTemporaryFilesPane.h"

#include "app/controls/ImageButton.h"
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
    auto *folder = add<QLineEdit>("txtTempFolder");
    auto *label = addLabel("Label17", "Folder:", u'F', folder);
    auto *browse = add<ImageButton>("cmdBrowseTempFolder");
    connect(browse, &ImageButton::Click, this, [this, folder] {
        browseFolder(folder, QStringLiteral(QT_TR_NOOP("Select a temporary folder")),
                     qeltBrowseForFolder::SpecialFolderDrives);
    });
    auto *clear = addBox("chkClearTempFolder", "Clear Folder on program end", u'l');
    auto *use =
        addNote("Label19", "The temporary folder is used for items from plugin locations needing to be "
                           "copied to a local folder for further actions.");
    auto *bin = addNote("Label20", "On automatic deletion the folder is moved to recycle bin.");
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(folder, 1, 0);
    grid->addWidget(browse, 1, 1, Qt::AlignVCenter);
    grid->addWidget(clear, 2, 0, 1, 2);
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(use, 4, 0, 1, 2);
    grid->addWidget(bin, 5, 0, 1, 2);
}

} // namespace zaltor
