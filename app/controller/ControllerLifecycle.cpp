/*
 * Builds and tears down the program's shared objects: the globals in modMain, the picture lists,
 * and the engine and helpers held by cBase. construct runs each creation step through tryStep so
 * that one failure does not stop the rest, then refuses to go on if any step threw or the engine
 * lacks its plug-in interface, reporting that on the console and, with a display, in a message
 * box. teardown works in order: process windows first, then the temporary folder, then it cuts the
 * engine's callbacks before releasing the objects and the globals. It also adds the built-in
 * context commands 1 to 3 that ContextCommands matches by ID.
 */
#include "app/controller/ControllerLifecycle.h"

#include "app/controller/HostCallbacks.h"
#include "app/controller/MessageRouting.h"
#include "app/controller/ProgramHelp.h"
#include "app/controller/RunReport.h"
#include "app/controller/cBase.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageList.h"
#include "app/dialogs/ProcessForm.h"
#include "app/mainwindow/MenuPictures.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/program/qeltCursor.h"
#include "app/views/ViewPictures.h"
#include "app/views/cDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Error.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cProject.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QMessageBox>

namespace zaltor {

namespace {

// Every style is of the program kind; only the state and inToolBar differ between the four made in
// construct.
cButtonStylePtr makeStyle(qint32 state, bool inToolBar)
{
    auto style = std::make_shared<cButtonStyle>();
    style->SetStyle(state, cButtonStyle::StyleKindProgram, inToolBar);
    return style;
}

// The message box's pictures, under the same keys in both sizes.
void addMessagePictures(ImageList &images)
{
    // Each picture is added with a disabled form, under the same key in both sizes, so a dialog
    // finds it by one name in either list.
    images.AddWithDisabled(QStringLiteral("info"), ImageList::themeIcon(QStringLiteral("dialog-information"),
                                                                        QStyle::SP_MessageBoxInformation));
    images.AddWithDisabled(QStringLiteral("alert"), ImageList::themeIcon(QStringLiteral("dialog-warning"),
                                                                         QStyle::SP_MessageBoxWarning));
    images.AddWithDisabled(QStringLiteral("question"), ImageList::themeIcon(QStringLiteral("dialog-question"),
                                                                            QStyle::SP_MessageBoxQuestion));
    images.AddWithDisabled(QStringLiteral("critical"), ImageList::themeIcon(QStringLiteral("dialog-error"),
                                                                            QStyle::SP_MessageBoxCritical));
}

void makePictures()
{
    modMain::Images16 = std::make_shared<ImageList>(16);
    modMain::Images32 = std::make_shared<ImageList>(32);
    modMain::ImagesPlugins = std::make_shared<ImageList>(16);
    addMessagePictures(*modMain::Images16);
    addMessagePictures(*modMain::Images32);
    modMain::Images16->AddWithDisabled(
        QStringLiteral("plugin"),
        ImageList::themeIcon(QStringLiteral("application-x-addon"), QStringLiteral("plugin")));
    // The process windows.
    for (ImageList *images : {modMain::Images16.get(), modMain::Images32.get()}) {
        images->AddWithDisabled(QStringLiteral("compare"),
                                ImageList::themeIcon(QString(), QStringLiteral("compare")));
        images->AddWithDisabled(QStringLiteral("sync"),
                                ImageList::themeIcon(QStringLiteral("view-refresh"), QStringLiteral("sync")));
        images->AddWithDisabled(QStringLiteral("simplecopy"),
                                ImageList::themeIcon(QStringLiteral("edit-copy"), QStringLiteral("copy")));
    }
    // The main window's menus and bars, and the dialogs' help buttons.
    MenuPictures::add(*modMain::Images16);
    // The dialogs' large headings show the menus' pictures at twice the size.
    const std::pair<const char *, const char *> headings[] = {
        {"folderboth", "folderboth_capt"}, {"foldertagging", "foldertagging"}, {"folderquest", "folderquest"},
        {"folder", "openfolder"},          {"bin", "bin"}};
    for (const auto &[key, menuKey] : headings)
        modMain::Images32->AddWithDisabled(QLatin1String(key), modMain::Images16->Icon(QLatin1String(menuKey)));
    // The root, folder, ignore and mapped folder dialogs and the job editor, where the menus have none.
    const struct
    {
        const char *key;
        const char *theme;
        QStyle::StandardPixmap fallback;
    } dialogPictures[] = {
        {"rootnew", "list-add", QStyle::SP_FileDialogNewFolder},
        {"foldernew", "folder-new", QStyle::SP_FileDialogNewFolder},
        {"rename", "edit-rename", QStyle::SP_FileDialogDetailedView},
        {"folderinfo", "view-filter", QStyle::SP_FileDialogInfoView},
        {"virtualfolder", "folder-remote", QStyle::SP_DirLinkIcon},
        // The job editor's toolbar, tree and copy button.
        {"jobnew", "document-new", QStyle::SP_FileIcon},
        {"tasknew", "list-add", QStyle::SP_FileDialogNewFolder},
        {"arrowup", "go-up", QStyle::SP_ArrowUp},
        {"arrowdown", "go-down", QStyle::SP_ArrowDown},
        {"job", "view-list-details", QStyle::SP_FileDialogListView},
        {"cmd", "utilities-terminal", QStyle::SP_ComputerIcon},
        {"copy", "edit-copy", QStyle::SP_FileDialogContentsView},
        {"root", "drive-harddisk", QStyle::SP_DriveHDIcon},
    };
    for (ImageList *images : {modMain::Images16.get(), modMain::Images32.get()})
        for (const auto &picture : dialogPictures)
            if (!images->Exists(QLatin1String(picture.key)))
                images->AddWithDisabled(QLatin1String(picture.key),
                                        ImageList::themeIcon(QLatin1String(picture.theme), picture.fallback));
    // The sides of a mapped folder, as the folder tree draws a folder of one side, and the
    // backups, as the file list draws them.
    const std::shared_ptr<ImageList> tree = ViewPictures::MakeViewPictures();
    modMain::Images16->Add(QStringLiteral("virtualfoldersource"), tree->IconAt(4));
    modMain::Images16->Add(QStringLiteral("virtualfoldertarget"), tree->IconAt(6));
    modMain::Images16->Add(QStringLiteral("filebackupsource"), tree->IconAt(19));
    modMain::Images16->Add(QStringLiteral("filebackuptarget"), tree->IconAt(20));
}

// Runs a step of the construction; a failure is remembered and the next step runs all the same.
template <typename Step> void tryStep(bool &failed, Step &&step)
{
    // Only std::exception is caught; anything else thrown leaves construct.
    try {
        step();
    } catch (const std::exception &) {
        failed = true;
    }
}

} // namespace

void ControllerLifecycle::reportFailure(const QString &message, const QString &logFile)
{
    RunReport::print(message, logFile);
    // A message box is shown only in a widget application with a display; the report is printed in
    // any case.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && MessageRouting::hasDisplay())
        QMessageBox::critical(nullptr, QStringLiteral("Zaltor"), message);
}

bool ControllerLifecycle::construct(cBase &base, HostCallbacks &host)
{
    // The globals point at base before any step runs, so code the steps call can reach it.
    modMain::gBase = &base;
    modMain::gFormHost = &base;
    modMain::gViewHost = &base;
    bool failed = false;
    tryStep(failed, [] { modMain::gLocalization = std::make_shared<cLocalization>(); });
    tryStep(failed, [] { modMain::gFileSystemEx = std::make_shared<FileSystemEx>(); });
    tryStep(failed, [] { modMain::gSettings = std::make_shared<cSettings>(); });
    tryStep(failed, [] { modMain::gProject = std::make_shared<cProject>(); });
    tryStep(failed, [] {
        modMain::gCommonDialogs = std::make_shared<CommonDialogs>();
        // The translation falls back to the text itself while no localization exists.
        modMain::gCommonDialogs->Translate = [](const QString &text) {
            return modMain::gLocalization ? modMain::gLocalization->Item(text) : text;
        };
    });
    tryStep(failed, [] { makePictures(); });
    tryStep(failed, [&base] { base.Ignore = std::make_shared<cIgnore>(); });
    tryStep(failed, [&base] { base.Selection = std::make_shared<cSelection>(); });
    tryStep(failed, [&base] { base.Interface = std::make_shared<cInterface>(); });
    tryStep(failed, [&base, &host] {
        base.Interface->Initialize(&host, QCoreApplication::applicationDirPath(), modMain::gLocalization,
                                   modMain::gSettings, modMain::gProject);
        // host.Engine is set only after Initialize returns, so a throwing Initialize leaves it as
        // it was.
        host.Engine = base.Interface.get();
    });
    // Set even when a step failed.
    base.CurrentProject = modMain::gProject;

    // Checked even when no step threw: an engine without its plug-in interface also stops
    // construct.
    const QStringList missing = missingComponents(base.Interface.get());
    if (failed || !missing.isEmpty()) {
        reportFailure(failureMessage(missing));
        return false;
    }

    // The button styles and built-in commands are made only after construct has passed its checks.
    base.ButtonDefault = makeStyle(cButtonStyle::StateNormal, false);
    base.ButtonDefaultToolBar = makeStyle(cButtonStyle::StateNormal, true);
    base.ButtonHover = makeStyle(cButtonStyle::StateHover, false);
    base.ButtonPressed = makeStyle(cButtonStyle::StatePressed, false);
    // In front of the user's own commands, which the settings file adds behind them.
    const cCommandsPtr &commands = modMain::gSettings->CustomCommands;
    const qint32 types = CommandTypeBase | CommandTypeFolders | CommandTypeFiles;
    // IDs 1, 2 and 3 are those ExecuteSelectionCommand handles as binary compare, "Open with" and
    // "Copy to".
    commands->Add(1, modMain::gLocalization->Item(QStringLiteral("Binary compare...")), QString(), QString(),
                  QString(), types | CommandTypeCompare);
    commands->Add(2, modMain::gLocalization->Item(QStringLiteral("Open with...")), QString(), QString(),
                  QString(), types | CommandTypeOpen);
    commands->Add(3, modMain::gLocalization->Item(QStringLiteral("Copy to...")), QString(), QString(),
                  QString(), types | CommandTypeOpen);
    qeltCursor::WatchKeys();
    base.DragDrop = std::make_shared<cDragDrop>();
    // Help is made only in a widget application; under a plain core application base.Help stays
    // empty.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        base.Help = std::make_unique<ProgramHelp>();
    return true;
}

void ControllerLifecycle::teardown(cBase &base, HostCallbacks &host)
{
    for (QPointer<ProcessForm> *form :
         {&base.CompareForm, &base.BinaryCompareForm, &base.SyncProcessForm, &base.SimpleCopyForm}) {
        // A window already gone gives null, whose delete does nothing; each pointer is cleared
        // afterwards.
        delete form->data();
        *form = nullptr;
    }
    // Clearing the temporary folder needs the engine, so it runs before the engine is released
    // below.
    if (modMain::gSettings && modMain::gSettings->ClearTemporaryFolder && base.Interface) {
        try {
            base.ClearTempFolder();
        } catch (const std::exception &) {
            // The program ends all the same; the folder stays.
        }
    }
    // A fill of the file list under way stops at its next look at the window.
    if (base.ListView)
        base.ListView->InProcess = false;
    if (base.DragDrop)
        base.DragDrop->Reset();
    // The engine may outlive the controller (the main window disposes it afterwards); from here
    // on it and its plug-ins have nobody to call back.
    if (base.Interface) {
        // The callbacks are cut before anything is released, so the engine calls into no freed
        // object.
        base.Interface->UI = nullptr;
        base.Interface->UIBase = nullptr;
        if (base.Interface->PluginInterface)
            base.Interface->PluginInterface->UI = nullptr;
    }
    host.Engine = nullptr;
    host.List = nullptr;
    host.Tree = nullptr;
    // A loading run still going stops at its next check.
    if (base.TreeView)
        base.TreeView->InProcess = false;
    // base's objects go before the modMain globals they were built with, and the three global
    // pointers are cleared last.
    base.TreeView.reset();
    base.Ignore.reset();
    base.DragDrop.reset();
    base.Help.reset();
    base.Selection.reset();
    base.ListView.reset();
    base.Interface.reset();
    base.CurrentProject.reset();
    base.ButtonDefault.reset();
    base.ButtonDefaultToolBar.reset();
    base.ButtonHover.reset();
    base.ButtonPressed.reset();
    modMain::gLocalization.reset();
    modMain::gFileSystemEx.reset();
    modMain::gCommonDialogs.reset();
    modMain::gProject.reset();
    modMain::gSettings.reset();
    modMain::ImagesPlugins.reset();
    modMain::Images32.reset();
    modMain::Images16.reset();
    modMain::gBase = nullptr;
    modMain::gFormHost = nullptr;
    modMain::gViewHost = nullptr;
}

QStringList ControllerLifecycle::missingComponents(const cInterface *engine)
{
    QStringList missing;
    // At most one name is reported: no engine at all, or an engine without its plug-in interface.
    if (!engine)
        missing.append(QStringLiteral("ZaltorInterface"));
    else if (!engine->PluginInterface)
        missing.append(QStringLiteral("ZaltorPluginInterface"));
    return missing;
}

QString ControllerLifecycle::failureMessage(const QStringList &missing)
{
    QString message = QStringLiteral("Failed to initialize runtimes.");
    // The missing components are listed after a blank line, comma-separated.
    if (!missing.isEmpty())
        message += QStringLiteral("\n\nInitalization failed for: ") + missing.join(u',');
    return message;
}

} // namespace zaltor
