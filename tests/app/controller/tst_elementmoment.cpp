#include "app/controller/ProgramStart.h"
#include "engine/model/cRootSynchronizer.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/CopyMoment.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// How job 1 "Run" syncs the root: a mirror onto a local folder (with backups of what it overwrites
// or deletes, kept in "kept"), or onto a folder of an FTP server.
const QString Mirror = QStringLiteral("mirror");
const QString Backups = QStringLiteral("mirror with backups");
const QString Upload = QStringLiteral("upload");

// What becomes of the element "k.txt" between the run's look at it and its change. A link takes the
// place of a file after the compare (a command task between the compare and the sync makes it, and
// the sync's listing anew meets it); an edit is made while the file's new copy is written, once the
// run has begun to read its source.
const QString SourceLinked = QStringLiteral("the source's file became a link to a file outside");
const QString LargeSourceLinked = QStringLiteral("the source's large file became a link to a file outside");
const QString TargetLinked = QStringLiteral("the target's file became a link to a file outside");
const QString EditedInPlace = QStringLiteral("the target's file was rewritten in place while copied");
const QString Appended = QStringLiteral("the target's file was appended to while copied");
const QString SavedAnew = QStringLiteral("the target's file was saved anew while copied");

// The root's folders. The source's "k.txt" is newer than the target's, which the mirror overwrites;
// "outside" lies in no location and holds a file like each: of the same size and time, so that
// nothing but the link tells it from what was listed. An edit while copied needs a copy that goes
// on for seconds: a large source at the run's speed limit.
struct Element
{
    TreeFixture tree;
    TreeFixture served;
    TreeFixture folder;
    FtpServer server;
    const QString file = folder.absolute(QStringLiteral("Run.zlp"));
    const QString mark = folder.absolute(QStringLiteral("ran"));
    const QString road;
    const QString change;
    const bool upload = road == Upload;
    const bool whileCopied = change == EditedInPlace || change == Appended || change == SavedAnew;
    QString address;
    QString outsideBefore;

    Element(const QString &road, const QString &change)
        : road(road)
        , change(change)
    {
        const bool large = whileCopied || change == LargeSourceLinked;
        const QByteArray source = large ? QByteArray(5 * 1024 * 1024, 'n') : QByteArray("new k");
        tree.createFile(QStringLiteral("source/k.txt"), source, day(2));
        tree.createFile(QStringLiteral("outside/s.txt"), QByteArray(source.size(), 'o'), day(2));
        (upload ? served : tree).createFile(QStringLiteral("target/k.txt"), "old k", day(1));
        tree.createFile(QStringLiteral("outside/t.txt"), "out t", day(1));
        tree.createDir(QStringLiteral("kept"));
        outsideBefore = outside();
    }

    QString sourceFile() const { return tree.absolute(QStringLiteral("source/k.txt")); }
    QString targetFile() const { return (upload ? served : tree).absolute(QStringLiteral("target/k.txt")); }
    // The target's file as the run names it.
    QString targetShown() const
    {
        return upload ? address + QStringLiteral("/target/k.txt") : targetFile();
    }
    QString outside() const { return TreeFixture::contents(tree.absolute(QStringLiteral("outside"))); }

    bool startServer()
    {
        if (!upload)
            return true;
        server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
        if (!server.start())
            return false;
        address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        return true;
    }

    // The project: the root and job 1 "Run": a compare that reads both sides anew, the command that
    // changes the element after it (none for an edit while copied), the sync of the road, and a
    // command that leaves the mark.
    bool write() const
    {
        ControllerFixture f;
        if (!f.loaded)
            return false;
        cInterface &engine = *f.engine;
        const QString target = upload ? address + QStringLiteral("/target") : tree.absolute(QStringLiteral("target"));
        const cRootPtr root = engine.GetNewRoot(tree.absolute(QStringLiteral("source")), target, false, RootDisplay);
        cProject project;
        project.Interface = &engine;
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Run"));
        JobProject::addTask(job, TaskCompare, {root})->CompareOptions =
            CompareRecursive | CompareTagFiles | CompareRecompare;
        const QString linked = change == TargetLinked ? targetFile() : sourceFile();
        const QString to = tree.absolute(change == TargetLinked ? QStringLiteral("outside/t.txt")
                                                                : QStringLiteral("outside/s.txt"));
        if (!whileCopied)
            JobProject::addTask(job, TaskCommandLine)->Settings =
                QStringLiteral("ln -sf ") + JobProject::quoted(to) + u' ' + JobProject::quoted(linked);
        const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, {root});
        sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
        if (road == Backups) {
            sync->TargetSyncOptions |= SyncBackupFiles;
            sync->TargetBackupDestination = tree.absolute(QStringLiteral("kept"));
        }
        if (whileCopied) {
            sync->SpeedLimit = 2048;
            sync->SpeedLimitSet = true;
        }
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark);
        const bool written = project.WriteSettings(file);
        engine.RemoveRoot(root.get());
        return written;
    }
    QString line() const
    {
        return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' + JobProject::quoted(file) +
               QStringLiteral(" -job:1 -onerror:abort -hidden");
    }

    // The user's edit of the target's file: what it holds after.
    QByteArray edit() const
    {
        const QString path = targetFile();
        if (change == SavedAnew) {
            // As editors save: a new file that takes the old one's name.
            QFile saved(path + QStringLiteral(".new"));
            if (!saved.open(QIODevice::WriteOnly) || saved.write("saved anew") != 10)
                return QByteArray();
            saved.close();
            return ::rename(QFile::encodeName(saved.fileName()).constData(), QFile::encodeName(path).constData()) == 0
                       ? QByteArray("saved anew")
                       : QByteArray();
        }
        QFile edited(path);
        if (change == Appended)
            return edited.open(QIODevice::Append) && edited.write(" and more") == 9 ? QByteArray("old k and more")
                                                                                  : QByteArray();
        // The same size: only the times tell.
        return edited.open(QIODevice::ReadWrite) && edited.write("new!!") == 5 ? QByteArray("new!!") : QByteArray();
    }
};

} // namespace

