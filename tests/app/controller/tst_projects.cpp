/*
 * Drives the controller cBase through loading, change checks, saving, the recent project list, the
 * project folder, the language menu and clearing the temporary folder, against the engine and
 * window of a fixture. Modal windows these calls open are answered by Answers, whose DialogDriver
 * records each message box's text, title and check box label, then clicks the chosen button or
 * picks or cancels a file. Each test builds its own ControllerFixture or LoadedProject and
 * JobProject files, then checks modMain::gProject, modMain::gSettings and the files afterwards.
 * Data-driven tests pass their cases as enums or std::function values registered with
 * Q_DECLARE_METATYPE.
 */
#include "app/controller/TemporaryFolder.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/program/ProcessLockScope.h"
#include "app/program/frmMessageBox.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/Mnemonics.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/app/controller/LogHook.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

#include <optional>

#include <unistd.h>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// What the boxes and dialogs of one call showed, and how they were answered.
struct Answers
{
    // The message box's button (-1 closes it) and whether its check box is ticked first.
    int button = -1;
    bool tick = false;
    // The file the save or open dialog picks; "" cancels it.
    QString file;

    // Text of every message box shown, in order; the tests count them to tell whether a question
    // was asked.
    QStringList messages;
    // Title of the last message box shown.
    QString title;
    // Label of the last box's check box without its mnemonic marker, empty when the box has none
    // or it is hidden.
    QString option;
    // Title of each file dialog shown, in order.
    QStringList dialogTitles;

    // Answers the modal windows while it lives.
    std::unique_ptr<DialogDriver> drive()
    {
        // The driver runs this for each modal window and captures this, so the Answers object must
        // outlive the returned driver.
        return std::make_unique<DialogDriver>([this](QWidget *dialog, int) {
            if (auto *box = qobject_cast<frmMessageBox *>(dialog)) {
                messages.append(box->Message());
                title = box->windowTitle();
                auto *check = box->findChild<QCheckBox *>(QStringLiteral("chkPersistentOption"));
                // The label is taken only when the check box is shown to the user, so a box with a
                // hidden check box reports no option.
                option = check && check->isVisibleTo(box) ? Mnemonics::plain(check->text()) : QString();
                // The tick goes on even when the check box is hidden.
                if (tick && check)
                    check->setChecked(true);
                if (button < 0)
                    box->close();
                else // a box of fewer buttons gets its last one
                    box->buttons().at(qMin<qsizetype>(button, box->buttons().size() - 1))->click();
            } else if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                dialogTitles.append(files->windowTitle());
                // An empty file rejects the dialog, as a user cancelling it would.
                if (file.isEmpty()) {
                    files->reject();
                } else {
                    files->selectFile(file);
                    static_cast<QDialog *>(files)->accept();
                }
            } else {
                // Any other modal window is closed unanswered.
                dialog->close();
            }
        });
    }
};

// Raw UTF-16 code units of the text in the host's byte order, two bytes per unit, for searching
// files written in that encoding.
QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// True only when the file opens and holds the text as UTF-16 bytes; a missing file gives false.
bool fileHolds(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(utf16(text));
}

} // namespace

class TestProjects : public QObject
{
    Q_OBJECT

private slots:
    // Set once before all tests, so every fixture runs under the same application version.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("2.0.15")); }
    void projectLoad_data();
    void projectLoad();
    void checkChanges_data();
    void checkChanges();
    void everyKindOfChangeIsAsked_data();
    void everyKindOfChangeIsAsked();
    void saveAlwaysAsksForANewProject();
    void saveFailure_data();
    void saveFailure();
    void recentProjects();
    void projectPath();
    void language();
    void clearTempFolder_data();
    void clearTempFolder();
};

// How projectLoad sets up each row before the load under test.
enum LoadCase {
    DialogCancelled,
    QuestionCancelled,
    MissingFile,
    DamagedFile,
    DamagedOverLoaded,
    GoodFileWithJob,
    GoodOverLoaded,
    PreloadFails,
    EngineBusy,
};
Q_DECLARE_METATYPE(LoadCase)

void TestProjects::projectLoad_data()
{
    QTest::addColumn<LoadCase>("kind");
    QTest::addColumn<QString>("jobKey");
    QTest::addColumn<bool>("result");
    // The start of the one message shown, "" for none.
    QTest::addColumn<QString>("message");
    // Whether the project is the one loaded before the call, and how many roots show afterwards.
    QTest::addColumn<bool>("keptProject");
    QTest::addColumn<int>("displayRoots");
    // Whether the file is the newest entry of the recent list afterwards.
    QTest::addColumn<bool>("recent");
    QTest::addColumn<bool>("jobRan");

    QTest::newRow("dialog cancelled") << DialogCancelled << "" << false << "" << true << 2 << false << false;
    QTest::newRow("save question cancelled")
        << QuestionCancelled << "j1" << false << "" << true << 2 << false << false;
    // A file that doesn't load leaves the current project as it was.
    QTest::newRow("missing file") << MissingFile << "j1" << false
                                  << "The selected project file doesn't exist: " << true << 0 << false
                                  << false;
    QTest::newRow("damaged file") << DamagedFile << "j1" << false
                                  << "An error occurred while loading the project file: \n"
                                  << true << 0 << false << false;
    QTest::newRow("damaged file over a loaded one")
        << DamagedOverLoaded << "j1" << false << "An error occurred while loading the project file: \n"
        << true << 2 << false << false;
    QTest::newRow("good file, job") << GoodFileWithJob << "j1" << true << "" << false << 2 << true << true;
    QTest::newRow("good file over a loaded one")
        << GoodOverLoaded << "j1" << true << "" << false << 2 << true << true;
    QTest::newRow("pre-load task fails") << PreloadFails << "j4" << true << "" << false << 2 << true << false;
    // The window answers while a file is read: a load it lets through meanwhile starts none.
    QTest::newRow("while the engine is held") << EngineBusy << "j1" << false << "" << true << 2 << false << false;
}

