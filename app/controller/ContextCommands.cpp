/*
 * Runs the context menu's commands on the selected files and folders. ExecuteSelectionCommand
 * sorts a command by its type bits and ID: the three built-in IDs open the binary-compare window,
 * the copy window or an executable picker, and everything else runs once per element through
 * ExecuteItemOpenCommand or ExecuteItemCompareCommand. An element on a side whose plug-in is not
 * the file system is first copied by a shared frmSimpleCopy into a location from
 * temporaryLocation, and localPath gives the copy's path. Command lines are built as lists by
 * openCommandLine and compareCommandLine and started by start. Past the first check, each exit of
 * ExecuteSelectionCommand calls CheckProcessForms(true), directly or through end.
 */
#include "app/controller/ContextCommands.h"

#include "app/controller/DialogTable.h"
#include "app/controller/ProcessForms.h"
#include "app/controller/ProcessLaunch.h"
#include "app/controller/TemporaryFolder.h"
#include "app/controller/cBase.h"
#include "app/controls/CommonDialogs.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/cCommand.h"
#include "contract/iPC.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/ClipBoardEx.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cFileClass.h"
#include "engine/storage/cSettings.h"
#include "platform/CommandTemplate.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace zaltor {

namespace {

// These IDs are those of the three commands ControllerLifecycle::construct adds with
// CommandTypeBase; builtIn checks both the bit and the ID, so a user command with the same ID is
// not taken for one.
enum BuiltInCommand : qint32 { BinaryCompareCommand = 1, OpenWithCommand = 2, CopyToCommand = 3 };

bool builtIn(const cCommand &command, qint32 id)
{
    return (command.CommandType & CommandTypeBase) && command.ID == id;
}

// The values that fill a template: the paths, and every other placeholder left as it stands, so
// that only "%1" (and "%2") take a path.
QStringList templateValues(const QStringList &paths)
{
    QStringList values = paths;
    // With one path the values are the path and "%2" to "%9", nine in all; each placeholder
    // without a path maps to itself and stays in the arguments as written.
    for (qsizetype number = values.size() + 1; number <= 9; ++number)
        values.append(u'%' + QString::number(number));
    return values;
}

QStringList programAndArguments(const cCommand &command, const QStringList &paths)
{
    // A custom command with no program gives an empty list, which start ignores.
    if (command.Path.isEmpty())
        return {};
    // The program stays a separate first entry; the arguments come from splitCommandTemplate with
    // the paths as values.
    return QStringList{command.Path} + splitCommandTemplate(command.Arguments, templateValues(paths));
}

} // namespace

QStringList ContextCommands::openCommandLine(const QString &path, const cCommand &command)
{
    // "Open with" passes the chosen executable and the path as its only argument.
    if (builtIn(command, OpenWithCommand))
        return command.Path.isEmpty() ? QStringList() : QStringList{command.Path, path};
    // The other built-ins start no program here.
    if (command.CommandType & CommandTypeBase)
        return {};
    if (command.CommandType & CommandTypeCustom)
        return programAndArguments(command, {path});
    return {};
}

QStringList ContextCommands::compareCommandLine(const QString &path1, const QString &path2, cCommand &command)
{
    if (!(command.CommandType & CommandTypeCustom))
        return {};
    // Both placeholders must be present, or the whole argument template is replaced; command is a
    // reference, so the stored command keeps the new default.
    if (!command.Arguments.contains(QLatin1String("%1")) || !command.Arguments.contains(QLatin1String("%2")))
        command.Arguments = QStringLiteral("\"%1\" \"%2\"");
    return programAndArguments(command, {path1, path2});
}

void ContextCommands::start(const QStringList &commandLine)
{
    // The started program is not watched: its failures are its own.
    if (!commandLine.isEmpty())
        QProcess::startDetached(commandLine.first(), commandLine.mid(1));
}

void ContextCommands::ExecuteItemOpenCommand(const QString &path, const cCommand &command)
{
    // A shell-only command runs the file class's verb: Tag1 names the class and Tag2 the verb.
    // Without the engine or its file class nothing happens.
    if ((command.CommandType & CommandTypeShell) && !(command.CommandType & (CommandTypeBase | CommandTypeCustom))) {
        if (modMain::gInterface && modMain::gInterface->FileClass) {
            cFileClass &fileClass = *modMain::gInterface->FileClass;
            fileClass.setClassName(command.Tag1.toString());
            fileClass.ExecuteCommand(command.Tag2.toString(), path, 1);
        }
        return;
    }
    start(openCommandLine(path, command));
}

void ContextCommands::ExecuteItemCompareCommand(const QString &path1, const QString &path2, cCommand &command)
{
    start(compareCommandLine(path1, path2, command));
}

