#include "app/controller/ProgramStart.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QRegularExpression>

#include <unistd.h>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Creates and overwrites, from each side to the other.
constexpr qint32 BothWays = SyncCreateFiles | SyncOverwriteFiles;

// A job run against the test server, which serves "served" to anonymous users; the job's root is
// the local folder "mine" and the server's folder "docs".
struct ServedRun
{
    TreeFixture mine;
    TreeFixture served;
    FtpServer server;
    MirrorProject project;
    ProgramRun run;

    bool start(const FtpServer::Faults &faults)
    {
        server.allowAnonymous(served.path(), QString::fromLatin1(FtpServer::FullPermissions));
        server.setFaults(faults);
        return server.start() && run.setSettings({{anonymousLogin(address()), QStringLiteral("1")}});
    }
    QString address() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(server.port()); }
    bool write(qint32 targetSyncOptions = 0)
    {
        project.targetSyncOptions = targetSyncOptions;
        return project.write(mine.path(), address() + QStringLiteral("/docs"), BothWays);
    }
    // The same job the other way: the server's folder is the source.
    bool writeDownload() { return project.write(address() + QStringLiteral("/docs"), mine.path(), BothWays); }
    bool runJob()
    {
        run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        return run.finished;
    }
    QString outcome() const { return QString::number(run.status) + u' ' + run.errors + run.log(); }
};

} // namespace

class TestFtpSinceListing : public QObject
{
    Q_OBJECT

private slots:
    void newFileOntoTakenName_data();
    void newFileOntoTakenName();
    void leftoverThroughLink_data();
    void leftoverThroughLink();
    void editedWhileWritten_data();
    void editedWhileWritten();
    void orphanFolderEmptied_data();
    void orphanFolderEmptied();
    void lookWithoutAnswers_data();
    void lookWithoutAnswers();
    void downloadWithoutSize_data();
    void downloadWithoutSize();
    void impossibleSizes_data();
    void impossibleSizes();
    void lostRenameReply_data();
    void lostRenameReply();
    void shortCopy_data();
    void shortCopy();
};

void TestFtpSinceListing::newFileOntoTakenName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("temporaryCopy");
    // The name is taken while the new file's copy is written; otherwise before the run, after the
    // run before it listed the folder for the cache.
    QTest::addColumn<bool>("whileWritten");
    // A server that gives no sizes: with the reply to every SIZE (none: it does not know SIZE).
    QTest::addColumn<bool>("withoutSize");
    QTest::addColumn<QString>("sizeReply");
    for (const char *folder : {"", "sub/"}) {
        const char *where = *folder ? "a subfolder" : "the location's folder";
        QTest::addRow("since the cached listing, in %s, through a temporary copy", where)
            << QString::fromLatin1(folder) << true << false << false << QString();
        QTest::addRow("since the cached listing, in %s, written directly", where)
            << QString::fromLatin1(folder) << false << false << false << QString();
        QTest::addRow("while the copy is written, in %s", where)
            << QString::fromLatin1(folder) << true << true << false << QString();
    }
    for (const QString &reply : FtpServer::untoldSizes()) {
        const QByteArray sizes = FtpServer::untoldSizeName(reply);
        QTest::addRow("while the copy is written, %s", sizes.constData()) << QString() << true << true << true << reply;
        QTest::addRow("since the cached listing, written directly, %s", sizes.constData())
            << QString() << false << false << true << reply;
    }
}

