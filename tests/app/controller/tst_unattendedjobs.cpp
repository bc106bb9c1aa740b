#include "app/controller/ProgramStart.h"
#include "engine/model/ModelEnumerations.h"
#include "app/dialogs/AddIgnoreRules.h"
#include "engine/model/cIgnore.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/CopyMoment.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A mirror: the target is made the same as the source, its own files deleted.
constexpr qint32 Mirror = 15;

// Two roots over folders of one tree, in a project file the program writes: "data" mirrored onto
// "backup/data" and "photos" onto "backup/photos" (the target's own files and folders deleted);
// job 1 "Mirror" compares both, mirrors both and leaves the mark "ran". Each target holds a file
// of its own, which the mirror deletes; a mirror onto "backup" would delete both targets.
struct TwoRootMirror
{
    TreeFixture tree;
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("Mirror.zlp"));
    QString before;

    TwoRootMirror()
    {
        tree.createFile(QStringLiteral("data/a.txt"), "alpha");
        tree.createFile(QStringLiteral("data/docs/b.txt"), "beta");
        tree.createFile(QStringLiteral("backup/data/own.txt"), "own");
        tree.createFile(QStringLiteral("photos/p.jpg"), "photo");
        tree.createFile(QStringLiteral("backup/photos/q.jpg"), "q");
        before = TreeFixture::contents(tree.path());
    }

    // The file's lines as the program wrote them; empty when it could not.
    QStringList write() const
    {
        ControllerFixture f;
        if (!f.loaded)
            return {};
        cInterface &engine = *f.engine;
        const cRootPtr data = engine.GetNewRoot(tree.absolute(QStringLiteral("data")),
                                                tree.absolute(QStringLiteral("backup/data")), false, RootDisplay);
        const cRootPtr photos = engine.GetNewRoot(tree.absolute(QStringLiteral("photos")),
                                                  tree.absolute(QStringLiteral("backup/photos")), false,
                                                  RootDisplay);
        cProject project;
        project.Interface = &engine;
        const cJobPtr job = JobProject::addJob(project, 1, QStringLiteral("Mirror"));
        JobProject::addTask(job, TaskCompare, {data, photos})->CompareOptions =
            CompareRecursive | CompareTagFiles | CompareRecompare;
        const cJobTaskPtr sync = JobProject::addTask(job, TaskSync, {data, photos});
        sync->SourceSyncOptions = Mirror;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
        JobProject::addTask(job, TaskCommandLine)->Settings = QStringLiteral("touch ") + JobProject::quoted(mark());
        const bool written = project.WriteSettings(file);
        engine.RemoveRoot(data.get());
        engine.RemoveRoot(photos.get());
        QFile in(file);
        if (!written || !in.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = textOfUtf16File(in.readAll()).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    bool rewrite(const QStringList &lines) const
    {
        return writeProject(file, lines);
    }
    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
    bool ran() const { return QFileInfo::exists(mark()); }
    bool unchanged() const { return TreeFixture::contents(tree.path()) == before; }
    QString line(const QString &switches) const
    {
        return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               JobProject::quoted(file) + u' ' + switches;
    }
};

// The index of the first line at or after from that starts with start; -1 when there is none.
qsizetype lineAt(const QStringList &lines, const QString &start, qsizetype from = 0)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

// The path's parent folder.
QString parentOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/'));
}
// Only what the source has is copied; the target's own files stay.
constexpr qint32 Update = 3;

// What a failed run printed: one line, its reason, and the log file.
bool reports(const ProgramRun &run, const QString &reason)
{
    return run.errors.count(u'\n') == 1 && run.errors.startsWith(QStringLiteral("Zaltor: ")) &&
           run.errors.contains(reason) &&
           run.errors.contains(QStringLiteral("(log file: ") + run.userFolder() + QStringLiteral("/logs/"));
}

// A job of the damaged project, as a scheduler runs it: it ends 1, printing the words given, and
// changes and runs nothing.
void runRefused(const TwoRootMirror &project, const QString &words)
{
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:ignore -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitProjectNotLoaded,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY2(reports(run, words), qPrintable(run.errors));
    QVERIFY(project.unchanged());
    QVERIFY(!project.ran());
}

// The run logs in to the server on 127.0.0.1 and the port anonymously, as its settings say.
bool loginAnonymously(const ProgramRun &run, int port)
{
    return run.setSettings({{anonymousLogin(QStringLiteral("ftp://127.0.0.1:%1").arg(port)), QStringLiteral("1")}});
}

QString lastLine(const QString &log)
{
    return log.trimmed().section(u'\n', -1);
}

} // namespace

class TestUnattendedJobs : public QObject
{
    Q_OBJECT

private slots:
    void damagedProject_data();
    void damagedProject();
    void nestedRoots_data();
    void nestedRoots();
    void missingLocation_data();
    void missingLocation();
    void elementsLeftOut_data();
    void elementsLeftOut();
    void linksToNothing();
    void leftOutNamesKept_data();
    void leftOutNamesKept();
    void changedWhileCopied_data();
    void changedWhileCopied();
    void killedWritesLeftover();
    void incompleteProject_data();
    void incompleteProject();
    void cutJob_data();
    void cutJob();
    void completionAheadOfTheClock();
    void unlistedFolders();
    void nestedRootBinaryCompare();
    void damagedUploadJournal_data();
    void damagedUploadJournal();
    void cutListing_data();
    void cutListing();
    void typedIgnoreEntries();
    void userSettingsLeaveTheJobAlone_data();
    void userSettingsLeaveTheJobAlone();
    void everyTaskSaysWhatItDid_data();
    void everyTaskSaysWhatItDid();
    void emptyOrphanFolders_data();
    void emptyOrphanFolders();
    void defaultBackupFolder_data();
    void defaultBackupFolder();
    void damagedValues_data();
    void damagedValues();
    void hugeFiles_data();
    void hugeFiles();
    void unreadableSettings_data();
    void unreadableSettings();
    void failedCommands_data();
    void failedCommands();
    void sourceRewrittenSinceListing();
    void lineFeedSettings_data();
    void lineFeedSettings();
    void lineFeedProject_data();
    void lineFeedProject();
    void settingsNoFile_data();
    void settingsNoFile();
    void damagedHeaders_data();
    void damagedHeaders();
    void hiddenRunKeepsGeometry();

private:
    // One run of the row; late when the copy was in place before the file could be changed.
    void changeWhileCopied(const QString &road, bool inPlace, const QString &target, bool &late);
    // One run; late when the copy was in place before the source could be rewritten.
    void rewriteSinceListing(bool &late);
};

void TestUnattendedJobs::damagedProject_data()
{
    // How much of the file the program wrote is left: a number of bytes, or what is left of it.
    QTest::addColumn<QString>("cut");
    QTest::newRow("inside the last root's target path") << "target";
    QTest::newRow("in half") << "half";
    QTest::newRow("inside a character") << "odd";
    QTest::newRow("nothing left") << "empty";
}