QStringList ContextCommands::clipboardPaths(const cSelection &selection, qint32 side)
{
    QStringList paths;
    if (selection.Files)
        for (const cFilePtr &file : *selection.Files)
            if (file->Exists() & side)
                paths.append(file->AbsolutePath(side));
    if (selection.Folders)
        for (const cFolderPtr &folder : *selection.Folders)
            if (folder->Exists & side)
                paths.append(folder->AbsolutePath(side));
    return paths;
}

bool ContextCommands::CopyItemsToClipboard(const cSelection &selection, qint32 side)
{
    // Each path stays one entry: "|" and line breaks are legal in names.
    const QStringList paths = clipboardPaths(selection, side);
    return !paths.isEmpty() && ClipBoardEx().SetFiles(paths);
}

void ContextCommands::openBinaryCompare(cBase &base, const cSelection &selection)
{
    cFolder::FolderList folders(KeyCompare::Exact);
    cFolder::FileList files(KeyCompare::Exact);
    // True only for no files and exactly one folder; that folder's own folder and file lists then
    // take its place in the task.
    const bool oneFolder = (!selection.Files || selection.Files->isEmpty()) && selection.Folders &&
                           selection.Folders->count() == 1;
    // A single folder compares what it holds.
    if (oneFolder) {
        folders = selection.Folders->item(1)->Folders();
        files = selection.Folders->item(1)->Files();
    }
    const std::shared_ptr<cJobTask> task =
        cJobTask::GetNewTask(*base.Interface, TaskCompare, oneFolder ? &folders : selection.Folders.get(),
                             oneFolder ? &files : selection.Files.get());
    if (!task)
        return;
    task->AddBehaviour(TaskUseDefaultOptions);
    DialogRequest request;
    request.Task = task;
    QPointer<ProcessForm> form =
        qobject_cast<ProcessForm *>(DialogTable::make(QStringLiteral("frmBinaryCompare"), modMain::gMainForm, request));
    if (!form)
        return;
    base.BinaryCompareForm = form;
    // A form that already holds a task is not initialized again.
    if (!form->Task)
        form->Initialize(task);
    // The QPointer is checked again, so a form destroyed during Initialize is not shown.
    if (form)
        form->show();
}

iPCPtr ContextCommands::temporaryLocation(qint32 side)
{
    const QString folder = modMain::gSettings ? modMain::gSettings->TemporaryFolder : QString();
    // In a folder of the program's own the side's folder needs no question.
    if (const QString refused = TemporaryFolder::Prepare(folder, side, TemporaryFolder::ProtectedFolders());
        !refused.isEmpty()) {
        modMain::ShowMessageBox(refused, MessageBoxAlert);
        return nullptr;
    }
    const QString location = TemporaryFolder::SideFolder(folder, side);
    try {
        const iPCPtr plugin =
            modMain::gInterface->GetNewPlugin(QString(), location, side == 1 ? QStringLiteral("v") : QStringLiteral("w"),
                                              modMain::Localized(QStringLiteral("Temporary folder")));
        // A missing folder is offered to be made.
        if (plugin && modMain::gInterface->ConnectPlugin(plugin, BoolNotSet))
            return plugin;
    } catch (const std::exception &error) {
        modMain::gInterface->LogMessage(Error::describe(error), LogErrors);
    }
    return nullptr;
}

QString ContextCommands::localPath(cBase &base, const cFolderPtr &folder, const cFilePtr &file, qint32 side,
                                   const iPCPtr &temporary)
{
    // Without a temporary location the element is used where it is, through its local path.
    if (!temporary)
        return FileSystemEx::localPath(file ? file->AbsolutePath(side) : folder->AbsolutePath(side));
    cFolder::FolderList folders(KeyCompare::Exact);
    cFolder::FileList files(KeyCompare::Exact);
    // The single element goes into a one-element list of its own kind, so the task copies just it.
    if (file)
        files.add(file);
    else
        folders.add(folder);
    const std::shared_ptr<cJobTask> task = cJobTask::GetNewTask(*base.Interface, TaskCopy, &folders, &files);
    auto *form = qobject_cast<frmSimpleCopy *>(base.SimpleCopyForm.data());
    if (!task || !form)
        return QString();
    task->CopyOptions = CopyRecursive | CopyTemporary;
    form->Initialize(task, side, nullptr, 0, temporary);
    form->StartCopy();
    // A completed copy may have skipped the overwrite: the copy made before is opened then.
    if (task->State != TaskCompleted)
        return QString();
    // The copy lands in the temporary location under the element's own name, and the path is given
    // only when it exists.
    const QString path = FileSystemEx::localPath(temporary->Location()) + u'/' + (file ? file->Name : folder->Name);
    return QFileInfo::exists(path) ? path : QString();
}

