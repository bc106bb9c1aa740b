#include "app/controller/ProgramStart.h"
#include "platform/FtpTimeFrame.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/MirrorProject.h"
#include "tests/app/controller/ProgramRun.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <ctime>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// What the source has is copied where it is newer; the target's own files stay.
constexpr qint32 Update = 3;
constexpr qint64 Minute = 60;
constexpr qint64 Hour = 3600;
constexpr qint64 Day = 24 * Hour;

// How the server's MDTM answers lie: report.txt's far before its time, or ahead of it; a.txt's a
// zone's width off, or a.txt's and b.txt's alike, or a.txt's where an earlier run's stored file
// told the listings' frame; or none.
enum class Lie { Past, Ahead, Off, OffTwice, OffInKnownFrame, None };

// The MDTM stamp of a date, in local time as the test server gives it.
QString stampOf(DateTime time)
{
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", time.year(), time.month(), time.day(), time.hour(),
                             time.minute(), time.second());
}

// The files below the folder whose time lies ahead of the clock.
QStringList datedAhead(const QString &folder)
{
    QStringList ahead;
    const QDateTime now = QDateTime::currentDateTime();
    QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        found.next();
        if (found.fileInfo().lastModified() > now)
            ahead.append(found.fileName() + u' ' + found.fileInfo().lastModified().toString(Qt::ISODate));
    }
    return ahead;
}

// A one-way job, run through the program's command line, between a local folder and the folder
// "remote" of a server that lets anonymous users change its home, with the faults given.
struct ServerJob
{
    FtpServer server;
    ProgramRun run;
    QString address;

    // Starts the server, where the program logs in anonymously.
    bool start(const QString &home, const FtpServer::Faults &faults)
    {
        server.allowAnonymous(home, QString::fromLatin1(FtpServer::FullPermissions));
        server.setFaults(faults);
        if (!server.start())
            return false;
        address = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        return run.setSettings({{anonymousLogin(address), QStringLiteral("1")}});
    }
    // The setting that keeps the frame of the server's listings for later runs.
    QString frameKey() const
    {
        return QStringLiteral("Plugins\\File Transfer Protocol\\") + address + QStringLiteral("\\ListingFrame");
    }
    // Copies what is newer, up to the server or down from it; true where the job ran and ended done.
    bool mirror(bool upload, const QString &local)
    {
        MirrorProject project;
        const QString remote = address + QStringLiteral("/remote");
        if (!(upload ? project.write(local, remote, Update) : project.write(remote, local, Update)))
            return false;
        run.run(project.line(QStringLiteral("-job:1 -onerror:abort -hidden")));
        return run.finished && run.status == ProgramStart::ExitDone && project.ran();
    }
    // What went wrong.
    QString failure() const
    {
        return server.errorString() + u' ' + QString::number(run.status) + u' ' + run.errors + run.log();
    }
};

} // namespace

class TestFtpServerTimes : public QObject
{
    Q_OBJECT

private slots:
    void lyingStamps_data();
    void lyingStamps();
    void frameLearntBelow_data();
    void frameLearntBelow();
    void minuteListed_data();
    void minuteListed();
};

