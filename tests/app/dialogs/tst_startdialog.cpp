#include "app/controller/DialogTable.h"
#include "app/controls/DateText.h"
#include "app/controls/SmartList.h"
#include "app/controls/frmTooltip.h"
#include "app/dialogs/ProjectInfoReads.h"
#include "app/dialogs/StartProjectModel.h"
#include "app/dialogs/StartRules.h"
#include "app/dialogs/frmStart.h"
#include "app/settings/frmPlaceholders.h"
#include "app/views/PluginBar.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProjectInfo.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/BigProject.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/JobProject.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SpeedChecks.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"
#include "tests/support/WindowAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The start dialog over the main window, on a history the test gives, its bars on two folders.
struct Start
{
    Start()
    {
        folders.createDir(QStringLiteral("a"));
        folders.createDir(QStringLiteral("b"));
        modMain::gSettings->HistoryLastSourcePath = folders.absolute(QStringLiteral("a"));
        modMain::gSettings->HistoryLastTargetPath = folders.absolute(QStringLiteral("b"));
        modMain::gSettings->HistoryProjects.removeAll();
    }
    ~Start()
    {
        delete form;
        root.reset();
    }

    void open(bool newProject = false)
    {
        DialogRequest request;
        request.NewProject = newProject;
        form = static_cast<frmStart *>(DialogTable::make(QStringLiteral("frmStart"), f.window, request));
        root = form->Root;
        form->show();
    }
    bool registered() const { return root && f.engine->Roots.contains(root->Key()); }
    QStringList names() const
    {
        QStringList texts;
        for (int row = 0; row < form->rows()->rowCount(); ++row)
            texts.append(form->rows()->index(row, 0).data().toString());
        return texts;
    }
    QStringList jobs() const
    {
        QStringList texts;
        for (int entry = 0; entry < form->cboJobs()->count(); ++entry)
            texts.append(form->cboJobs()->itemText(entry));
        return texts;
    }
    void selectRow(int row) const
    {
        form->lvwMain()->setCurrentIndex(form->rows()->index(row, 0));
    }
    // Whether the job list left saying that the project is read: its description came.
    bool described() const
    {
        return QTest::qWaitFor([this] { return jobs() != StartRules::readingEntries(); }, 60000 * SpeedAllowance);
    }
    // The pointer moves onto the row, as the desktop tells the list, and stays there.
    void pointAt(int row) const
    {
        QWidget *viewport = form->lvwMain()->viewport();
        const QPoint over = form->lvwMain()->visualRect(form->rows()->index(row, 0)).center();
        QCursor::setPos(viewport->mapToGlobal(over));
        QMouseEvent move(QEvent::MouseMove, over, viewport->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QString tip() const { return form->Tooltip()->txtTooltip()->toPlainText(); }

    ControllerFixture f;
    TreeFixture folders;
    frmStart *form = nullptr;
    cRootPtr root;
};

} // namespace

class TestStartDialog : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void emptyHistory();
    void historyNewestFirst();
    void summaryAsTooltip();
    void tipOfManyJobsFitsTheScreen();
    void bigProjectIsReadApart();
    void readLeftBehindIsDropped_data();
    void readLeftBehindIsDropped();
    void sameNamesTellTheirFolders_data();
    void sameNamesTellTheirFolders();
    void removeFromList();
    void deleteProjectFile();
    void newProjectFailsThenConnects();
    void rowLoadsAndRunsTheJob_data();
    void rowLoadsAndRunsTheJob();
    void leavingKeepsTheSetting_data();
    void leavingKeepsTheSetting();
    void asNewProject();
    void placeholdersLinkInTheUsersLanguage();
    void openAsADialogShowsIt();
};

void TestStartDialog::controls_data()
{
    QTest::addColumn<bool>("newProject");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<bool>>("on");
    QTest::newRow("empty history") << true << 0 << false << 0 << QList<bool>{false, false, true, true};
    QTest::newRow("row with jobs") << false << 2 << true << 3 << QList<bool>{true, true, false, true};
    QTest::newRow("row without jobs") << false << 2 << true << 1 << QList<bool>{true, false, false, true};
    QTest::newRow("no row selected") << false << 2 << false << 3 << QList<bool>{true, false, false, false};
    QTest::newRow("new project over rows") << true << 2 << true << 3 << QList<bool>{false, false, true, true};
}

