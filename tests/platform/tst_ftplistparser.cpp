/*
 * Checks FtpListParser on single listing lines in the LIST and MLSD formats, on a whole listing,
 * on reading MLSD UTC stamps and on which LIST dates carry no time of day. Each row of line_data
 * comes from listed, for a line that must give exactly one entry with the given name, type, size,
 * time and link target, or from skipped, for a line that must give none. Every parse is done
 * against a fixed "now" of 2024-03-10 12:00, and the process time zone is set once before all
 * tests so UTC stamps map to known local times.
 */
#include "contract/DateTime.h"
#include "platform/FtpListParser.h"
#include "platform/FtpTimeFrame.h"
#include "tests/support/TestMain.h"

#include <ctime>

using namespace zaltor;

Q_DECLARE_METATYPE(zaltor::DateTime)
Q_DECLARE_METATYPE(zaltor::FtpEntry::Type)

namespace {

// The time parts default to zero for listings that show only a date.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

void listed(const char *row, int format, const QByteArray &line, const QString &name, FtpEntry::Type type,
            qint64 size, DateTime modified, const QString &linkTarget = QString())
{
    // Values go in the same order as the columns added in line_data, so the two orders must change
    // together.
    QTest::newRow(row) << format << line << true << name << type << size << modified << linkTarget;
}

void skipped(const char *row, int format, const QByteArray &line)
{
    // The placeholders fill the unused columns; line() returns before reading them when "listed"
    // is false.
    QTest::newRow(row) << format << line << false << QString() << FtpEntry::File << qint64(0) << DateTime()
                       << QString();
}

} // namespace

class TestFtpListParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // MLSD times are UTC; a zone with daylight saving shows the conversion.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library re-read TZ, and DateTime is told of the change afterwards; the
        // expected MLSD times below assume this zone, one hour ahead of UTC in winter and two in
        // summer.
        tzset();
        DateTime::zoneChanged();
    }

    void line_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<FtpEntry::Type>("type");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<DateTime>("modified");
        QTest::addColumn<QString>("linkTarget");

        const int list = FtpListParser::List, mlsd = FtpListParser::Mlsd;
        const auto file = FtpEntry::File, dir = FtpEntry::Directory, link = FtpEntry::Link;

        // Unix forms; "now" is 2024-03-10 12:00.
        listed("vsftpd file, time", list, "-rw-r--r--    1 1000     1000         1234 Mar 05 10:20 file.txt",
               "file.txt", file, 1234, at(2024, 3, 5, 10, 20));
        listed("vsftpd folder, year", list, "drwxr-xr-x    2 0        0            4096 Jan 01  2020 pub",
               "pub", dir, 4096, at(2020, 1, 1));
        listed("proftpd blanks in name", list,
               "-rw-r--r--   1 ftp      ftp          5678 Nov  3  2019 old  report.pdf", "old  report.pdf",
               file, 5678, at(2019, 11, 3));
        // The name starts after a single blank past the time, so a second blank stays in the name.
        listed("pure-ftpd leading blank", list,
               "-rw-r--r--    1 1000       1000            42 Mar  5 10:20  lead.txt", " lead.txt", file, 42,
               at(2024, 3, 5, 10, 20));
        listed("pyftpdlib", list, "-rw-rw-rw-   1 owner    group     7045120 Sep 02 03:47 music.mp3",
               "music.mp3", file, 7045120, at(2023, 9, 2, 3, 47));
        // Dec 24 in 2024 would lie after "now", so a LIST date without a year goes back to 2023.
        listed("last year's December", list, "-rw-r--r-- 1 u g 1 Dec 24 18:00 gift", "gift", file, 1,
               at(2023, 12, 24, 18, 0));
        // Mar 11 10:00 is 22 hours after "now" and still stays in 2024, while Mar 12 10:00 goes
        // back to 2023 in the next row.
        listed("tomorrow stays this year", list, "-rw-r--r-- 1 u g 1 Mar 11 10:00 ahead", "ahead", file, 1,
               at(2024, 3, 11, 10, 0));
        listed("later is last year", list, "-rw-r--r-- 1 u g 1 Mar 12 10:00 behind", "behind", file, 1,
               at(2023, 3, 12, 10, 0));
        listed("leap day", list, "drwxr-xr-x    3 1000       1000          4096 Feb 29 23:59 leap", "leap",
               dir, 4096, at(2024, 2, 29, 23, 59));
        listed("ISO date", list, "-rw-r--r-- 1 user group 100 2024-03-05 10:20 iso.txt", "iso.txt", file, 100,
               at(2024, 3, 5, 10, 20));
        listed("no group", list, "-rw-r--r--   1 owner      512 Mar  5 10:20 nogroup.txt", "nogroup.txt",
               file, 512, at(2024, 3, 5, 10, 20));
        listed("ACL mark", list, "-rw-r--r--+  1 owner group 1 Mar  5 10:20 acl.txt", "acl.txt", file, 1,
               at(2024, 3, 5, 10, 20));
        // The name begins after the first date and time, so date-like words later in the line
        // belong to the name.
        listed("date words in the name", list, "-rw-r--r-- 1 u g 7 Mar  5 10:20 Jan 01  2020 notes",
               "Jan 01  2020 notes", file, 7, at(2024, 3, 5, 10, 20));
        // An arrow splits name and target only on a link line; on a plain file "a -> b" is the
        // whole name.
        listed("arrow in a file name", list, "-rw-r--r-- 1 u g 7 Mar  5 10:20 a -> b", "a -> b", file, 7,
               at(2024, 3, 5, 10, 20));
        listed("link", list,
               "lrwxrwxrwx   1 ftp      ftp            10 Mar  5 10:20 link to dir -> ../target dir",
               "link to dir", link, 10, at(2024, 3, 5, 10, 20), "../target dir");
        // A size beyond 32 bits, here 5368709120, must come through whole.
        listed("five gigabytes", list, "-rw-r--r-- 1 u g 5368709120 Jan 01  2020 big.iso", "big.iso", file,
               5368709120, at(2020, 1, 1));
        listed("UTF-8 name", list,
               "-rw-r--r-- 1 u g 3 Jan 01  2020 \xc3\xbcn\xc3\xaf"
               "c\xc3\xb6"
               "d\xc3\xa9 \xe2\x82\xac.txt",
               QString::fromUtf8("ünïcödé €.txt"), file, 3, at(2020, 1, 1));
        // A trailing carriage return is dropped from the name.
        listed("CR line end", list, "-rw-r--r-- 1 u g 3 Jan 01  2020 crlf.txt\r", "crlf.txt", file, 3,
               at(2020, 1, 1));
        // Dot entries, devices, pipes and the total line give no entry, and line() also requires
        // that none of them lands in the unreadable list.
        skipped("dot", list, "drwxr-xr-x 2 u g 4096 Mar  5 10:20 .");
        skipped("dot dot", list, "drwxr-xr-x 2 u g 4096 Mar  5 10:20 ..");
        skipped("device", list, "crw-rw-rw-   1 root root 1,   3 Mar  5 10:20 null");
        skipped("pipe", list, "prw-r--r--   1 u g 0 Mar  5 10:20 fifo");
        skipped("total", list, "total 24");
        // A size no file has, or none: an entry without a size.
        listed("size not a number", list, "-rw-r--r-- 1 u g big Mar  5 10:20 x", "x", file, -1, at(2024, 3, 5, 10, 20));
        listed("negative size", list, "-rw-r--r-- 1 u g -5 Mar  5 10:20 x", "x", file, -1, at(2024, 3, 5, 10, 20));
        // The least 64-bit value is negative like -5, and a number past 64 bits or written with an
        // exponent is not a plain size, so each gives -1.
        listed("least size", list, "-rw-r--r-- 1 u g -9223372036854775808 Jan 01  2020 x", "x", file, -1,
               at(2020, 1, 1));
        listed("size beyond 64 bits", list, "-rw-r--r-- 1 u g 99999999999999999999 Jan 01  2020 x", "x", file, -1,
               at(2020, 1, 1));
        listed("size with exponent", list, "-rw-r--r-- 1 u g 1e9 Jan 01  2020 x", "x", file, -1, at(2020, 1, 1));
        // With the size column missing the line is still listed, with size -1.
        listed("no size", list, "-rw-r--r-- 1 u g Mar  5 10:20 x", "x", file, -1, at(2024, 3, 5, 10, 20));
        skipped("no name", list, "-rw-r--r-- 1 u g 1 Mar  5 10:20");
        skipped("junk", list, "Welcome to the archive");
        skipped("empty", list, "");

        // DOS / IIS.
        listed("IIS folder", list, "04-27-03  09:15PM       <DIR>          Folder Name", "Folder Name", dir,
               0, at(2003, 4, 27, 21, 15));
        listed("IIS midnight, four-digit year", list,
               "04-27-2003  12:05AM                 1234 file name.txt", "file name.txt", file, 1234,
               at(2003, 4, 27, 0, 5));
        listed("IIS noon, leading blank", list, "11-02-99  12:30PM                   42  lead.txt",
               " lead.txt", file, 42, at(1999, 11, 2, 12, 30));
        listed("DOS 24 hours", list, "01-15-24  21:15                   42 h24.txt", "h24.txt", file, 42,
               at(2024, 1, 15, 21, 15));
        // A date and time with no size or name gives no entry.
        skipped("DOS junk", list, "04-27-03  09:15PM");
        listed("DOS negative size", list, "01-15-24  21:15   -5 neg.txt", "neg.txt", file, -1, at(2024, 1, 15, 21, 15));

        // MLSD: UTC times, shown in local time (CET in March, CEST in July).
        listed("MLSD file", mlsd, "type=file;size=1024;modify=20240305102033;perm=r; report 2024.txt",
               "report 2024.txt", file, 1024, at(2024, 3, 5, 11, 20, 33));
        // For a folder the sizd fact gives the size, here 4096.
        listed("MLSD folder in summer", mlsd, "type=dir;sizd=4096;modify=20230701120000; sub", "sub", dir,
               4096, at(2023, 7, 1, 14, 0, 0));
        // Fact names match whatever their case, and the fraction of a second is dropped.
        listed("MLSD fact case, fraction", mlsd, "Type=File;Size=5;Modify=20240305102033.123; x", "x", file,
               5, at(2024, 3, 5, 11, 20, 33));
        // Only the one blank after the last fact separates facts from the name; more blanks belong
        // to the name, and with no modify fact the time stays null.
        listed("MLSD leading blanks", mlsd, "type=file;size=3;  two leading", " two leading", file, 3,
               DateTime());
        listed("MLSD semicolon in name", mlsd, "type=file;size=3; a;b=c d", "a;b=c d", file, 3, DateTime());
        // A symlink type gives a Link with size -1; the link target stays empty for MLSD rows,
        // even with a target in the type as in the next row.
        listed("MLSD symlink", mlsd, "type=OS.unix=symlink;modify=20240305102033; link", "link", link, -1,
               at(2024, 3, 5, 11, 20, 33));
        listed("MLSD slink", mlsd, "type=OS.unix=slink:/target; l2", "l2", link, -1, DateTime());
        listed("MLSD no type", mlsd, "size=12; untyped", "untyped", file, 12, DateTime());
        // The cdir and pdir types, a folder named "..", and a device type give no entry.
        skipped("MLSD cdir", mlsd, "type=cdir;modify=20240305102033; .");
        skipped("MLSD pdir", mlsd, "type=pdir;modify=20240305102033; ..");
        skipped("MLSD dot as dir", mlsd, "type=dir; ..");
        skipped("MLSD device", mlsd, "type=OS.unix=chr-13/29; tty");
        // A modify fact with month 13 leaves the time null but keeps the entry.
        listed("MLSD bad time", mlsd, "type=file;modify=20241305102033; t", "t", file, -1, DateTime());
        // With no blank after the facts there is no name, so the line is skipped.
        skipped("MLSD no blank", mlsd, "type=file;size=3;");
    }

    void line()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, line);
        QFETCH(bool, listed);
        QList<FtpEntry> entries;
        QStringList unreadable;
        // parse appends the entries it reads and puts the names it could not read in the list
        // given by pointer.
        FtpListParser::parse(FtpListParser::Format(format), line, at(2024, 3, 10, 12, 0), entries,
                             &unreadable);
        QVERIFY(unreadable.isEmpty());
        QCOMPARE(entries.size(), listed ? 1 : 0);
        if (!listed)
            return;
        const FtpEntry &entry = entries.first();
        QTEST(entry.name, "name");
        QTEST(entry.type, "type");
        QTEST(entry.size, "size");
        QTEST(entry.modified, "modified");
        QTEST(entry.linkTarget, "linkTarget");
    }

    void wholeListing()
    {
        // Lines end in CR LF except the last, and the expected names keep the listing's order once
        // total, the dot entries and the unreadable name are taken out.
        const QByteArray listing = "total 12\r\n"
                                   "drwxr-xr-x 2 u g 4096 Mar  5 10:20 .\r\n"
                                   "drwxr-xr-x 2 u g 4096 Mar  5 10:20 ..\r\n"
                                   "-rw-r--r-- 1 u g 1 Mar  5 10:20 caf\xe9.txt\r\n"
                                   "-rw-r--r-- 1 u g 2 Mar  5 10:20 b.txt\r\n"
                                   "drwxr-xr-x 2 u g 4096 Mar  5 10:20 sub\r\n"
                                   "-rw-r--r-- 1 u g 3 Mar  5 10:20 c.txt";
        QList<FtpEntry> entries;
        QStringList unreadable;
        FtpListParser::parse(FtpListParser::List, listing, at(2024, 3, 10), entries, &unreadable);
        QStringList names;
        for (const FtpEntry &entry : entries)
            names << entry.name;
        QCOMPARE(names, (QStringList{"b.txt", "sub", "c.txt"}));
        // A name that is not UTF-8 could not be sent back; it is reported, not listed.
        QCOMPARE(unreadable, QStringList{QString::fromUtf8("caf\xef\xbf\xbd.txt")});
    }

    void utcStamp_data()
    {
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<DateTime>("local");
        // The rows show that a 14-digit stamp, with or without a fraction after a dot, is read,
        // while 12 digits, month 13 or a trailing letter give a null DateTime.
        QTest::newRow("winter") << QByteArray("20240110083000") << at(2024, 1, 10, 9, 30);
        QTest::newRow("summer") << QByteArray("20240710083000") << at(2024, 7, 10, 10, 30);
        QTest::newRow("milliseconds") << QByteArray("20240710083000.250") << at(2024, 7, 10, 10, 30);
        // 23:30 UTC on Dec 31 is 00:30 local on Jan 1, so the date and the year roll over.
        QTest::newRow("day change") << QByteArray("20231231233000") << at(2024, 1, 1, 0, 30);
        QTest::newRow("short") << QByteArray("202401100830") << DateTime();
        QTest::newRow("no month 13") << QByteArray("20241310083000") << DateTime();
        QTest::newRow("trailing junk") << QByteArray("20240110083000Z") << DateTime();
    }

    void utcStamp()
    {
        QFETCH(QByteArray, stamp);
        QFETCH(DateTime, local);
        // For the null rows, parseStamp and toUtc of the null time must match as well.
        QCOMPARE(FtpListParser::fromUtcStamp(stamp), local);
        // Read as it is written, the stamp is the UTC wall clock.
        QCOMPARE(FtpListParser::parseStamp(stamp), FtpTimeFrame::toUtc(local));
    }

    void dateOnly_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dateOnly");
        const int list = FtpListParser::List, mlsd = FtpListParser::Mlsd;
        // Only the Unix LIST line showing a year in place of a time marks the entry dateOnly; the
        // ISO, DOS and MLSD forms always carry a time.
        QTest::newRow("recent") << list << QByteArray("-rw-r--r-- 1 u g 1 Mar 05 10:20 a") << false;
        QTest::newRow("older than half a year")
            << list << QByteArray("-rw-r--r-- 1 u g 1 Mar 04  2020 a") << true;
        QTest::newRow("link, old") << list << QByteArray("lrwxrwxrwx 1 u g 9 Mar 04  2020 a -> ../b") << true;
        QTest::newRow("ISO date") << list << QByteArray("-rw-r--r-- 1 u g 1 2020-03-04 10:20 a") << false;
        QTest::newRow("DOS") << list << QByteArray("03-04-20  10:20AM  1 a") << false;
        QTest::newRow("MLSD") << mlsd << QByteArray("type=file;size=1;modify=20200304102000; a") << false;
    }

    // LIST shows older files with their day alone, which tells nothing of the time of day.
    void dateOnly()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, line);
        QList<FtpEntry> entries;
        // The unreadable list is left out here, so that argument is optional.
        FtpListParser::parse(FtpListParser::Format(format), line, at(2024, 3, 10, 12, 0), entries);
        QCOMPARE(entries.size(), 1);
        QTEST(entries.first().dateOnly, "dateOnly");
    }
};

ZALTOR_TEST_MAIN(TestFtpListParser)
#include "tst_ftplistparser.moc"