void TestUnattendedJobs::damagedProject()
{
    // A project file cut short must not run: cut inside a location, the location names one of its
    // parent folders, and a mirror there deletes what the job never named.
    QFETCH(QString, cut);
    JobProject fixture;
    const QString line = programAndProject(fixture);
    QVERIFY(!line.isEmpty());
    QFile file(fixture.file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QString text = textOfUtf16File(bytes);
    const qsizetype value = text.lastIndexOf(QStringLiteral("TargetPath=")) + 11;
    QVERIFY(value > 11);
    // The file keeps the last root's target folder's parent, and nothing after it.
    const qsizetype parentEnd = text.lastIndexOf(u'/', text.indexOf(QStringLiteral("\r\n"), value));
    QVERIFY(text.mid(value, parentEnd - value) == QFileInfo(fixture.photosTarget.path()).absolutePath());
    if (cut == u"target")
        bytes.truncate(2 + 2 * parentEnd);
    else if (cut == u"half")
        bytes.truncate(bytes.size() / 4 * 2);
    else if (cut == u"odd")
        bytes.truncate(bytes.size() - 1);
    else
        bytes.clear();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();

    ProgramRun run;
    run.run(line + QStringLiteral(" -job:1 -onerror:abort -hidden"));
    QVERIFY(run.finished);
    QCOMPARE(run.status, int(ProgramStart::ExitProjectNotLoaded));
    QVERIFY2(reports(run, QStringLiteral("The project file '") + fixture.file +
                              QStringLiteral("' is damaged or incomplete: it ends inside a line")),
             qPrintable(run.errors));
    QVERIFY(run.log().contains(QStringLiteral("is damaged or incomplete")));
    QCOMPARE(TreeFixture::contents(fixture.target.path()), QStringLiteral("c.txt=old c"));
    QCOMPARE(TreeFixture::contents(fixture.photosTarget.path()), QString());
    QVERIFY(!fixture.marked(QStringLiteral("ran")) && !fixture.marked(QStringLiteral("preloaded")));
}

void TestUnattendedJobs::nestedRoots_data()
{
    // Locations below the test's folder; a first command may change the folders after the
    // project's roots have connected.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("firstCommand");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<int>("status");

    const QString abort = QStringLiteral("-job:1 -onerror:abort -hidden");
    QTest::newRow("source inside the target") << "outer/src"
                                              << "outer" << QString() << abort << 3;
    QTest::newRow("target inside the source through a link") << "data"
                                                             << "same/backup" << QString() << abort << 3;
    QTest::newRow("target inside the source through ..") << "data"
                                                         << "data/sub/../backup" << QString() << abort << 3;
    QTest::newRow("one folder through a link") << "data"
                                               << "same" << QString() << abort << 3;
    QTest::newRow("a link changed since the roots connected")
        << "data"
        << "out/backup"
        << "ln -sfn <folder>/data <folder>/out" << abort << 3;
    // The job goes on past the task it could not do, and says it left something undone.
    QTest::newRow("source inside the target, continue")
        << "outer/src"
        << "outer" << QString() << "-job:1 -onerror:ignore -hidden" << 6;
}

void TestUnattendedJobs::nestedRoots()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, firstCommand);
    QFETCH(QString, switches);
    QFETCH(int, status);

    TreeFixture tree;
    QVERIFY(tree.createFile(QStringLiteral("outer/other.txt"), "other"));
    QVERIFY(tree.createFile(QStringLiteral("outer/src/a.txt"), "alpha"));
    QVERIFY(tree.createFile(QStringLiteral("data/a.txt"), "alpha"));
    QVERIFY(tree.createDir(QStringLiteral("data/sub")));
    QVERIFY(tree.createDir(QStringLiteral("elsewhere/backup")));
    QVERIFY(QFile::link(tree.absolute(QStringLiteral("data")), tree.absolute(QStringLiteral("same"))));
    QVERIFY(QFile::link(tree.absolute(QStringLiteral("elsewhere")), tree.absolute(QStringLiteral("out"))));
    const QString outer = TreeFixture::contents(tree.absolute(QStringLiteral("outer")));
    const QString data = TreeFixture::contents(tree.absolute(QStringLiteral("data")));

    MirrorProject project;
    QStringList commands;
    if (!firstCommand.isEmpty())
        commands.append(QString(firstCommand).replace(QStringLiteral("<folder>"), tree.path()));
    QVERIFY(project.write(tree.absolute(source), tree.path() + u'/' + target, Mirror, commands));
    ProgramRun run;
    run.run(project.line(switches));
    QVERIFY(run.finished);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));

    // Nothing of either side changed.
    QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("outer"))), outer);
    QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("data"))), data);
    QVERIFY(run.log().contains(QStringLiteral("are one folder or lie one inside the other")));
    QCOMPARE(project.ran(), status == ProgramStart::ExitLeftOut);
    QVERIFY2(reports(run, status == ProgramStart::ExitLeftOut
                              ? QStringLiteral("The job 'Mirror' ran to its end, but left items out")
                              : QStringLiteral("are one folder or lie one inside the other")),
             qPrintable(run.errors));
}

void TestUnattendedJobs::missingLocation_data()
{
    // Whether the source is there when the job starts and is moved away by its first command.
    QTest::addColumn<bool>("movedAway");
    QTest::addColumn<QString>("onError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    // Missing when the job starts, or gone since it connected: the compare refuses the root at its
    // start, and says why.
    const QString notConnected = QStringLiteral(
        "is not connected: The location folder <source> is missing, and a hidden run makes no missing folder");
    QTest::newRow("missing, abort") << false << "abort" << 3 << notConnected;
    QTest::newRow("missing, continue") << false << "ignore" << 6 << notConnected;
    QTest::newRow("moved away after connecting, abort") << true << "abort" << 3 << notConnected;
    QTest::newRow("moved away after connecting, continue") << true << "ignore" << 6 << notConnected;
}

void TestUnattendedJobs::missingLocation()
{
    // A source that is not there (a disk not mounted, a folder moved) lists as nothing: a job
    // must not call that a good mirror.
    QFETCH(bool, movedAway);
    QFETCH(QString, onError);
    QFETCH(int, status);
    QFETCH(QString, reason);
    TreeFixture tree;
    QVERIFY(tree.createFile(QStringLiteral("target/keep.txt"), "keep"));
    const QString source = tree.absolute(QStringLiteral("source"));
    QStringList commands;
    if (movedAway) {
        QVERIFY(tree.createFile(QStringLiteral("source/a.txt"), "alpha"));
        commands.append(QStringLiteral("mv ") + JobProject::quoted(source) + u' ' +
                        JobProject::quoted(tree.absolute(QStringLiteral("moved"))));
    }
    MirrorProject project;
    QVERIFY(project.write(source, tree.absolute(QStringLiteral("target")), Mirror, commands));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -hidden -onerror:") + onError));
    QVERIFY(run.finished);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("target"))), QStringLiteral("keep.txt=keep"));
    QVERIFY(!tree.exists(QStringLiteral("source")));
    // Stopped, or gone on past the tasks it could not do.
    QCOMPARE(project.ran(), status == ProgramStart::ExitLeftOut);
    reason.replace(QStringLiteral("<source>"), source);
    QVERIFY2(run.log().contains(reason), qPrintable(run.log()));
    QVERIFY2(reports(run, status == ProgramStart::ExitLeftOut
                              ? QStringLiteral("The job 'Mirror' ran to its end, but left items out")
                              : reason),
             qPrintable(run.errors));
}

void TestUnattendedJobs::elementsLeftOut_data()
{
    // Files of the source and of the target, and how many of them the run leaves out.
    QTest::addColumn<QStringList>("sourceFiles");
    QTest::addColumn<QStringList>("targetFiles");
    QTest::addColumn<int>("leftOut");
    // The log line that names them.
    QTest::addColumn<QString>("named");
    QTest::newRow("names that differ only in case")
        << QStringList{"Readme.txt", "b.txt"} << QStringList{"README.TXT"} << 2
        << "Names that differ only in case, which a side that ignores case can't keep apart: ";
    QTest::newRow("a name refused at listing") << QStringList{"bad\\name.txt", "b.txt"} << QStringList() << 1
                                               << "Left out, the name is not valid: ";
}

void TestUnattendedJobs::elementsLeftOut()
{
    QFETCH(QStringList, sourceFiles);
    QFETCH(QStringList, targetFiles);
    QFETCH(int, leftOut);
    QFETCH(QString, named);
    TreeFixture source;
    TreeFixture target;
    for (const QString &name : sourceFiles)
        QVERIFY(source.createFile(name, "s"));
    for (const QString &name : targetFiles)
        QVERIFY(target.createFile(name, "t"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    // The log file as the program keeps it at its default settings: errors only. Whatever the run
    // left out is named there, above the line that counts it.
    QVERIFY(run.setSettings({{QStringLiteral("Log\\File\\Type"), QStringLiteral("0")}}));
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut, qPrintable(QString::number(run.status) + run.errors));
    // The job ran to its end, and did what it could.
    QVERIFY(project.ran());
    QVERIFY(target.exists(QStringLiteral("b.txt")));
    const QString count = QString::number(leftOut);
    QVERIFY2(run.log().contains(QStringLiteral("Job execution finished. Items left out or failed: ") + count +
                                u';'),
             qPrintable(run.log()));
    QVERIFY2(run.log().contains(named), qPrintable(run.log()));
    QVERIFY2(lastLine(run.log()).contains(
                 QStringLiteral("The run ends with exit status 6: The job 'Mirror' ran to "
                                "its end, but left items out or met errors: ") +
                 count),
             qPrintable(run.log()));
    QVERIFY2(
        reports(run, QStringLiteral("The job 'Mirror' ran to its end, but left items out or met errors: ") +
                         count + u'.'),
        qPrintable(run.errors));
}

void TestUnattendedJobs::linksToNothing()
{
    // A source file that is a link to nothing can't be copied: the run counts it among what it
    // left out, and names it in the log file at the default settings; one whose name the ignore
    // list holds, and one in the target, which the sync never meant to touch, are not counted.
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("b.txt"), "b"));
    for (const QString &link : {QStringLiteral("gone.txt"), QStringLiteral("skipped.txt")})
        QVERIFY(QFile::link(source.absolute(QStringLiteral("unmounted/") + link), source.absolute(link)));
    QVERIFY(QFile::link(target.absolute(QStringLiteral("unmounted/own.txt")), target.absolute(QStringLiteral("own.txt"))));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update, {}, {QStringLiteral("r1000\\skipped.txt")}));
    ProgramRun run;
    QVERIFY(run.setSettings({{QStringLiteral("Log\\File\\Type"), QStringLiteral("0")}}));
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitLeftOut, qPrintable(QString::number(run.status) + run.errors + log));
    QVERIFY(project.ran());
    QCOMPARE(target.readFile(QStringLiteral("b.txt")), QByteArray("b"));
    QVERIFY2(log.contains(QStringLiteral("Left out of the run, a link that leads nowhere: ") +
                          source.absolute(QStringLiteral("gone.txt"))),
             qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("skipped.txt")) && !log.contains(QStringLiteral("own.txt")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Job execution finished. Items left out or failed: 1;")), qPrintable(log));
    QVERIFY2(lastLine(log).contains(QStringLiteral("The run ends with exit status 6: The job 'Mirror' ran to its "
                                                   "end, but left items out or met errors: 1")),
             qPrintable(log));
}