void TestStartDialog::controls()
{
    QFETCH(bool, newProject);
    QFETCH(int, rows);
    QFETCH(bool, selected);
    QFETCH(int, entries);
    QFETCH(QList<bool>, on);
    const StartRules::Controls made = StartRules::controls(newProject, rows, selected, entries);
    QCOMPARE((QList<bool>{made.list, made.jobs, made.bars, made.ok}), on);
}

void TestStartDialog::emptyHistory()
{
    Start s;
    QVERIFY(s.f.loaded);
    s.open();
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Zaltor startup"));
    QCOMPARE(s.form->rows()->rowCount(), 0);
    QVERIFY(!s.form->lvwMain()->isEnabled());
    QVERIFY(s.form->chkNewProject()->isChecked());
    QVERIFY(s.form->pbrSource()->isEnabled());
    QVERIFY(s.form->pbrTarget()->isEnabled());
    QVERIFY(s.form->cmdOK()->isEnabled());
    QCOMPARE(s.form->pbrSource()->Text(), s.folders.absolute(QStringLiteral("a")));
    QVERIFY(s.registered());
    QCOMPARE(s.root->RootType(), qint32(RootVirtual));
}

void TestStartDialog::historyNewestFirst()
{
    Start s;
    JobProject project;
    QVERIFY(project.write(*s.f.engine));
    TreeFixture files;
    files.createFile(QStringLiteral("plain.zlp"), "no project");
    files.createFile(QStringLiteral("gone.zlp"), "deleted");
    const DateTime used = DateTime::fromParts(2025, 2, 3, 14, 5, 9);
    auto &history = modMain::gSettings->HistoryProjects;
    history.setItem(files.absolute(QStringLiteral("gone.zlp")), used);
    // A value that is no date reads as zero.
    history.setItem(files.absolute(QStringLiteral("plain.zlp")), DateTime());
    history.setItem(project.file, used);
    QFile::remove(files.absolute(QStringLiteral("gone.zlp")));

    s.open();
    QCOMPARE(s.names(), (QStringList{QStringLiteral("Nightly's mirror.zlp"), QStringLiteral("plain.zlp")}));
    const DateText dates;
    QCOMPARE(s.form->rows()->index(0, 1).data().toString(), dates.text(used));
    const DateTime accessed =
        DateTime::fromQDateTime(QFileInfo(files.absolute(QStringLiteral("plain.zlp"))).lastRead());
    QCOMPARE(s.form->rows()->index(1, 1).data().toString(), dates.text(accessed));
    QCOMPARE(s.form->rows()->path(0), project.file);
    QVERIFY(!s.form->chkNewProject()->isChecked());
    QVERIFY(s.form->lvwMain()->isEnabled());
    QVERIFY(!s.form->pbrSource()->isEnabled());
    QVERIFY(s.described());
    QCOMPARE(s.jobs(), (QStringList{"< select a job >", "Nightly", "Copy", "Idle", "Mount", "Broken"}));
    QVERIFY(s.form->cboJobs()->isEnabled());

    s.selectRow(1);
    QVERIFY(s.described());
    QCOMPARE(s.jobs(), QStringList{QStringLiteral("< no jobs available >")});
    QVERIFY(!s.form->cboJobs()->isEnabled());
    QVERIFY(s.form->cmdOK()->isEnabled());

    // Ticking the new project leaves the list.
    s.form->chkNewProject()->click();
    QVERIFY(!s.form->lvwMain()->isEnabled());
    QVERIFY(s.form->pbrSource()->isEnabled());
}