class TestElementMoment : public QObject
{
    Q_OBJECT

private slots:
    void betweenLookAndChange_data();
    void betweenLookAndChange();

private:
    // One run of the row; late when the copy was in place before the edit while copied could be made.
    void lookAndChange(const QString &road, const QString &change, bool &late);
};

void TestElementMoment::betweenLookAndChange_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("change");
    const QList<std::pair<QString, QStringList>> rows{
        {Mirror, {SourceLinked, LargeSourceLinked, TargetLinked, EditedInPlace, Appended, SavedAnew}},
        {Backups, {TargetLinked, SavedAnew, EditedInPlace}},
        {Upload, {SourceLinked, EditedInPlace, Appended, SavedAnew}},
    };
    for (const auto &[road, changes] : rows)
        for (const QString &change : changes)
            QTest::addRow("%s, %s", qPrintable(road), qPrintable(change)) << road << change;
}

// Between the run's look at an element and its change, the element is what the run means: a
// source read at its own place, never through a link that took its place since the listing; a
// target that changed since the run looked at it is neither backed up nor replaced, also while
// its new copy is written. Either way the element is left as it is, logged and counted left out: the
// job ends with status 6.
void TestElementMoment::betweenLookAndChange()
{
    QFETCH(QString, road);
    QFETCH(QString, change);
    CopyMoment::tryUntilInTime([&](bool &late) { lookAndChange(road, change, late); });
}

void TestElementMoment::lookAndChange(const QString &road, const QString &change, bool &late)
{
    Element element(road, change);
    QVERIFY2(element.startServer(), qPrintable(element.server.errorString()));
    QVERIFY(element.write());
    ProgramRun run;
    QVERIFY(element.address.isEmpty() || run.setSettings({{anonymousLogin(element.address), QStringLiteral("1")}}));

    QByteArray edited;
    if (element.whileCopied) {
        // Once the source is read, its copy goes on for seconds.
        const CopyMoment moment(element.sourceFile(), element.targetFile());
        run.start(element.line());
        QVERIFY2(moment.begun(), "the source was never read");
        late = !moment.underWay();
        if (!late) {
            edited = element.edit();
            QVERIFY(!edited.isEmpty());
        }
        run.wait();
        if (late)
            return;
    } else {
        run.run(element.line());
    }
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitLeftOut, qPrintable(QString::number(run.status) + u' ' + log));
    QVERIFY(QFileInfo::exists(element.mark));

    // Nothing outside every location was written.
    QCOMPARE(element.outside(), element.outsideBefore);
    const QString kept = TreeFixture::contents(element.tree.absolute(QStringLiteral("kept")));
    QFile target(element.targetFile());
    // The sync lists anew what the command may have changed: a link in a file's place is another
    // kind of element than the compare listed.
    const QString otherKind = QStringLiteral("Left out, it is not the kind of element it was at the compare (a file "
                                             "that became a link or a folder, or a folder that became a file), and "
                                             "nothing of it is followed: ");
    if (change == SourceLinked || change == LargeSourceLinked) {
        QVERIFY2(log.contains(otherKind + element.sourceFile()), qPrintable(log));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("old k"));
    } else if (change == TargetLinked) {
        QVERIFY2(log.contains(otherKind + element.targetShown()), qPrintable(log));
        QCOMPARE(QFileInfo(element.targetFile()).symLinkTarget(), element.tree.absolute(QStringLiteral("outside/t.txt")));
        // Nothing is backed up of a file left out.
        QCOMPARE(kept, QString());
    } else {
        QVERIFY2(log.contains(QStringLiteral("Left out, the file was changed while its new copy was written; the copy "
                                             "was dropped and the file left as it is: ") +
                              element.targetShown()),
                 qPrintable(log));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), edited);
        // The copy went, and nothing else of it is left beside the user's file.
        QCOMPARE(QDir(QFileInfo(element.targetFile()).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("k.txt")});
        // The backup was taken before the copy, of the file as it was then.
        QCOMPARE(kept, road == Backups ? QStringLiteral("k.txt=old k") : QString());
    }
}

ZALTOR_TEST_MAIN(TestElementMoment)
#include "tst_elementmoment.moc"