void ContextCommands::ExecuteSelectionCommand(cBase &base, const std::shared_ptr<cSelection> &selection,
                                              cCommand &command, qint32 side)
{
    if (!selection || !base.Interface)
        return;
    // Closes the temporary copy window and gives the process lock back when nothing else runs.
    const auto end = [&] { base.CheckProcessForms(true); };
    // Never two process windows at once, as for every other one.
    if (side == 3 && builtIn(command, BinaryCompareCommand)) {
        // Anything but Idle means a process window is busy, and the command does nothing.
        if (base.CheckProcessForms(true) == ProcessForms::Idle)
            openBinaryCompare(base, *selection);
        return;
    }
    if (side != 3 && builtIn(command, CopyToCommand)) {
        // The window offers the destination itself.
        if (base.CheckProcessForms(true) == ProcessForms::Idle)
            ProcessLaunch::showCopy(base, selection->Folders.get(), selection->Files.get(), CopyRecursive, side,
                                    nullptr, 0, nullptr);
        return;
    }
    if (side != 3 && builtIn(command, OpenWithCommand)) {
        if (!modMain::gCommonDialogs || !modMain::gSettings)
            return end();
        // The picked file becomes the command's Path, which openCommandLine's "Open with" branch
        // passes as the program; a cancelled picker leaves it empty and the command ends.
        command.Path = modMain::gCommonDialogs
                           ->GetOpenFile(modMain::gSettings->LastOpenWithAppPath,
                                         modMain::Localized(QStringLiteral("Select Executable")),
                                         modMain::Localized(QStringLiteral("All files|*")))
                           .toString();
        if (command.Path.isEmpty())
            return end();
        modMain::gSettings->LastOpenWithAppPath = command.Path;
    }

    // Elements of other locations are opened from local copies, which the copy window makes.
    const auto copied = [&](qint32 one) { return (side & one) && !selection->PluginIsFS(one); };
    const bool anyTemporary = copied(1) || copied(2);
    // A busy process window stops the command before the temporary folder is made or asked for.
    if (anyTemporary && base.CheckProcessForms(true) != ProcessForms::Idle)
        return end();
    // Indexed by side number; entry 0 stays unused.
    iPCPtr temporary[3];
    for (const qint32 one : {1, 2}) {
        if (!copied(one))
            continue;
        temporary[one] = temporaryLocation(one);
        // A side that gets no temporary location stops the command before anything is copied.
        if (!temporary[one])
            return end();
    }
    if (anyTemporary) {
        // One copy window serves every element; localPath finds it through base.SimpleCopyForm.
        auto *form = new frmSimpleCopy(modMain::gMainForm);
        base.SimpleCopyForm = form;
        // A copy made before may be opened as it is.
        form->OverwriteNote = QStringLiteral("\n\n\n » ") +
                              modMain::Localized(QStringLiteral("Skip overwrite to open the local file.")) +
                              QStringLiteral(" « ");
    }

    const auto run = [&](const cFolderPtr &folder, const cFilePtr &file) {
        const qint32 exists = file ? file->Exists() : folder->Exists;
        // An element missing on any side the command needs is skipped, not a failure: with side 3
        // and exists 1, 1 & 3 gives 1, not 3.
        if ((exists & side) != side)
            return true;
        QString paths[3];
        for (const qint32 one : {1, 2}) {
            if (!(side & one))
                continue;
            paths[one] = localPath(base, folder, file, one, temporary[one]);
            // A failed copy makes run give false, which ends the command before any later element.
            if (paths[one].isEmpty())
                return false;
        }
        if (side == 3)
            ExecuteItemCompareCommand(paths[1], paths[2], command);
        else
            ExecuteItemOpenCommand(paths[side], command);
        return true;
    };
    // Snapshots: the copies pump events, which may change the selection.
    QList<cFilePtr> files;
    QList<cFolderPtr> folders;
    // Files run before folders, each kind only when the command's type bits allow it.
    if ((command.CommandType & CommandTypeFiles) && selection->Files)
        for (const cFilePtr &file : *selection->Files)
            files.append(file);
    if ((command.CommandType & CommandTypeFolders) && selection->Folders)
        for (const cFolderPtr &folder : *selection->Folders)
            folders.append(folder);
    for (const cFilePtr &file : files)
        if (!run(nullptr, file))
            return end();
    for (const cFolderPtr &folder : folders)
        if (!run(folder, nullptr))
            return end();
    // The normal end, after every element ran or was skipped.
    end();
}

} // namespace zaltor