void TestProjects::projectLoad()
{
    QFETCH(LoadCase, kind);
    QFETCH(QString, jobKey);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(bool, keptProject);
    QFETCH(int, displayRoots);
    QFETCH(bool, recent);
    QFETCH(bool, jobRan);

    ControllerFixture f;
    // The fixture must be ready; a failed setup stops the row here.
    QVERIFY(f.loaded);
    // The folder tree names the roots as they come.
    f.base->InitializeTreeView(*f.window);
    JobProject project;
    QVERIFY(project.write(*f.engine));
    cSettings &settings = *modMain::gSettings;
    // Every row runs with startup task errors set to abort; the pre-load-fails row passes job j4
    // under it.
    settings.StartupErrorHandlingMode = TaskErrorHandlingAbort;
    QString path = project.file;

    // Every case but the missing and damaged file starts from the project loaded, unchanged.
    if (kind == DialogCancelled || kind == QuestionCancelled) {
        // The dialog and question rows start with the project loaded; the question row then marks
        // it changed so closing it asks.
        QVERIFY(f.base->ProjectLoad(false, path, QString()));
        if (kind == QuestionCancelled)
            modMain::gProject->setIsChanged(true);
    }
    if (kind == MissingFile) {
        // Gone.zlp goes on the recent list first, so the check below shows that a failed load of
        // it takes it off again.
        path = project.folder.absolute(QStringLiteral("Gone.zlp"));
        cBase::BuildProjectHistory(path);
    }
    if (kind == DamagedOverLoaded || kind == GoodOverLoaded || kind == EngineBusy)
        QVERIFY(f.base->ProjectLoad(false, path, QString()));
    std::optional<ProcessLockScope> held;
    // The engine's process lock is held through the call; the optional keeps it until the test
    // ends.
    if (kind == EngineBusy)
        held.emplace(f.engine.get());
    if (kind == DamagedFile || kind == DamagedOverLoaded) {
        path = project.folder.absolute(QStringLiteral("Damaged.zlp"));
        // The damaged file holds only a version line, which the loader rejects with the
        // incompatibility message checked below.
        QVERIFY(project.folder.createFile(QStringLiteral("Damaged.zlp"), "CompatibleVersion=1\r\n"));
    }
    // State before the call, compared afterwards to show that rejected loads leave it untouched.
    const std::shared_ptr<cProject> before = modMain::gProject;
    const QStringList rootsBefore = f.engine->Roots.keys();
    const QString titleBefore = f.window->windowTitle();
    const QStringList historyBefore = settings.HistoryProjects.keys();
    const int lockBefore = f.engine->ProcessLockCount();

    // The load still holds its count of the lock when the job starts, beside the job's own.
    int lockAtJob = -1;
    // LogHook runs the lambda when the log shows this line, recording the lock count at that
    // moment; it stays -1 when no job starts.
    const LogHook hook(f, QStringLiteral("Starting job execution"),
                       [&] { lockAtJob = f.engine->ProcessLockCount(); });

    Answers answers;
    // Cancel answers the changed project's save question; rows that only show an error box get its
    // last button through the clamp.
    answers.button = 2; // Cancel
    const auto driver = answers.drive();
    bool loaded = false;
    if (kind == DialogCancelled) {
        // True with no path makes the load ask through the Open project dialog, which the driver
        // cancels because Answers.file is empty.
        loaded = f.base->ProjectLoad(true, QString(), jobKey);
    } else {
        loaded = f.base->ProjectLoad(false, path, jobKey);
    }
    QCOMPARE(loaded, result);

    if (message.isEmpty()) {
        // The question row shows its save question but has no message column, so it is counted
        // here.
        QCOMPARE(answers.messages.size(), kind == QuestionCancelled ? 1 : 0);
    } else {
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.first().startsWith(message), qPrintable(answers.messages.first()));
        // Every error message names the file it was about.
        QVERIFY(answers.messages.first().contains(path));
    }
    if (kind == DamagedFile || kind == DamagedOverLoaded)
        QVERIFY(answers.messages.first().endsWith(
            QStringLiteral("The selected project file is not compatible with the current version.")));
    QCOMPARE(answers.dialogTitles, kind == DialogCancelled ? QStringList{"Open project"} : QStringList());

    // keptProject means the very same project object, not just equal contents.
    QCOMPARE(modMain::gProject == before, keptProject);
    QCOMPARE(f.base->CurrentProject, modMain::gProject);
    QCOMPARE(f.engine->Project, modMain::gProject);
    // All roots must be display roots, so both counts agree; the missing and damaged rows start
    // without a project and show 0.
    QCOMPARE(f.engine->RootsCount(RootDisplay), displayRoots);
    QCOMPARE(f.engine->Roots.count(), qsizetype(displayRoots));
    if (!keptProject)
        QCOMPARE(modMain::gProject->Loaded, result);
    if (keptProject) {
        QCOMPARE(f.engine->Roots.keys(), rootsBefore);
        QCOMPARE(f.window->windowTitle(), titleBefore);
    }
    // The roots of a project loaded in place of another keep their own names.
    for (const cRootPtr &root : f.engine->Roots)
        QVERIFY2(!root->DisplayName(false).endsWith(u')'), qPrintable(root->DisplayName(false)));

    if (recent) {
        QCOMPARE(settings.HistoryProjects.keys().constLast(), path);
        QCOMPARE(settings.ProjectsLastUsed, path);
        // The recent list stores when each path was used, which can't be later than now.
        QVERIFY(settings.HistoryProjects.item(path) <= DateTime::currentDateTime());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Zaltor  - Nightly's mirror"));
    } else if (kind == MissingFile) {
        QVERIFY(!settings.HistoryProjects.exists(path));
    } else {
        QCOMPARE(settings.HistoryProjects.keys(), historyBefore);
    }
    // With the job run the count was two above the start, for example 2 when it started at 0.
    QCOMPARE(lockAtJob, jobRan ? lockBefore + 2 : -1);
    QCOMPARE(project.equal(), jobRan);
    QCOMPARE(project.marked(QStringLiteral("ran")), jobRan);
    // Whatever the row, the pre-load key is cleared, the lock count is back where it began and
    // CheckProcessForms reports -1.
    QCOMPARE(f.base->PreloadJobKey, QString());
    QCOMPARE(f.engine->ProcessLockCount(), lockBefore);
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
}

