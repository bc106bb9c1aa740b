/*
 * Keeps the current project of the engine, the controller and the program in step through adopt,
 * and puts ProjectCheckChanges before every replacement. ProjectLoad takes the engine's process
 * lock and hands the reading to loadFile, which builds a fresh project, lets it read the file, and
 * then either keeps it or puts the previous project back. ProjectSave writes the current project
 * and asks for a path when it has no usable one. Every message and question goes through the
 * host's message box.
 */
#include "app/controller/ProjectFiles.h"

#include "app/controller/HostCallbacks.h"
#include "app/controller/MessageRouting.h"
#include "app/controller/cBase.h"
#include "app/controls/CommonDialogs.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/ProcessLockScope.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace zaltor {

QString ProjectFiles::fileFilter()
{
    // The filter is pairs of description and pattern joined by "|", as "Zaltor project
    // (*.zlp)|*.zlp|All files|*.*" before translation.
    return modMain::Localized(QStringLiteral("Zaltor project (*.zlp)")) + QStringLiteral("|*.zlp|") +
           modMain::Localized(QStringLiteral("All files")) + QStringLiteral("|*.*");
}

qint32 ProjectFiles::ask(cBase &base, const QString &message, qint32 style, const QString &title,
                         const QString &optionText, bool *optionSelected)
{
    return base.Host().MessageBox(message, style, title, optionText, optionSelected, QIcon(), QString());
}

QList<cRootPtr> ProjectFiles::shownRoots(const cInterface &engine)
{
    // Only roots of type RootDisplay count as the project's; roots of other types stay in the
    // engine when a project is cleared or replaced.
    QList<cRootPtr> shown;
    for (const cRootPtr &root : engine.Roots)
        if (root->RootType() == RootDisplay)
            shown.append(root);
    return shown;
}

void ProjectFiles::adopt(cBase &base, const std::shared_ptr<cProject> &project)
{
    base.Interface->setProject(project);
    base.CurrentProject = project;
    modMain::gProject = project;
}

std::shared_ptr<cProject> ProjectFiles::newProject(cBase &base)
{
    auto project = std::make_shared<cProject>();
    project->Interface = base.Interface.get();
    return project;
}

bool ProjectFiles::ProjectClear(cBase &base)
{
    // When the user cancels the save question or the save fails, nothing below runs, so the roots
    // and the project stay as they were.
    if (!ProjectCheckChanges(base, false))
        return false;
    cInterface &engine = *base.Interface;
    for (const cRootPtr &root : shownRoots(engine))
        engine.RemoveRoot(root.get());
    adopt(base, newProject(base));
    engine.Ignore->setEnabled(false);
    base.UpdateMainTitle();
    base.ProjectUpdateJobMenu();
    return true;
}

bool ProjectFiles::ProjectLoad(cBase &base, bool openNew, QString projectFilePath,
                               const QString &startupJobKey)
{
    // The window answers while a file is read: a command it lets through meanwhile starts no load
    // of its own, nor does one that comes while another run holds the engine or the program closes.
    if (base.Interface->ProcessLocked() || base.Closing)
        return false;
    if (openNew) {
        projectFilePath = modMain::gCommonDialogs
                              ->GetOpenFile(base.GetProjectPath(),
                                            modMain::Localized(QStringLiteral("Open project")), fileFilter())
                              .toString();
        if (projectFilePath.isEmpty())
            return false;
    }
    if (!ProjectCheckChanges(base, false))
        return false;
    // The lock is released when ProjectLoad returns, whether loadFile returns or throws, so the
    // startup job that loadFile runs also runs under it.
    const ProcessLockScope lock(base.Interface.get());
    if (modMain::gMainForm)
        modMain::gMainForm->DisableControl(false);
    try {
        return loadFile(base, projectFilePath, startupJobKey);
    } catch (const std::exception &error) {
        // An exception out of loadFile leaves no key for pre-load tasks behind; it goes to the
        // log, not to a message box.
        base.PreloadJobKey.clear();
        base.Interface->LogMessage(Error::describe(error), LogErrors);
        return false;
    }
}