void TestFtpServerTimes::lyingStamps_data()
{
    QTest::addColumn<bool>("upload");
    // How long before now report.txt was written on the server and here, and whether the server
    // lists it with its day alone (as it lists every file older than six months).
    QTest::addColumn<qint64>("serverAge");
    QTest::addColumn<qint64>("localAge");
    QTest::addColumn<bool>("byDay");
    QTest::addColumn<int>("lie");
    // A past stamp as the server gives it; empty: shift seconds from the file's time, which is
    // how far ahead or off the other lies go.
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<qint64>("shift");
    // Whose report.txt the copy's target holds in the end, and what the log says ("%1": the
    // server's address).
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("logged");

    const QString before = QStringLiteral("before the times it lists");
    const QString ahead = QStringLiteral("ahead of the times it lists");
    const QString untold = QStringLiteral("can't be told");
    const int past = int(Lie::Past);
    for (const bool upload : {false, true}) {
        const char *road = upload ? "upload" : "download";
        // The server's copy is newer: its stamp says it is older. An upload must not replace it,
        // a download must fetch it.
        const QString newer = QStringLiteral("server");
        QTest::addRow("%s, old file, the epoch", road)
            << upload << 400 * Day << 402 * Day << false << past << "19700101000000" << qint64(0) << newer << before;
        QTest::addRow("%s, old file, a second before the epoch", road)
            << upload << 400 * Day << 402 * Day << false << past << "19691231235959" << qint64(0) << newer << before;
        QTest::addRow("%s, old file, a year before", road)
            << upload << 400 * Day << 402 * Day << false << past << QString() << -365 * Day << newer << before;
        QTest::addRow("%s, listed today, 1601", road)
            << upload << 2 * Hour << 2 * Day << true << past << "16010101000000" << qint64(0) << newer << before;
        QTest::addRow("%s, listed today, 1960", road)
            << upload << 2 * Hour << 2 * Day << true << past << "19600101000000" << qint64(0) << newer << before;
        QTest::addRow("%s, listed today, three days before", road)
            << upload << 2 * Hour << 2 * Day << true << past << QString() << -3 * Day << newer << before;
        // The server's copy is older: its stamp, 23 hours on, says it is newer, and tomorrow.
        QTest::addRow("%s, listed today, 23 hours ahead", road)
            << upload << 2 * Hour << 1 * Hour << true << int(Lie::Ahead) << QString() << 23 * Hour
            << QStringLiteral("local") << ahead;
        // One file's stamp 10 or 14 hours off its listed time tells no frame of the server's
        // listings: report.txt, newer on the side the stamp would make older, stays.
        for (const qint64 off : {10 * Hour, 14 * Hour}) {
            const qint64 shift = upload ? -off : off;
            QTest::addRow("%s, one file %lld hours off", road, off / Hour)
                << upload << (upload ? 1 : 6) * Hour << (upload ? 6 : 1) * Hour << false << int(Lie::Off)
                << QString() << shift << (upload ? QStringLiteral("server") : QStringLiteral("local")) << untold;
        }
        // Nor, with the listings' frame known, the frame of the stamps that give old files' times:
        // old report.txt, newer by 5 hours on the side the stamp would make older, stays.
        QTest::addRow("%s, listings' frame known, one file 10 hours off", road)
            << upload << 400 * Day << 400 * Day + (upload ? 5 : -5) * Hour << false << int(Lie::OffInKnownFrame)
            << QString() << (upload ? 10 : -10) * Hour << (upload ? QStringLiteral("server") : QStringLiteral("local"))
            << QString();
    }
    // Newer on the server: fetched, but its copy here is dated no later than the clock.
    QTest::addRow("download, listed today, an hour ahead of the clock")
        << false << Hour / 2 << 2 * Hour << true << int(Lie::Ahead) << QString() << Hour << QStringLiteral("server")
        << QString();
    QTest::addRow("download, listed today, 11 hours ahead of the clock")
        << false << 2 * Minute << 2 * Hour << true << int(Lie::Ahead) << QString() << 11 * Hour + 2 * Minute
        << QStringLiteral("server") << QString();
    // No zone's time lies 13 hours, or 14 less a minute, ahead of the clock: the listed day stands,
    // and report.txt, newer here, stays.
    QTest::addRow("download, listed today, 13 hours ahead of the clock")
        << false << 2 * Minute << Minute << true << int(Lie::Ahead) << QString() << 13 * Hour + 2 * Minute
        << QStringLiteral("local") << ahead;
    QTest::addRow("download, listed today, 14 hours less a minute ahead of the clock")
        << false << 2 * Minute << Minute << true << int(Lie::Ahead) << QString() << 14 * Hour + Minute
        << QStringLiteral("local") << ahead;
    // An honest server: report.txt, stored there, measures the frame against the clock, which is
    // kept for later runs.
    QTest::addRow("upload, no lie") << true << 6 * Hour << Hour << false << int(Lie::None) << QString() << qint64(0)
                                    << QStringLiteral("local") << QString();
    // Two files agree: the frame holds for this run, and the log names it and what told it; no
    // later run takes it. report.txt, 18 hours newer here, stays.
    QTest::addRow("download, two files 10 hours off")
        << false << 20 * Hour << 2 * Hour << false << int(Lie::OffTwice) << QString() << 10 * Hour
        << QStringLiteral("local")
        << QStringLiteral("UTC-10:00 for this run, as the time stamps (MDTM) of '%1/remote/a.txt'");
    // Nor 13 or 14 hours: no zone lies as far behind UTC. report.txt, 12 hours newer here, stays.
    for (const qint64 off : {13 * Hour, 14 * Hour})
        QTest::addRow("download, two files %lld hours off", off / Hour)
            << false << 15 * Hour << 3 * Hour << false << int(Lie::OffTwice) << QString() << off
            << QStringLiteral("local") << untold;
}