void TestStartDialog::summaryAsTooltip()
{
    Start s;
    JobProject project;
    QVERIFY(project.write(*s.f.engine));
    modMain::gSettings->HistoryProjects.setItem(project.file, DateTime());
    s.open();
    QVERIFY(s.described());
    s.pointAt(0);
    cProjectInfo info;
    info.Load(s.f.engine.get(), project.file);
    QCOMPARE(s.tip(), info.Informations().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(s.form->Tooltip()->tmrMain()->isActive());
}

// Pointing at a project of 16,000 jobs on 300 roots shows a tip of its first jobs and roots and
// how many more there are, whole on the screen.
void TestStartDialog::tipOfManyJobsFitsTheScreen()
{
    Start s;
    TreeFixture files;
    QStringList lines{QStringLiteral("CompatibleVersion=800")};
    for (int root = 0; root < 300; ++root)
        lines << QStringLiteral("[Roots\\r%1]").arg(1000 + root)
              << QStringLiteral("SourcePath=/data/source %1").arg(root)
              << QStringLiteral("TargetPath=/backup/target %1").arg(root)
              << QStringLiteral("LastCompleteSync=1899/12/30 0:0:0") << QStringLiteral("LastPartialSync=1899/12/30 0:0:0");
    for (int job = 1; job <= 16000; ++job)
        lines << QStringLiteral("[Jobs\\%1]").arg(job) << QStringLiteral("Name=Nightly mirror of the photos %1").arg(job);
    const QString path = files.absolute(QStringLiteral("jobs.zlp"));
    QVERIFY(writeProject(path, lines));
    modMain::gSettings->HistoryProjects.setItem(path, DateTime());
    s.open();
    QVERIFY(QTest::qWaitForWindowExposed(s.form));
    QVERIFY(s.described());
    s.pointAt(0);
    const QString tip = s.tip();
    QVERIFY(tip.startsWith(path + QStringLiteral("\n\nJobs: Nightly mirror of the photos 1, ")));
    QVERIFY(tip.contains(QStringLiteral(" and 15998 more\n\nRoot 1:\n Source: /data/source 0\n Target: /backup/target 0")));
    QVERIFY(tip.endsWith(QStringLiteral("\n\n296 more roots")));
    QTRY_VERIFY(s.form->Tooltip()->isVisible());
    const QRect screen = s.form->screen()->availableGeometry();
    QVERIFY(screen.contains(s.form->Tooltip()->frameGeometry()));
    // Nothing of it is cut off, wherever a line too wide for the screen breaks (a long path).
    const QPlainTextEdit *text = s.form->Tooltip()->txtTooltip();
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
}

// With a project of 64,000 jobs first in the list, the dialog comes at once and the window answers
// while the project is read apart from it. Until its description is there the job list and the
// tip say that the project is read; then they show it, the tip with its counts. The program's
// shared thread pool has one thread, as on a machine of one core: Qt's painting waits for work it
// hands to that pool, so the read must not hold it.
void TestStartDialog::bigProjectIsReadApart()
{
    QThreadPool &shared = *QThreadPool::globalInstance();
    const int threads = shared.maxThreadCount();
    shared.setMaxThreadCount(1);
    const auto restore = qScopeGuard([&shared, threads] { shared.setMaxThreadCount(threads); });
    Start s;
    TreeFixture files;
    const QString path = files.absolute(QStringLiteral("big.zlp"));
    QVERIFY(writeBigProject(path, files.path(), 64000, 6));
    modMain::gSettings->HistoryProjects.setItem(path, DateTime());
    WindowAnswers answers;
    answers.start();
    // From the event loop, as the program shows it.
    QTimer::singleShot(0, [&s] { s.open(); });
    QTRY_VERIFY(s.form && s.form->isVisible());
    QCOMPARE(s.jobs(), StartRules::readingEntries());
    QVERIFY(!s.form->cboJobs()->isEnabled());
    QVERIFY(s.form->cmdOK()->isEnabled());
    // The pointer stops on the row: the tip comes after its delay, saying what the job list says
    // as long as the description is not there.
    s.pointAt(0);
    QElapsedTimer resting;
    resting.start();
    QTRY_VERIFY(s.form->Tooltip()->isVisible());
    QVERIFY2(resting.elapsed() < 1200 * SpeedAllowance, qPrintable(QString::number(resting.elapsed())));
    const bool describedYet = s.jobs() != StartRules::readingEntries();
    if (!describedYet)
        QCOMPARE(s.tip(), path + QStringLiteral("\n\nReading the project …"));
    QVERIFY(s.described());
    QVERIFY2(answers.longest() < 100 * SpeedAllowance, qPrintable(QString::number(answers.longest())));
    QCOMPARE(s.form->cboJobs()->count(), 64001);
    QCOMPARE(s.form->cboJobs()->itemText(64000), QStringLiteral("Job 64000"));
    QVERIFY(s.form->cboJobs()->isEnabled());
    // The tip that shows takes the description.
    QTRY_VERIFY(s.tip().startsWith(path + QStringLiteral("\n\nJobs: Job 1, Job 2, ")));
    QVERIFY(s.form->Tooltip()->isVisible());
    QVERIFY(s.tip().contains(QStringLiteral(", Job 8 and 63992 more\n\nRoot 1:\n Source: ")));
    QVERIFY(s.tip().endsWith(QStringLiteral("\n\n2 more roots")));
}

void TestStartDialog::readLeftBehindIsDropped_data()
{
    // How the dialog leaves the big project's read behind: closed (Cancel) and deleted as its
    // caller deletes it, or another row selected.
    QTest::addColumn<bool>("closed");
    // The big project's jobs: enough for a read of many seconds where it must be stopped, of about
    // one where it is waited for.
    QTest::addColumn<int>("jobs");
    QTest::newRow("dialog closed") << true << 64000;
    QTest::newRow("another row selected") << false << 16000;
}

// A read the dialog left behind gives nothing where it no longer belongs: closing the dialog stops
// it at once (a hundred megabytes are not read through), and a description that comes after the
// selection moved leaves the job list to the row now selected.
void TestStartDialog::readLeftBehindIsDropped()
{
    QFETCH(bool, closed);
    QFETCH(int, jobs);
    Start s;
    TreeFixture files;
    JobProject small;
    QVERIFY(small.write(*s.f.engine));
    const QString path = files.absolute(QStringLiteral("big.zlp"));
    QVERIFY(writeBigProject(path, files.path(), jobs));
    modMain::gSettings->HistoryProjects.setItem(small.file, DateTime());
    modMain::gSettings->HistoryProjects.setItem(path, DateTime());
    s.open();
    QCOMPARE(s.form->rows()->path(0), path);
    QCOMPARE(s.jobs(), StartRules::readingEntries());
    if (closed) {
        QElapsedTimer clock;
        clock.start();
        s.form->cmdCancel()->click();
        delete s.form;
        s.form = nullptr;
        QVERIFY(clock.elapsed() < 100 * SpeedAllowance);
        // The read stops at its next block; its end comes to nobody.
        QVERIFY(ProjectInfoReads::threads().waitForDone(1000));
        QTest::qWait(50);
        QVERIFY(!s.registered());
        return;
    }
    s.selectRow(1);
    QVERIFY(s.described());
    const QStringList smallJobs = s.jobs();
    QCOMPARE(smallJobs.value(1), QStringLiteral("Nightly"));
    // The big project's description comes, as the tip over its row shows.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&s] {
            s.pointAt(0);
            return s.tip().contains(QStringLiteral("Jobs: Job 1"));
        }(),
        60000 * SpeedAllowance);
    QCOMPARE(s.jobs(), smallJobs);
    QCOMPARE(s.form->cboJobs()->currentIndex(), 0);
}

