#include "engine/windows/qeltBrowseForFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace zaltor::qeltBrowseForFolder {

QString BrowseForFolder(const QString &dialogTitle, const QString &startFolder, qint32 rootFolder,
                        bool showEditBox, bool includeFiles, QWidget *owner)
{
    Q_UNUSED(showEditBox)
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QString();
    QString root = SpecialFolderPath(rootFolder);
    if (root.isEmpty())
        root = SpecialFolderPath(SpecialFolderDesktop);
    // Made only now: the engine also runs without any window.
    QFileDialog dialog(owner, dialogTitle, startFolder.isEmpty() ? root : startFolder);
    dialog.setFileMode(includeFiles ? QFileDialog::ExistingFile : QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString SpecialFolderPath(qint32 folder)
{
    switch (folder) {
    case SpecialFolderDesktop:
    case SpecialFolderDesktopDirectory:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SpecialFolderPersonal:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case SpecialFolderDrives:
        return QDir::rootPath();
    case SpecialFolderMyPictures:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case SpecialFolderProfile:
        return QDir::homePath();
    default:
        return QString();
    }
}

} // namespace zaltor::qeltBrowseForFolder