// A file the local side has alone goes to the server as a new file; a file that someone put in its
// name on the server since the server was listed (newer than the local one) is not overwritten:
// the server is asked just before the new file takes the name, whatever the listing said. The
// file is left out, logged, and the job ends with status 6.
void TestFtpSinceListing::newFileOntoTakenName()
{
    QFETCH(QString, folder);
    QFETCH(bool, temporaryCopy);
    QFETCH(bool, whileWritten);
    QFETCH(bool, withoutSize);
    QFETCH(QString, sizeReply);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("a.txt"), "a", day(1)));
    QVERIFY(job.mine.createFile(QStringLiteral("sub/a.txt"), "a", day(1)));
    QVERIFY(job.served.createDir(QStringLiteral("docs")));
    FtpServer::Faults faults = withoutSize ? FtpServer::Faults::withoutSize(sizeReply) : FtpServer::Faults();
    if (whileWritten)
        faults.appearOnUpload = {QStringLiteral("b.txt")};
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.run.setSettings(
        {{QStringLiteral("Plugins\\File Transfer Protocol\\UseTempCopy"), temporaryCopy ? "1" : "0"}}));
    const QString b = folder + QStringLiteral("b.txt");
    const QString served = QStringLiteral("docs/") + b;
    if (whileWritten) {
        QVERIFY(job.mine.createFile(b, "mine", day(1)));
    } else {
        // Both ways, from listings the run keeps for the next one.
        job.project.compareOptions = CompareRecursive | CompareTagFiles;
        QVERIFY(job.write(BothWays));
        QVERIFY(job.runJob());
        QVERIFY2(job.run.status == ProgramStart::ExitDone, qPrintable(job.outcome()));
        QCOMPARE(job.served.readFile(QStringLiteral("docs/sub/a.txt")), QByteArray("a"));
        QVERIFY(job.mine.createFile(b, "mine", day(1)));
        QVERIFY(job.served.createFile(served, "theirs", day(5)));
    }
    QVERIFY(job.write(BothWays));
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    QVERIFY2(log.contains(QStringLiteral("Left out, a file of that name appeared meanwhile and is left as it is: ") +
                          job.address() + u'/' + served),
             qPrintable(log));
    QCOMPARE(job.served.readFile(served), QByteArray("theirs"));
    QCOMPARE(job.mine.readFile(b), QByteArray("mine"));
    // Nothing of the copy stays beside it.
    QVERIFY(!job.served.exists(served + QStringLiteral(".zlt")));
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::leftoverThroughLink_data()
{
    QTest::addColumn<bool>("mlsd");
    // The record's path, below the location "docs": "lnk" is a link to the folder "other", which
    // lies beside the location, and "docs/old.txt.zlt" a link to the file of that name there.
    QTest::addColumn<QString>("recorded");
    for (const bool mlsd : {true, false}) {
        const char *listing = mlsd ? "MLSD naming links" : "LIST";
        QTest::addRow("%s, a folder on the way is a link", listing) << mlsd << QStringLiteral("/docs/lnk/old.txt");
        QTest::addRow("%s, the temporary copy's name holds a link", listing) << mlsd << QStringLiteral("/docs/old.txt");
    }
}

