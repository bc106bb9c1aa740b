#include "app/controller/ProgramStart.h"
#include "app/dialogs/AddIgnoreRules.h"
#include "engine/model/cIgnore.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A project file as a person or another program may write it: one root and the job 1 "Mirror":
// the commands given, a compare that reads both sides anew, a sync from source to target with the
// options given, and a command that leaves the mark "ran".
struct MirrorProject
{
    TreeFixture folder;
    const QString file = folder.absolute(QStringLiteral("Mirror.zlp"));

    bool write(const QString &source, const QString &target, qint32 syncOptions,
               const QStringList &firstCommands = {}, const QStringList &ignoredPaths = {}) const
    {
        QStringList lines{QStringLiteral("SpeedLimit=0"), QStringLiteral("SpeedLimitEnabled=0"),
                          QStringLiteral("CompatibleVersion=800")};
        if (!ignoredPaths.isEmpty())
            lines << QStringLiteral("[Ignore]") << QStringLiteral("Enabled=1")
                  << QStringLiteral("RelativePaths=") + ignoredPaths.join(u'|');
        lines << QStringList{QStringLiteral("[Jobs\\1]"), QStringLiteral("ID=1"),
                             QStringLiteral("Name=Mirror")};
        qint32 task = 0;
        const auto addTask = [&](qint32 type, const QString &name, const QStringList &values) {
            ++task;
            lines << QStringLiteral("[Jobs\\1\\Tasks\\%1]").arg(task) << QStringLiteral("ID=%1").arg(task)
                  << QStringLiteral("Name=") + name << QStringLiteral("Type=%1").arg(type)
                  << QStringLiteral("Validated=1") << QStringLiteral("Enabled=1") << values;
        };
        for (const QString &command : firstCommands)
            addTask(5, QStringLiteral("Prepare"), {QStringLiteral("Settings=") + command});
        // Recursive, read again from scratch, files tagged.
        addTask(1, QStringLiteral("Compare"),
                {QStringLiteral("CompareOptions=11"), QStringLiteral("Roots=r1000")});
        addTask(4, QStringLiteral("Sync"), {QStringLiteral("Roots=r1000")});
        lines << QStringLiteral("[Jobs\\1\\Tasks\\%1\\SourceSync]").arg(task)
              << QStringLiteral("Options=%1").arg(syncOptions);
        addTask(5, QStringLiteral("Mark"), {QStringLiteral("Settings=touch ") + JobProject::quoted(mark())});
        lines << QStringLiteral("[Roots\\r1000]") << QStringLiteral("SourcePath=") + source
              << QStringLiteral("TargetPath=") + target;
        QFile out(file);
        return out.open(QIODevice::WriteOnly) &&
               out.write(utf16File(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
    }

    QString mark() const { return folder.absolute(QStringLiteral("ran")); }
    bool ran() const { return QFileInfo::exists(mark()); }
    QString line(const QString &switches) const
    {
        return JobProject::quoted(programFolder() + QStringLiteral("/Zaltor")) + u' ' +
               JobProject::quoted(file) + u' ' + switches;
    }
};

// A mirror: the target is made the same as the source, its own files deleted.
constexpr qint32 Mirror = 15;
// Only what the source has is copied; the target's own files stay.
constexpr qint32 Update = 3;

// What a failed run printed: one line, its reason, and the log file.
bool reports(const ProgramRun &run, const QString &reason)
{
    return run.errors.count(u'\n') == 1 && run.errors.startsWith(QStringLiteral("Zaltor: ")) &&
           run.errors.contains(reason) &&
           run.errors.contains(QStringLiteral("(log file: ") + run.userFolder() + QStringLiteral("/logs/"));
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
    void killedWritesLeftover();
    void typedIgnoreEntries();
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
    const QString notConnected =
        QStringLiteral("is not connected: The location <source> could not be opened.");
    const QString leftOut = QStringLiteral("was left out: its locations could not be listed.");
    QTest::newRow("missing, abort") << false << "abort" << 3 << notConnected;
    QTest::newRow("missing, continue") << false << "ignore" << 6 << notConnected;
    QTest::newRow("moved away after connecting, abort") << true << "abort" << 3 << leftOut;
    QTest::newRow("moved away after connecting, continue") << true << "ignore" << 6 << leftOut;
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
    QTest::newRow("names that differ only in case")
        << QStringList{"Readme.txt", "b.txt"} << QStringList{"README.TXT"} << 2;
    QTest::newRow("a name refused at listing") << QStringList{"bad\\name.txt", "b.txt"} << QStringList() << 1;
}

void TestUnattendedJobs::elementsLeftOut()
{
    QFETCH(QStringList, sourceFiles);
    QFETCH(QStringList, targetFiles);
    QFETCH(int, leftOut);
    TreeFixture source;
    TreeFixture target;
    for (const QString &name : sourceFiles)
        QVERIFY(source.createFile(name, "s"));
    for (const QString &name : targetFiles)
        QVERIFY(target.createFile(name, "t"));
    MirrorProject project;
    QVERIFY(project.write(source.path(), target.path(), Update));
    ProgramRun run;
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

ZALTOR_TEST_MAIN(TestUnattendedJobs)
#include "tst_unattendedjobs.moc"
