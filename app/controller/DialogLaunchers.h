#pragma once

#include "app/controller/DialogTable.h"

#include <QDialog>
#include <QPointer>
#include <QString>

namespace zaltor {

class cBase;

// The controller's launchers of its dialogs: what each hands its dialog through the dialog table,
// and what follows when the dialog closed. The launchers that work on the selection take the
// controller's.
class DialogLaunchers
{
public:
    // Makes the form with what the launcher hands over, shows it modal over the main window and
    // deletes it after it closed; false when nothing opened. held, when given, names the form while
    // it shows.
    static bool showModal(const QString &formName, const DialogRequest &request,
                          QPointer<QDialog> *held = nullptr);
    // The request with the controller's selection and its two lists.
    static DialogRequest selectionRequest(const cBase &base);

    static void ShowAbout();
    static void ShowOptions();
    static void ShowIgnoreLists();
    static void ShowChangeSync(const cBase &base);
    static void ShowTagging(const cBase &base);
    static void ShowUnignore(const cBase &base);
    static void ShowProperties(const cBase &base);
    static void ShowAddIgnore(const cBase &base);
    static void ShowRename(const cBase &base);
    static void ShowNewFolder(const cBase &base);
    static void ShowDelete(const cBase &base);
    static void ShowAttachVirtualFolder(const cBase &base);
    static void ShowJobControl(cBase &base);
    static void ShowTranslate(const cBase &base);
    static void ShowVirtualFolders();
    static void ShowRemoveVirtualFolder(const cBase &base, qint32 direction);
    static void ShowDropMenu();
    static void ShowNewProject();
    static void ShowNewConnection(cBase &base);

private:
    static void showTaskDialog(const cBase &base, const QString &formName, qint32 taskType);
};

} // namespace zaltor