// A run that connects to a server removes the temporary copies of uploads cut off before, which
// its journal records, only where the server lists the copy as a plain file of its folder, reached
// through folders it lists as folders: a link on the way leads to another location's file of that
// name, which stays, and so does a link in the copy's place.
void TestFtpSinceListing::leftoverThroughLink()
{
    QFETCH(bool, mlsd);
    QFETCH(QString, recorded);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("a.txt"), "a", day(1)));
    QVERIFY(job.served.createFile(QStringLiteral("other/old.txt.zlt"), "another location's"));
    // A true leftover beside them, which goes.
    QVERIFY(job.served.createFile(QStringLiteral("docs/gone.txt.zlt"), "left over"));
    QVERIFY(::symlink("../other", QFile::encodeName(job.served.absolute(QStringLiteral("docs/lnk"))).constData()) == 0);
    QVERIFY(::symlink("../other/old.txt.zlt",
                      QFile::encodeName(job.served.absolute(QStringLiteral("docs/old.txt.zlt"))).constData()) == 0);
    FtpServer::Faults faults;
    faults.noMlsd = !mlsd;
    faults.linkFacts = mlsd;
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.write());
    // Written by a run of another boot, so gone.
    const QString writer = QStringLiteral("another-boot 1 1\t127.0.0.1:%1\t").arg(job.server.port());
    const QString journalText = writer + QStringLiteral("/docs/gone.txt.zlt\t/docs/gone.txt\n") + writer + recorded +
                                QStringLiteral(".zlt\t") + recorded + u'\n';
    QVERIFY(QDir().mkpath(job.run.userFolder() + QStringLiteral("/Cache")));
    QFile journal(job.run.userFolder() + QStringLiteral("/Cache/FTP uploads.journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    QVERIFY(journal.write(journalText.toUtf8()) > 0);
    journal.close();

    QVERIFY(job.runJob());
    QVERIFY2(job.project.ran(), qPrintable(job.outcome()));
    QCOMPARE(job.served.readFile(QStringLiteral("other/old.txt.zlt")), QByteArray("another location's"));
    QVERIFY(QFileInfo(job.served.absolute(QStringLiteral("docs/old.txt.zlt"))).isSymLink());
    QVERIFY(!job.served.exists(QStringLiteral("docs/gone.txt.zlt")));
    QCOMPARE(job.server.commands().filter(QRegularExpression(QStringLiteral("^DELE "))),
             QStringList{QStringLiteral("DELE /docs/gone.txt.zlt")});
    QCOMPARE(job.served.readFile(QStringLiteral("docs/a.txt")), QByteArray("a"));
}

void TestFtpSinceListing::editedWhileWritten_data()
{
    FtpServer::untoldSizeRows();
}

// On a server that gives no sizes, an edit made on the server while the file's new copy is
// written wins over the copy all the same: the server's entry and time stamp tell the file as the
// write found it from the file as it is now. The file is left out, logged, and the job ends with
// status 6.
void TestFtpSinceListing::editedWhileWritten()
{
    QFETCH(QString, sizeReply);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("e.txt"), "the new text", day(5)));
    QVERIFY(job.served.createFile(QStringLiteral("docs/e.txt"), "old", day(1)));
    FtpServer::Faults faults = FtpServer::Faults::withoutSize(sizeReply);
    faults.editOnUpload = {QStringLiteral("e.txt")};
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.write());
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    QVERIFY2(log.contains(QStringLiteral("Left out, the file was changed while its new copy was written; the copy was "
                                         "dropped and the file left as it is: ") +
                          job.address() + QStringLiteral("/docs/e.txt")),
             qPrintable(log));
    QCOMPARE(job.served.readFile(QStringLiteral("docs/e.txt")), QByteArray("their edit"));
    QVERIFY(!job.served.exists(QStringLiteral("docs/e.txt.zlt")));
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::orphanFolderEmptied_data()
{
    QTest::addColumn<bool>("listOnly");
    QTest::newRow("MLSD") << false;
    QTest::newRow("LIST") << true;
}

// A job's mirror onto the server empties the server's orphan folder of many files from one
// listing of it, made just before its files go, and looks at no file alone: a file rewritten after
// the compare listed it is left as it is, logged, the others are deleted. The folder that keeps it
// is an error of the task, which the job goes past, and it ends with status 6.
void TestFtpSinceListing::orphanFolderEmptied()
{
    QFETCH(bool, listOnly);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("keep.txt"), "keep", day(1)));
    QVERIFY(job.served.createFile(QStringLiteral("docs/keep.txt"), "keep", day(1)));
    for (int number = 1; number <= 20; ++number)
        QVERIFY(job.served.createFile(QStringLiteral("docs/old/f%1.txt").arg(number), "old", day(1)));
    // As the run asks the folder whether it is a link, before anything in it goes.
    FtpServer::Faults faults;
    faults.noMlsd = listOnly;
    faults.editOnDelete = {QStringLiteral("docs/old/f7.txt")};
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.write(SyncDeleteOrphanFiles | SyncDeleteOrphanFolders));
    job.run.run(job.project.line(QStringLiteral("-job:1 -onerror:ignore -hidden")));
    QVERIFY(job.run.finished);

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    QVERIFY2(log.contains(QStringLiteral("Left out, the file changed after it was listed and was left as it is: ") +
                          job.address() + QStringLiteral("/docs/old/f7.txt")),
             qPrintable(log));
    QCOMPARE(TreeFixture::contents(job.served.absolute(QStringLiteral("docs/old"))),
             QStringLiteral("f7.txt=their edit"));
    const QRegularExpression look(QStringLiteral("^(MLST|LIST) /docs/old/"));
    QCOMPARE(job.server.commands().filter(look), QStringList());
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::lookWithoutAnswers_data()
{
    QTest::addColumn<QString>("sizeReply");
    QTest::addColumn<QString>("mdtmReply");
    QTest::addColumn<bool>("listOnly");
    // Listings and MLST are refused once an upload began: nothing looks at the file then.
    QTest::addColumn<bool>("noLook");
    // Someone edits the file the upload replaces; otherwise someone puts a file on a new file's name.
    QTest::addColumn<bool>("edit");
    const QList<FtpServer::LookRefusal> refusals = FtpServer::refusedLooks();
    for (const FtpServer::LookRefusal &refusal : refusals)
        for (const bool listOnly : {false, true})
            for (const bool edit : {true, false})
                QTest::addRow("%s, %s, %s", refusal.name, listOnly ? "LIST" : "MLSD",
                              edit ? "an edit" : "a new file's name")
                    << refusal.size << refusal.mdtm << listOnly << false << edit;
    for (const bool edit : {true, false})
        QTest::addRow("%s, listings refused, %s", refusals.last().name, edit ? "an edit" : "a new file's name")
            << refusals.last().size << refusals.last().mdtm << false << true << edit;
}

