/*
 * Shows Qt's own folder or file picker and maps shell special-folder numbers to local paths.
 * BrowseForFolder keeps the start folder in a file-level variable and builds the dialog on the
 * root folder. It then calls BrowseCallback with the initialized message, which moves the dialog
 * to that start folder before exec() runs. SpecialFolderPath turns the root number into a path.
 */
#include "engine/windows/qeltBrowseForFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace zaltor::qeltBrowseForFolder {

namespace {

// The start folder of the picker that is open; one picker at a time.
QString g_startFolder;

} // namespace

QString BrowseForFolder(const QString &dialogTitle, const QString &startFolder, qint32 rootFolder,
                        bool showEditBox, bool includeFiles, QWidget *owner)
{
    g_startFolder = startFolder;
    // Widgets need a QApplication; under a core-only application no dialog can be built, so the
    // result is empty.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QString();
    QString root = SpecialFolderPath(rootFolder);
    // An unmapped root number, such as 36 or an unknown value, gives "" and so opens on the
    // desktop.
    if (root.isEmpty())
        root = SpecialFolderPath(SpecialFolderDesktop);
    // Made only now: the engine also runs without any window. Qt's own picker, whose edit box can
    // be left out.
    QFileDialog dialog(owner, dialogTitle, root);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(includeFiles ? QFileDialog::ExistingFile : QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    // The file name label and edit box are found by their Qt object names; if a name is not found,
    // that part simply stays visible.
    if (!showEditBox)
        for (const char *name : {"fileNameLabel", "fileNameEdit"})
            if (QWidget *part = dialog.findChild<QWidget *>(QLatin1String(name)))
                part->hide();
    BrowseCallback(&dialog, BFFM_INITIALIZED);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    // Only the first selected path is returned; an accepted dialog with no selection yields "".
    return chosen.isEmpty() ? QString() : chosen.first();
}

qint32 BrowseCallback(QWidget *picker, qint32 message, qint64 lParam, qint64 data)
{
    Q_UNUSED(lParam)
    Q_UNUSED(data)
    if (message == BFFM_INITIALIZED && !g_startFolder.isEmpty())
        if (auto *dialog = qobject_cast<QFileDialog *>(picker))
            dialog->setDirectory(g_startFolder);
    return 0;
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
