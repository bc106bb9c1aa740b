#pragma once

#include "app/controller/DialogTable.h"
#include "app/controller/MainCommands.h"
#include "app/controls/SmartLog.h"
#include "app/controls/LogModel.h"
#include "app/mainwindow/frmMain.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace zaltor::test {

struct DialogRow;

// The program over one shown root of two real folders whose names hold no words: the main window
// with its views, bars and menus in place, as the start leaves them, in the language the caller
// loads where the start does (languages is a folder for its files).
struct WindowsProgram
{
    explicit WindowsProgram(const std::function<void(const QString &languages)> &loadLanguage)
    {
        for (TestSide *side : {&source, &target}) {
            side->createFile(QStringLiteral("1/2/3.4"), "3", DateTime::fromParts(2020, 1, 2));
            side->createFile(QStringLiteral("5.6"), "5", DateTime::fromParts(2020, 1, 2));
        }
        source.createFile(QStringLiteral("7.8"), "newer", DateTime::fromParts(2021, 1, 2));
        target.createFile(QStringLiteral("7.8"), "old", DateTime::fromParts(2020, 1, 2));
        source.createFile(QStringLiteral("9/0.1"), "only here");
        target.createDir(QStringLiteral("2"));
        // In the order of the program's start: an empty project, the views, the language.
        f.base->ProjectClear();
        f.base->InitializeTreeView(*f.window);
        f.base->InitializeListView(*f.window);
        loadLanguage(languages.path());
        f.window->BuildBars();
        f.window->CompleteLoad();
        f.window->tmrMain()->stop();
        MainCommands::attach(*f.window);
        // The log's lines of the start were written in English.
        f.window->smlMain()->rows()->clear();
        root = ModelEngine::shownRoot(*f.engine, source.path(), target.path());
        ModelEngine::list(root->RootFolder);
        f.base->ListView->BuildList(root->RootFolder, false, false);
        f.window->tmrMain_Timer();
    }

    // The root folder's first subfolder and its first file; a sync task prepared as its launcher
    // prepares it, or as a job's task of the root.
    DialogRequest request(qint32 taskType = 0, bool jobTask = false) const
    {
        DialogRequest request;
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                              std::make_shared<cFolder::FileList>(KeyCompare::Exact));
        const cFolderPtr folder = f.engine->GetFolder(root->Key() + QStringLiteral("\\1"));
        const cFilePtr file = root->RootFolder->File(QStringLiteral("7.8"));
        selection->Folders->add(folder->Path(), folder);
        selection->Files->add(file->Path(), file);
        request.Selection = selection;
        request.Folders = selection->Folders;
        request.Files = selection->Files;
        request.Folder = folder;
        if (taskType) {
            request.Task = std::make_shared<cJobTask>();
            request.Task->Init(f.engine.get(), taskType, request.Folders.get(), request.Files.get());
            if (jobTask) {
                request.Task->AddBehaviour(TaskVirtual);
                request.Task->dcTaskRootKeys.add(root->Key(), QString());
            }
            if (taskType == TaskSync)
                request.Task->InitializeSyncSettings(nullptr);
        }
        return request;
    }

    // A window of the dialog table as its launcher makes it.
    std::unique_ptr<QDialog> dialog(const DialogRow &row) const;

    ControllerFixture f;
    TestSide source;
    TestSide target;
    QTemporaryDir languages;
    cRootPtr root;
};

// A window of the dialog table, made over the selection of a folder and a file.
struct DialogRow
{
    QString name;
    QString form;
    qint32 taskType = 0;
    // The new folder dialog renaming the file.
    bool rename = false;
    // A job's task, the sync settings of its root.
    bool jobTask = false;
};

inline std::unique_ptr<QDialog> WindowsProgram::dialog(const DialogRow &row) const
{
    DialogRequest made = request(row.taskType, row.jobTask);
    if (row.rename) {
        made.Rename = true;
        made.File = made.Files->item(1);
    }
    return std::unique_ptr<QDialog>(DialogTable::make(row.form, f.window, made));
}

// Every window of the dialog table, the new folder dialog also renaming and the sync settings
// also of a job's task. The About box and the translation editor are left to their own tests.
inline QList<DialogRow> dialogRows()
{
    QList<DialogRow> rows;
    for (const char *form :
         {"frmDelete", "frmElementProperties", "frmOptions", "frmIgnore", "frmAddIgnore", "frmNewConnection",
          "frmNewFolder", "frmAttachFolder", "frmStart", "frmVirtualFolders", "frmJobControl"})
        rows.append({QString::fromLatin1(form), QString::fromLatin1(form)});
    rows.append({QStringLiteral("frmNewFolder renaming"), QStringLiteral("frmNewFolder"), 0, true});
    rows.append({QStringLiteral("frmCompare"), QStringLiteral("frmCompare"), TaskCompare});
    rows.append({QStringLiteral("frmBinaryCompare"), QStringLiteral("frmBinaryCompare"), TaskCompare});
    rows.append({QStringLiteral("frmCopyDirection"), QStringLiteral("frmCopyDirection"), TaskChangeSync});
    rows.append({QStringLiteral("frmTagging"), QStringLiteral("frmTagging"), TaskTagging});
    rows.append({QStringLiteral("frmSync"), QStringLiteral("frmSync"), TaskSync});
    rows.append({QStringLiteral("frmSync job task"), QStringLiteral("frmSync"), TaskSync, false, true});
    rows.append({QStringLiteral("frmCommandLineTask"), QStringLiteral("frmCommandLineTask"), TaskCommandLine});
    return rows;
}

} // namespace zaltor::test