void TestProjects::checkChanges_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("askNew");
    QTest::addColumn<bool>("roots");
    QTest::addColumn<bool>("noConfirmation");
    // The button of the question (-1 closes it) and its check box.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("noConfirmationAfter");
    QTest::addColumn<bool>("askNewAfter");

    // clang-format off
    //                                          hidden loaded changed askNew roots  noConf button tick   result asked  written noConf askNew
    QTest::newRow("hidden run")              << true  << true << true  << true << true << false << 0 << false << true << false << false << false << true;
    // An unchanged project closes without a question or a write.
    QTest::newRow("loaded, unchanged")       << false << true << false << true << true << false << 0 << false << true << false << false << false << true;
    QTest::newRow("loaded, yes")             << false << true << true  << true << true << false << 0 << false << true << true  << true  << false << true;
    QTest::newRow("loaded, yes, ticked")     << false << true << true  << true << true << false << 0 << true  << true << true  << true  << true  << true;
    // With No the tick still keeps "Always save without asking"; with Cancel in the next row the
    // tick is dropped.
    QTest::newRow("loaded, no, ticked")      << false << true << true  << true << true << false << 1 << true  << true << true  << false << true  << true;
    QTest::newRow("loaded, cancel, ticked")  << false << true << true  << true << true << false << 2 << true  << false << true << false << false << true;
    QTest::newRow("loaded, closed")          << false << true << true  << true << true << false << -1 << false << false << true << false << false << true;
    // A loaded project under no-confirmation is written without asking.
    QTest::newRow("loaded, no confirmation") << false << true << true  << true << true << true  << 0 << false << true << false << true  << true  << true;
    QTest::newRow("new, yes")                << false << false << true << true << true << false << 0 << false << true << true  << true  << false << true;
    // For a new project, No with the tick clears ProjectsAskSaveNew, so new projects aren't asked
    // about again.
    QTest::newRow("new, no, ticked")         << false << false << true << true << true << false << 1 << true  << true << true  << false << false << false;
    QTest::newRow("new, cancel")             << false << false << true << true << true << false << 2 << false << false << true << false << false << true;
    // No-confirmation doesn't cover a new project: it is still asked, and No leaves it unsaved.
    QTest::newRow("new, no confirmation")    << false << false << true << true << true << true  << 1 << false << true << true  << false << true  << true;
    // A new project without roots is neither asked about nor saved.
    QTest::newRow("new, no roots")           << false << false << true << true << false << false << 0 << false << true << false << false << false << true;
    QTest::newRow("new, not asked about")    << false << false << true << false << true << false << 0 << false << true << false << false << false << false;
    // clang-format on
}

