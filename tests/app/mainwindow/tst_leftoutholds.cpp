#include "app/dialogs/SyncOptionRules.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/dialogs/frmIgnore.h"
#include "app/dialogs/frmOptions.h"
#include "app/dialogs/frmSync.h"
#include "app/mainwindow/frmMain.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqTreeview.h"
#include "engine/storage/cSettings.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The user's folders. The source's "f.txt" is a link to a file on a disk not mounted, its "sub" one
// to a folder elsewhere; the target holds the only copies of both. The source's "new.txt" is to
// be copied, the target's "old.txt" is its own and to be deleted by a mirror.
struct Folders
{
    TreeFixture tree;
    const QString project = tree.absolute(QStringLiteral("Mirror.zlp"));

    Folders()
    {
        tree.createFile(QStringLiteral("source/new.txt"), "new", day(2));
        tree.createFile(QStringLiteral("elsewhere/x.txt"), "x", day(1));
        tree.createFile(QStringLiteral("target/f.txt"), "only copy", day(1));
        tree.createFile(QStringLiteral("target/sub/a.txt"), "a", day(1));
        tree.createFile(QStringLiteral("target/old.txt"), "old", day(1));
        QFile::link(tree.absolute(QStringLiteral("unmounted/f.txt")), tree.absolute(QStringLiteral("source/f.txt")));
        QFile::link(tree.absolute(QStringLiteral("elsewhere")), tree.absolute(QStringLiteral("source/sub")));
    }

    // The project: the root, its ignore list switched on or off with an entry that names
    // nothing here, and job 1 "Mirror", a mirror of the root as the job editor makes it.
    bool write(bool ignoring) const
    {
        const QStringList lines{
            QStringLiteral("CompatibleVersion=800"),
            QStringLiteral("[Ignore]"),
            QStringLiteral("Enabled=%1").arg(ignoring ? 1 : 0),
            QStringLiteral("Names=junk.tmp"),
            QStringLiteral("[Jobs\\1]"),
            QStringLiteral("ID=1"),
            QStringLiteral("Name=Mirror"),
            QStringLiteral("[Jobs\\1\\Tasks\\1]"),
            QStringLiteral("ID=1"),
            QStringLiteral("Name=Sync"),
            QStringLiteral("Type=%1").arg(TaskSync),
            QStringLiteral("Validated=1"),
            QStringLiteral("Enabled=1"),
            QStringLiteral("IsPreTask=0"),
            QStringLiteral("Roots=r1000"),
            QStringLiteral("[Jobs\\1\\Tasks\\1\\SourceSync]"),
            QStringLiteral("Options=%1").arg(SyncCreateFiles | SyncOverwriteFiles),
            QStringLiteral("[Jobs\\1\\Tasks\\1\\TargetSync]"),
            QStringLiteral("Options=%1").arg(SyncDeleteOrphanFiles | SyncDeleteOrphanFolders),
            QStringLiteral("[Roots\\r1000]"),
            QStringLiteral("SourcePath=") + tree.absolute(QStringLiteral("source")),
            QStringLiteral("TargetPath=") + tree.absolute(QStringLiteral("target")),
            QStringLiteral("LastCompleteSync=1899/12/30 0:0:0"),
            QStringLiteral("LastPartialSync=1899/12/30 0:0:0"),
        };
        return writeProject(project, lines);
    }

    // The source's names become what they stood for: a newer file, a folder with a newer "a.txt".
    bool makeReal()
    {
        return QFile::remove(tree.absolute(QStringLiteral("source/f.txt"))) &&
               QFile::remove(tree.absolute(QStringLiteral("source/sub"))) &&
               tree.createFile(QStringLiteral("source/f.txt"), "new f", day(3)) &&
               tree.createFile(QStringLiteral("source/sub/a.txt"), "new a", day(3));
    }

    QString target() const { return TreeFixture::contents(tree.absolute(QStringLiteral("target"))); }
};

// The program over the project, compared as the user starts.
struct Session
{
    RunningProgram program;
    bool ready = false;

    explicit Session(const Folders &folders)
    {
        modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles;
        ready = program.started && program.base->ProjectLoad(false, folders.project, QString()) &&
                program.compare() && showRoot();
    }

