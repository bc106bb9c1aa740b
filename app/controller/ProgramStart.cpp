#include "app/controller/ProgramStart.h"

#include "app/controller/AfterPaint.h"
#include "app/controller/ControllerLifecycle.h"
#include "app/controller/DialogLaunchers.h"
#include "app/controller/HostCallbacks.h"
#include "app/controller/LogFileCleanup.h"
#include "app/controller/MainCommands.h"
#include "app/controller/MainWindowState.h"
#include "app/controller/MessageRouting.h"
#include "app/controller/ProcessForms.h"
#include "app/controller/ProjectFileType.h"
#include "app/controller/RunReport.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/LanguageFiles.h"
#include "app/program/modMain.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "engine/model/EventPump.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

namespace zaltor {

bool ProgramStart::WritesSettings = true;
int ProgramStart::VisibleRunStatus = ProgramStart::ExitDone;

namespace {

void tick(frmMain &window, const QString &key, bool state)
{
    if (MenuItemEx *item = window.Menu() ? window.Menu()->Item(key) : nullptr)
        item->setCheckState(state ? 1 : -1);
}

void disable(frmMain &window, const QString &key)
{
    if (MenuItemEx *item = window.Menu() ? window.Menu()->Item(key) : nullptr)
        item->setEnabled(false);
}

qint32 ask(cBase &base, const QString &message, qint32 style, const QString &title = QString())
{
    return base.Host().MessageBox(message, style, title, QString(), nullptr, QIcon(), QString());
}

} // namespace

void ProgramStart::selectPlatform(bool hidden)
{
    if (hidden && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int ProgramStart::Main(const QStringList &tokens)
{
    WindowPlacement::install();
    auto *base = new cBase;
    if (!base->Initialized()) {
        delete base;
        return ExitStartFailed;
    }
    modMain::gInterface = base->Interface;
    auto *window = new frmMain;
    modMain::gMainForm = window;
    ConnectMainWindow(*window);

    LoadMainWindow(*base, *window);
    CommandLine::Outcome commandLine;
    int status = ExitDone;
    if (!InitializeMainWindow(*base, *window, tokens, commandLine, status))
        return status;
    if (!modMain::gSettings->LanguageName.isEmpty())
        base->LoadLanguage(modMain::gSettings->LanguageName);
    cSettings &settings = *modMain::gSettings;
    // The saved view filters, which the window's load puts on its filter controls; the list is
    // empty yet.
    if (settings.ViewSaveFilter) {
        base->ExistFilter = settings.ViewExistFilter;
        base->CopyFilter = settings.ViewCopyFilter;
    }
    window->BuildBars();
    window->CompleteLoad();
    MainCommands::attach(*window);
    modMain::gCommonDialogs->mobjCommonDialog = window;

    presentWindow(*window, settings.StartupHidden);
    if (!settings.StartupHidden) {
        LogFileCleanup::CheckLogFiles(settings, DateTime::currentDateTime());
        // The window is on the screen before a project loads into it, however long that takes.
        AfterPaint::run(*window, [missing = commandLine.missingProject] {
            if (modMain::gBase && modMain::gMainForm)
                openProject(*modMain::gBase, *modMain::gMainForm, missing);
        });
        return RunEventLoop;
    }
    // Taken before a question that brings the window up lets the run go on as a visible one.
    const QString jobKey = settings.StartupJobKey;
    bool namedLoaded = false;
    const bool anyLoaded = openProject(*base, *window, commandLine.missingProject, &namedLoaded);
    QString reason;
    status = runStatus(*base, commandLine.projectNamed || !settings.LoadProject.isEmpty(), namedLoaded,
                       anyLoaded, jobKey, reason);
    if (settings.StartupHidden)
        return EndHiddenRun(status, reason);
    // The window came up on a question: the program goes on until a person closes it, and then
    // tells the scheduler how the run went.
    VisibleRunStatus = status;
    if (status != ExitDone)
        RunReport::print(reason, window->smlMain()->CurrentFilePath());
    return RunEventLoop;
}

void ProgramStart::presentWindow(frmMain &window, bool hidden)
{
    if (!hidden) {
        window.show();
        return;
    }
    // Only the icon shows: no task bar entry either, until a click on the icon shows the window.
    window.SystemTray()->AddToTray(window.windowIcon(), window.windowTitle());
    window.SystemTray()->setShowInTaskBar(false);
}

bool ProgramStart::openProject(cBase &base, frmMain &window, const QString &missingProject, bool *namedLoaded)
{
    cSettings &settings = *modMain::gSettings;
    bool named = false;
    if (!settings.LoadProject.isEmpty() && QFileInfo(settings.LoadProject).isFile())
        named = base.ProjectLoad(false, settings.LoadProject, settings.StartupJobKey);
    else if (!missingProject.isEmpty())
        MessageRouting::tell(base.Host(),
                             modMain::Localized(QStringLiteral("The selected project file doesn't exist: %1"),
                                                {QFileInfo(missingProject).absoluteFilePath()}),
                             MessageBoxCritical);
    if (namedLoaded)
        *namedLoaded = named;
    bool anyLoaded = named;
    if (!anyLoaded && settings.ProjectsStartLastUsed && !settings.ProjectsLastUsed.isEmpty() &&
        QFileInfo(settings.ProjectsLastUsed).isFile())
        anyLoaded = base.ProjectLoad(false, settings.ProjectsLastUsed, QString());

    if (!anyLoaded && !settings.StartupHidden && !base.Closing)
        DialogLaunchers::showModal(QStringLiteral("frmStart"), DialogRequest());
    // A hidden run whose window came up on a question goes on as a visible one.
    if (!settings.StartupHidden) {
        settings.StartupJobKey.clear();
        window.CheckControls();
    }
    return anyLoaded;
}

int ProgramStart::EndHiddenRun(int status, const QString &reason)
{
    // The log file's name carries its date: taken before the unload closes it.
    const QString logFile = modMain::gMainForm ? modMain::gMainForm->smlMain()->CurrentFilePath() : QString();
    QString why = reason;
    // The log's last line says how the run ended, in a file that keeps only errors too.
    if (status != ExitDone && modMain::gInterface)
        modMain::gInterface->LogMessage(
            modMain::Localized(QStringLiteral("The run ends with exit status %1: %2"), {status, reason}),
            LogErrors);
    if (!EndProgram()) {
        why =
            modMain::Localized(QStringLiteral("The hidden run could not close: a process is still marked as "
                                              "running. Zaltor ends all the same."));
        modMain::gInterface->LogMessage(why, LogErrors);
        Unload();
        status = ExitCloseRefused;
    }
    if (status != ExitDone)
        RunReport::print(why, logFile);
    return status;
}

int ProgramStart::runStatus(cBase &base, bool projectNamed, bool namedLoaded, bool anyLoaded,
                            const QString &jobKey, QString &reason)
{
    const cSettings &settings = *modMain::gSettings;
    reason = base.LastRun.failure;
    if ((projectNamed && !namedLoaded) || !anyLoaded) {
        if (projectNamed && !QFileInfo(settings.LoadProject).isFile())
            reason =
                modMain::Localized(QStringLiteral("The project named on the command line can't be found."));
        else if (reason.isEmpty())
            reason =
                modMain::Localized(QStringLiteral("No project was named, and there is no last used one to "
                                                  "open."));
        return ExitProjectNotLoaded;
    }
    if (jobKey.isEmpty())
        return ExitDone;
    const cJobPtr job = modMain::gProject->Jobs.value(jobKey);
    if (!job)
        return ExitNoSuchJob;
    // The run's own outcome decides, not the dates the project keeps: a stored completion ahead
    // of the clock would make any run look completed.
    if (base.PreloadCanceled || !base.LastRun.completed)
        return ExitJobStopped;
    // A job with nothing to run (none of its tasks enabled and validated, or a file that lost
    // them) has done nothing a scheduler asked for.
    if (base.LastRun.tasksRun == 0) {
        reason = modMain::Localized(QStringLiteral("The job '%1' ran no task: none of its tasks is enabled and "
                                                   "validated."),
                                    {job->Name});
        return ExitNoSuchJob;
    }
    if (base.LastRun.leftOut > 0) {
        reason = modMain::Localized(QStringLiteral("The job '%1' ran to its end, but left items out or met "
                                                   "errors: %2."),
                                    {job->Name, base.LastRun.leftOut});
        return ExitLeftOut;
    }
    return ExitDone;
}

void ProgramStart::ConnectMainWindow(frmMain &window)
{
    window.setHost(std::make_unique<MainWindowState>(window));
    // The cancel buttons stop the loading of the views.
    QObject::connect(window.cmdTreeCancel(), &QPushButton::clicked, &window, [] {
        if (modMain::gBase && modMain::gBase->TreeView)
            modMain::gBase->TreeView->InProcess = false;
    });
    QObject::connect(window.cmdListCancel(), &QPushButton::clicked, &window, [] {
        if (modMain::gBase && modMain::gBase->ListView)
            modMain::gBase->ListView->InProcess = false;
    });
    QObject::connect(&window, &frmMain::CloseRequest, &window, [&window](bool *refused) {
        if (!modMain::gBase)
            return;
        if (!QueryUnload(*modMain::gBase, window)) {
            *refused = true;
            return;
        }
        // The window goes under the close event that asks for it: never at once.
        unloadAtTop();
    });
}

void ProgramStart::LoadMainWindow(cBase &base, frmMain &window)
{
    base.UpdateMainTitle();
    base.ProjectClear();
    cSettings &settings = *modMain::gSettings;
    const QString path = base.Interface->UserFolder + QStringLiteral("/settings/Zaltor.ini");
    if (!settings.LoadSettings(base.Interface.get(), path))
        settings.INI->File = path;
    // The language menu lists them.
    if (modMain::gLocalization)
        LanguageFiles::ListFiles(*modMain::gLocalization, LanguageFiles::Folders(base.Interface->ExePath));
    // After the settings, which choose plain or owner-drawn menus.
    window.BuildMainMenu();
}

bool ProgramStart::InitializeMainWindow(cBase &base, frmMain &window, const QStringList &tokens,
                                        CommandLine::Outcome &commandLine, int &status)
{
    cInterface &engine = *base.Interface;
    // Until the saved settings are on the window, a closing would write values it never read.
    WritesSettings = false;
    // The log first, so that what the start meets is in its file.
    restoreLog(base, window);
    sayUnreadableSettings(engine);
    if (!engine.LoadPlugins(engine.ExePath + QStringLiteral("/plugins"))) {
        const QString message = QStringLiteral("No plug-ins found. Terminating execution.");
        engine.LogMessage(message, LogErrors);
        ControllerLifecycle::reportFailure(message, window.smlMain()->CurrentFilePath());
        EndProgram();
        status = ExitStartFailed;
        return false;
    }
    base.AddPluginPictures(engine);
    base.ExistFilter = 0;
    base.CopyFilter = 0;
    base.InitializeTreeView(window);
    base.InitializeListView(window);
    restoreWindow(base, window);
    WritesSettings = true;

    cSettings &settings = *modMain::gSettings;
    if (settings.LastOpenWithAppPath.isEmpty())
        settings.LastOpenWithAppPath = QStringLiteral("/usr/bin/");
    if (!QFileInfo(settings.ProjectsDefaultFolder).isDir())
        settings.ProjectsDefaultFolder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zaltor");
    if (!QFileInfo::exists(engine.ExePath + QStringLiteral("/ReadMe.txt")))
        disable(window, QStringLiteral("helpreadme"));

    commandLine = CommandLine::ReadSwitches(tokens, settings, &window);
    if (commandLine.uninstall) {
        uninstall(base);
        status = ExitDone;
        return false;
    }
    base.BuildProjectHistory(QString());
    if (engine.FileClass) {
        ProjectFileType fileType(*engine.FileClass);
        // A scheduled job leaves the desktop's files alone.
        if (!settings.StartupHidden)
            fileType.Register(ExtensionEvaluate);
        fileType.RegisterVerbAliases();
    }
    settings.HelpEnabled = QFileInfo(engine.ExePath + QStringLiteral("/help/index.html")).isFile();
    if (!settings.HelpEnabled)
        disable(window, QStringLiteral("helpcontent"));
    return true;
}

void ProgramStart::restoreWindow(cBase &base, frmMain &window)
{
    const cSettings &settings = *modMain::gSettings;
    if (settings.ViewMainMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (settings.ViewMainWidth > 0 && settings.ViewMainHeight > 0)
        window.resize(settings.ViewMainWidth, settings.ViewMainHeight);

    base.Interface->TagFiles = (settings.CompareOptions & CompareTagFiles) != 0;

    tick(window, QStringLiteral("viewlog"), settings.ViewMainLogBar);
    window.staMain()->setVisible(settings.ViewMainStatusBar);
    tick(window, QStringLiteral("viewstatus"), settings.ViewMainStatusBar);
    tick(window, QStringLiteral("viewtreecheck"), settings.ViewMainTreeCheckBoxes);
}

void ProgramStart::sayUnreadableSettings(cInterface &engine)
{
    if (const QString &path = modMain::gSettings->NotAFile; !path.isEmpty())
        engine.LogMessage(modMain::Localized(QStringLiteral("The settings path %1 names no regular file: the settings are "
                                                            "neither read from it nor saved to it, and start from "
                                                            "their defaults."),
                                             {path}),
                          LogErrors | LogAlerts);
    const std::optional<cSettings::UnreadableFile> &unreadable = modMain::gSettings->Unreadable;
    if (!unreadable)
        return;
    const QString reason = unreadable->reason.isEmpty()
                               ? modMain::Localized(QStringLiteral("not one of its lines reads as a setting"))
                               : unreadable->reason;
    engine.LogMessage(
        unreadable->keptAs.isEmpty()
            ? modMain::Localized(QStringLiteral("The settings file %1 could not be read (%2), nor kept under another "
                                                "name: the settings start from their defaults, and the program "
                                                "writes them over it when it ends."),
                                 {unreadable->file, reason})
            : modMain::Localized(QStringLiteral("The settings file %1 could not be read (%2): it is kept as %3, and "
                                                "the settings start from their defaults."),
                                 {unreadable->file, reason, unreadable->keptAs}),
        LogErrors | LogAlerts);
}

void ProgramStart::restoreLog(cBase &base, frmMain &window)
{
    const cSettings &settings = *modMain::gSettings;
    SmartLog &log = *window.smlMain();
    log.setLogType(settings.LogType);
    log.setAnimated(settings.LogAnimated);
    log.setFileLogType(settings.LogFileType);
    log.setAppendDate(settings.LogFileAppendDate);
    log.setExpandOnError(settings.LogExpandOnError);
    log.setMaxHeight(settings.LogHeight);
    if (settings.LogEnabled)
        log.OpenFile(settings.LogFilePath);
    log.setVisible(settings.ViewMainLogBar);
    base.Interface->LogType = log.LogType();
}

void ProgramStart::uninstall(cBase &base)
{
    if (ask(base, modMain::Localized(QStringLiteral("Do you also want to remove the settings?")),
            MessageBoxYes | MessageBoxNo, modMain::Localized(QStringLiteral("Zaltor uninstall"))) == 0) {
        QFile::remove(modMain::gSettings->INI->File);
        WritesSettings = false;
    }
    if (base.Interface->FileClass)
        ProjectFileType(*base.Interface->FileClass).Register(ExtensionUnregister);
    EndProgram();
}

void ProgramStart::SaveMainSettings(cBase &base, frmMain &window)
{
    cSettings &settings = *modMain::gSettings;
    // A run that never showed the window (a job run by a scheduler) leaves its geometry as stored:
    // it read it clamped to a screen it may not have, and nobody changed it.
    const bool shown = window.WasShown();
    settings.WritesWindowGeometry = shown;
    const SmartLog &log = *window.smlMain();
    if (shown) {
        settings.ViewMainMaximized = window.isMaximized();
        if (!settings.ViewMainMaximized) {
            settings.ViewMainWidth = window.width();
            settings.ViewMainHeight = window.height();
        }
        settings.LogHeight = log.MaxHeight();
    }
    settings.ViewCopyFilter = base.CopyFilter;
    settings.ViewExistFilter = base.ExistFilter;
    settings.LogAnimated = log.Animated();
    settings.LogFileAppendDate = log.AppendDate();
    settings.LogFilePath = log.DefaultFilePath();
    settings.LogFileType = log.FileLogType();
    settings.LogType = log.LogType();
    settings.LogExpandOnError = log.ExpandOnError();
    base.SaveListSettings(shown);
    if (!WritesSettings || !settings.NotAFile.isEmpty())
        return;
    if (!settings.WriteSettings())
        ask(base,
            modMain::Localized(QStringLiteral("An error occurred while saving the ini file. %b%b%1"),
                               {settings.INI->LastError()}),
            MessageBoxCritical);
}

bool ProgramStart::QueryUnload(cBase &base, frmMain &window)
{
    // A project load, all that runs (its roots shown in the views among it), changes nothing while
    // it reads the file and connects the roots: the close stops it, and the program ends once it
    // has given up. Whether to save the project was asked before it.
    if (base.LoadingProject && base.Interface->ProcessLockCount() == 1 + base.Host().RootsShowing()) {
        base.LoadingProject->StopLoading();
        SaveMainSettings(base, window);
        base.Closing = true;
        return true;
    }
    // A run under way keeps its windows, also those whose task hasn't started yet.
    if (ProcessForms::othersHoldLock(base) || base.CheckProcessForms(true) == 0 || base.Interface->ProcessLocked()) {
        sayRefused(base, window);
        return false;
    }
    // The views and the queued updates as they are now.
    window.tmrMain_Timer();
    if (!modMain::gSettings->StartupHidden && !base.ProjectCheckChanges(true))
        return false;
    SaveMainSettings(base, window);
    base.Closing = true;
    return true;
}

QString ProgramStart::refusal(const cBase &base, bool running)
{
    // An open job editor with its controls enabled runs nothing; a run disables it.
    if (base.JobControlForm && base.JobControlForm->property("ControlEnabled").toBool())
        return modMain::Localized(
            QStringLiteral("Zaltor can't close while the job editor is open. Close the job editor first."));
    if (running)
        return modMain::Localized(QStringLiteral("Zaltor can't close while a process runs. Stop it with Cancel in "
                                                 "its window, or wait until it ends."));
    return QString();
}

void ProgramStart::sayRefused(cBase &base, frmMain &window)
{
    // Nobody reads it in a hidden run, whose end says why it could not close.
    if (modMain::gSettings->StartupHidden)
        return;
    const QString why = refusal(base, true);
    // The status bar's panel may be too narrow for all of it, or hidden: the log pane has it whole.
    window.Panel(2)->setText(why);
    base.CloseRefusal = why;
    base.Interface->LogMessage(why, LogAlerts);
}

void ProgramStart::dropRefusal(cBase &base, frmMain &window)
{
    if (base.CloseRefusal.isEmpty())
        return;
    // A run not yet ended, a window waiting to start, a job between its tasks.
    const bool running = ProcessForms::anyBusy(base) || ProcessForms::othersHoldLock(base);
    if (refusal(base, running) == base.CloseRefusal)
        return;
    if (window.Panel(2)->text() == base.CloseRefusal)
        window.Panel(2)->clear();
    base.CloseRefusal.clear();
}

void ProgramStart::Unload()
{
    frmMain *window = modMain::gMainForm;
    if (window) {
        window->SystemTray()->RemoveFromTray();
        window->smlMain()->CloseFile();
    }
    // The last project's store goes with the process, which gives its memory back at once: for a
    // project of many jobs it is a million values, and freeing them one by one would hold the
    // program's end for about a second. Only the last is kept: the next unload (in the tests, of
    // the next program) frees it once its own window is gone. It refers to nothing.
    static auto *const lastStore = new IniFilePtr;
    IniFilePtr store = modMain::gProject ? modMain::gProject->INI : nullptr;
    // The controller's teardown stops the shell notifications with the drag and drop.
    delete modMain::gBase;
    if (modMain::gInterface)
        modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    delete window;
    modMain::gMainForm = nullptr;
    *lastStore = std::move(store);
}

bool ProgramStart::EndProgram()
{
    if (!modMain::gMainForm || !modMain::gBase)
        return true;
    if (!QueryUnload(*modMain::gBase, *modMain::gMainForm))
        return false;
    if (EventPump::depth() == 0)
        Unload();
    else
        unloadAtTop();
    return true;
}

void ProgramStart::unloadAtTop()
{
    // The views' loading runs stop at their next look; the process windows were idle.
    if (cBase *base = modMain::gBase) {
        if (base->ListView)
            base->ListView->InProcess = false;
        if (base->TreeView)
            base->TreeView->InProcess = false;
    }
    // A deferred deletion runs in the next pump below the level it was posted from, which may
    // still be inside the work that let the close in (a fill under a tree click): there it waits
    // again, until no pump is on the stack. A modal dialog's loop is no top either: the dialog and
    // whatever opened it stand on the window; the unload waits for it to close.
    auto *unload = new QObject;
    QObject::connect(unload, &QObject::destroyed, [] {
        if (EventPump::depth() > 0)
            unloadAtTop();
        else if (QApplication::activeModalWidget())
            QTimer::singleShot(ModalRetry, [] { unloadAtTop(); });
        else if (modMain::gBase)
            Unload();
    });
    unload->deleteLater();
}

} // namespace zaltor