void TestProjects::checkChanges()
{
    QFETCH(bool, hidden);
    QFETCH(bool, loaded);
    QFETCH(bool, changed);
    QFETCH(bool, askNew);
    QFETCH(bool, roots);
    QFETCH(bool, noConfirmation);
    QFETCH(int, button);
    QFETCH(bool, tick);
    QFETCH(bool, result);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QFETCH(bool, noConfirmationAfter);
    QFETCH(bool, askNewAfter);

    ControllerFixture f;
    QVERIFY(f.loaded);
    JobProject project;
    QVERIFY(project.write(*f.engine));
    // The file a new project is saved to when the save dialog asks.
    const QString newFile = project.folder.absolute(QStringLiteral("New.zlp"));
    QString file = newFile;
    // As the start leaves it: a new project of the engine.
    QVERIFY(f.base->ProjectClear());
    if (loaded) {
        QVERIFY(f.base->ProjectLoad(false, project.file, QString()));
        file = project.file;
    } else if (roots) {
        // A new project with one root, which the rows ask about unless a setting or state skips
        // it.
        f.engine->GetNewRoot(project.source.path(), project.target.path(), false, RootDisplay);
    }
    // A change that shows in the file when it is written.
    auto job = std::make_shared<cJob>();
    job->Project = modMain::gProject.get();
    job->ID = 7;
    job->Name = QStringLiteral("Written");
    modMain::gProject->Jobs.add(job->Key(), job);
    // The job added above must not mark the project changed by itself; this flag decides it per
    // row.
    modMain::gProject->setIsChanged(changed);

    cSettings &settings = *modMain::gSettings;
    settings.StartupHidden = hidden;
    settings.ProjectsAskSaveNew = askNew;
    settings.ProjectsSaveNoConfirmation = noConfirmation;

    Answers answers;
    answers.button = button;
    answers.tick = tick;
    answers.file = newFile;
    bool checked = false;
    {
        const auto driver = answers.drive();
        // The driver lives only in this block and stops answering once the call returns.
        checked = f.base->ProjectCheckChanges(true);
    }
    QCOMPARE(checked, result);
    QCOMPARE(answers.messages.size(), asked ? 1 : 0);
    if (asked) {
        // The question names the file only for a loaded project; a new one has none yet.
        QCOMPARE(answers.messages.first(), QStringLiteral("Do you want to save the project changes?\n\n") +
                                               (loaded ? project.file : QString()));
        QCOMPARE(answers.title, QStringLiteral("Project settings"));
        QCOMPARE(answers.option, loaded ? QStringLiteral("Always save without asking")
                                        : QStringLiteral("Never ask to save new projects"));
    }
    // file is the loaded project's file or, for a new one, the file the save dialog picks.
    QCOMPARE(fileHolds(file, QStringLiteral("Written")), written);
    // A new project is saved through the dialog.
    QCOMPARE(answers.dialogTitles.size(), !loaded && written ? 1 : 0);
    QCOMPARE(settings.ProjectsSaveNoConfirmation, noConfirmationAfter);
    QCOMPARE(settings.ProjectsAskSaveNew, askNewAfter);
}

// What a change reaches: the loaded project, the engine and the test's folders.
struct Changing
{
    cProject &project;
    cInterface &engine;
    const JobProject &files;
};
// A change to the loaded project, made as its window or dialog makes it.
using ProjectChange = std::function<void(const Changing &)>;
Q_DECLARE_METATYPE(ProjectChange)