// A server that names SIZE and MDTM in FEAT but refuses both for the files its listing shows: the
// look just before an upload's copy takes its name asks the entry (MLST, the folder's listing) as
// on a server without them, so an edit made meanwhile and a file put on a new file's name stay; so
// does the file where the server gives no look at all. The file is left out, logged, the copy
// removed, and the job ends with status 6.
void TestFtpSinceListing::lookWithoutAnswers()
{
    QFETCH(QString, sizeReply);
    QFETCH(QString, mdtmReply);
    QFETCH(bool, listOnly);
    QFETCH(bool, noLook);
    QFETCH(bool, edit);
    ServedRun job;
    const QString name = edit ? QStringLiteral("e.txt") : QStringLiteral("b.txt");
    const QString served = QStringLiteral("docs/") + name;
    QVERIFY(job.mine.createFile(name, "the new text", day(5)));
    if (edit)
        QVERIFY(job.served.createFile(served, "old", day(1)));
    else
        QVERIFY(job.served.createDir(QStringLiteral("docs")));
    FtpServer::Faults faults = FtpServer::Faults::withoutSize(sizeReply);
    faults.noMlsd = listOnly;
    faults.mdtmReply = mdtmReply;
    if (noLook)
        faults.refuseAfterUpload = {QStringLiteral("MLSD"), QStringLiteral("MLST"), QStringLiteral("LIST")};
    (edit ? faults.editOnUpload : faults.appearOnUpload) = QStringList{name};
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.write());
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    const QString shown = job.address() + u'/' + served;
    const QString told =
        noLook ? QStringLiteral("Left out, the server gave no look at the file just before its new copy was to take "
                                "its place (550 Not now. (12003)): ")
        : edit ? QStringLiteral("Left out, the file was changed while its new copy was written; the copy was dropped "
                                "and the file left as it is: ")
               : QStringLiteral("Left out, a file of that name appeared meanwhile and is left as it is: ");
    QVERIFY2(log.contains(told + shown), qPrintable(log));
    QCOMPARE(job.served.readFile(served), edit ? QByteArray("their edit") : QByteArray("theirs"));
    QVERIFY(!job.served.exists(served + QStringLiteral(".zlt")));
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::downloadWithoutSize_data()
{
    FtpServer::untoldSizeRows();
}

