#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "engine/model/cFile.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The user's folders: four new files of the source, one of them in a folder of its own; the target
// is empty.
struct Folders
{
    TreeFixture source;
    TreeFixture target;

    Folders()
    {
        for (const char *name : {"keep.txt", "no copy.txt", "untagged.txt", "sub/deep.txt"})
            source.createFile(QLatin1String(name), name, day(2));
    }
};

// Files are copied from the source, none deleted.
constexpr qint32 Update = SyncCreateFiles | SyncOverwriteFiles;

} // namespace

class TestJobKeepsChoices : public QObject
{
    Q_OBJECT

private slots:
    void loadedListStaysAsItIs_data();
    void loadedListStaysAsItIs();
    void hiddenRunListsNothingBeforeItsTasks();
};

void TestJobKeepsChoices::loadedListStaysAsItIs_data()
{
    // Whether the window's listings tag what they give a direction (the user's option), the
    // options of the job's compare beyond recursive and tagging, a file that a command of the job
    // writes into the source before the compare, what the job copies, and whether the log says
    // that the job compared the list the window loaded.
    QTest::addColumn<bool>("windowTags");
    QTest::addColumn<qint32>("jobOptions");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("said");
    const QString all = QStringLiteral("keep.txt=keep.txt no copy.txt=no copy.txt sub/ sub/deep.txt=sub/deep.txt "
                                       "untagged.txt=untagged.txt");
    QTest::newRow("listed tagged") << true << 0 << "" << "keep.txt=keep.txt sub/ sub/deep.txt=sub/deep.txt" << true;
    // The job's compare tags what the window listed untagged, but gives no direction back.
    QTest::newRow("listed untagged") << false << 0 << ""
                                     << "keep.txt=keep.txt sub/ sub/deep.txt=sub/deep.txt "
                                        "untagged.txt=untagged.txt"
                                     << true;
    // A compare that reads the folders anew derives every state again.
    QTest::newRow("listed tagged, the job reads anew") << true << qint32(CompareRecompare) << "" << all << false;
    QTest::newRow("listed untagged, the job updates") << false << qint32(CompareUpdate) << "" << all << false;
    // What a command of the job may have changed is listed anew; what didn't change keeps the
    // user's choices.
    QTest::newRow("listed tagged, a command writes before the compare")
        << true << 0 << "sub/later.txt"
        << "keep.txt=keep.txt sub/ sub/deep.txt=sub/deep.txt sub/later.txt=sub/later.txt" << false;
    QTest::newRow("listed untagged, a command writes before the compare")
        << false << 0 << "later.txt"
        << "keep.txt=keep.txt later.txt=later.txt sub/ sub/deep.txt=sub/deep.txt untagged.txt=untagged.txt"
        << false;
}

// The user compares in the window, sets one file to no copy and untags another, then runs the
// job from the Jobs menu. Without Recompare or Update its compare leaves the loaded list as the
// user left it: only files listed while tagging was off take its tags.
void TestJobKeepsChoices::loadedListStaysAsItIs()
{
    QFETCH(bool, windowTags);
    QFETCH(qint32, jobOptions);
    QFETCH(QString, written);
    QFETCH(QString, copied);
    QFETCH(bool, said);
    Folders folders;
    // Job 1 "Mirror" compares the root with the options given and copies what its compare tagged.
    MirrorProject project;
    project.compareOptions = CompareRecursive | CompareTagFiles | jobOptions;
    QStringList commands;
    if (!written.isEmpty())
        commands.append(QStringLiteral("printf '%1' > %2").arg(written, JobProject::quoted(folders.source.absolute(written))));
    QVERIFY(project.write(folders.source.path(), folders.target.path(), Update, commands));
    RunningProgram program;
    QVERIFY(program.started);
    const qint32 windowOptions = CompareRecursive | (windowTags ? CompareTagFiles : 0);
    modMain::gSettings->CompareOptions = windowOptions;
    program.engine().TagFiles = windowTags;
    QVERIFY(program.base->ProjectLoad(false, project.file, QString()));
    program.engine().Project->CompareOptions = windowOptions;
    QVERIFY(program.compare());
    const cFilePtr noCopy = program.file(QStringLiteral("no copy.txt"));
    const cFilePtr untagged = program.file(QStringLiteral("untagged.txt"));
    QVERIFY(noCopy && untagged);
    QCOMPARE(untagged->Tagged(), windowTags);
    noCopy->setCopyDirection(DirectionNone);
    untagged->setTagged(false);

    // Nothing to ask: an error of the run would.
    BoxAnswer question;
    question.answer(-1);
    QVERIFY(program.choose(QStringLiteral("jobs"), QStringLiteral("executejob1")));
    QCOMPARE(TreeFixture::contents(folders.target.path()), copied);
    QVERIFY(project.ran());
    QVERIFY(!question.shown);
    // Once, for the job's one compare that kept the list.
    qsizetype notes = 0;
    const LogModel *log = program.window->smlMain()->rows();
    for (int row = 0; row < log->rowCount(); ++row)
        notes += log->row(row).text.endsWith(QStringLiteral(" compared the list loaded in the window; Update in the "
                                                              "compare's options reads the folders anew."));
    QCOMPARE(notes, said ? 1 : 0);
}

// A hidden run lists nothing before its job's tasks do: the folder tree and the file list take the
// roots, and list what they show, only when the window comes up from the tray.
void TestJobKeepsChoices::hiddenRunListsNothingBeforeItsTasks()
{
    Folders folders;
    MirrorProject project;
    QVERIFY(project.write(folders.source.path(), folders.target.path(), Update));
    RunningProgram program;
    QVERIFY(program.started);
    modMain::gSettings->StartupHidden = true;
    QVERIFY(program.base->ProjectLoad(false, project.file, QString()));
    program.window->tmrMain_Timer();
    const cFolderPtr root = program.displayRoot()->RootFolder;
    QCOMPARE(root->CountFolders(), -1);
    QCOMPARE(root->CountFiles(), -1);

    program.window->SystemTray_OnClick(1);
    program.window->tmrMain_Timer();
    QVERIFY(root->CountFolders() != -1);
    QCOMPARE(program.rows(), QStringList({"sub", "keep.txt", "no copy.txt", "untagged.txt"}));
}

ZALTOR_TEST_MAIN(TestJobKeepsChoices)
#include "tst_jobkeepschoices.moc"