void TestProjects::everyKindOfChangeIsAsked_data()
{
    QTest::addColumn<ProjectChange>("change");
    QTest::addColumn<bool>("asked");
    // Looks a job up by key: id 3 gives "j3".
    const auto job = [](cProject &project, qint32 id) { return project.Jobs.item(QStringLiteral("j%1").arg(id)); };
    // The first display root, or a null pointer when there is none.
    const auto root = [](cInterface &engine) {
        for (const cRootPtr &each : engine.Roots)
            if (each->RootType() == RootDisplay)
                return each;
        return cRootPtr();
    };
    // The folder "extra" of the first root's source, mapped to another folder of the test.
    const auto attach = [root](cInterface &engine, const JobProject &files) {
        const cRootPtr first = root(engine);
        const iPCPtr plugin = engine.GetNewPlugin(QString(), files.photosTarget.path(),
                                                  QStringLiteral("v%1-1").arg(first->ID), QStringLiteral("mapped"));
        first->AddVirtualFolder(nullptr, first->Key(), QStringLiteral("extra"), plugin, 1);
        return first->VirtualFolders && first->VirtualFolders->contains(QStringLiteral("s:") + first->Key() +
                                                                         QStringLiteral("\\extra"));
    };
    // The only row that leaves the project as loaded, so it alone is closed without a question.
    QTest::newRow("nothing") << ProjectChange([](const Changing &) {}) << false;
    QTest::newRow("a job renamed") << ProjectChange([job](const Changing &c) {
        job(c.project, 3)->Name = QStringLiteral("Idle now");
    }) << true;
    QTest::newRow("a job's last run") << ProjectChange([job](const Changing &c) {
        job(c.project, 5)->LastStarted = DateTime::fromParts(2025, 1, 2, 3, 4, 5);
    }) << true;
    QTest::newRow("a job's error handling") << ProjectChange([job](const Changing &c) {
        job(c.project, 2)->CommandLineErrorHandlingMode = TaskErrorHandlingIgnore;
    }) << true;
    QTest::newRow("a job added") << ProjectChange([](const Changing &c) {
        JobProject::addJob(c.project, 9, QStringLiteral("Added"));
    }) << true;
    QTest::newRow("a job removed") << ProjectChange([](const Changing &c) {
        c.project.Jobs.remove(QStringLiteral("j4"));
    }) << true;
    QTest::newRow("a task's option") << ProjectChange([job](const Changing &c) {
        // Flips one option bit, so the task differs whatever the option was before.
        job(c.project, 1)->Tasks.item(1)->CompareOptions ^= CompareTagFiles;
    }) << true;
    QTest::newRow("a task added") << ProjectChange([job](const Changing &c) {
        job(c.project, 3)->AddNewTask();
    }) << true;
    QTest::newRow("a task removed") << ProjectChange([job](const Changing &c) {
        job(c.project, 1)->Tasks.remove(2);
    }) << true;
    QTest::newRow("a task's type") << ProjectChange([job](const Changing &c) {
        job(c.project, 1)->Tasks.item(3)->TaskType = TaskCompare;
    }) << true;
    QTest::newRow("a sync task's directions") << ProjectChange([job](const Changing &c) {
        job(c.project, 5)->Tasks.item(3)->TargetSyncOptions = SyncCreateFiles;
    }) << true;
    QTest::newRow("a task's roots") << ProjectChange([job](const Changing &c) {
        for (const cRootPtr &each : c.engine.Roots)
            if (!job(c.project, 3)->Tasks.item(1)->dcTaskRootKeys.exists(each->Key()))
                job(c.project, 3)->Tasks.item(1)->dcTaskRootKeys.add(each->Key(), QString());
    }) << true;
    QTest::newRow("a command") << ProjectChange([job](const Changing &c) {
        job(c.project, 4)->Tasks.item(2)->Settings += QStringLiteral("\r\ntrue");
    }) << true;
    QTest::newRow("a root added") << ProjectChange([](const Changing &c) {
        c.engine.GetNewRoot(c.files.photosTarget.path(), c.files.target.path(), false, RootDisplay);
    }) << true;
    QTest::newRow("a root removed") << ProjectChange([root](const Changing &c) {
        c.engine.RemoveRoot(root(c.engine).get());
    }) << true;
    QTest::newRow("a root's last sync") << ProjectChange([root](const Changing &c) {
        root(c.engine)->LastPartialSync = DateTime::fromParts(2025, 1, 2, 3, 4, 5);
    }) << true;
    // As the sync settings dialog keeps them: in the c.project's store.
    QTest::newRow("a root's sync directions") << ProjectChange([root](const Changing &c) {
        const cRootPtr first = root(c.engine);
        // The sync roots are built from the project's store, changed, then saved back into that
        // store.
        first->CreateSyncRoots(nullptr, c.project.INI.get());
        first->TargetSynchronizer->DeleteOrphans = !first->TargetSynchronizer->DeleteOrphans;
        first->SaveSettings(c.project.INI.get());
    }) << true;
    QTest::newRow("a mapped folder attached") << ProjectChange([attach](const Changing &c) {
        QVERIFY(attach(c.engine, c.files));
    }) << true;
    QTest::newRow("a mapped folder detached") << ProjectChange([attach, root](const Changing &c) {
        QVERIFY(attach(c.engine, c.files));
        // Saved with it, as if it had been read.
        c.project.setIsChanged(false);
        QVERIFY(!c.project.IsChanged());
        const cRootPtr first = root(c.engine);
        first->RemoveVirtualFolder(nullptr, 1, QStringLiteral("s:") + first->Key() + QStringLiteral("\\extra"));
    }) << true;
    QTest::newRow("an option") << ProjectChange([](const Changing &c) {
        c.project.SyncCreateEmptyFolders = !c.project.SyncCreateEmptyFolders;
    }) << true;
    QTest::newRow("the speed limit") << ProjectChange([](const Changing &c) {
        c.project.SpeedLimit = 512;
    }) << true;
    QTest::newRow("an ignore list") << ProjectChange([](const Changing &c) {
        c.project.IgnoreNames.add(QStringLiteral("Thumbs.db"), QString());
    }) << true;
    QTest::newRow("the ignore lists' switch") << ProjectChange([](const Changing &c) {
        c.engine.Ignore->setEnabled(true);
    }) << true;
    QTest::newRow("time shifting") << ProjectChange([](const Changing &c) {
        c.project.TimeShiftingSeconds = 3600;
    }) << true;
    QTest::newRow("time shifting's kind") << ProjectChange([](const Changing &c) {
        c.project.TimeShiftingType = 3;
    }) << true;
}

// Whatever of the project its writing would write differs, closing asks whether to save it; an
// unchanged project closes without a word.
void TestProjects::everyKindOfChangeIsAsked()
{
    QFETCH(ProjectChange, change);
    QFETCH(bool, asked);
    ControllerFixture f;
    QVERIFY(f.loaded);
    JobProject project;
    QVERIFY(project.write(*f.engine));
    QVERIFY(f.base->ProjectLoad(false, project.file, QString()));
    // Bytes of the file as loaded, compared after the No answer to show the check wrote nothing.
    const QByteArray written = project.folder.readFile(QFileInfo(project.file).fileName());
    change(Changing{*modMain::gProject, *f.engine, project});
    // A failing QVERIFY inside the change only returns from the lambda, so the test checks and
    // stops here itself.
    if (QTest::currentTestFailed())
        return;
    Answers answers;
    answers.button = 1; // No
    {
        const auto driver = answers.drive();
        // With No the check still lets the close go on and returns true.
        QVERIFY(f.base->ProjectCheckChanges(true));
    }
    QCOMPARE(answers.messages.size(), asked ? 1 : 0);
    QCOMPARE(project.folder.readFile(QFileInfo(project.file).fileName()), written);
}