    // The file list shows the root folder.
    bool showRoot() const
    {
        const cRootPtr root = program.displayRoot();
        if (!root)
            return false;
        program.list().BuildList(root->RootFolder, true, false);
        return program.list().Folder == root->RootFolder;
    }
    QTreeView &view() const { return *program.window->lvwMain(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&view(), Qt::Key(key), modifiers);
    }
    void select(const QString &name) const
    {
        const QModelIndex row = program.list().Item(program.list().Folder->Path() + u'\\' + name);
        view().selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Tools > Compare roots with these options, and the list shown again.
    bool compareAgain(qint32 options)
    {
        program.engine().Project->CompareOptions = CompareRecursive | CompareTagFiles | options;
        return program.compare() && showRoot();
    }

    void mirror(bool job) const { mirrorRoot(program, job); }

    // A mirror of the root: from the sync window, with what a mirror ticks, or as the job.
    static void mirrorRoot(const RunningProgram &program, bool job)
    {
        if (job) {
            QVERIFY(program.choose(QStringLiteral("jobs"), QStringLiteral("executejob1")));
            return;
        }
        answerModal<frmSync>([](frmSync *dialog) {
            for (const SyncOptionRules::Box box : {SyncOptionRules::SourceToTarget, SyncOptionRules::TargetOrphans,
                                                   SyncOptionRules::TargetOrphanFolders})
                if (!dialog->box(box)->isChecked())
                    dialog->box(box)->click();
            dialog->cmdOK()->click();
        });
        program.choose(QStringLiteral("toolssync"));
        if (ProcessForm *progress = program.base->SyncProcessForm)
            progress->cmdCancel()->click();
    }
};

} // namespace

class TestLeftOutHolds : public QObject
{
    Q_OBJECT

private slots:
    void holdOutlivesIgnoresAndRefreshes_data();
    void holdOutlivesIgnoresAndRefreshes();
    void holdWhicheverListRanFirst();
};

void TestLeftOutHolds::holdOutlivesIgnoresAndRefreshes_data()
{
    // What the user does between the compare and the mirror, whether the ignore list is on
    // before, and whether the source's names become real first, so that the mirror copies them.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("ignoring");
    QTest::addColumn<bool>("real");
    QTest::addColumn<bool>("job");
    const struct
    {
        const char *name;
        const char *road;
        bool ignoring;
        bool real;
    } roads[] = {
        {"Tools > Ignore lists, OK", "ignore lists", true, false},
        {"File > Unignore, OK", "unignore", true, false},
        {"Ignore lists, Enable unticked, OK", "ignore lists off", true, false},
        {"Options, ignore list switched on", "options", false, false},
        {"Options, ignore list switched off", "options", true, false},
        {"Ctrl+I on a file, the list switched on", "add ignore", false, false},
        {"F5", "refresh", true, false},
        {"compare again, read anew", "recompare", true, false},
        {"compare again, updated", "update", true, false},
        {"project opened again", "reload", true, false},
        {"made real, F5", "refresh", true, true},
        {"made real, compare again, updated", "update", true, true},
    };
    for (const auto &road : roads)
        for (const bool job : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(road.name) +
                                     (job ? QStringLiteral(", job") : QStringLiteral(", sync window"))))
                << QString::fromLatin1(road.road) << road.ignoring << road.real << job;
}