void TestUnattendedJobs::leftOutNamesKept_data()
{
    // What the source holds in place of the target's folder "sub" or file "f.txt", as it is made
    // below the source: a link to a path below the test's tree, a FIFO, a folder the run can't
    // read, a name that differs only in case, a name the listing refuses.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("leadsTo");
    // The line that names what was kept, in the log file at the default settings, or its start;
    // "<kept>" stands for the target's element of the name, at its full path.
    QTest::addColumn<QString>("named");
    const QString held = QStringLiteral("Left as it is, because a side holds an element of this name that its "
                                        "listing left out: <kept>");
    QTest::newRow("a folder become a link to a folder") << "link"
                                                        << "sub"
                                                        << "elsewhere" << held;
    QTest::newRow("a folder become a link to an unmounted disk") << "link"
                                                                 << "sub"
                                                                 << "unmounted/disk" << held;
    QTest::newRow("a file become a link to nothing") << "link"
                                                     << "f.txt"
                                                     << "unmounted/f.txt" << held;
    QTest::newRow("a file become a link to a folder") << "link"
                                                      << "f.txt"
                                                      << "elsewhere" << held;
    QTest::newRow("a file become a FIFO") << "fifo"
                                          << "f.txt" << QString() << held;
    // The job's compare lists it first, its files before its subfolders.
    QTest::newRow("a folder the run can't read")
        << "unreadable"
        << "sub" << QString() << QStringLiteral("Error getting files for: ");
    QTest::newRow("a folder named in another case")
        << "folder"
        << "Sub" << QString() << QStringLiteral("Names that differ only in case");
    QTest::newRow("a name the listing refuses")
        << "refused"
        << "bad\\name.txt" << QString() << QStringLiteral("Left out, the name is not valid: ");
}

void TestUnattendedJobs::leftOutNamesKept()
{
    // A mirror deletes the target's own elements; one whose name the source holds but its
    // listing leaves out is not the target's own, and is kept: a disk not mounted or a folder
    // moved elsewhere must not cost the backup.
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, leadsTo);
    QFETCH(QString, named);
    TreeFixture tree;
    QVERIFY(tree.createFile(QStringLiteral("source/other.txt"), "o"));
    QVERIFY(tree.createFile(QStringLiteral("elsewhere/x.txt"), "x"));
    QVERIFY(tree.createFile(QStringLiteral("target/sub/a.txt"), "a"));
    QVERIFY(tree.createFile(QStringLiteral("target/sub/b.txt"), "b"));
    QVERIFY(tree.createFile(QStringLiteral("target/f.txt"), "f"));
    const QString at = tree.absolute(QStringLiteral("source/") + name);
    QString prefix;
    if (kind == u"link") {
        QVERIFY(QFile::link(tree.absolute(leadsTo), at));
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(at).constData(), 0644) == 0);
    } else if (kind == u"unreadable") {
        QVERIFY(tree.createFile(QStringLiteral("source/sub/a.txt"), "new a"));
        QVERIFY(QFile::setPermissions(at, QFileDevice::Permissions()));
        // Root reads every folder; the run goes without that power.
        prefix = QStringLiteral("setpriv --bounding-set=-dac_override,-dac_read_search -- ");
    } else if (kind == u"folder") {
        QVERIFY(tree.createFile(QStringLiteral("source/Sub/a.txt"), "new a"));
    } else {
        QVERIFY(tree.createFile(QStringLiteral("source/") + name, "new"));
        QVERIFY(tree.createFile(QStringLiteral("target/") + name, "old"));
    }
    const QString target = tree.absolute(QStringLiteral("target"));
    const QString before = TreeFixture::contents(target);

    MirrorProject project;
    QVERIFY(project.write(tree.absolute(QStringLiteral("source")), target, Mirror));
    ProgramRun run;
    // At the default settings the log file keeps errors only: the element kept is named there.
    QVERIFY(run.setSettings({{QStringLiteral("Log\\File\\Type"), QStringLiteral("0")}}));
    run.run(prefix + project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QFile::setPermissions(at, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    // What the source lists went over; the rest of the target stayed as it was.
    QCOMPARE(tree.readFile(QStringLiteral("target/other.txt")), QByteArray("o"));
    QVERIFY(QFile::remove(tree.absolute(QStringLiteral("target/other.txt"))));
    QCOMPARE(TreeFixture::contents(target), before);
    QVERIFY(project.ran());
    QVERIFY2(reports(run, QStringLiteral("The job 'Mirror' ran to its end, but left items out")),
             qPrintable(run.errors));
    named.replace(QStringLiteral("<kept>"), tree.absolute(QStringLiteral("target/") + name));
    QVERIFY2(run.log().contains(named), qPrintable(run.log()));
}

void TestUnattendedJobs::changedWhileCopied_data()
{
    // The roads a file is copied on (local, an upload, a download) and how its source changes
    // once the copy has read from it: written in place at its end, or copied over as cp does;
    // what the target holds: an old copy, none, or an old copy that an upload without temporary
    // names writes over.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("target");
    QTest::newRow("sync, written in place") << "local" << true << "old";
    QTest::newRow("sync, copied over") << "local" << false << "old";
    QTest::newRow("upload, written in place") << "upload" << true << "old";
    QTest::newRow("download, copied over") << "download" << false << "old";
    QTest::newRow("sync, written in place, no copy yet") << "local" << true << "none";
    QTest::newRow("upload, written in place, no copy yet") << "upload" << true << "none";
    QTest::newRow("upload without temporary names, written in place") << "upload" << true << "written over";
}

void TestUnattendedJobs::changedWhileCopied()
{
    // A copy of a file that changed while it was read may hold part of the old content and part
    // of the new: it is dropped, the old copy stays where it was not written over, and the run
    // says it left the file out, and what became of the copies. The file is larger than what is
    // read ahead, and the speed limit keeps its copy going for seconds after its first read, when
    // the change is made.
    QFETCH(QString, road);
    QFETCH(bool, inPlace);
    QFETCH(QString, target);
    CopyMoment::tryUntilInTime([&](bool &late) { changeWhileCopied(road, inPlace, target, late); });
}

void TestUnattendedJobs::changeWhileCopied(const QString &road, bool inPlace, const QString &targetHeld, bool &late)
{
    TreeFixture local;
    TreeFixture served;
    const qint64 size = 5 * 1024 * 1024;
    const QByteArray old(size, 'o');
    const bool download = road == u"download";
    TreeFixture &from = download ? served : local;
    TreeFixture &to = road == u"upload" ? served : local;
    QVERIFY(from.createFile(QStringLiteral("source/big.bin"), old, day(2)));
    // A target that holds nothing at all would stop the mirror: it holds a file of its own then.
    QVERIFY(targetHeld == u"none" ? to.createFile(QStringLiteral("target/own.bin"), "own", day(1))
                                  : to.createFile(QStringLiteral("target/big.bin"), "the old copy", day(1)));
    FtpServer server;
    QString source = from.absolute(QStringLiteral("source"));
    QString target = to.absolute(QStringLiteral("target"));
    ProgramRun run;
    if (road != u"local") {
        server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        (download ? source : target) =
            address + (download ? QStringLiteral("/source") : QStringLiteral("/target"));
        QVERIFY(run.setSettings({{anonymousLogin(address), QStringLiteral("1")},
                                 {QStringLiteral("Plugins\\File Transfer Protocol\\UseTempCopy"),
                                  targetHeld == u"written over" ? QStringLiteral("0") : QStringLiteral("1")}}));
    }
    MirrorProject project;
    project.speedLimit = 2048;
    QVERIFY(project.write(source, target, Mirror));

    const QString sourceFile = from.absolute(QStringLiteral("source/big.bin"));
    const QString copy = to.absolute(QStringLiteral("target/big.bin"));
    // A copy written over the old one is under way while it holds less than the whole file.
    const bool writtenOver = targetHeld == u"written over";
    const CopyMoment moment(sourceFile, writtenOver ? QString() : copy);
    run.start(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY2(moment.begun(), "the source was never read");
    if ((late = writtenOver ? QFileInfo(copy).size() >= size : !moment.underWay())) {
        run.wait();
        return;
    }
    QFile file(sourceFile);
    if (inPlace) {
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(size - 3) && file.write("new") == 3);
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(QByteArray(size, 'n')) == size);
    }
    file.close();
    run.wait();
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    // Nothing of the discarded copy is left, beside the old one where it was not written over.
    QCOMPARE(TreeFixture::contents(to.absolute(QStringLiteral("target"))),
             targetHeld == u"old"    ? QStringLiteral("big.bin=the old copy")
             : targetHeld == u"none" ? QStringLiteral("own.bin=own")
                                     : QString());
    const QString said = targetHeld == u"old"    ? QStringLiteral("its copy was discarded and the old one kept: ")
                         : targetHeld == u"none" ? QStringLiteral("its copy was discarded, and no copy was made: ")
                                                 : QStringLiteral("its copy was discarded: ");
    QVERIFY2(run.log().contains(QStringLiteral("Left out, the file changed while it was copied; ") + said +
                                (download ? QStringLiteral("ftp://") : sourceFile)),
             qPrintable(run.log()));
    QVERIFY(project.ran());
}