void TestProjects::saveAlwaysAsksForANewProject()
{
    ControllerFixture f;
    TreeFixture folder;
    const QString path = folder.absolute(QStringLiteral("Given.zlp"));
    QVERIFY(folder.createFile(QStringLiteral("Given.zlp"), "old"));

    Answers answers;
    {
        const auto driver = answers.drive();
        // The given path is passed, yet the save dialog opens; cancelling it fails the save and
        // Given.zlp keeps its old bytes.
        QVERIFY(!f.base->ProjectSave(false, path, false));
    }
    QCOMPARE(answers.dialogTitles, QStringList{"Save project file"});
    QCOMPARE(folder.readFile(QStringLiteral("Given.zlp")), QByteArray("old"));

    answers.file = folder.absolute(QStringLiteral("Chosen.zlp"));
    {
        const auto driver = answers.drive();
        // Now the dialog picks Chosen.zlp: the project is written there, marked loaded, recorded
        // as last used, and the title shows the file's base name.
        QVERIFY(f.base->ProjectSave(false, path, false));
    }
    QVERIFY(folder.exists(QStringLiteral("Chosen.zlp")));
    QVERIFY(modMain::gProject->Loaded);
    QCOMPARE(modMain::gSettings->ProjectsLastUsed, answers.file);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Zaltor  - Chosen"));
}

void TestProjects::saveFailure_data()
{
    QTest::addColumn<bool>("beforeClose");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("result");

    // Outside a close the error box only informs and the save returns false, whatever button
    // answers it.
    QTest::newRow("not closing") << false << 0 << false;
    // Before a close the error asks whether to close anyway: Yes (0) gives true, No (1) gives
    // false.
    QTest::newRow("closing, yes") << true << 0 << true;
    QTest::newRow("closing, no") << true << 1 << false;
}