void TestFtpServerTimes::lyingStamps()
{
    // A one-way job, through the program's command line, against a server whose MDTM answers lie:
    // far before a file's listed day, a day ahead, or a zone's width off for one file. No newer
    // file is replaced by an older one, none left behind, no file here dated in the future, and
    // no frame one answer told is kept for later runs.
    QFETCH(bool, upload);
    QFETCH(qint64, serverAge);
    QFETCH(qint64, localAge);
    QFETCH(bool, byDay);
    QFETCH(int, lie);
    QFETCH(QString, stamp);
    QFETCH(qint64, shift);
    QFETCH(QString, kept);
    QFETCH(QString, logged);
    const DateTime now = DateTime::currentDateTime();
    const DateTime serverTime = now.addSeconds(-serverAge);
    TreeFixture served;
    TreeFixture local;
    QVERIFY(served.createFile(QStringLiteral("remote/report.txt"), "server", serverTime));
    QVERIFY(local.createFile(QStringLiteral("report.txt"), "local", now.addSeconds(-localAge)));
    // Alike on both sides, listed with their time of day (to the minute): the first ones that
    // tell the frame.
    const DateTime alike = FtpTimeFrame::minuteOf(now.addSeconds(-12 * Hour));
    for (const char *name : {"a.txt", "b.txt"}) {
        QVERIFY(served.createFile(QStringLiteral("remote/") + name, "same", alike));
        QVERIFY(local.createFile(QLatin1String(name), "same", alike));
    }
    // Listings and stamps in this machine's time, whatever its zone: only the lies differ.
    FtpServer::Faults faults{.noMlsd = true, .localTimes = true};
    if (byDay)
        faults.listedByDay = {QStringLiteral("report.txt")};
    switch (Lie(lie)) {
    case Lie::Past:
        faults.pastStamps.insert(QStringLiteral("report.txt"),
                                 stamp.isEmpty() ? stampOf(serverTime.addSeconds(shift)) : stamp);
        break;
    case Lie::Ahead:
        faults.aheadStamps.insert(QStringLiteral("report.txt"), shift);
        break;
    case Lie::OffTwice:
        faults.offStamps.insert(QStringLiteral("b.txt"), shift);
        [[fallthrough]];
    case Lie::Off:
    case Lie::OffInKnownFrame:
        faults.offStamps.insert(QStringLiteral("a.txt"), shift);
        break;
    case Lie::None:
        break;
    }
    ServerJob job;
    QVERIFY2(job.start(served.path(), faults), qPrintable(job.failure()));
    if (Lie(lie) == Lie::OffInKnownFrame)
        QVERIFY(job.run.setSettings({{job.frameKey(), QStringLiteral("local")}}));
    QVERIFY2(job.mirror(upload, local.path()), qPrintable(job.failure()));
    const QString log = job.run.log();
    const QString source = upload ? QStringLiteral("local") : QStringLiteral("server");
    QCOMPARE(QString::fromUtf8((upload ? local.readFile(QStringLiteral("report.txt"))
                                       : served.readFile(QStringLiteral("remote/report.txt")))),
             source);
    QCOMPARE(QString::fromUtf8((upload ? served.readFile(QStringLiteral("remote/report.txt"))
                                       : local.readFile(QStringLiteral("report.txt")))),
             kept);
    QCOMPARE(datedAhead(local.path()), QStringList());
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged.contains(u"%1") ? logged.arg(job.address) : logged), qPrintable(log));
    // Only a frame a stored file measured against the clock is kept: here, where report.txt went
    // up and is listed with its time of day, or an earlier run's.
    const QString frame = job.run.setting(job.frameKey());
    if (Lie(lie) == Lie::OffInKnownFrame)
        QCOMPARE(frame, QStringLiteral("local"));
    else
        QVERIFY2(frame.isEmpty() != (upload && kept == u"local" && !byDay), qPrintable(frame));
}