void TestUnattendedJobs::killedWritesLeftover()
{
    // A run killed while it copied left its marked temporary copy; the file's source is gone, so
    // no write will ever replace it. The next listing removes it. A copy a live writer holds, and
    // a file of that name that is not ours, stay.
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("kept.txt"), "kept"));
    for (const char *name : {"gone.txt.zlt", "held.txt.zlt", "theirs.zlt"})
        QVERIFY(target.createFile(QLatin1String(name), "partial"));
    const auto mark = [&target](const char *name) {
        const QByteArray path = QFile::encodeName(target.absolute(QLatin1String(name)));
        return ::setxattr(path.constData(), "user.zaltor.temporary", name, std::strlen(name), 0) == 0;
    };
    if (!mark("gone.txt.zlt"))
        QSKIP("The test folder's file system keeps no user attributes");
    QVERIFY(mark("held.txt.zlt"));
    // The live writer: the lock a writing stream holds on its copy.
    const int held =
        ::open(QFile::encodeName(target.absolute(QStringLiteral("held.txt.zlt"))).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);

    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    ::close(held);
    QVERIFY(run.finished);
    QVERIFY2(run.status == 0, qPrintable(QString::number(run.status) + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(target.path()),
             QStringLiteral("held.txt.zlt=partial kept.txt=kept theirs.zlt=partial"));
    QVERIFY2(
        run.log().contains(QStringLiteral("Removed the temporary copy of a write that never finished: ") +
                           target.absolute(QStringLiteral("gone.txt.zlt"))),
        qPrintable(run.log()));
}

void TestUnattendedJobs::incompleteProject_data()
{
    // How the file the program wrote was damaged: cut after a line, its line break kept, or given
    // a line twice.
    QTest::addColumn<QString>("damage");
    QTest::newRow("first root's target path cut to its parent") << "first target cut";
    QTest::newRow("last root's target path cut to its parent") << "last target cut";
    QTest::newRow("cut after the first root's target path") << "after first target";
    QTest::newRow("cut inside the first root's dates") << "inside first dates";
    QTest::newRow("target path given twice") << "target twice";
    QTest::newRow("root section given twice") << "root section twice";
    QTest::newRow("job section given twice") << "job section twice";
    QTest::newRow("task's root list given twice") << "task roots twice";
    // A task's values that name what the file lacks: a root, the options of a sync.
    QTest::newRow("sync task naming a root the file lacks") << "unknown root";
    QTest::newRow("sync task without its options") << "no sync options";
}

void TestUnattendedJobs::incompleteProject()
{
    // Cut short with its last line ended, or with a line given twice, a project may still look
    // whole: a location cut inside its path names a parent folder, and of two values one is a
    // guess. The program writes a root's locations and dates together, and every key and section
    // once: anything else is damage, and nothing runs.
    QFETCH(QString, damage);
    TwoRootMirror project;
    QStringList lines = project.write();
    QVERIFY(!lines.isEmpty());
    const qsizetype firstTarget = lineAt(lines, QStringLiteral("TargetPath="));
    qsizetype lastTarget = firstTarget;
    for (qsizetype at = firstTarget; at >= 0; at = lineAt(lines, QStringLiteral("TargetPath="), at + 1))
        lastTarget = at;
    QVERIFY(firstTarget > 0 && lastTarget > firstTarget);
    const auto cutToParent = [&](qsizetype at) {
        lines[at] = parentOf(lines[at]);
        lines = lines.first(at + 1);
    };
    if (damage == u"first target cut")
        cutToParent(firstTarget);
    else if (damage == u"last target cut")
        cutToParent(lastTarget);
    else if (damage == u"after first target")
        lines = lines.first(firstTarget + 1);
    else if (damage == u"inside first dates")
        lines = lines.first(lineAt(lines, QStringLiteral("LastCompleteSync="), firstTarget) + 1);
    else if (damage == u"target twice")
        lines.insert(firstTarget + 1, parentOf(lines[firstTarget]));
    else if (damage == u"root section twice")
        lines << QStringLiteral("[Roots\\r1000]") << QStringLiteral("SyncDisabled=0");
    else if (damage == u"job section twice")
        lines << QStringLiteral("[Jobs\\1]") << QStringLiteral("Hidden=0");
    else if (damage == u"unknown root")
        lines[lineAt(lines, QStringLiteral("Roots="), lineAt(lines, QStringLiteral("[Jobs\\1\\Tasks\\2]")))] +=
            QStringLiteral("|r1002");
    else if (damage == u"no sync options")
        for (const QString &side : {QStringLiteral("SourceSync"), QStringLiteral("TargetSync")})
            lines.removeAt(lineAt(lines, QStringLiteral("Options="),
                                  lines.indexOf(QStringLiteral("[Jobs\\1\\Tasks\\2\\") + side + u']')));
    else
        lines.insert(lineAt(lines, QStringLiteral("Roots=")) + 1, QStringLiteral("Roots=r1001"));
    QVERIFY(project.rewrite(lines));
    runRefused(project, QStringLiteral("' is damaged or incomplete: "));
}

void TestUnattendedJobs::cutJob_data()
{
    // Where the file is cut (after the line named, its line break kept) and how the run ends.
    QTest::addColumn<QString>("cut");
    QTest::addColumn<int>("status");
    QTest::newRow("before the jobs") << "[Jobs\\1]" << 2;
    QTest::newRow("before the job's tasks") << "[Jobs\\1\\Tasks\\1]" << 2;
    QTest::newRow("after the first task's number") << "[Jobs\\1\\Tasks\\1]+ID=" << 1;
    QTest::newRow("after the first task's type") << "[Jobs\\1\\Tasks\\1]+Type=" << 1;
    QTest::newRow("inside the first task, before its roots") << "[Jobs\\1\\Tasks\\1]+Asynchronous=" << 1;
    // The tasks name roots the file no longer holds.
    QTest::newRow("after the first task") << "[Jobs\\1\\Tasks\\2]" << 1;
    QTest::newRow("before the roots") << "[Roots\\r1000]" << 1;
    QTest::newRow("between the roots") << "[Roots\\r1001]" << 1;
}

void TestUnattendedJobs::cutJob()
{
    // A job whose tasks or roots are gone with the end of its file runs nothing: the run must not
    // end with 0 then, nor ever, having run nothing.
    QFETCH(QString, cut);
    QFETCH(int, status);
    TwoRootMirror project;
    QStringList lines = project.write();
    QVERIFY(!lines.isEmpty());
    // "header+start": through the first line that begins so after the header; "header": all
    // before the header.
    const QStringList parts = cut.split(u'+');
    const qsizetype header = lineAt(lines, parts[0]);
    QVERIFY(header > 0);
    const qsizetype end = parts.size() > 1 ? lineAt(lines, parts[1], header) + 1 : header;
    QVERIFY(end > 0);
    QVERIFY(project.rewrite(lines.first(end)));

    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY(!project.ran());
    QVERIFY(project.unchanged());
    if (status == ProgramStart::ExitNoSuchJob && cut.contains(QStringLiteral("Tasks")))
        QVERIFY2(reports(run, QStringLiteral("The job 'Mirror' ran no task")), qPrintable(run.errors));
}

void TestUnattendedJobs::completionAheadOfTheClock()
{
    // The project keeps when the job last ended; a time ahead of the clock (the clocks went back,
    // a save in another time zone) must not make a failed run look completed.
    TreeFixture tree;
    QVERIFY(tree.createFile(QStringLiteral("target/keep.txt"), "keep"));
    MirrorProject project;
    project.jobValues << QStringLiteral("LastCompleted=2099/1/1 0:0:0");
    QVERIFY(project.write(tree.absolute(QStringLiteral("missing")), tree.absolute(QStringLiteral("target")),
                          Mirror));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitJobStopped,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY(!project.ran());
    QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("target"))), QStringLiteral("keep.txt=keep"));
}

void TestUnattendedJobs::unlistedFolders()
{
    // A hidden run lists nothing before its tasks do: a job that only syncs finds its root never
    // listed. The sync leaves what was never listed alone, and says how much it left out.
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("top.txt"), "top"));
    QVERIFY(source.createFile(QStringLiteral("sub/deep.txt"), "deep"));
    MirrorProject project;
    project.compare = false;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY(project.ran());
    QCOMPARE(TreeFixture::contents(target.path()), QString());
    QVERIFY2(run.log().contains(QStringLiteral("1 folders were never listed: nothing in them was synchronized.")),
             qPrintable(run.log()));
    QVERIFY2(run.log().contains(QStringLiteral("Items left out or failed: 1;")), qPrintable(run.log()));
}

