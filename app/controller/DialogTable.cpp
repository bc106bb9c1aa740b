// A new dialog joins this table as its third step; README.md, "Where things go", lists them all.
#include "app/controller/DialogTable.h"

#include "app/controller/cBase.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/dialogs/frmAttachFolder.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmCopyDirection.h"
#include "app/dialogs/frmDelete.h"
#include "app/dialogs/frmElementProperties.h"
#include "app/dialogs/frmIgnore.h"
#include "app/dialogs/frmNewConnection.h"
#include "app/dialogs/frmNewFolder.h"
#include "app/dialogs/frmOptions.h"
#include "app/dialogs/frmStart.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmTagging.h"
#include "app/dialogs/frmVirtualFolders.h"
#include "app/program/modMain.h"
#include "app/settings/frmAbout.h"
#include "app/settings/frmCommandLineTask.h"
#include "app/settings/frmJobControl.h"
#include "app/settings/frmTranslation.h"
#include "app/views/cqListView.h"

#include <QCheckBox>
#include <QHash>

namespace zaltor {

namespace {

// A window over the request's task, initialised with it; none without a task.
template <typename Form> QDialog *taskForm(QWidget *owner, const DialogRequest &request)
{
    // Without a task no form is made, so make returns null and showModal reports false. No debug
    // line is written, because the maker itself exists.
    if (!request.Task)
        return nullptr;
    auto *form = new Form(owner);
    form->Initialize(request.Task);
    return form;
}

// Each dialog joins the table with one line here when it is built.
QHash<QString, DialogMaker> &makers()
{
    // The table is a function-local static built on the first call, so every maker, replace and
    // make call works on the same table.
    static QHash<QString, DialogMaker> table{
        {QStringLiteral("frmAbout"),
         [](QWidget *owner, const DialogRequest &request) { return new frmAbout(request.Picture, owner); }},
        {QStringLiteral("frmDelete"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmDelete(owner);
             // frmDelete takes files first and folders second, the reverse of the Init calls
             // below.
             form->Initialize(request.Files, request.Folders);
             return form;
         }},
        {QStringLiteral("frmElementProperties"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmElementProperties(owner);
             form->Init(request.Selection);
             return form;
         }},
        {QStringLiteral("frmOptions"),
         [](QWidget *owner, const DialogRequest &) { return new frmOptions(owner); }},
        {QStringLiteral("frmIgnore"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmIgnore(owner);
             // The lists are passed as raw pointers; for a modal run, the launcher's request keeps
             // them alive until after the dialog is deleted.
             form->Init(request.Folders.get(), request.Files.get());
             return form;
         }},
        {QStringLiteral("frmAddIgnore"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmAddIgnore(owner);
             form->Init(request.Folders.get(), request.Files.get());
             return form;
         }},
        {QStringLiteral("frmNewConnection"),
         [](QWidget *owner, const DialogRequest &) {
             auto *form = new frmNewConnection(owner);
             // The placeholders form is shown only while modMain::gBase is set; if the signal
             // comes without a controller, nothing happens.
             QObject::connect(form, &frmNewConnection::PlaceholdersRequested, [] {
                 if (modMain::gBase)
                     modMain::gBase->ShowPlaceholdersForm();
             });
             form->Initialize();
             return form;
         }},
        {QStringLiteral("frmNewFolder"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmNewFolder(owner);
             // Renaming passes both Folder and File, one of them null. Otherwise the form is
             // initialised to create a folder inside Folder.
             if (request.Rename)
                 form->InitRenameItem(request.Folder, request.File);
             else
                 form->Initialize(request.Folder);
             // The list's current row stays on the renamed element.
             QObject::connect(form, &frmNewFolder::Renamed, [](const QString &path) {
                 // The list is asked to select the renamed path only when there is a controller
                 // with a list view.
                 if (modMain::gBase && modMain::gBase->ListView)
                     modMain::gBase->ListView->SelectItem(path);
             });
             return form;
         }},
        {QStringLiteral("frmAttachFolder"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmAttachFolder(owner);
             QObject::connect(form, &frmAttachFolder::PlaceholdersRequested, [] {
                 if (modMain::gBase)
                     modMain::gBase->ShowPlaceholdersForm();
             });
             form->Init(request.Folder);
             return form;
         }},
        {QStringLiteral("frmCompare"), taskForm<frmCompare>},
        {QStringLiteral("frmBinaryCompare"), taskForm<frmBinaryCompare>},
        {QStringLiteral("frmCopyDirection"), taskForm<frmCopyDirection>},
        {QStringLiteral("frmTagging"), taskForm<frmTagging>},
        {QStringLiteral("frmStart"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmStart(owner);
             // The title and the tick are set before Init, so Init runs with the box already
             // ticked.
             if (request.NewProject) {
                 form->setWindowTitle(modMain::Localized(QStringLiteral("New project")));
                 form->chkNewProject()->setChecked(true);
             }
             form->Init();
             return form;
         }},
        {QStringLiteral("frmVirtualFolders"),
         [](QWidget *owner, const DialogRequest &) { return new frmVirtualFolders(owner); }},
        {QStringLiteral("frmJobControl"),
         [](QWidget *owner, const DialogRequest &) {
             auto *form = new frmJobControl(owner);
             form->Initialize();
             return form;
         }},
        {QStringLiteral("frmTranslation"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmTranslation(owner);
             form->Initialize(request.KeyFile, request.Extension);
             return form;
         }},
        {QStringLiteral("frmSync"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmSync(owner);
             // Unlike the taskForm entries, frmSync is made and initialised even when the request
             // has no task.
             form->Initialize(request.Task);
             return form;
         }},
        {QStringLiteral("frmCommandLineTask"),
         [](QWidget *owner, const DialogRequest &request) {
             auto *form = new frmCommandLineTask(owner);
             // Like frmNewConnection and frmAttachFolder, this form asks the controller for the
             // placeholders form through modMain::gBase.
             QObject::connect(form, &frmCommandLineTask::PlaceholdersRequested, [] {
                 if (modMain::gBase)
                     modMain::gBase->ShowPlaceholdersForm();
             });
             form->Initialize(request.Task);
             return form;
         }},
    };
    return table;
}

} // namespace

DialogMaker DialogTable::maker(const QString &formName)
{
    // value returns a default-constructed, empty maker for a name that is not in the table.
    return makers().value(formName);
}

DialogMaker DialogTable::replace(const QString &formName, DialogMaker maker)
{
    // take removes the form's current maker and returns it, or an empty maker if the form had
    // none.
    DialogMaker previous = makers().take(formName);
    // An empty maker leaves the form out of the table, so a later make writes the debug line and
    // returns null.
    if (maker)
        makers().insert(formName, std::move(maker));
    return previous;
}

QDialog *DialogTable::make(const QString &formName, QWidget *owner, const DialogRequest &request)
{
    const DialogMaker found = maker(formName);
    if (!found) {
        // This is the one debug line a launcher's showModal leads to when its form has no maker.
        modMain::DebugLog(formName, QStringLiteral("not available yet"));
        return nullptr;
    }
    return found(owner, request);
}

} // namespace zaltor