void TestFtpServerTimes::frameLearntBelow_data()
{
    QTest::addColumn<bool>("upload");
    // How far the server's listings lie ahead of UTC, in which its MDTM answers are.
    QTest::addColumn<qint64>("zone");
    for (const bool upload : {false, true})
        for (const qint64 zone : {3 * Hour, -2 * Hour})
            QTest::addRow("%s, listings %lld hours %s", upload ? "upload" : "download", std::abs(zone) / Hour,
                          zone > 0 ? "ahead" : "behind")
                << upload << zone;
}

void TestFtpServerTimes::frameLearntBelow()
{
    // A one-way job, through the program's command line, against a LIST server in another zone:
    // the location's folder shows one file with its time of day, its subfolder two. Of each file the
    // copy that its listed time, read as this machine's time, makes older by the zone's offset is
    // newer by an hour. The first file's stamp tells the zone, the subfolder's first file confirms
    // it: each newer copy stays, or replaces the older one.
    QFETCH(bool, upload);
    QFETCH(qint64, zone);
    const DateTime now = DateTime::currentDateTime();
    const bool serverNewer = zone < 0;
    TreeFixture served;
    TreeFixture local;
    const QStringList names{QStringLiteral("top.txt"), QStringLiteral("sub/x.txt"), QStringLiteral("sub/y.txt")};
    for (const QString &name : names) {
        QVERIFY(served.createFile(QStringLiteral("remote/") + name, "server",
                                  now.addSeconds((serverNewer ? -2 : -3) * Hour)));
        QVERIFY(local.createFile(name, "local", now.addSeconds((serverNewer ? -3 : -2) * Hour)));
    }
    ServerJob job;
    QVERIFY2(job.start(served.path(), {.noMlsd = true, .localTimes = true, .utcMdtm = true, .zoneOffset = zone}),
             qPrintable(job.failure()));
    QVERIFY2(job.mirror(upload, local.path()), qPrintable(job.failure()));
    const QString log = job.run.log();
    const QByteArray newer = serverNewer ? "server" : "local";
    for (const QString &name : names) {
        QCOMPARE(served.readFile(QStringLiteral("remote/") + name), upload ? newer : QByteArray("server"));
        QCOMPARE(local.readFile(name), upload ? QByteArray("local") : newer);
    }
    QCOMPARE(datedAhead(local.path()), QStringList());
    const QString zoneName = QStringLiteral("UTC%1%2:00")
                                 .arg(QChar(zone < 0 ? u'-' : u'+'))
                                 .arg(std::abs(zone) / Hour, 2, 10, QLatin1Char('0'));
    // Told once the first file's stamp is asked, and once the next file agrees.
    const QString top = job.address + QStringLiteral("/remote/top.txt'");
    QVERIFY2(log.contains(QStringLiteral("can't be told yet: the time stamp (MDTM) of '") + top), qPrintable(log));
    QVERIFY2(log.contains(zoneName + QStringLiteral(" for this run, as the time stamps (MDTM) of '") + top),
             qPrintable(log));
    // A file stored there measures the frame, which later runs take.
    QCOMPARE(job.run.setting(job.frameKey()), upload && !serverNewer ? QString::number(zone) : QString());
}

