// Shows the windows of the localiser, the delete and properties dialogs, the placeholder list, the
// About box, the job editor, the command-line task editor, the translation editor and the debug
// window on a real display, to look at them:
//   zaltor-show-windows delete|properties|placeholders|about|jobs|jobs-task|jobs-settings|
//   commandline|commandline-closed|translation|debug
//   [de]
// over a root of two real folders; "de" loads a small German language first. "debug" shows the
// main window with the root in its tree: Ctrl+Down+D on the tree opens the debug window.
#include "app/controller/ProgramStart.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmDelete.h"
#include "app/dialogs/frmElementProperties.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/settings/frmAbout.h"
#include "app/settings/frmCommandLineTask.h"
#include "app/settings/frmJobControl.h"
#include "app/settings/frmTranslation.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace zaltor;

namespace {

// Creates the parent folders first, so a deep path such as holidays/Rome/forum.jpg is written in
// one call. The content is size copies of 'x', so only the file's size means anything.
void makeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
}

// Fills the global localisation with pairs keyed by the exact English text, padding and format
// markers included: " General " keeps its spaces and "Root: %1   (ID: %2)" keeps its placeholders
// in the German text.
void german()
{
    const std::pair<const char *, const char *> texts[] = {
        {"Delete", "Löschen"},
        {"Selection", "Auswahl"},
        {"Options", "Optionen"},
        {"Delete from source", "Aus der Quelle löschen"},
        {"Delete from target", "Aus dem Ziel löschen"},
        {"Delete to bin", "In den Papierkorb"},
        {"Close after delete", "Nach dem Löschen schließen"},
        {"Cancel", "Abbrechen"},
        {"Folder properties", "Ordnereigenschaften"},
        {"Compare", "Vergleichen"},
        {"Close", "Schließen"},
        {" General ", " Allgemein "},
        {" Sync Info ", " Abgleich "},
        {"Source", "Quelle"},
        {"Target", "Ziel"},
        {"Files:", "Dateien:"},
        {"Size:", "Größe:"},
        {"Ignored items:", "Ignoriert:"},
        {"Root: %1   (ID: %2)", "Stamm: %1   (Nr. %2)"},
        {"General placeholders", "Allgemeine Platzhalter"},
        {"Year", "Jahr"},
        {"Month", "Monat"},
        {"Source location of the root", "Quellort des Stamms"},
        {"Target location of the root", "Zielort des Stamms"},
        {"* Available only for the Command Line Task", "* Nur für Befehlszeilen-Aufgaben"},
    };
    // The literals hold umlauts and ß, so they are read as UTF-8.
    for (const auto &[english, translation] : texts)
        modMain::gLocalization->setItemA(QString::fromUtf8(english), QString::fromUtf8(translation));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // QStringList::value gives an empty string when there is no argument, and an empty or unknown
    // word falls through to the last branch, which shows the main window.
    const QString what = app.arguments().value(1);
    int result = 0;
    {
        // The block closes before the interface is disposed, so base, the main window and the
        // shown dialog are all destroyed first; modMain::gInterface, set from base's interface
        // next, is what gets disposed after the block.
        cBase base;
        modMain::gInterface = base.Interface;
        // When ZALTOR_BIN_DIR is unset, the program's folder plus /../bin is used instead. The
        // same rule finds the language table in the translation branch.
        const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
        base.Interface->LoadPlugins(
            (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
            QStringLiteral("/plugins"));
        // The German texts go in before the main window or any dialog is built here.
        if (app.arguments().value(2) == QStringLiteral("de"))
            german();
        // The main window is deleted by hand after the event loop, and the dialogs below take it
        // as their parent.
        auto *window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        window->smlMain()->setLogType(-1);

        // The temporary folder and the files in it are removed when this block ends, after the
        // event loop has finished.
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("Photos"));
        const QString target = folder.filePath(QStringLiteral("Backup"));
        // Source holds two photos and a list in holidays, while target holds only forum.jpg of the
        // same size, so the two sides differ in files and counts.
        makeFile(source + QStringLiteral("/holidays/Rome/forum.jpg"), 2400000);
        makeFile(source + QStringLiteral("/holidays/Rome/colosseum.jpg"), 3100000);
        makeFile(target + QStringLiteral("/holidays/Rome/forum.jpg"), 2400000);
        makeFile(source + QStringLiteral("/holidays/list.txt"), 900);
        base.InitializeTreeView(*window);
        const cRootPtr root = base.Interface->GetNewRoot(source, target, true, RootDisplay);
        const cFolderPtr holidays = root->RootFolder->Folder(QStringLiteral("holidays"));
        // The holidays folder is listed here, so the branches below can find list.txt and Rome by
        // name.
        holidays->GetFiles();
        holidays->GetFolders();
        base.UpdateFolders();

        // Holds the one window chosen below. It is released before the main window is deleted,
        // because dialogs parented to the main window would otherwise be deleted twice: once as
        // its children and once by this pointer.
        std::unique_ptr<QWidget> shown;
        if (what == QStringLiteral("delete")) {
            auto *dialog = new frmDelete(window);
            auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
            auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
            files->add(holidays->File(QStringLiteral("list.txt")));
            folders->add(holidays->Folder(QStringLiteral("Rome")));
            // The dialog is given one file and one folder, both from holidays.
            dialog->Initialize(files, folders);
            shown.reset(dialog);
        } else if (what == QStringLiteral("properties")) {
            auto *dialog = new frmElementProperties(window);
            auto selection = std::make_shared<cSelection>();
            auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
            folders->add(holidays);
            // A selection of the holidays folder alone, with an empty file list.
            selection->Initialize(base.Interface.get(), folders, std::make_shared<cFolder::FileList>());
            dialog->Init(selection);
            shown.reset(dialog);
        } else if (what == QStringLiteral("placeholders")) {
            // A dialog with the link, which keeps the focus while the list shows.
            auto *dialog = new QWidget;
            dialog->setWindowTitle(QStringLiteral("New Root Connection"));
            auto *layout = new QVBoxLayout(dialog);
            auto *link = new QPushButton(QStringLiteral("Location placeholders"));
            layout->addWidget(link);
            // base is captured by reference, which holds because it outlives the event loop.
            QObject::connect(link, &QPushButton::clicked, link, [&base] { base.ShowPlaceholdersForm(); });
            dialog->resize(300, 120);
            dialog->show();
            // The list is opened once at start, and the link opens it again.
            base.ShowPlaceholdersForm();
            shown.reset(dialog);
        } else if (what == QStringLiteral("about")) {
            shown = std::make_unique<frmAbout>(window->imgSplash()->pixmap(), window);
        } else if (what.startsWith(QStringLiteral("jobs"))) {
            // The project is set both on base and globally, so the job editor finds the jobs
            // there.
            auto project = std::make_shared<cProject>();
            project->Interface = base.Interface.get();
            base.CurrentProject = project;
            modMain::gProject = project;
            // Each job is stored under its own key. The IDs 1, 3, 4 and 5 leave a gap at 2.
            const auto addJob = [&project](qint32 id, const QString &name) {
                auto job = std::make_shared<cJob>();
                job->Project = project.get();
                job->ID = id;
                job->Name = name;
                project->Jobs.add(job->Key(), job);
                return job;
            };
            const cJobPtr nightly = addJob(1, QStringLiteral("Nightly backup"));
            // The nightly job gets three tasks, one of each type, all tied to the root. Only the
            // command-line task is left not validated.
            for (const qint32 type : {qint32(TaskCompare), qint32(TaskSync), qint32(TaskCommandLine)}) {
                const cJobTaskPtr task = nightly->AddNewTask();
                task->TaskType = type;
                task->Validated = type != TaskCommandLine;
                task->dcTaskRootKeys.add(root->Key(), QString());
            }
            nightly->Tasks.item(2)->Name = QStringLiteral("Mirror photos");
            addJob(3, QStringLiteral("Weekly"))->AddNewTask();
            // Numbers in names go as people count them.
            addJob(4, QStringLiteral("Job 10"))->AddNewTask();
            addJob(5, QStringLiteral("Job 2"))->AddNewTask();
            auto *editor = new frmJobControl(window);
            editor->Initialize();
            // "jobs" selects the job's node, while "jobs-task" and "jobs-settings" select a task
            // node under it.
            editor->ChooseNode(what == QStringLiteral("jobs") ? QStringLiteral("j1") : QStringLiteral("j1|t2"));
            shown.reset(editor);
            if (what == QStringLiteral("jobs-settings")) {
                // The sync task's settings open over the editor and close again: the keyboard is
                // back in the editor, with the main window beside it.
                window->show();
                // After 800 ms the settings button is clicked. The 1200 ms reject timer is armed
                // before the click, because a modal dialog opened by the click runs its own loop,
                // and code placed after the click would only run once that dialog closed.
                QTimer::singleShot(800, editor, [editor] {
                    QTimer::singleShot(1200, editor, [] {
                        // When no modal dialog is active, the cast yields null and nothing is
                        // rejected.
                        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                            dialog->reject();
                    });
                    editor->findChild<QPushButton *>(QStringLiteral("cmdTaskSettings"))->click();
                });
            }
        } else if (what == QStringLiteral("commandline")) {
            auto task = std::make_shared<cJobTask>();
            // The command line uses the %SOURCE% and %TARGET% placeholders in its text.
            task->Settings = QStringLiteral("rsync -a %SOURCE% %TARGET%");
            auto *dialog = new frmCommandLineTask;
            dialog->Initialize(task);
            shown.reset(dialog);
        } else if (what == QStringLiteral("commandline-closed")) {
            // The placeholder list that the command-line task editor asked for, after the editor
            // closed: it stays with the main window.
            window->show();
            // Half a second after start, the editor is made with no parent. Half a second later
            // the placeholder link is fired as a click would fire it, and half a second after that
            // the editor is accepted, which ends exec.
            QTimer::singleShot(500, window, [&base] {
                auto task = std::make_shared<cJobTask>();
                task->TaskType = TaskCommandLine;
                // The QPointer turns null if the dialog is destroyed elsewhere, and deleting null
                // does nothing.
                QPointer<QDialog> dialog = base.makeTaskDialog(QStringLiteral("frmCommandLineTask"), nullptr, task);
                // With the dialog as the timer's context, the timer is dropped if the dialog is
                // gone by then.
                QTimer::singleShot(500, dialog, [dialog] {
                    emit dialog->findChild<QLabel *>(QStringLiteral("lblPlaceholders"))
                        ->linkActivated(QStringLiteral("#"));
                    QTimer::singleShot(500, dialog, &QDialog::accept);
                });
                dialog->exec();
                delete dialog.data();
            });
        } else if (what == QStringLiteral("translation")) {
            const QString languages = folder.filePath(QStringLiteral("languages"));
            QDir().mkpath(languages);
            QFile::copy(
                (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
                    QStringLiteral("/languages/Zaltor.tlq"),
                languages + QStringLiteral("/Zaltor.tlq"));
            // A German language file with three texts, saved beside the copied table under the
            // extension that the editor is given below.
            cLocalization deutsch;
            deutsch.setItemA(QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
            deutsch.setItemA(QStringLiteral("Delete"), QStringLiteral("Löschen"));
            deutsch.setItemA(QStringLiteral("An old text"), QStringLiteral("Ein alter Text"));
            deutsch.Save(languages + QStringLiteral("/Deutsch.lng"));
            auto *editor = new frmTranslation(window);
            editor->Initialize(languages + QStringLiteral("/Zaltor.tlq"), QStringLiteral("lng"));
            shown.reset(editor);
        } else {
            window->show();
            window->trvMain()->setFocus();
        }
        // The commandline-closed branch and the last branch leave shown empty and rely on the main
        // window alone.
        if (shown)
            shown->show();
        result = app.exec();
        shown.reset();
        // The global pointer is cleared before the window is deleted, so it never points at a
        // destroyed window.
        modMain::gMainForm = nullptr;
        delete window;
    }
    // The interface is disposed only after every window and base are gone, then the global
    // reference is dropped.
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