void TestStartDialog::sameNamesTellTheirFolders_data()
{
    // The projects' paths below the test's folder, oldest first, and the rows' names, newest first;
    // "<top>" stands for the name of the test's folder.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");
    // A name of its own, also one that differs only in case, stays as it is.
    QTest::newRow("a name three times")
        << QStringList{"nightly/jobs.zlp", "other.zlp", "weekly/jobs.zlp", "archive/Jobs.zlp", "monthly/jobs.zlp"}
        << QStringList{"jobs.zlp (monthly)", "Jobs.zlp", "jobs.zlp (weekly)", "other.zlp", "jobs.zlp (nightly)"};
    QTest::newRow("folders of one name") << QStringList{"a/disk/jobs.zlp", "b/disk/jobs.zlp"}
                                         << QStringList{"jobs.zlp (b/disk)", "jobs.zlp (a/disk)"};
    QTest::newRow("one inside the other's folder") << QStringList{"jobs.zlp", "disk/jobs.zlp"}
                                                   << QStringList{"jobs.zlp (disk)", "jobs.zlp (<top>)"};
}

// Recent projects of one file name show as much of their folders as tells them apart.
void TestStartDialog::sameNamesTellTheirFolders()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    Start s;
    TreeFixture files;
    for (const QString &path : std::as_const(paths)) {
        QVERIFY(files.createFile(path, "CompatibleVersion=800\r\n"));
        modMain::gSettings->HistoryProjects.setItem(files.absolute(path), DateTime());
    }
    s.open();
    names.replaceInStrings(QStringLiteral("<top>"), QFileInfo(files.path()).fileName());
    QCOMPARE(s.names(), names);
}

