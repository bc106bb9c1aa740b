#pragma once

#include "engine/model/cFolder.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

namespace zaltor {

class cJobTask;
class cSelection;

// What a launcher hands the dialog it opens. Each maker reads the members its dialog needs and
// leaves the others; which ones a launcher fills is the launcher's business (DialogLaunchers).
struct DialogRequest
{
    // The controller's selection, and its two lists (empty lists, never null, when it has none).
    std::shared_ptr<cSelection> Selection;
    std::shared_ptr<cFolder::FolderList> Folders;
    std::shared_ptr<cFolder::FileList> Files;
    // One folder or file the dialog works on: the folder to attach to or to create in, the
    // element to rename.
    cFolderPtr Folder;
    cFilePtr File;
    // frmNewFolder renames File or Folder instead of making a folder in Folder.
    bool Rename = false;
    // A task made for the dialog, which applies it itself.
    std::shared_ptr<cJobTask> Task;
    // The About picture.
    QPixmap Picture;
    // The start dialog opens as "New project", its new project ticked.
    bool NewProject = false;
    // The translation editor's key file and the extension of the language files.
    QString KeyFile;
    QString Extension;
};

// Makes a dialog, loaded and prepared as the request says but not shown, owned by owner (the
// main window, or none); null when it can't. The launcher shows it, modal unless it says
// otherwise, and deletes it after it closed.
using DialogMaker = std::function<QDialog *(QWidget *owner, const DialogRequest &request)>;

// The one table through which the controller makes its dialogs: form name ("frmDelete") to
// maker. A dialog that is not in it yet opens nothing; its launcher says so in one debug line.
class DialogTable
{
public:
    // The maker of the form; an empty one while the form has none.
    static DialogMaker maker(const QString &formName);
    // Puts a maker in place of the form's one (an empty maker takes it out) and gives the one it
    // replaced back, so a test can record what a launcher hands over and restore the table.
    static DialogMaker replace(const QString &formName, DialogMaker maker);
    // The form made by its maker; null, after one debug line in the log, when it has none.
    static QDialog *make(const QString &formName, QWidget *owner, const DialogRequest &request);
};

} // namespace zaltor