void TestUnattendedJobs::nestedRootBinaryCompare()
{
    // One root of the task comes to nest once the roots have connected (its target's link is
    // changed to point into its source): that root is refused, and the byte compare still reads
    // the other root's pairs; the log says that not all went well.
    TreeFixture tree;
    QVERIFY(tree.createFile(QStringLiteral("outer/inner/x.txt"), "x"));
    QVERIFY(tree.createFile(QStringLiteral("elsewhere/inner/x.txt"), "x"));
    QVERIFY(QFile::link(tree.absolute(QStringLiteral("elsewhere")), tree.absolute(QStringLiteral("link"))));
    const DateTime stamp = DateTime::fromParts(2024, 5, 1, 10, 0, 0);
    QVERIFY(tree.createFile(QStringLiteral("left/same size.txt"), "abc", stamp));
    QVERIFY(tree.createFile(QStringLiteral("right/same size.txt"), "xyz", stamp));
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("Compare.zlp"));
    const auto task = [](int id, int type, const QStringList &values) {
        return QStringList{QStringLiteral("[Jobs\\1\\Tasks\\%1]").arg(id), QStringLiteral("ID=%1").arg(id),
                           QStringLiteral("Name=Task %1").arg(id), QStringLiteral("Type=%1").arg(type),
                           QStringLiteral("Validated=1"), QStringLiteral("Enabled=1"), QStringLiteral("IsPreTask=0")} +
               values;
    };
    const auto root = [](const QString &key, const QString &source, const QString &target) {
        return QStringList{QStringLiteral("[Roots\\") + key + u']', QStringLiteral("SourcePath=") + source,
                           QStringLiteral("TargetPath=") + target,
                           QStringLiteral("LastCompleteSync=1899/12/30 0:0:0"),
                           QStringLiteral("LastPartialSync=1899/12/30 0:0:0")};
    };
    const QStringList lines =
        QStringList{QStringLiteral("CompatibleVersion=800"), QStringLiteral("[Jobs\\1]"), QStringLiteral("ID=1"),
                    QStringLiteral("Name=Compare")} +
        task(1, TaskCommandLine,
             {QStringLiteral("Settings=ln -sfn ") + JobProject::quoted(tree.absolute(QStringLiteral("outer"))) + u' ' +
                  JobProject::quoted(tree.absolute(QStringLiteral("link"))),
              QStringLiteral("Roots=")}) +
        // Recursive, read again, files tagged, byte by byte.
        task(2, TaskCompare,
             {QStringLiteral("CompareOptions=%1")
                  .arg(CompareRecursive | CompareTagFiles | CompareRecompare | CompareBinary),
              QStringLiteral("Roots=r1000|r1001")}) +
        root(QStringLiteral("r1000"), tree.absolute(QStringLiteral("outer")),
             tree.absolute(QStringLiteral("link/inner"))) +
        root(QStringLiteral("r1001"), tree.absolute(QStringLiteral("left")), tree.absolute(QStringLiteral("right")));
    QVERIFY(writeProject(file, lines));

    ProgramRun run;
    run.run(JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' + JobProject::quoted(file) +
            QStringLiteral(" -job:1 -onerror:ignore -hidden"));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    const QString log = run.log();
    QVERIFY2(log.contains(QStringLiteral("Root 'outer ")) && log.contains(QStringLiteral("is left alone: ")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Binary compare completed. 1 files with binary differencies found.")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("files compared. Errors were encountered.")), qPrintable(log));
}

void TestUnattendedJobs::damagedUploadJournal_data()
{
    // Records of the journal of FTP uploads after their writer, each as an older version wrote it
    // and with the file it was made for, as this one does: they name no temporary copy that this
    // program made in the location docs, on a server that takes "\" for "/" as servers on
    // Windows do. The last record may be cut.
    QTest::addColumn<QStringList>("records");
    QTest::newRow("last record cut") << QStringList{"/docs/report.txt"};
    QTest::newRow("whole records of no temporary copy")
        << QStringList{"/docs/report.txt\n", "/docs/report.txt\t/docs/report\n"};
    QTest::newRow("whole records of the suffix alone") << QStringList{"/docs/.zlt\n", "/docs/.zlt\t/docs/\n"};
    for (const char *path : {"/docs/../outside/secret", "//top", "../top", "/docs\\..\\top", "/outside/secret"}) {
        const QString file = QString::fromLatin1(path);
        QTest::addRow("%s.zlt", path) << QStringList{file + ".zlt\n", file + ".zlt\t" + file + '\n'};
    }
    QTest::newRow("a file the user named .zlt, in an older version's record") << QStringList{"/docs/user.zlt\n"};
}

void TestUnattendedJobs::damagedUploadJournal()
{
    // A run that connects to a server removes the temporary copies its journal proves left over
    // by runs that are gone: only those of whole records that say for which file of the location
    // they were made, under the one name the program makes. Anything else may name a user's file,
    // here or elsewhere on the server.
    QFETCH(QStringList, records);
    TreeFixture home;
    QVERIFY(home.createFile(QStringLiteral("docs/report.txt"), "the only copy"));
    QVERIFY(home.createFile(QStringLiteral("docs/.zlt"), "a file of its own"));
    QVERIFY(home.createFile(QStringLiteral("docs/user.zlt"), "the user's own"));
    QVERIFY(home.createFile(QStringLiteral("outside/secret.zlt"), "secret"));
    QVERIFY(home.createFile(QStringLiteral("top.zlt"), "top"));
    const QString kept = TreeFixture::contents(home.path());
    QVERIFY(home.createFile(QStringLiteral("docs/old.txt.zlt"), "left over"));
    FtpServer server;
    server.allowAnonymous(home.path(), QString::fromLatin1(FtpServer::FullPermissions));
    server.setFaults({.backslashSeparators = true});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TreeFixture source;
    MirrorProject project;
    QVERIFY(project.write(source.path(), QStringLiteral("ftp://127.0.0.1:%1/docs").arg(server.port()), Update));

    ProgramRun run;
    QVERIFY(loginAnonymously(run, server.port()));
    // Written by a run of another boot, so gone; the first record is a true leftover's.
    const QString writer = QStringLiteral("another-boot 1 1\t127.0.0.1:%1\t").arg(server.port());
    QString text = writer + QStringLiteral("/docs/old.txt.zlt\t/docs/old.txt\n");
    for (const QString &record : std::as_const(records))
        text += writer + record;
    QVERIFY(QDir().mkpath(run.userFolder() + QStringLiteral("/Cache")));
    QFile journal(run.userFolder() + QStringLiteral("/Cache/FTP uploads.journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    QVERIFY(journal.write(text.toUtf8()) > 0);
    journal.close();

    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(home.path()), kept);
    QCOMPARE(server.commands().filter(QRegularExpression(QStringLiteral("^DELE "))),
             QStringList{QStringLiteral("DELE /docs/old.txt.zlt")});
    QVERIFY2(run.log().contains(QStringLiteral("the temporary copy of an upload that was cut off")), qPrintable(run.log()));
}

void TestUnattendedJobs::cutListing_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<int>("cut");
    for (const bool mlsd : {true, false}) {
        const char *const command = mlsd ? "MLSD" : "LIST";
        QTest::addRow("%s, ended inside a line", command) << mlsd << int(FtpServer::Faults::CutListing::MidLine);
        QTest::addRow("%s, reset after whole lines", command) << mlsd << int(FtpServer::Faults::CutListing::Reset);
    }
}

void TestUnattendedJobs::cutListing()
{
    // A mirror from a server that cuts its listing of "docs" short and answers 226 all the same:
    // the folder counts as never listed, nothing in it is deleted, and the run says so.
    QFETCH(bool, mlsd);
    QFETCH(int, cut);
    TreeFixture served;
    TreeFixture local;
    for (const char *name : {"top.txt", "docs/first chapter.txt", "docs/second chapter.txt",
                             "docs/third chapter.txt", "docs/fourth chapter.txt"}) {
        QVERIFY(served.createFile(QStringLiteral("remote/") + name, name, day(1)));
        QVERIFY(local.createFile(QLatin1String(name), name, day(1)));
    }
    const QString before = TreeFixture::contents(local.path());
    FtpServer server;
    server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
    server.setFaults({.noMlsd = !mlsd,
                      .cutListing = FtpServer::Faults::CutListing(cut),
                      .cutListingFolder = QStringLiteral("docs")});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ProgramRun run;
    QVERIFY(loginAnonymously(run, server.port()));
    MirrorProject project;
    project.targetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
    QVERIFY(project.write(QStringLiteral("ftp://127.0.0.1:%1/remote").arg(server.port()), local.path(), Update));

    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QCOMPARE(TreeFixture::contents(local.path()), before);
    QVERIFY2(run.status == ProgramStart::ExitLeftOut,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY2(run.log().contains(QStringLiteral("Error getting files for: ftp://127.0.0.1:%1/remote/docs: ")
                                    .arg(server.port())),
             qPrintable(run.log()));
}

void TestUnattendedJobs::typedIgnoreEntries()
{
    // Entries typed in the add-to-ignore window as a person sees paths, and one of an earlier
    // version that begins with its root's key: the job leaves out what each names below the root.
    TreeFixture source;
    TreeFixture target;
    for (const char *name :
         {"docs/d1.txt", "docs/d2.txt", "docs/d3.txt", "Recycled/x.txt", "old/o.txt", "keep.txt"})
        QVERIFY(source.createFile(QLatin1String(name), "s"));
    QStringList entries;
    for (const char *typed : {"/docs/d1.txt", "../docs/d2.txt", "\\Recycled"})
        entries.append(AddIgnoreRules::storedEntry(IgnoreRelativePath, QLatin1String(typed)));
    entries.append(QStringLiteral("r1000\\old"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update, {}, entries));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == 0, qPrintable(QString::number(run.status) + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(target.path()), QStringLiteral("docs/ docs/d3.txt=s keep.txt=s"));
}

void TestUnattendedJobs::userSettingsLeaveTheJobAlone_data()
{
    // Values of the user's settings file before the run, whether another project's job that
    // compares without tagging ran first for the same user, and whether the job compares before
    // it synchronises.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("otherJobFirst");
    QTest::addColumn<bool>("compare");
    for (const bool compare : {true, false}) {
        const char *job = compare ? "compare and sync" : "sync alone";
        QTest::addRow("%s, a new user's settings", job) << QStringList() << false << compare;
        QTest::addRow("%s, compare without tagging", job) << QStringList{"Compare\\Options=1"} << false << compare;
        QTest::addRow("%s, compare options 0", job) << QStringList{"Compare\\Options=0"} << false << compare;
        QTest::addRow("%s, a folder filter too", job)
            << QStringList{"Compare\\Options=1", "Compare\\Filter=2"} << false << compare;
        QTest::addRow("%s, after another project's compare", job) << QStringList() << true << compare;
    }
}

void TestUnattendedJobs::userSettingsLeaveTheJobAlone()
{
    // A job does what its file says: nothing a window or another run left in the user's settings
    // changes what it synchronises, nor how it ends.
    QFETCH(QStringList, settings);
    QFETCH(bool, otherJobFirst);
    QFETCH(bool, compare);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "alpha", day(2)));
    QVERIFY(source.createFile(QStringLiteral("sub/b.txt"), "beta", day(2)));
    QVERIFY(source.createFile(QStringLiteral("c.txt"), "new c", day(2)));
    QVERIFY(target.createFile(QStringLiteral("c.txt"), "old c", day(1)));
    MirrorProject project;
    project.compare = compare;
    project.compareOptions = CompareRecursive | CompareTagFiles;
    QVERIFY(project.write(source.path(), target.path(), Update));

    ProgramRun run;
    QList<std::pair<QString, QString>> values;
    for (const QString &value : settings)
        values.append({value.section(u'=', 0, 0), value.section(u'=', 1)});
    QVERIFY(run.setSettings(values));
    if (otherJobFirst) {
        // Its compare window takes its options as what the user's next compare offers.
        TreeFixture otherSource;
        TreeFixture otherTarget;
        MirrorProject other;
        other.compareOptions = CompareRecursive;
        QVERIFY(other.write(otherSource.path(), otherTarget.path(), Update));
        run.run(other.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        QVERIFY2(run.status == ProgramStart::ExitDone, qPrintable(run.errors));
    }
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    // Without a compare nothing was listed: the root never listed is left out.
    const int status = compare ? ProgramStart::ExitDone : ProgramStart::ExitLeftOut;
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY(project.ran());
    QCOMPARE(TreeFixture::contents(target.path()),
             compare ? TreeFixture::contents(source.path()) : QStringLiteral("c.txt=old c"));
}

void TestUnattendedJobs::everyTaskSaysWhatItDid_data()
{
    // What the folders hold, the tasks whose settings were never confirmed, the error mode, how
    // the run ends and the log's line about the task that did nothing.
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QStringList>("unconfirmed");
    QTest::addColumn<QString>("onError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    const QString nothing = QStringLiteral("Task 'Sync (Sync)': Nothing to synchronize (Root: ");
    const QString skipped =
        QStringLiteral("Task 'Compare (Compare)' is skipped: its settings were never confirmed.");
    QTest::newRow("a sync with nothing to do") << "same" << QStringList() << "abort" << 0 << nothing;
    // A task never confirmed is passed over whatever the error mode; the job goes on, and the run
    // says it left something undone.
    QTest::newRow("a compare never confirmed, going on")
        << "new" << QStringList{"Compare"} << "ignore" << 6 << skipped;
    QTest::newRow("a compare never confirmed, stopping at errors")
        << "new" << QStringList{"Compare"} << "abort" << 6 << skipped;
    QTest::newRow("a sync never confirmed, stopping at errors")
        << "new" << QStringList{"Sync"} << "abort" << 6
        << "Task 'Sync (Sync)' is skipped: its settings were never confirmed.";
    // Nothing of the job could run.
    QTest::newRow("no task confirmed") << "new" << QStringList{"Compare", "Sync", "Mark"} << "abort" << 2
                                       << skipped;
    // The target's newer file is tagged to go to the source, which an update never does: its
    // work is done.
    QTest::newRow("an update with the target newer") << "older" << QStringList() << "abort" << 0 << nothing;
}

void TestUnattendedJobs::everyTaskSaysWhatItDid()
{
    // Every enabled task of a job runs or is named as passed over with its reason; a task passed
    // over, or a sync that leaves tagged files alone, is never a success.
    QFETCH(QString, folders);
    QFETCH(QStringList, unconfirmed);
    QFETCH(QString, onError);
    QFETCH(int, status);
    QFETCH(QString, line);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "alpha", day(2)));
    if (folders == u"same")
        QVERIFY(target.createFile(QStringLiteral("a.txt"), "alpha", day(2)));
    else if (folders == u"older")
        QVERIFY(target.createFile(QStringLiteral("a.txt"), "edited", day(3)));
    const QString before = TreeFixture::contents(target.path());
    MirrorProject project;
    project.unconfirmed = unconfirmed;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -hidden -onerror:") + onError));
    QVERIFY(run.finished);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    const QString log = run.log();
    QVERIFY2(log.contains(line), qPrintable(log));
    // Each task passed over is named once.
    for (const QString &task : std::as_const(unconfirmed))
        QCOMPARE(log.count(QStringLiteral("Task '") + task + QStringLiteral(" (")), 1);
    // The mark's command says it ran, when the job got to it.
    QCOMPARE(project.ran(), !unconfirmed.contains(QStringLiteral("Mark")));
    QCOMPARE(log.contains(QStringLiteral("Task 'Mark (Command line)' ran its command.")), project.ran());
    // None of them changes the target: its sync had nothing to do, was passed over, or found its
    // root never listed, a hidden run listing nothing before its compare does.
    QCOMPARE(TreeFixture::contents(target.path()), before);
    if (status == ProgramStart::ExitNoSuchJob)
        QVERIFY2(reports(run, QStringLiteral("The job 'Mirror' ran no task")), qPrintable(run.errors));
}

void TestUnattendedJobs::emptyOrphanFolders_data()
{
    // The target's own folders, whether the source holds a new file as well, whether the mirror
    // deletes the target's own folders, and what the target holds afterwards.
    QTest::addColumn<QStringList>("orphans");
    QTest::addColumn<bool>("newFile");
    QTest::addColumn<bool>("deleteFolders");
    QTest::addColumn<QString>("after");
    QTest::newRow("an empty folder alone") << QStringList{"old"} << false << true << "a.txt=a";
    QTest::newRow("empty folders, one in the other") << QStringList{"old/deeper", "gone"} << false << true
                                                     << "a.txt=a";
    QTest::newRow("an empty folder and a file to copy") << QStringList{"old"} << true << true
                                                        << "a.txt=a new.txt=n";
    QTest::newRow("an empty folder, folders kept") << QStringList{"old"} << false << false << "a.txt=a old/";
}

void TestUnattendedJobs::emptyOrphanFolders()
{
    // A mirror deletes the target's empty folders as it does those it empties: whether or not
    // there is a file to copy as well.
    QFETCH(QStringList, orphans);
    QFETCH(bool, newFile);
    QFETCH(bool, deleteFolders);
    QFETCH(QString, after);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "a", day(1)));
    QVERIFY(target.createFile(QStringLiteral("a.txt"), "a", day(1)));
    if (newFile)
        QVERIFY(source.createFile(QStringLiteral("new.txt"), "n", day(1)));
    for (const QString &folder : std::as_const(orphans))
        QVERIFY(target.createDir(folder));
    MirrorProject project;
    project.targetSyncOptions = SyncDeleteOrphanFiles | (deleteFolders ? SyncDeleteOrphanFolders : 0);
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(target.path()), after);
    QVERIFY(project.ran());
    // Only a run that leaves the target as it was had nothing to do.
    QCOMPARE(run.log().contains(QStringLiteral("Nothing to synchronize (Root: ")), !newFile && !deleteFolders);
}