void TestStartDialog::removeFromList()
{
    Start s;
    TreeFixture files;
    for (const char *name : {"one.zlp", "two.zlp"}) {
        files.createFile(QLatin1String(name), "x");
        modMain::gSettings->HistoryProjects.setItem(files.absolute(QLatin1String(name)), DateTime());
    }
    s.open();
    QCOMPARE(s.names(), (QStringList{QStringLiteral("two.zlp"), QStringLiteral("one.zlp")}));
    s.form->RemoveFromList(0);
    QCOMPARE(s.names(), QStringList{QStringLiteral("one.zlp")});
    QCOMPARE(modMain::gSettings->HistoryProjects.keys(), QStringList{files.absolute(QStringLiteral("one.zlp"))});
    QVERIFY(files.exists(QStringLiteral("two.zlp")));
}

void TestStartDialog::deleteProjectFile()
{
    Start s;
    TreeFixture files;
    files.createFile(QStringLiteral("doomed.zlp"), "x");
    const QString path = files.absolute(QStringLiteral("doomed.zlp"));
    modMain::gSettings->HistoryProjects.setItem(path, DateTime());
    s.open();

    BoxAnswer no;
    no.answer(1);
    s.form->DeleteProjectFile(0);
    QVERIFY(no.shown);
    QCOMPARE(no.title, QStringLiteral("Zaltor startup"));
    QCOMPARE(no.captions, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    QVERIFY(no.message.contains(path));
    QVERIFY(files.exists(QStringLiteral("doomed.zlp")));
    QCOMPARE(s.form->rows()->rowCount(), 1);

    BoxAnswer yes;
    yes.answer(0);
    s.form->DeleteProjectFile(0);
    QVERIFY(yes.shown);
    QVERIFY(!files.exists(QStringLiteral("doomed.zlp")));
    QCOMPARE(s.form->rows()->rowCount(), 0);
    QVERIFY(modMain::gSettings->HistoryProjects.isEmpty());
}

// A location that never connects keeps the dialog, its root and the setting; the next OK takes
// the bars as they are then.
void TestStartDialog::newProjectFailsThenConnects()
{
    Start s;
    modMain::gSettings->ProjectsStartLastUsed = false;
    s.open();
    s.form->chkUseLastProject()->setChecked(true);
    s.form->pbrSource()->LocationList()->setText(QStringLiteral("relative/folder"));
    BoxAnswer box;
    box.answer(0);
    s.form->cmdOK()->click();
    QVERIFY(box.shown);
    QCOMPARE(box.message,
             QStringLiteral("Unable to connect to the root.\n\nThe location relative/folder could "
                            "not be opened."));
    QCOMPARE(box.title, QStringLiteral("Zaltor startup"));
    QVERIFY(s.form->isVisible());
    QVERIFY(s.registered());
    QCOMPARE(s.root->RootType(), qint32(RootVirtual));
    QVERIFY(!modMain::gSettings->ProjectsStartLastUsed);

    // A source inside the target is no root: the box says why.
    s.folders.createDir(QStringLiteral("b/inner"));
    s.form->pbrSource()->LocationList()->setText(s.folders.absolute(QStringLiteral("b/inner")));
    BoxAnswer nested;
    nested.answer(0);
    s.form->cmdOK()->click();
    QVERIFY(nested.shown);
    QVERIFY2(nested.message.contains(QStringLiteral("are one folder or lie one inside the other")),
             qPrintable(nested.message));
    QVERIFY(s.form->isVisible());
    QVERIFY(!s.root->Connected());

    s.folders.createDir(QStringLiteral("c"));
    const QString source = s.folders.absolute(QStringLiteral("c"));
    s.form->pbrSource()->LocationList()->setText(source);
    s.form->cmdOK()->click();
    QVERIFY(!s.form->isVisible());
    QCOMPARE(s.form->result(), int(QDialog::Accepted));
    QVERIFY(s.registered());
    QCOMPARE(s.root->RootType(), qint32(RootDisplay));
    QVERIFY(s.root->Connected());
    QCOMPARE(s.root->SourcePlugin->Location(), source);
    QCOMPARE(modMain::gSettings->HistoryLastSourcePath, source);
    QCOMPARE(modMain::gSettings->HistoryLastTargetPath, s.folders.absolute(QStringLiteral("b")));
    QVERIFY(modMain::gSettings->ProjectsStartLastUsed);
    // The root outlives the dialog: it is the new project's.
    delete s.form;
    s.form = nullptr;
    QVERIFY(s.registered());
}

void TestStartDialog::rowLoadsAndRunsTheJob_data()
{
    // The job list's entry chosen; -1: OK at once, while the job list says the project is read.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("ran");
    QTest::newRow("no job chosen") << 0 << false;
    QTest::newRow("first job") << 1 << true;
    QTest::newRow("while the project is read") << -1 << false;
}

void TestStartDialog::rowLoadsAndRunsTheJob()
{
    QFETCH(int, entry);
    QFETCH(bool, ran);
    Start s;
    JobProject project;
    QVERIFY(project.write(*s.f.engine));
    modMain::gSettings->HistoryProjects.setItem(project.file, DateTime());
    modMain::gSettings->ProjectsStartLastUsed = true;
    s.open();
    s.form->chkUseLastProject()->setChecked(false);
    if (entry < 0) {
        QCOMPARE(s.jobs(), StartRules::readingEntries());
        QVERIFY(!s.form->cboJobs()->isEnabled());
    } else {
        QVERIFY(s.described());
        s.form->cboJobs()->setCurrentIndex(entry);
    }
    s.form->cmdOK()->click();
    QVERIFY(!s.form->isVisible());
    QVERIFY(!s.registered());
    QCOMPARE(modMain::gSettings->ProjectsLastUsed, project.file);
    QCOMPARE(project.marked(QStringLiteral("ran")), ran);
    QCOMPARE(project.equal(), ran);
    QVERIFY(!modMain::gSettings->ProjectsStartLastUsed);
}

void TestStartDialog::leavingKeepsTheSetting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cmdCancel";
    QTest::newRow("Open, no file chosen") << "cmdOpen";
    QTest::newRow("close box") << "";
    QTest::newRow("Escape") << "Escape";
}

