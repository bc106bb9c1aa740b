/*
 * Runs LogFile against real files in a TreeFixture folder to check how it names, appends to and
 * cleans up its file. Open takes a path, whether to insert the date, and the date; it creates
 * missing folders and skips any name it can't open as a regular file by trying numbered names.
 * CurrentFilePath reports the name it settled on, and ErrorText reports why it failed. Write
 * appends a UTF-8 line ending in CR LF. Close deletes a file it created that got no line, and
 * Remove deletes the last file unless its owner can't write it.
 */
#include "app/controls/LogFile.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

// A fixed moment, so the date part of the opened names is known in advance.
const DateTime Today = DateTime::fromParts(2024, 6, 1, 14, 30);

// What stands at a name before the log file is opened.
enum class Occupant { Folder, Fifo, DeviceLink };

// Puts a folder, a FIFO or a symlink to /dev/null at path using POSIX calls, and returns whether
// that call succeeded.
bool occupy(const QString &path, Occupant occupant)
{
    const QByteArray name = QFile::encodeName(path);
    switch (occupant) {
    case Occupant::Folder:
        return ::mkdir(name.constData(), 0755) == 0;
    case Occupant::Fifo:
        return ::mkfifo(name.constData(), 0644) == 0;
    case Occupant::DeviceLink:
        return ::symlink("/dev/null", name.constData()) == 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

// Registers Occupant so a QTest data column can hold it.
Q_DECLARE_METATYPE(Occupant)

class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("appendDate");
        QTest::addColumn<QString>("opened");
        QTest::newRow("as given") << "logs/Zaltor.log" << false << "logs/Zaltor.log";
        // With appendDate set, the date goes between the stem and the extension.
        QTest::newRow("date before the extension")
            << "logs/Zaltor.log" << true << "logs/Zaltor2024-06-01.log";
        QTest::newRow("date without extension") << "logs/Zaltor" << true << "logs/Zaltor2024-06-01";
        // Only the last dot of the file name starts the extension, so ".old" stays in the stem.
        QTest::newRow("last dot decides") << "logs/Zaltor.old.log" << true << "logs/Zaltor.old2024-06-01.log";
        // A dot in a folder name is no extension, so the date goes at the very end.
        QTest::newRow("dot in a folder only") << "lo.gs/Zaltor" << true << "lo.gs/Zaltor2024-06-01";
        // Folders that don't exist yet are created by Open.
        QTest::newRow("missing folders") << "a/b/c/Zaltor.log" << false << "a/b/c/Zaltor.log";
    }
    void names()
    {
        QFETCH(QString, given);
        QFETCH(bool, appendDate);
        QFETCH(QString, opened);
        TreeFixture dir;
        LogFile file;
        // Open gets an absolute path, the date flag and the date, and must succeed for every row.
        QVERIFY(file.Open(dir.absolute(given), appendDate, Today));
        QVERIFY(file.IsOpen());
        QCOMPARE(file.CurrentFilePath(), dir.absolute(opened));
        file.Write(QStringLiteral("x"));
        file.Close();
        // The single line comes back with its CR LF and nothing else.
        QCOMPARE(dir.readFile(opened), QByteArray("x\r\n"));
    }

    // Lines are appended as UTF-8 with CR LF; what the file held stays.
    void appendsUtf8Lines()
    {
        TreeFixture dir;
        QVERIFY(dir.createFile(QStringLiteral("Zaltor.log"), "old\r\n"));
        LogFile file;
        QVERIFY(file.Open(dir.absolute(QStringLiteral("Zaltor.log")), false, Today));
        file.Write(QStringLiteral("Gr\u00fc\u00dfe \u00bb ok"));
        // An empty line still gets its own CR LF.
        file.Write(QString());
        file.Close();
        // The earlier content stays first, the non-ASCII text follows as its UTF-8 bytes, and the
        // empty line adds one more CR LF.
        QCOMPARE(dir.readFile(QStringLiteral("Zaltor.log")), QByteArray("old\r\nGr\xc3\xbc\xc3\x9f"
                                                                        "e \xc2\xbb ok\r\n\r\n"));
    }

    // Anything but a regular file at a name is never opened: the numbered names take over.
    void passesOverWhatIsNoFile_data()
    {
        QTest::addColumn<Occupant>("occupant");
        QTest::newRow("folder") << Occupant::Folder;
        QTest::newRow("fifo") << Occupant::Fifo;
        QTest::newRow("link to a device") << Occupant::DeviceLink;
    }
    void passesOverWhatIsNoFile()
    {
        QFETCH(Occupant, occupant);
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Zaltor2024-06-01.log"));
        // The dated name itself is occupied, so Open must move on to the numbered name "(2)",
        // which goes after the date and before the extension.
        QVERIFY(occupy(path, occupant));
        // A reader on the FIFO: opening it for writing would succeed, and lines would go there.
        const int reader = occupant == Occupant::Fifo
                               ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)
                               : -1;
        LogFile file;
        QVERIFY(file.Open(dir.absolute(QStringLiteral("Zaltor.log")), true, Today));
        QCOMPARE(file.CurrentFilePath(), dir.absolute(QStringLiteral("Zaltor2024-06-01(2).log")));
        file.Write(QStringLiteral("line"));
        file.Close();
        QCOMPARE(dir.readFile(QStringLiteral("Zaltor2024-06-01(2).log")), QByteArray("line\r\n"));
        if (reader >= 0) {
            char byte;
            // A read of 0 bytes means end of file: no writer holds the FIFO and no byte went into
            // it.
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
            ::close(reader);
        }
        // Closing touches nothing else.
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
    }

    // The counter goes on past every name that can't be opened, and appends to one that can.
    void countsOnToAFileThatOpens()
    {
        TreeFixture dir;
        // The plain name and "(2)" are folders, so counting must reach "(3)", an existing file.
        QVERIFY(dir.createDir(QStringLiteral("Zaltor.log")));
        QVERIFY(dir.createDir(QStringLiteral("Zaltor(2).log")));
        QVERIFY(dir.createFile(QStringLiteral("Zaltor(3).log"), "kept\r\n"));
        LogFile file;
        QVERIFY(file.Open(dir.absolute(QStringLiteral("Zaltor.log")), false, Today));
        QCOMPARE(file.CurrentFilePath(), dir.absolute(QStringLiteral("Zaltor(3).log")));
        file.Write(QStringLiteral("new"));
        file.Close();
        // The existing content of "(3)" is kept and the new line goes after it.
        QCOMPARE(dir.readFile(QStringLiteral("Zaltor(3).log")), QByteArray("kept\r\nnew\r\n"));
    }

    void failsWhereNothingCanBeMade()
    {
        TreeFixture dir;
        // A regular file named blocked makes it impossible to create blocked/logs.
        QVERIFY(dir.createFile(QStringLiteral("blocked"), "a file, not a folder"));
        LogFile file;
        QVERIFY(!file.Open(dir.absolute(QStringLiteral("blocked/logs/Zaltor.log")), false, Today));
        QVERIFY(!file.IsOpen());
        // After a failed Open, CurrentFilePath still gives the requested path.
        QCOMPARE(file.CurrentFilePath(), dir.absolute(QStringLiteral("blocked/logs/Zaltor.log")));
        // ErrorText is the system message for the error number, here ENOTDIR.
        QCOMPARE(file.ErrorText(), qt_error_string(ENOTDIR));
        // Writing while nothing is open changes nothing, not even the blocking file.
        file.Write(QStringLiteral("nowhere"));
        QCOMPARE(dir.readFile(QStringLiteral("blocked")), QByteArray("a file, not a folder"));
    }

    void closeDeletesAFileWithoutLines()
    {
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Zaltor.log"));
        LogFile file;
        QVERIFY(file.Open(path, false, Today));
        // Open creates the file at once, before any line is written.
        QVERIFY(QFileInfo::exists(path));
        file.Close();
        // Closed without a line, the file it made is deleted.
        QVERIFY(!QFileInfo::exists(path));

        // A file that had lines before stays, and so does one that got a line.
        QVERIFY(dir.createFile(QStringLiteral("Zaltor.log"), "old\r\n"));
        // The same LogFile can open again; a file that already had content survives a Close
        // without writes.
        QVERIFY(file.Open(path, false, Today));
        file.Close();
        QCOMPARE(dir.readFile(QStringLiteral("Zaltor.log")), QByteArray("old\r\n"));
        // A file that got a line stays after Close.
        QVERIFY(file.Open(dir.absolute(QStringLiteral("other.log")), false, Today));
        file.Write(QStringLiteral("line"));
        file.Close();
        QVERIFY(dir.exists(QStringLiteral("other.log")));
    }

    // An empty file put in the log file's place, or a link, is someone else's.
    void closeDeletesOnlyItsOwnFile()
    {
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Zaltor.log"));
        LogFile file;
        QVERIFY(file.Open(path, false, Today));
        // After Open, another empty file is renamed over the log's name; Close must see that this
        // isn't the file it made and leave it.
        QVERIFY(dir.createFile(QStringLiteral("theirs"), QByteArray()));
        QVERIFY(::rename(QFile::encodeName(dir.absolute(QStringLiteral("theirs"))).constData(),
                         QFile::encodeName(path).constData()) == 0);
        file.Close();
        QVERIFY(QFileInfo::exists(path));

        QVERIFY(dir.createFile(QStringLiteral("target.log"), QByteArray()));
        QVERIFY(QFile::link(dir.absolute(QStringLiteral("target.log")),
                            dir.absolute(QStringLiteral("link.log"))));
        // Opened through a link, the empty file is kept: Close removes neither the link nor its
        // target.
        QVERIFY(file.Open(dir.absolute(QStringLiteral("link.log")), false, Today));
        file.Close();
        QVERIFY(QFileInfo(dir.absolute(QStringLiteral("link.log"))).isSymLink());
        QVERIFY(dir.exists(QStringLiteral("target.log")));
    }

    void removeKeepsAReadOnlyFile()
    {
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Zaltor.log"));
        LogFile file;
        QVERIFY(file.Open(path, false, Today));
        file.Write(QStringLiteral("line"));
        file.Close();
        // With no owner write permission, Remove leaves the file in place.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Remove works from the last opened path, even after Close.
        file.Remove();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Once writable again, the same call deletes the file.
        file.Remove();
        QVERIFY(!QFileInfo::exists(path));
    }
};

ZALTOR_TEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