// A server that gives no sizes is downloaded from: each file's size is the one it lists, and the
// data's end there tells that the copy is whole.
void TestFtpSinceListing::downloadWithoutSize()
{
    QFETCH(QString, sizeReply);
    ServedRun job;
    const QByteArray big(5000, 'b');
    QVERIFY(job.served.createFile(QStringLiteral("docs/big.bin"), big, day(1)));
    QVERIFY(job.served.createFile(QStringLiteral("docs/sub/s.txt"), "small", day(2)));
    QVERIFY2(job.start(FtpServer::Faults::withoutSize(sizeReply)), qPrintable(job.server.errorString()));
    QVERIFY(job.writeDownload());
    QVERIFY(job.runJob());

    QVERIFY2(job.run.status == ProgramStart::ExitDone, qPrintable(job.outcome()));
    QCOMPARE(job.mine.readFile(QStringLiteral("big.bin")), big);
    QCOMPARE(job.mine.readFile(QStringLiteral("sub/s.txt")), QByteArray("small"));
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::impossibleSizes_data()
{
    QTest::addColumn<QString>("size");
    for (const char *size : {"-5", "-9223372036854775808", "99999999999999999999", "1e9", ""})
        QTest::newRow(*size ? size : "none") << QString::fromLatin1(size);
}

// A server whose LIST gives a file a size no file has, or none, and no size when asked: a download
// leaves the file out and says so, the rest is copied, and the job ends with status 6.
void TestFtpSinceListing::impossibleSizes()
{
    QFETCH(QString, size);
    ServedRun job;
    QVERIFY(job.served.createFile(QStringLiteral("docs/a.txt"), "a", day(1)));
    FtpServer::Faults faults = FtpServer::Faults::listOnly();
    faults.extraListingLines = {QStringLiteral("-rw-r--r--   1 owner group ") + size + (size.isEmpty() ? "" : " ") +
                                QStringLiteral("Jan 01  2020 odd.txt")};
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    QVERIFY(job.writeDownload());
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    QVERIFY2(log.contains(QStringLiteral("Left out, neither a file nor a folder: ") + job.address() +
                          QStringLiteral("/docs/odd.txt")),
             qPrintable(log));
    QCOMPARE(job.mine.readFile(QStringLiteral("a.txt")), QByteArray("a"));
    QVERIFY(!job.mine.exists(QStringLiteral("odd.txt")));
    QVERIFY(job.project.ran());
}

void TestFtpSinceListing::lostRenameReply_data()
{
    // The server loses the reply of every rename it carries out, else only of the first.
    QTest::addColumn<bool>("always");
    // The server renames onto a file; otherwise it refuses to, and the old file moves aside.
    QTest::addColumn<bool>("renamesOver");
    QTest::newRow("one reply lost") << false << true;
    QTest::newRow("every reply lost") << true << true;
    QTest::newRow("one reply lost, the old file moved aside") << false << false;
    QTest::newRow("every reply lost, the old file moved aside") << true << false;
}

// The server puts an upload's temporary copy in its file's place, and the connection closes
// before its reply: the run connects again, finds the copy's name gone and the file's name holding
// the copy, and goes on. Every file holds its new content, nothing is left under another name,
// and the job ends with status 0.
void TestFtpSinceListing::lostRenameReply()
{
    QFETCH(bool, always);
    QFETCH(bool, renamesOver);
    ServedRun job;
    QVERIFY(job.mine.createFile(QStringLiteral("new.txt"), "a new file", day(5)));
    QVERIFY(job.mine.createFile(QStringLiteral("old.txt"), "the new text", day(5)));
    QVERIFY(job.served.createFile(QStringLiteral("docs/old.txt"), "old", day(1)));
    QVERIFY2(job.start({.noRenameOver = !renamesOver,
                        .loseReplyCommand = QStringLiteral("RNTO"),
                        .loseReplyTimes = always ? -1 : 1}),
             qPrintable(job.server.errorString()));
    QVERIFY(job.write());
    QVERIFY(job.runJob());

    QVERIFY2(job.run.status == ProgramStart::ExitDone, qPrintable(job.outcome()));
    QCOMPARE(job.served.readFile(QStringLiteral("docs/new.txt")), QByteArray("a new file"));
    QCOMPARE(job.served.readFile(QStringLiteral("docs/old.txt")), QByteArray("the new text"));
    QCOMPARE(QDir(job.served.absolute(QStringLiteral("docs"))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("new.txt"), QStringLiteral("old.txt")}));
    QVERIFY(job.project.ran());
}

ZALTOR_TEST_MAIN(TestFtpSinceListing)
#include "tst_ftpsincelisting.moc"