void TestProjects::saveFailure()
{
    QFETCH(bool, beforeClose);
    QFETCH(int, button);
    QFETCH(bool, result);

    LoadedProject run;
    QVERIFY(run.loaded);
    // A folder stands where the file should be: the save fails for root too.
    const QString path = run.project.folder.absolute(QStringLiteral("Taken.zlp"));
    QVERIFY(QDir().mkpath(path));

    Answers answers;
    answers.button = button;
    {
        const auto driver = answers.drive();
        QCOMPARE(run.f.base->ProjectSave(false, path, beforeClose), result);
    }
    // The path is given, so no save dialog opens.
    QVERIFY(answers.dialogTitles.isEmpty());
    QCOMPARE(answers.messages.size(), 1);
    // The message ends with the project's own LastError, which must not be empty.
    QString expected = QStringLiteral("An error occurred while saving the project: \n") + path +
                       QStringLiteral(" \n\n") + modMain::gProject->LastError();
    if (beforeClose)
        expected += QStringLiteral("\nDo still want to close Zaltor?");
    QCOMPARE(answers.messages.first(), expected);
    QVERIFY(!modMain::gProject->LastError().isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    // A failed save adds nothing to the recent list.
    QVERIFY(!modMain::gSettings->HistoryProjects.exists(path));
}

void TestProjects::recentProjects()
{
    ControllerFixture f;
    cSettings &settings = *modMain::gSettings;
    settings.HistoryMaxProjects = 10;
    settings.HistoryProjects.removeAll();
    // A Recent projects submenu for BuildProjectHistory to fill.
    MenuItemEx *project =
        f.window->Menu()->AddMenuItem(QStringLiteral("project"), QStringLiteral("&Project"));
    MenuItemEx *recent = project->AddItem(QStringLiteral("projectLast"), QStringLiteral("Recent projects"));

    // One entry leaves the submenu hidden and empty; a second shows both, newest first as item 1.
    cBase::BuildProjectHistory(QStringLiteral("/p/0.zlp"));
    QVERIFY(!recent->Visible());
    QVERIFY(recent->Items.isEmpty());
    cBase::BuildProjectHistory(QStringLiteral("/p/1.zlp"));
    QVERIFY(recent->Visible());
    QCOMPARE(recent->Items.keys(), (QStringList{"projectLast0", "projectLast1"}));
    QCOMPARE(recent->Items.item(1)->Text(), QStringLiteral("/p/1.zlp"));

    // Adds /p/2 to /p/13, 14 paths in all; the list keeps the newest 11, so /p/0 to /p/2 drop and
    // /p/3 is the oldest.
    for (int i = 2; i < 14; ++i)
        cBase::BuildProjectHistory(QStringLiteral("/p/%1.zlp").arg(i));
    QCOMPARE(settings.HistoryProjects.count(), qsizetype(11));
    QCOMPARE(settings.HistoryProjects.keys().constFirst(), QStringLiteral("/p/3.zlp"));

    // Loading one again makes it the newest; a rebuild without a path keeps the list.
    cBase::BuildProjectHistory(QStringLiteral("/p/5.zlp"));
    cBase::BuildProjectHistory(QString());
    QCOMPARE(settings.HistoryProjects.keys().constLast(), QStringLiteral("/p/5.zlp"));
    QCOMPARE(settings.ProjectsLastUsed, QStringLiteral("/p/5.zlp"));
    QCOMPARE(recent->Items.item(1)->Text(), QStringLiteral("/p/5.zlp"));
    QCOMPARE(recent->Items.item(2)->Text(), QStringLiteral("/p/13.zlp"));
    // The submenu holds one item per path kept.
    QCOMPARE(recent->Items.count(), settings.HistoryProjects.count());
}

void TestProjects::projectPath()
{
    ControllerFixture f;
    cSettings &settings = *modMain::gSettings;
    TreeFixture folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString own = documents + QStringLiteral("/Zaltor/");
    // Removes both folders so the fallbacks below start with neither there.
    QDir(own).removeRecursively();
    QDir(documents).removeRecursively();

    // Before any project was saved the dialogs start in a folder that is there: the documents
    // folder, else the home folder.
    settings.ProjectsUseDefaultFolder = false;
    settings.LastProject.clear();
    // No default folder and no last project: the home folder, with a trailing slash.
    QCOMPARE(cBase::GetProjectPath(), QDir::homePath() + u'/');
    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(cBase::GetProjectPath(), documents + u'/');
    // The last project's folder Work doesn't exist yet, so the documents folder still wins.
    settings.LastProject = folder.absolute(QStringLiteral("Work/Last.zlp"));
    QCOMPARE(cBase::GetProjectPath(), documents + u'/');
    // The first save makes the program's own folder.
    QCOMPARE(cBase::GetProjectPath(true), own);
    QVERIFY(QFileInfo(own).isDir());
    QCOMPARE(cBase::GetProjectPath(), own);
    QVERIFY(folder.createDir(QStringLiteral("Work")));
    // Once Work exists, the last project's folder is used.
    QCOMPARE(cBase::GetProjectPath(), folder.absolute(QStringLiteral("Work")) + u'/');

    settings.ProjectsUseDefaultFolder = true;
    // A missing default folder falls back to the program's own folder, even with true, and is not
    // created.
    settings.ProjectsDefaultFolder = folder.absolute(QStringLiteral("Missing"));
    QCOMPARE(cBase::GetProjectPath(true), own);
    QVERIFY(!QFileInfo::exists(settings.ProjectsDefaultFolder));
    // An existing default folder is returned, ending in one slash.
    settings.ProjectsDefaultFolder = folder.path() + u'/';
    QVERIFY(cBase::GetProjectPath().endsWith(u'/'));
    QVERIFY(cBase::GetProjectPath().startsWith(folder.path()));
}

void TestProjects::language()
{
    ControllerFixture f;
    TreeFixture folder;
    cLocalization german;
    german.setItemA(QStringLiteral("Open project"), QStringLiteral("Projekt \u00F6ffnen"));
    // A translation of one item saved as Deutsch.lng, which GetFiles then finds in the folder.
    QVERIFY(german.Save(folder.absolute(QStringLiteral("Deutsch.lng"))));
    QVERIFY(modMain::gLocalization->GetFiles(folder.path(), QStringLiteral("lng")));

    MenuItemEx *languages =
        f.window->Menu()->AddMenuItem(QStringLiteral("language"), QStringLiteral("&Language"));
    MenuItemEx *english = languages->AddItem(QStringLiteral("languageEnglish"), QStringLiteral("English"));
    MenuItemEx *deutsch = languages->AddItem(QStringLiteral("languageDeutsch"), QStringLiteral("Deutsch"));
    // LoadLanguage matches names against the items' Tag: "deutsch" below ticks this item though
    // the case differs.
    deutsch->Tag = QStringLiteral("Deutsch");
    english->setCheckState(1);

    cBase::LoadLanguage(QStringLiteral("deutsch"));
    QCOMPARE(modMain::gSettings->LanguageName, QStringLiteral("deutsch"));
    QCOMPARE(modMain::Localized(QStringLiteral("Open project")), QStringLiteral("Projekt \u00F6ffnen"));
    QCOMPARE(deutsch->CheckState(), 1);
    QCOMPARE(english->CheckState(), 0);

    // A name no item carries unticks them all and is kept.
    cBase::LoadLanguage(QStringLiteral("Klingon"));
    QCOMPARE(deutsch->CheckState(), 0);
    QCOMPARE(modMain::gSettings->LanguageName, QStringLiteral("Klingon"));

    // An empty name goes back to untranslated text and ticks English again.
    cBase::LoadLanguage(QString());
    QCOMPARE(modMain::Localized(QStringLiteral("Open project")), QStringLiteral("Open project"));
    QCOMPARE(modMain::gSettings->LanguageName, QString());
    QCOMPARE(english->CheckState(), 1);
}

// Which folder each clearTempFolder row points the setting at.
enum TempCase {
    ShortName,
    Missing,
    Home,
    AboveUserFolder,
    UsersOwn,
    ProgramsOwn,
    ProgramsOwnButDocuments,
    AnotherUsers,
    Link,
    SideLink,
    SideOfAnotherUser,
    SideNoFolder,
};
Q_DECLARE_METATYPE(TempCase)

void TestProjects::clearTempFolder_data()
{
    QTest::addColumn<TempCase>("kind");
    QTest::addColumn<bool>("result");
    // Whether the folder's files went and a line at LogErrors says why not.
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("refused");

    // /tmp and a folder that isn't there are turned down without logging.
    QTest::newRow("short") << ShortName << false << false << false;
    QTest::newRow("missing") << Missing << false << false << false;
    QTest::newRow("home") << Home << false << false << true;
    QTest::newRow("above the user folder") << AboveUserFolder << false << false << true;
    QTest::newRow("the user's own") << UsersOwn << false << false << true;
    // Of all rows only this one is cleared: a folder Make marked, owned by the running user, not
    // the documents folder, with no odd side folders.
    QTest::newRow("the program's own") << ProgramsOwn << true << true << false;
    QTest::newRow("marked, but the documents") << ProgramsOwnButDocuments << false << false << true;
    QTest::newRow("marked, but another user's") << AnotherUsers << false << false << true;
    QTest::newRow("a link to a marked folder") << Link << false << false << true;
    // Someone planted a side's folder while the folder was open to all.
    QTest::newRow("marked, but its Source a link") << SideLink << false << false << true;
    QTest::newRow("marked, but its Target another user's") << SideOfAnotherUser << false << false << true;
    QTest::newRow("marked, but its Source no folder") << SideNoFolder << false << false << true;
}

void TestProjects::clearTempFolder()
{
    QFETCH(TempCase, kind);
    QFETCH(bool, result);
    QFETCH(bool, cleared);
    QFETCH(bool, refused);

    ControllerFixture f;
    f.window->smlMain()->setLogType(LogErrors);
    TreeFixture folder;
    const QString home = QDir::homePath();
    QString path;
    switch (kind) {
    case ShortName:
        path = QStringLiteral("/tmp");
        break;
    case Missing:
        path = folder.absolute(QStringLiteral("Gone"));
        break;
    case Home:
        path = home;
        break;
    case AboveUserFolder:
        path = QFileInfo(f.engine->UserFolder).absolutePath();
        break;
    case UsersOwn:
        path = folder.absolute(QStringLiteral("Mine"));
        QVERIFY(folder.createDir(QStringLiteral("Mine")));
        break;
    case ProgramsOwn:
        path = folder.absolute(QStringLiteral("Temp"));
        // Make creates the folder with its marker file, which clearing leaves in place.
        QVERIFY(TemporaryFolder::Make(path));
        break;
    case ProgramsOwnButDocuments:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(TemporaryFolder::Make(path));
        break;
    case AnotherUsers:
        // Made first by someone else, as anyone may in a shared folder such as /tmp.
        path = folder.absolute(QStringLiteral("Theirs"));
        QVERIFY(TemporaryFolder::Make(path));
        // Gives the marked folder another owner so it isn't the running user's.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        break;
    case Link:
        QVERIFY(TemporaryFolder::Make(folder.absolute(QStringLiteral("Elsewhere"))));
        path = folder.absolute(QStringLiteral("Temp"));
        // path itself is a symbolic link to a marked folder.
        QVERIFY(QFile::link(folder.absolute(QStringLiteral("Elsewhere")), path));
        break;
    case SideLink:
        path = folder.absolute(QStringLiteral("Temp"));
        QVERIFY(TemporaryFolder::Make(path));
        QVERIFY(folder.createDir(QStringLiteral("Elsewhere")));
        // The marked folder's Source is a link to a folder outside it.
        QVERIFY(QFile::link(folder.absolute(QStringLiteral("Elsewhere")), path + QStringLiteral("/Source")));
        break;
    case SideOfAnotherUser:
        path = folder.absolute(QStringLiteral("Temp"));
        QVERIFY(TemporaryFolder::Make(path));
        QVERIFY(folder.createDir(QStringLiteral("Temp/Target")));
        // The marked folder's Target belongs to another owner.
        QCOMPARE(::chown(QFile::encodeName(path + QStringLiteral("/Target")).constData(), 65534, 65534), 0);
        break;
    case SideNoFolder:
        path = folder.absolute(QStringLiteral("Temp"));
        QVERIFY(TemporaryFolder::Make(path));
        // Source is a plain file rather than a folder.
        QVERIFY(folder.createFile(QStringLiteral("Temp/Source"), "theirs"));
        break;
    }
    const bool exists = QFileInfo(path).isDir();
    const QString keep = path + QStringLiteral("/keep.txt");
    // A file to clear is planted only where the folder exists; /tmp is left alone.
    if (exists && kind != ShortName) {
        QFile file(keep);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    modMain::gSettings->TemporaryFolder = path;
    // Log rows before the call, so a refusal shows as an added error row.
    const QStringList rowsBefore = f.rows();

    QCOMPARE(f.base->ClearTempFolder(), result);

    if (kind != ShortName && kind != Missing)
        QCOMPARE(QFileInfo::exists(keep), !cleared);
    // The log keeps only errors, so rows are added exactly in the refused rows.
    QCOMPARE(f.rows().size() > rowsBefore.size(), refused);
    if (kind == ProgramsOwn) {
        // Clearing empties the folder of files but keeps the marker.
        QVERIFY(QDir(path).isEmpty(QDir::Files | QDir::NoDotAndDotDot));
        QVERIFY(QFileInfo(path + u'/' + TemporaryFolder::MarkerName).isFile());
        // In the trash, not gone for good.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files/Temp/keep.txt");
        QVERIFY2(QFileInfo::exists(trash), qPrintable(trash));
    }
    // Clearing never creates a missing folder.
    if (kind == Missing)
        QVERIFY(!QFileInfo::exists(path));
}

ZALTOR_TEST_MAIN(TestProjects)
#include "tst_projects.moc"