void TestUnattendedJobs::defaultBackupFolder_data()
{
    // The default backup folder the user's settings name, below the run's home; empty: none named,
    // a new user's default.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the user's default") << "old versions"
                                        << "old versions";
    QTest::newRow("a new user's default") << QString() << "Backup";
}

void TestUnattendedJobs::defaultBackupFolder()
{
    // A job that backs up without a backup folder of its own backs up into the default one, and
    // says once where the backups went.
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "new a", day(2)));
    QVERIFY(target.createFile(QStringLiteral("a.txt"), "old a", day(1)));
    QVERIFY(target.createFile(QStringLiteral("docs/own.txt"), "own", day(1)));
    MirrorProject project;
    project.targetSyncOptions = SyncDeleteOrphanFiles | SyncBackupFiles;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    const QString backups = run.home.absolute(folder);
    // A hidden run makes no location that is missing: the folder is there.
    QVERIFY(run.home.createDir(folder));
    if (!setting.isEmpty())
        QVERIFY(run.setSettings({{QStringLiteral("\\DefaultBackupPath"), backups}}));
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(target.path()), QStringLiteral("a.txt=new a docs/"));
    QCOMPARE(TreeFixture::contents(backups), QStringLiteral("a.txt=old a docs/ docs/own.txt=own"));
    const QString log = run.log();
    QCOMPARE(log.count(QStringLiteral(" go to the default backup folder ")), 1);
    QVERIFY2(log.contains(QStringLiteral("Backups of the target of root ")) &&
                 log.contains(QStringLiteral(" go to the default backup folder ") + backups + u'.'),
             qPrintable(log));
}