bool ProjectFiles::loadFile(cBase &base, const QString &path, const QString &startupJobKey)
{
    cInterface &engine = *base.Interface;
    // The file is read into a project of its own, which the engine holds meanwhile for the
    // pre-load tasks. The current project goes only when the new one loaded; its roots go once the
    // file was read through, before the new roots connect, so these don't take numbered names.
    const std::shared_ptr<cProject> previous = base.CurrentProject;
    const std::shared_ptr<cProject> project = newProject(base);
    // The lambda copies the list of shown roots now, so only the old project's roots go when the
    // new project emits OnBeforeConnectRoots; the direct connection removes them within the emit,
    // before any new root connects.
    const QMetaObject::Connection dropRoots = QObject::connect(
        project.get(), &cProject::OnBeforeConnectRoots, project.get(),
        [&engine, roots = shownRoots(engine)] {
            for (const cRootPtr &root : roots)
                engine.RemoveRoot(root.get());
        },
        Qt::DirectConnection);
    adopt(base, project);
    // A job's roots list with every file that has a direction tagged, whatever the user chose for
    // the window's listings; its own tasks decide the rest.
    const QScopedValueRollback tagging(engine.TagFiles, startupJobKey.isEmpty() ? engine.TagFiles : true);
    // PreloadJobKey tells the pre-load tasks which job is starting; it is cleared again on every
    // path once the file has been read.
    base.PreloadJobKey = startupJobKey;
    base.PreloadCanceled = false;
    base.LastRun.jobLoading = !startupJobKey.isEmpty();
    // Only a job load resets the left-out list and the count of tasks run, so a plain project load
    // keeps the last job's figures for the report.
    if (base.LastRun.jobLoading) {
        engine.LeftOut.clear();
        base.LastRun.tasksRun = 0;
    }
    QString failure;
    bool loaded = false;
    try {
        // Both rollbacks end with the try block, so LoadingProject and LoadingFile are back to
        // their earlier values before the result is handled; the title shows the file only
        // meanwhile.
        const QScopedValueRollback loading(base.LoadingProject, project.get());
        const QScopedValueRollback loadingFile(base.LoadingFile, path);
        base.UpdateMainTitle();
        loaded = project->LoadSettings(&engine, path);
        failure = project->LastError();
    } catch (const std::exception &error) {
        failure = Error::describe(error);
    }
    QObject::disconnect(dropRoots);
    base.PreloadJobKey.clear();
    if (!loaded) {
        adopt(base, previous);
        base.UpdateMainTitle();
        base.LastRun.jobLoading = false;
        // The close that stopped it says nothing.
        if (base.Closing)
            return false;
        // A file that isn't there is reported with its own text and dropped from the recent
        // projects; any other failure shows the path with the text the project gave.
        if (!QFileInfo::exists(path)) {
            base.LastRun.failure =
                modMain::Localized(QStringLiteral("The selected project file doesn't exist: %1"), {path});
            MessageRouting::tell(base.Host(), base.LastRun.failure, MessageBoxCritical);
            modMain::gSettings->RemoveProjectFromHistory(path);
        } else {
            base.LastRun.failure = failure;
            MessageRouting::tell(
                base.Host(),
                modMain::Localized(
                    QStringLiteral("An error occurred while loading the project file: %b%1 %b%b%2"),
                    {path, failure}),
                MessageBoxCritical);
        }
        return false;
    }
    base.BuildProjectHistory(path);
    base.UpdateMainTitle();
    base.ProjectUpdateJobMenu();
    // For a run started hidden, the tray's tooltip takes the new window title.
    if (modMain::gSettings->StartupHidden && modMain::gMainForm)
        modMain::gMainForm->SystemTray()->setToolTip(modMain::gMainForm->windowTitle());
    // The job runs only when one was named, no pre-load task set PreloadCanceled and the program
    // isn't closing; the load counts as successful either way.
    if (!startupJobKey.isEmpty() && !base.PreloadCanceled && !base.Closing) {
        std::shared_ptr<cJob> job;
        base.ExecuteJob(startupJobKey, job, modMain::gSettings->StartupErrorHandlingMode);
    }
    base.LastRun.jobLoading = false;
    return true;
}