void TestFtpSinceListing::shortCopy_data()
{
    QTest::addColumn<bool>("listOnly");
    // What SIZE answers for a copy: the bytes the server holds, the bytes sent though it holds
    // fewer, or 550 on a server that never gave a size.
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("temporaryCopy");
    // The server keeps a byte fewer than each upload brings; otherwise all of them.
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("ascii");
    for (const bool listOnly : {false, true})
        for (const char *size : {"telling", "covering", "refused"})
            for (const bool temporaryCopy : {true, false})
                QTest::addRow("%s, SIZE %s, %s", listOnly ? "LIST" : "MLSD", size,
                              temporaryCopy ? "through a temporary copy" : "written directly")
                    << listOnly << QString::fromLatin1(size) << temporaryCopy << true << false;
    QTest::newRow("ASCII mode, cut") << false << "telling" << true << true << true;
    QTest::newRow("whole copies") << false << "telling" << true << false << false;
}

// A server keeps fewer bytes of an upload than it received and answers 226 all the same. A binary
// copy the server holds short never takes the file's place: its temporary copy goes and the
// server's file stays as it was; written directly, it is removed, as an incomplete file is. Either
// way the file is left out, logged with both sizes, and the job ends with status 6, whatever SIZE
// says of it: the listing tells too. An ASCII transfer changes the size with the line ends, and
// whole copies are copies: both end 0.
void TestFtpSinceListing::shortCopy()
{
    QFETCH(bool, listOnly);
    QFETCH(QString, size);
    QFETCH(bool, temporaryCopy);
    QFETCH(bool, cut);
    QFETCH(bool, ascii);
    ServedRun job;
    const QString extension = ascii ? QStringLiteral(".txt") : QStringLiteral(".bin");
    const QByteArray data = ascii ? QByteArray("a line\n").repeated(7022) : pattern(49152);
    const QStringList names{QStringLiteral("new") + extension, QStringLiteral("chg") + extension};
    for (const QString &name : names)
        QVERIFY(job.mine.createFile(name, data, day(5)));
    const QString changed = QStringLiteral("docs/") + names.last();
    QVERIFY(job.served.createFile(changed, "the old content", day(1)));
    FtpServer::Faults faults;
    faults.noMlsd = listOnly;
    faults.shortUploads = cut ? 1 : 0;
    faults.sizeCoversShort = size == u"covering";
    if (size == u"refused")
        faults.sizeReply = QStringLiteral("550 Could not get file size.");
    QVERIFY2(job.start(faults), qPrintable(job.server.errorString()));
    const QString plugin = QStringLiteral("Plugins\\File Transfer Protocol\\");
    QVERIFY(job.run.setSettings({{plugin + QStringLiteral("UseTempCopy"), temporaryCopy ? "1" : "0"},
                                 {plugin + job.address() + QStringLiteral("\\AsciiEnabled"), ascii ? "1" : "0"}}));
    QVERIFY(job.write());
    QVERIFY(job.runJob());

    const QString log = job.run.log();
    QVERIFY(job.project.ran());
    if (!cut || ascii) {
        QVERIFY2(job.run.status == ProgramStart::ExitDone, qPrintable(job.outcome()));
        for (const QString &name : names)
            QCOMPARE(job.served.readFile(QStringLiteral("docs/") + name), cut ? data.chopped(1) : data);
        return;
    }
    QVERIFY2(job.run.status == ProgramStart::ExitLeftOut, qPrintable(job.outcome()));
    const QString told = temporaryCopy
                             ? QStringLiteral("Left out, the server holds 49151 bytes of the new copy where 49152 "
                                              "were sent; the copy was removed and the file left as it is: ")
                             : QStringLiteral("Left out, the file was written short: the server holds 49151 of the "
                                              "49152 bytes sent; the incomplete file was removed: ");
    for (const QString &name : names)
        QVERIFY2(log.contains(told + job.address() + QStringLiteral("/docs/") + name), qPrintable(log));
    QVERIFY(!job.served.exists(QStringLiteral("docs/") + names.first()));
    if (temporaryCopy)
        QCOMPARE(job.served.readFile(changed), QByteArray("the old content"));
    else
        QVERIFY(!job.served.exists(changed));
    QCOMPARE(TreeFixture::contents(job.served.absolute(QStringLiteral("docs"))).count(QStringLiteral(".zlt")), 0);
}