void TestUnattendedJobs::damagedValues_data()
{
    // A value of the mirror task (its folder, its name) that reads as no number, or as one beyond
    // 32 bits.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const QString options = QStringLiteral("Jobs\\1\\Tasks\\2\\SourceSync");
    const QString task = QStringLiteral("Jobs\\1\\Tasks\\2");
    QTest::newRow("options a word") << options << "Options"
                                    << "abc";
    QTest::newRow("options with letters after") << options << "Options"
                                                << "15abc";
    QTest::newRow("options in hexadecimal") << options << "Options"
                                            << "0x0F";
    QTest::newRow("options empty") << options << "Options" << QString();
    QTest::newRow("options beyond 32 bits") << options << "Options"
                                            << "4294967311";
    QTest::newRow("switch a word") << task << "Enabled"
                                   << "abc";
    QTest::newRow("switch empty") << task << "Enabled" << QString();
}

void TestUnattendedJobs::damagedValues()
{
    // Read as 0, a mirror's options would leave the source uncopied and delete what only the
    // target holds; the task's switch would leave it out without a word. Such a project is
    // damaged: nothing runs, and the words name the value.
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, value);
    TwoRootMirror project;
    QStringList lines = project.write();
    QVERIFY(!lines.isEmpty());
    const qsizetype at = lineAt(lines, name + u'=', lines.indexOf(u'[' + folder + u']'));
    QVERIFY(at > 0);
    lines[at] = name + u'=' + value;
    QVERIFY(project.rewrite(lines));
    runRefused(project, QStringLiteral("' is damaged or incomplete: its value '") + folder + u'\\' + name +
                            QStringLiteral("' is '") + value + QStringLiteral("', which is not a number."));
}

void TestUnattendedJobs::hugeFiles_data()
{
    // Which file is beyond the size no project or settings file reaches, as a file of zeros (sparse:
    // it takes no room) after what the program wrote.
    QTest::addColumn<QString>("file");
    QTest::newRow("project") << "project";
    QTest::newRow("settings") << "settings";
}

void TestUnattendedJobs::hugeFiles()
{
    // Read whole, such a file takes several times its size in memory before its damage shows: it
    // is refused unread, with words that say why. A project so refused runs nothing; a settings
    // file is kept under another name, and the run goes on at the default settings.
    QFETCH(QString, file);
    TwoRootMirror project;
    QVERIFY(!project.write().isEmpty());
    const qint64 size = IniFile::LargestFile + 1;
    const QString why = QStringLiteral("' It is 268435457 bytes, more than any settings or project file holds (256 "
                                       "MiB at most), so it is not read");
    if (file == u"project") {
        QVERIFY(QFile::resize(project.file, size));
        runRefused(project, QStringLiteral("IniFile: ReadTextFile: '") + project.file + why);
        QCOMPARE(QFileInfo(project.file).size(), size);
        return;
    }
    ProgramRun run;
    const QString settings = run.userFolder() + QStringLiteral("/settings/Zaltor.ini");
    QVERIFY(QFile::resize(settings, size));
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitDone, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
    QVERIFY(project.ran());
    const QString said = QStringLiteral("The settings file ") + settings +
                         QStringLiteral(" could not be read (IniFile: ReadTextFile: '") + settings + why +
                         QStringLiteral("): it is kept as ") + settings +
                         QStringLiteral(".unreadable, and the settings start from their defaults.");
    QVERIFY2(log.contains(said), qPrintable(log));
    QCOMPARE(QFileInfo(settings + QStringLiteral(".unreadable")).size(), size);
    QVERIFY(QFileInfo(settings).size() < 64 * 1024);
}

void TestUnattendedJobs::unreadableSettings_data()
{
    // The settings file's bytes, the number of projects it keeps in its history (empty: none read),
    // and whether it is kept under another name before the run writes a new one.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("projects");
    QTest::addColumn<bool>("kept");
    const QString text = QStringLiteral("[History]\r\nMaxProjects=7\r\n[View]\r\nButtonStyle=1\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QByteArray random(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(88);
    generator.fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    QTest::newRow("random bytes") << random << QString() << true;
    QTest::newRow("text of another kind") << QByteArray("Zaltor keeps its settings here.\n\nDo not edit.\n")
                                          << QString() << true;
    // As the reader reads them now.
    QTest::newRow("UTF-16 with its mark") << utf16 << "7" << false;
    QTest::newRow("UTF-8 without a mark") << text.toUtf8() << "7" << false;
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + text.toUtf8() << "7" << false;
    QTest::newRow("cut short inside a character") << utf16.first(utf16.size() - 9) << "7" << false;
    QTest::newRow("damaged lines among good ones")
        << QByteArray("\x01\x02=\xFF\x80\r\n") + text.toUtf8() + QByteArray("\x7F\x9D\r\n") << "7" << false;
}

void TestUnattendedJobs::unreadableSettings()
{
    // A settings file of which not one line reads is no settings file, or one damaged through: the
    // run goes on at the defaults, and the file is kept before the run writes a new one in its
    // place, where the log says. Every file that reads, reads as before.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, projects);
    QFETCH(bool, kept);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "a"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    const QString settings = run.userFolder() + QStringLiteral("/settings/Zaltor.ini");
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();

    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(run.setting(QStringLiteral("History\\MaxProjects")), projects.isEmpty() ? QStringLiteral("10") : projects);
    const QString copy = settings + QStringLiteral(".unreadable");
    QCOMPARE(QFileInfo::exists(copy), kept);
    const QString said = QStringLiteral("The settings file ") + settings +
                         QStringLiteral(" could not be read (not one of its lines reads as a setting): it is kept "
                                        "as ") +
                         copy + QStringLiteral(", and the settings start from their defaults.");
    QCOMPARE(run.log().contains(said), kept);
    if (kept) {
        QFile keptFile(copy);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
    }
}

void TestUnattendedJobs::failedCommands_data()
{
    // What the job's first command does: a nightly dump into the source that breaks off, or a mount
    // of the target's disk, which is absent; whether it runs before the root connects; the error
    // mode; the run's exit status; and how the command ended, as the log says.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("beforeConnecting");
    QTest::addColumn<QString>("onError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString dump = QStringLiteral("dump");
    const QString mount = QStringLiteral("mount");
    const QString exited1 = QStringLiteral("The command ended with exit status 1.");
    const QString exited32 = QStringLiteral("The command ended with exit status 32.");
    const int stopped = ProgramStart::ExitJobStopped;
    const int leftOut = ProgramStart::ExitLeftOut;
    QTest::newRow("a dump that breaks off, stopping") << dump << false << "abort" << stopped << exited1;
    QTest::newRow("a dump that breaks off, going on") << dump << false << "ignore" << leftOut << exited1;
    QTest::newRow("a dump killed") << QStringLiteral("killed") << false << "abort" << stopped
                                   << QStringLiteral("The command was ended by signal 15.");
    QTest::newRow("a mount that fails, stopping") << mount << false << "abort" << stopped << exited32;
    QTest::newRow("a mount that fails, going on") << mount << false << "ignore" << leftOut << exited32;
    QTest::newRow("a mount before connecting that fails, stopping") << mount << true << "abort" << stopped << exited32;
    QTest::newRow("a mount before connecting that fails, going on") << mount << true << "ignore" << leftOut
                                                                    << exited32;
}

void TestUnattendedJobs::failedCommands()
{
    // A command the job waits for that ends with another status than 0, or by a signal, failed:
    // the log names it and how it ended, and the job stops before its next task or, going on past
    // its errors, ends 6. Stopped, it leaves the target as it was: yesterday's whole dump, and the
    // user's file below the mount point where the disk was not mounted.
    QFETCH(QString, command);
    QFETCH(bool, beforeConnecting);
    QFETCH(QString, onError);
    QFETCH(int, status);
    QFETCH(QString, said);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("dump.sql"), "yesterday's whole dump", day(1)));
    QVERIFY(target.createFile(QStringLiteral("dump.sql"), "yesterday's whole dump", day(1)));
    QVERIFY(target.createFile(QStringLiteral("user.txt"), "the user's own", day(1)));
    const QString before = TreeFixture::contents(target.path());
    const QString dumped = QStringLiteral("printf 'broken' > ") + JobProject::quoted(source.absolute(QStringLiteral("dump.sql")));
    const QString line = command == u"mount" ? QStringLiteral("mount ") +
                                                   JobProject::quoted(source.absolute(QStringLiteral("no disk"))) +
                                                   u' ' + JobProject::quoted(target.path())
                         : command == u"dump" ? dumped + QStringLiteral("; exit 1")
                                              : dumped + QStringLiteral("; kill -TERM $$");
    MirrorProject project;
    project.targetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
    project.firstBeforeConnecting = beforeConnecting;
    QVERIFY(project.write(source.path(), target.path(), Mirror, {line}));
    ProgramRun run;
    run.run(project.line(QStringLiteral("-job:1 -hidden -onerror:") + onError));
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
    QVERIFY2(log.contains(u'\'' + line + u'\'') && log.contains(said), qPrintable(log));
    QCOMPARE(project.ran(), status != ProgramStart::ExitJobStopped);
    if (status == ProgramStart::ExitJobStopped)
        QCOMPARE(TreeFixture::contents(target.path()), before);
}

void TestUnattendedJobs::sourceRewrittenSinceListing()
{
    // A source file rewritten in place at its size after the listing, before its copy: the copy
    // holds the new content and carries its time, not the one listed, so that a later run that
    // trusts the times decides on the version the copy holds. A file left alone carries its own.
    // Nothing changed while it was copied: nothing is left out. A large file's copy at a speed
    // limit, in a folder before, comes first, for seconds, while the file is rewritten.
    CopyMoment::tryUntilInTime([&](bool &late) { rewriteSinceListing(late); });
}