bool ProjectFiles::ProjectSave(cBase &base, bool saveNew, const QString &projectFilePath, bool beforeClose)
{
    cProject &project = *base.CurrentProject;
    QString path = projectFilePath.isEmpty() ? project.INI->File : projectFilePath;
    // The dialog asks when saveNew is set, the file isn't on disk or the project was never loaded;
    // a project without a file starts in the default folder, which GetProjectPath(true) creates.
    if (saveNew || !QFileInfo::exists(path) || !project.Loaded) {
        path = modMain::gCommonDialogs->GetSaveFile(path.isEmpty() ? base.GetProjectPath(true) : path,
                                                    modMain::Localized(QStringLiteral("Save project file")),
                                                    fileFilter(), true);
        if (path.isEmpty())
            return false;
    }
    bool saved = false;
    QString failure;
    try {
        saved = project.WriteSettings(path);
        failure = project.LastError();
    } catch (const std::exception &error) {
        failure = Error::describe(error);
    }
    // While closing, a failed save still gives true when the user answers Yes to closing anyway;
    // otherwise the result is whether the file was written.
    bool result = saved;
    if (saved) {
        base.BuildProjectHistory(path);
    } else {
        const QString message = modMain::Localized(
            QStringLiteral("An error occurred while saving the project: %b%1 %b%b%2"), {path, failure});
        if (beforeClose)
            result = ask(base,
                         message + QStringLiteral("\r\n") +
                             modMain::Localized(QStringLiteral("Do still want to close Zaltor?")),
                         MessageBoxYes | MessageBoxNo | MessageBoxCritical) == AnswerYes;
        else
            ask(base, message, MessageBoxCritical);
    }
    base.UpdateMainTitle();
    return result;
}

bool ProjectFiles::ProjectCheckChanges(cBase &base, bool beforeClose)
{
    const cSettings &settings = *modMain::gSettings;
    if (settings.StartupHidden)
        return true;
    const cProject *project = base.CurrentProject.get();
    if (!project || !project->Interface)
        return true;
    const bool loaded = project->Loaded;
    // New projects are asked about only while the setting is on and the engine shows a root: an
    // unsaved, changed project with two shown roots is asked about, while the same project with
    // none is let go.
    const bool askNew = settings.ProjectsAskSaveNew && project->Interface->RootsCount(RootDisplay) > 0;
    if ((!loaded && !askNew) || !project->IsChanged())
        return true;
    // Saving without confirmation applies only to loaded projects; a new one still gets the
    // question.
    if (settings.ProjectsSaveNoConfirmation && loaded)
        return ProjectSave(base, false, QString(), beforeClose);

    bool ticked = false;
    const qint32 answer =
        ask(base,
            modMain::Localized(QStringLiteral("Do you want to save the project changes?%b%b%1"),
                               {project->INI->File}),
            MessageBoxYes | MessageBoxNo | MessageBoxCancel | MessageBoxQuestion,
            modMain::Localized(QStringLiteral("Project settings")),
            modMain::Localized(loaded ? QStringLiteral("Always save without asking")
                                      : QStringLiteral("Never ask to save new projects")),
            &ticked);
    // A box closed without a button keeps the project as Cancel does.
    if (answer != AnswerYes && answer != AnswerNo)
        return false;
    // The Yes answer saves without beforeClose, so a failed save keeps the project instead of
    // asking whether to close anyway.
    if (answer == AnswerYes && !ProjectSave(base, false, QString(), false))
        return false;
    // The ticked option is stored only once Yes or No went through: for a loaded project it turns
    // on saving without asking, for a new one it turns off the question for new projects.
    if (ticked) {
        if (loaded)
            modMain::gSettings->ProjectsSaveNoConfirmation = true;
        else
            modMain::gSettings->ProjectsAskSaveNew = false;
    }
    return true;
}

} // namespace zaltor