namespace {

// The servers of minuteListed: LIST in local time and MDTM in UTC, vsftpd as Debian ships it (both
// in local time), LIST with MDTM refused, and MLSD; LIST and MDTM in UTC (vsftpd's own default),
// and LIST in a zone of the server's own, five hours behind UTC, with MDTM in UTC.
enum class Listing { List, Vsftpd, ListWithoutStamps, Mlsd, ListUtc, ListOtherZone };
// What the target holds of the files before the first run: nothing, the same, files of the same
// size written 35 seconds earlier in the same minute, or in the minute two before.
enum class There { Nothing, Same, EditedInMinute, OtherMinute };

} // namespace

void TestFtpServerTimes::minuteListed_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("listing");
    QTest::addColumn<int>("there");
    // How often each file goes over in all the runs.
    QTest::addColumn<int>("sent");
    // This machine's zone; whether the files were written over half a year ago, which LIST shows
    // with their day alone.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("old");
    const auto row = [](const char *name, bool upload, Listing listing, There there, int sent,
                        const QByteArray &zone = "Europe/Berlin", bool old = false) {
        QTest::newRow(name) << upload << int(listing) << int(there) << sent << zone << old;
    };
    row("LIST, new here", true, Listing::List, There::Nothing, 1);
    row("LIST, the same there", true, Listing::List, There::Same, 0);
    row("LIST, edited within the minute", true, Listing::List, There::EditedInMinute, 1);
    row("LIST, another minute", true, Listing::List, There::OtherMinute, 1);
    row("vsftpd, new here", true, Listing::Vsftpd, There::Nothing, 1);
    row("vsftpd, the same there", true, Listing::Vsftpd, There::Same, 0);
    row("vsftpd, edited within the minute", true, Listing::Vsftpd, There::EditedInMinute, 1);
    // Without a stamp, a time within the listed minute is held equal.
    row("LIST without stamps, new here", true, Listing::ListWithoutStamps, There::Nothing, 1);
    row("LIST without stamps, the same there", true, Listing::ListWithoutStamps, There::Same, 0);
    row("LIST without stamps, edited within the minute", true, Listing::ListWithoutStamps, There::EditedInMinute, 0);
    row("LIST without stamps, another minute", true, Listing::ListWithoutStamps, There::OtherMinute, 1);
    row("MLSD, new here", true, Listing::Mlsd, There::Nothing, 1);
    row("MLSD, the same there", true, Listing::Mlsd, There::Same, 0);
    row("MLSD, edited within the minute", true, Listing::Mlsd, There::EditedInMinute, 1);
    // A copy fetched takes the seconds of its stamp, which its first run asked: later runs fetch
    // nothing.
    row("download, LIST, new here", false, Listing::List, There::Nothing, 1);
    row("download, LIST in UTC, new here", false, Listing::ListUtc, There::Nothing, 1);
    row("download, LIST in UTC, new here, this machine in UTC", false, Listing::ListUtc, There::Nothing, 1, "UTC");
    row("download, LIST in another zone, new here", false, Listing::ListOtherZone, There::Nothing, 1);
    row("download, vsftpd, new here", false, Listing::Vsftpd, There::Nothing, 1);
    row("download, LIST, edited within the minute", false, Listing::List, There::EditedInMinute, 1);
    row("download, vsftpd, edited within the minute", false, Listing::Vsftpd, There::EditedInMinute, 1);
    row("download, LIST without stamps, new here", false, Listing::ListWithoutStamps, There::Nothing, 1);
    row("download, LIST by day, new here", false, Listing::List, There::Nothing, 1, "Europe/Berlin", true);
    row("download, MLSD, new here", false, Listing::Mlsd, There::Nothing, 1);
}