void TestUnattendedJobs::rewriteSinceListing(bool &late)
{
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a/big.bin"), QByteArray(5 * 1024 * 1024, 'b'), day(2)));
    QVERIFY(source.createFile(QStringLiteral("zz/late.dat"), "old content", day(1)));
    QVERIFY(source.createFile(QStringLiteral("zz/same.dat"), "same content", day(1)));
    MirrorProject project;
    project.speedLimit = 2048;
    QVERIFY(project.write(source.path(), target.path(), Update));
    const QString rewritten = source.absolute(QStringLiteral("zz/late.dat"));
    const QString copy = target.absolute(QStringLiteral("zz/late.dat"));

    ProgramRun run;
    const CopyMoment moment(source.absolute(QStringLiteral("a/big.bin")),
                            target.absolute(QStringLiteral("a/big.bin")));
    run.start(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY2(moment.begun(), "the source was never read");
    if ((late = !moment.underWay() || QFileInfo::exists(copy))) {
        run.wait();
        return;
    }
    QFile file(rewritten);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.write("new content") == 11);
    file.close();
    const qint64 contentTime = QFileInfo(rewritten).lastModified().toSecsSinceEpoch();
    run.wait();
    QVERIFY(run.finished);
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitDone, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
    QCOMPARE(TreeFixture::contents(target.absolute(QStringLiteral("zz"))),
             QStringLiteral("late.dat=new content same.dat=same content"));
    QCOMPARE(QFileInfo(copy).lastModified().toSecsSinceEpoch(), contentTime);
    QCOMPARE(QFileInfo(target.absolute(QStringLiteral("zz/same.dat"))).lastModified(), day(1).toQDateTime());
    QVERIFY2(!log.contains(QStringLiteral("Left out")), qPrintable(log));
}

void TestUnattendedJobs::lineFeedSettings_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("UTF-16 with its mark") << true;
}

void TestUnattendedJobs::lineFeedSettings()
{
    // A settings file as an editor or a script on Linux writes it, every line ended by LF alone,
    // reads line by line: the job backs up into the folder it names, and the end of the run keeps
    // its values, which it writes with CR LF.
    QFETCH(bool, utf16);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "new a", day(2)));
    QVERIFY(target.createFile(QStringLiteral("a.txt"), "old a", day(1)));
    MirrorProject project;
    project.targetSyncOptions = SyncBackupFiles;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    const QString backups = run.home.absolute(QStringLiteral("backups"));
    QVERIFY(run.home.createDir(QStringLiteral("backups")));
    const QString text = QStringLiteral("DefaultBackupPath=") + backups +
                         QStringLiteral("\n[History]\nMaxLocations=7\n[Log\\File]\nType=21\n");
    QFile file(run.userFolder() + QStringLiteral("/settings/Zaltor.ini"));
    const QByteArray bytes = utf16 ? utf16File(text) : text.toUtf8();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();

    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QCOMPARE(TreeFixture::contents(target.path()), QStringLiteral("a.txt=new a"));
    QCOMPARE(TreeFixture::contents(backups), QStringLiteral("a.txt=old a"));
    QCOMPARE(run.setting(QStringLiteral("History\\MaxLocations")), QStringLiteral("7"));
    QCOMPARE(run.setting(QStringLiteral("\\DefaultBackupPath")), backups);
    QCOMPARE(run.setting(QStringLiteral("Log\\File\\Type")), QStringLiteral("21"));
}

void TestUnattendedJobs::lineFeedProject_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-16 with its mark") << true;
    QTest::newRow("UTF-8") << false;
}

void TestUnattendedJobs::lineFeedProject()
{
    // A project file with LF line ends reads as one line, whose first value swallows the file: it
    // is refused with words that say what is wrong with it.
    QFETCH(bool, utf16);
    TwoRootMirror project;
    const QStringList lines = project.write();
    QVERIFY(!lines.isEmpty());
    const QString text = lines.join(u'\n') + u'\n';
    const QByteArray bytes = utf16 ? utf16File(text) : text.toUtf8();
    QFile file(project.file);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    runRefused(project, QStringLiteral("The project file '") + project.file +
                            QStringLiteral("' has LF line ends; a project file has CR LF line ends, as Zaltor "
                                           "writes it."));
}

void TestUnattendedJobs::settingsNoFile_data()
{
    // What stands at the settings path.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("folder") << "folder";
}

void TestUnattendedJobs::settingsNoFile()
{
    // A settings path that names no regular file, links followed, is not read (a FIFO would hold
    // the start for ever, /dev/zero is read without end) and not written (a save would put a file
    // in its place): the job runs at the default settings and leaves it as it is, and the log says
    // so. The run ends well within its bound.
    QFETCH(QString, kind);
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "a"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    const QString settings = run.userFolder() + QStringLiteral("/settings/Zaltor.ini");
    QVERIFY(QFile::remove(settings));
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    else if (kind == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
    else
        QVERIFY(QDir().mkdir(settings));
    const auto kept = [&] {
        struct stat status;
        if (kind == u"fifo")
            return ::lstat(QFile::encodeName(settings).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
        if (kind == u"zero")
            return QFileInfo(settings).symLinkTarget() == QStringLiteral("/dev/zero") &&
                   ::stat("/dev/zero", &status) == 0 && S_ISCHR(status.st_mode);
        return QDir(settings).isEmpty();
    };

    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")), 30000);
    QVERIFY2(run.finished, "the run did not end");
    const QString log = run.log();
    QVERIFY2(run.status == ProgramStart::ExitDone, qPrintable(QString::number(run.status) + u' ' + run.errors + log));
    QCOMPARE(TreeFixture::contents(target.path()), QStringLiteral("a.txt=a"));
    QVERIFY(project.ran());
    QVERIFY(kept());
    QVERIFY2(log.contains(QStringLiteral("The settings path ") + settings +
                          QStringLiteral(" names no regular file: the settings are neither read from it nor saved to "
                                         "it, and start from their defaults.")),
             qPrintable(log));
}

void TestUnattendedJobs::damagedHeaders_data()
{
    // The header of job 1's third task as the file holds it, shown as the words name it; empty
    // for the one the program wrote.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as the program saved it") << QString() << QString();
    QTest::newRow("a blank before it") << " [Jobs\\1\\Tasks\\3]"
                                       << " [Jobs\\1\\Tasks\\3]";
    QTest::newRow("its end lost") << "[Jobs\\1\\Tasks\\3"
                                  << "[Jobs\\1\\Tasks\\3";
    QTest::newRow("a control character before it") << "\x01[Jobs\\1\\Tasks\\3]"
                                                    << "\\x01[Jobs\\1\\Tasks\\3]";
    QTest::newRow("a tab after it") << "[Jobs\\1\\Tasks\\3]\t"
                                    << "[Jobs\\1\\Tasks\\3]\\x09";
}

void TestUnattendedJobs::damagedHeaders()
{
    // A folder header that doesn't read as one would give the values below it to the folder above
    // it: the task would never run, and the job end as done. Such a project is refused, with the
    // line's number and text; the project as the program saved it runs.
    QFETCH(QString, header);
    QFETCH(QString, shown);
    TwoRootMirror project;
    QStringList lines = project.write();
    const qsizetype at = lines.indexOf(QStringLiteral("[Jobs\\1\\Tasks\\3]"));
    QVERIFY(at > 0);
    if (header.isEmpty()) {
        ProgramRun run;
        run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        QVERIFY(run.finished);
        QVERIFY2(run.status == ProgramStart::ExitDone,
                 qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
        QVERIFY(project.ran());
        return;
    }
    lines[at] = header;
    QVERIFY(project.rewrite(lines));
    runRefused(project, QStringLiteral("' is damaged or incomplete: its line %1, '").arg(at + 1) + shown +
                            QStringLiteral("', is no folder header, so the values below it would go to the folder "
                                           "above it."));
}

void TestUnattendedJobs::hiddenRunKeepsGeometry()
{
    // A run that never shows the window knows nothing of its geometry but what it read, clamped
    // to a screen it may not have: it leaves the size, the maximised state, the log pane's height
    // and the columns as they were.
    TreeFixture source;
    TreeFixture target;
    QVERIFY(source.createFile(QStringLiteral("a.txt"), "a"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
    const QList<std::pair<QString, QString>> geometry{{QStringLiteral("View\\Main\\Width"), QStringLiteral("1234")},
                                                      {QStringLiteral("View\\Main\\Height"), QStringLiteral("900")},
                                                      {QStringLiteral("View\\Main\\Maximized"), QStringLiteral("0")},
                                                      {QStringLiteral("Log\\Height"), QStringLiteral("300")},
                                                      {QStringLiteral("Listview\\Columns\\name"),
                                                       QStringLiteral("Name|345|0|1|0")}};
    QVERIFY(run.setSettings(geometry));
    run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
    QVERIFY(run.finished);
    QVERIFY2(run.status == ProgramStart::ExitDone,
             qPrintable(QString::number(run.status) + u' ' + run.errors + run.log()));
    QVERIFY(project.ran());
    for (const auto &[key, value] : geometry)
        QCOMPARE(run.setting(key), value);
    // The run wrote its settings all the same.
    QCOMPARE(run.setting(QStringLiteral("History\\MaxLocations")), QStringLiteral("20"));
}

ZALTOR_TEST_MAIN(TestUnattendedJobs)
#include "tst_unattendedjobs.moc"