void TestStartDialog::leavingKeepsTheSetting()
{
    QFETCH(QString, how);
    Start s;
    modMain::gSettings->ProjectsStartLastUsed = true;
    s.open();
    QVERIFY(s.registered());
    s.form->chkUseLastProject()->setChecked(false);
    if (how == QLatin1String("cmdOpen")) {
        answerModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        s.form->cmdOpen()->click();
    } else if (how == QLatin1String("cmdCancel")) {
        s.form->cmdCancel()->click();
    } else if (how == QLatin1String("Escape")) {
        QTest::keyClick(s.form, Qt::Key_Escape);
    } else {
        s.form->close();
    }
    QVERIFY(!s.form->isVisible());
    // No provisional root stays behind.
    QVERIFY(!s.registered());
    QCOMPARE(s.f.engine->Roots.count(), 0);
    QVERIFY(modMain::gSettings->ProjectsStartLastUsed);
}

void TestStartDialog::asNewProject()
{
    Start s;
    TreeFixture files;
    files.createFile(QStringLiteral("one.zlp"), "x");
    modMain::gSettings->HistoryProjects.setItem(files.absolute(QStringLiteral("one.zlp")), DateTime());
    s.open(true);
    QCOMPARE(s.form->windowTitle(), QStringLiteral("New project"));
    QVERIFY(s.form->chkNewProject()->isChecked());
    QCOMPARE(s.form->rows()->rowCount(), 1);
    QVERIFY(!s.form->lvwMain()->isEnabled());
    QVERIFY(s.form->pbrTarget()->isEnabled());
}

// The form localiser gives the link its words and leaves it a link.
void TestStartDialog::placeholdersLinkInTheUsersLanguage()
{
    Start s;
    modMain::gLocalization->setItemA(QStringLiteral("Location placeholders"), QStringLiteral("Platzhalter & Co"));
    frmStart form(s.f.window);
    modMain::gLocalization->ClearTranslation();
    auto *link = form.findChild<QLabel *>(QStringLiteral("lblPlaceholders"));
    QCOMPARE(link->text(), QStringLiteral("<a href=\"#\">Platzhalter &amp; Co</a>"));
    emit link->linkActivated(QStringLiteral("#"));
    QVERIFY(s.f.base->PlaceholdersForm);
}

// Held as any dialog, open() shows the window modal to its owner; it never loads a project.
void TestStartDialog::openAsADialogShowsIt()
{
    Start s;
    DialogRequest request;
    s.form = static_cast<frmStart *>(DialogTable::make(QStringLiteral("frmStart"), s.f.window, request));
    s.root = s.form->Root;
    bool asked = false;
    const QPointer<QTimer> answer = answerModal<QFileDialog>([&asked](QFileDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    QDialog *dialog = s.form;
    dialog->open();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCoreApplication::processEvents();
    QVERIFY(!asked);
    QVERIFY(s.registered());
    delete answer.data();
}

ZALTOR_TEST_MAIN(TestStartDialog)
#include "tst_startdialog.moc"