void TestFtpServerTimes::minuteListed()
{
    // Runs of a mirror, through the program's command line, of files written 40 and 41 seconds
    // into a recent minute, which LIST shows without their seconds: twice up to the server, three
    // times down from it. A file the same on both sides is never sent; a new one goes once, though
    // the server then lists it to the minute, and one fetched takes the time its stamp gives; a
    // file of the same size edited earlier within the minute goes where MDTM tells its seconds,
    // one edited in another minute goes. MLSD gives the seconds itself. The files' stamps are asked
    // once a run at most, and none where MLSD gives the times.
    QFETCH(bool, upload);
    QFETCH(int, listing);
    QFETCH(int, there);
    QFETCH(int, sent);
    QFETCH(QByteArray, zone);
    QFETCH(bool, old);
    // The program's zone, and the server's too unless it keeps one of its own.
    const QByteArray ownZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restoreZone = qScopeGuard([&] {
        qputenv("TZ", ownZone);
        tzset();
    });
    const DateTime minute = FtpTimeFrame::minuteOf(DateTime::currentDateTime().addSeconds((old ? -300 : -3) * Day));
    const QStringList names{QStringLiteral("f.bin"), QStringLiteral("g.bin")};
    TreeFixture served;
    TreeFixture local;
    QVERIFY(served.createDir(QStringLiteral("remote")));
    TreeFixture &source = upload ? local : served;
    TreeFixture &target = upload ? served : local;
    const QString sourceFolder = upload ? QString() : QStringLiteral("remote/");
    const QString targetFolder = upload ? QStringLiteral("remote/") : QString();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const DateTime written = minute.addSeconds(40 + i);
        QVERIFY(source.createFile(sourceFolder + names[i], "local", written));
        const QString copy = targetFolder + names[i];
        switch (There(there)) {
        case There::Nothing:
            break;
        case There::Same:
            QVERIFY(target.createFile(copy, "local", written));
            break;
        case There::EditedInMinute:
            QVERIFY(target.createFile(copy, "their", written.addSeconds(-35)));
            break;
        case There::OtherMinute:
            QVERIFY(target.createFile(copy, "their", written.addSeconds(-2 * Minute)));
            break;
        }
    }
    FtpServer::Faults faults;
    switch (Listing(listing)) {
    case Listing::List:
        faults = {.noMlsd = true, .localTimes = true, .utcMdtm = true};
        break;
    case Listing::Vsftpd:
        faults = FtpServer::Faults::vsftpd();
        break;
    case Listing::ListWithoutStamps:
        faults = {.noMlsd = true, .localTimes = true, .mdtmReply = QStringLiteral("502 Command not implemented.")};
        break;
    case Listing::Mlsd:
        break;
    case Listing::ListUtc:
        faults = {.noMlsd = true};
        break;
    case Listing::ListOtherZone:
        faults = {.noMlsd = true, .localTimes = true, .utcMdtm = true, .zoneOffset = -5 * Hour};
        break;
    }
    ServerJob job;
    QVERIFY2(job.start(served.path(), faults), qPrintable(job.failure()));
    const QRegularExpression transfer(upload ? QStringLiteral("^STOR ") : QStringLiteral("^RETR "));
    int copied = 0;
    for (int run = 1; run <= (upload ? 2 : 3); ++run) {
        job.server.clearCommands();
        QVERIFY2(job.mirror(upload, local.path()), qPrintable(job.failure()));
        const QStringList commands = job.server.commands();
        copied += int(commands.filter(transfer).size());
        if (There(there) != There::Same)
            continue;
        for (const QString &name : names) {
            const qsizetype asked = commands.count(QStringLiteral("MDTM /remote/") + name);
            QVERIFY2(Listing(listing) == Listing::Mlsd ? asked == 0 : asked <= 1, qPrintable(commands.join(u'\n')));
        }
    }
    QCOMPARE(copied, sent * int(names.size()));
    for (const QString &name : names)
        QCOMPARE(target.readFile(targetFolder + name),
                 sent > 0 || There(there) == There::Same ? QByteArray("local") : QByteArray("their"));
    QCOMPARE(datedAhead(local.path()), QStringList());
}

ZALTOR_TEST_MAIN(TestFtpServerTimes)
#include "tst_ftpservertimes.moc"