// A name the source's listing leaves out (a link to nothing, a link to a folder) holds the
// target's element of that name: no ignore update, option, refresh or reload lifts the hold, and a
// mirror keeps the target's only copies. A new listing that no longer leaves the names out lets
// them go, and the mirror copies what the source now holds.
void TestLeftOutHolds::holdOutlivesIgnoresAndRefreshes()
{
    QFETCH(QString, road);
    QFETCH(bool, ignoring);
    QFETCH(bool, real);
    QFETCH(bool, job);
    Folders folders;
    QVERIFY(folders.write(ignoring));
    Session session(folders);
    QVERIFY(session.ready);
    if (real)
        QVERIFY(folders.makeReal());

    if (road == u"ignore lists" || road == u"unignore" || road == u"ignore lists off") {
        if (road == u"unignore")
            session.select(QStringLiteral("f.txt"));
        answerModal<frmIgnore>([off = road == u"ignore lists off"](frmIgnore *dialog) {
            if (off)
                dialog->findChild<QCheckBox *>(QStringLiteral("chkEnabled"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        session.program.choose(road == u"unignore" ? QStringLiteral("fileunignore") : QStringLiteral("toolsignore"));
    } else if (road == u"options") {
        answerModal<frmOptions>([](frmOptions *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("chkEnableProjectIgnore"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        session.program.choose(QStringLiteral("toolsoptions"));
    } else if (road == u"add ignore") {
        session.select(QStringLiteral("new.txt"));
        BoxAnswer enable;
        answerModal<frmAddIgnore>([&enable](frmAddIgnore *dialog) {
            enable.answer(0);
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        session.key(Qt::Key_I, Qt::ControlModifier);
        QVERIFY(enable.shown);
    } else if (road == u"refresh") {
        session.key(Qt::Key_F5);
    } else if (road == u"recompare" || road == u"update") {
        QVERIFY(session.compareAgain(road == u"update" ? CompareUpdate : CompareRecompare));
    } else if (road == u"reload") {
        QVERIFY(session.program.base->ProjectLoad(false, folders.project, QString()));
        QVERIFY(session.program.compare());
    }

    // A compare that reads again nothing listed before: the folder let go is listed for the mirror.
    if (real)
        QVERIFY(session.compareAgain(0));
    // Nothing to ask: an error of the run would.
    BoxAnswer question;
    question.answer(-1);
    session.mirror(job);

    // The mirror ran: the target's own file went.
    QVERIFY2(!folders.target().contains(QStringLiteral("old.txt")), qPrintable(folders.target()));
    if (real) {
        QCOMPARE(folders.tree.readFile(QStringLiteral("target/f.txt")), QByteArray("new f"));
        QCOMPARE(folders.tree.readFile(QStringLiteral("target/sub/a.txt")), QByteArray("new a"));
    } else {
        QCOMPARE(folders.tree.readFile(QStringLiteral("target/f.txt")), QByteArray("only copy"));
        QCOMPARE(folders.tree.readFile(QStringLiteral("target/sub/a.txt")), QByteArray("a"));
    }
    QVERIFY(!question.shown);
}

// The listing of a folder's subfolders names what it leaves out as the listing of its files does:
// the tree opens the folders above a name the source holds as a link to a folder, without their
// files ever being shown, the subfolder that only the target holds is shown, and a mirror from the
// window keeps the target's only copy.
void TestLeftOutHolds::holdWhicheverListRanFirst()
{
    Folders folders;
    QVERIFY(folders.tree.createDir(QStringLiteral("source/d")) &&
            folders.tree.createFile(QStringLiteral("target/d/sub/a.txt"), "only copy", day(1)));
    QVERIFY(QFile::link(folders.tree.absolute(QStringLiteral("elsewhere")),
                        folders.tree.absolute(QStringLiteral("source/d/sub"))));
    QVERIFY(folders.write(false));
    RunningProgram program;
    modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles;
    QVERIFY(program.started && program.base->ProjectLoad(false, folders.project, QString()));
    const cRootPtr root = program.displayRoot();
    QVERIFY(root);
    cqTreeview &tree = *program.base->TreeView;
    for (const QString &below : {QString(), QStringLiteral("\\d")}) {
        TreeViewNode *node = tree.Node(root->RootFolder->Path() + below);
        QVERIFY(node);
        tree.wTreeView->setNodeExpanded(node, true);
    }
    const cFolderPtr d = root->RootFolder->Folder(QStringLiteral("d"));
    QVERIFY(d && d->CountFiles() == -1);
    const cFolderPtr sub = d->Folder(QStringLiteral("sub"));
    QVERIFY(sub);
    program.list().BuildList(sub, true, false);
    QCOMPARE(program.list().Folder, sub);

    BoxAnswer question;
    question.answer(-1);
    Session::mirrorRoot(program, false);
    QCOMPARE(folders.tree.readFile(QStringLiteral("target/d/sub/a.txt")), QByteArray("only copy"));
    // Held, and counted left out, since its parent's subfolders were listed.
    QVERIFY(sub->Held() && program.engine().LeftOut.contains(sub->Path()));
}

ZALTOR_TEST_MAIN(TestLeftOutHolds)
#include "tst_leftoutholds.moc"
