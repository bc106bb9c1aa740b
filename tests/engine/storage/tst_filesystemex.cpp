#include "contract/DateTime.h"
#include "contract/Error.h"
#include "engine/storage/FileSystemEx.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

Q_DECLARE_METATYPE(zaltor::DateTime)

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

// Sets TZ for one test and puts the old value back.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
        DateTime::zoneChanged();
    }
    ~TimeZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
        DateTime::zoneChanged();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestFileSystemEx : public QObject
{
    Q_OBJECT

private slots:
    void wholeFiles()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        const QString unicode = tree.absolute("u.txt");
        QVERIFY(fsx.WriteTextFile(unicode, QStringLiteral("Grüße\r\n"), -1));
        QVERIFY(tree.readFile("u.txt").startsWith("\xFF\xFE")); // UTF-16 LE with its mark
        QCOMPARE(fsx.ReadTextFile(unicode, -1), QStringLiteral("Grüße\r\n"));

        // Engine paths use "\" between levels.
        tree.createDir("sub");
        QVERIFY(fsx.WriteTextFile(tree.path() + QStringLiteral("\\sub\\a.txt"), QStringLiteral("ä")));
        QCOMPARE(tree.readFile("sub/a.txt"), QByteArray("\xC3\xA4"));

        const QString missing = tree.absolute("missing.txt");
        QCOMPARE(fsx.ReadTextFile(missing), QString(QChar(0)));
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("ReadTextFile: ")));
        QVERIFY(fsx.LastError().endsWith(QStringLiteral(" (") + missing + u')'));

        const QByteArray data("\0\x01\xFFzz", 5);
        const QString binary = tree.absolute("b.bin");
        QVERIFY(fsx.WriteBinaryFile(binary, data));
        QByteArray read("stale");
        QVERIFY(fsx.ReadBinaryFile(binary, read));
        QCOMPARE(read, data);

        // An empty array makes an empty file; reading an empty file is "nothing read".
        QVERIFY(fsx.WriteBinaryFile(binary, QByteArray()));
        QCOMPARE(QFileInfo(binary).size(), 0);
        const QString before = fsx.LastError();
        QVERIFY(!fsx.ReadBinaryFile(binary, read));
        QVERIFY(read.isEmpty());
        QCOMPARE(fsx.LastError(), before);

        QVERIFY(!fsx.ReadBinaryFile(missing, read));
        QCOMPARE(fsx.LastError(),
                 QStringLiteral("ReadBinaryFile: No such file or directory (") + missing + u')');
    }

    void writeBinaryReplacesOnlyWhenComplete()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        QVERIFY(tree.createFile("keep.bin", "old content"));
        QVERIFY(setMode(tree.absolute("keep.bin"), 0640));
        QVERIFY(fsx.WriteBinaryFile(tree.absolute("keep.bin"), "new"));
        QCOMPARE(tree.readFile("keep.bin"), QByteArray("new"));
        QCOMPARE(modeOf(tree.absolute("keep.bin")), mode_t(0640));

        // A target that can't be written (a folder) leaves no half-written trace.
        QVERIFY(tree.createDir("folder"));
        QVERIFY(!fsx.WriteBinaryFile(tree.absolute("folder"), "x"));
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("WriteBinaryFile: ")));
        QCOMPARE(QDir(tree.path()).entryList(QDir::Files), QStringList({"keep.bin"}));
    }

    // A file whose content is shorter than the size it reports: the data is refused, not padded.
    void readBinaryShortRead()
    {
        const QString path = QStringLiteral("/sys/devices/system/cpu/online");
        const struct stat st = statOf(path);
        QFile probe(path);
        if (!S_ISREG(st.st_mode) || !probe.open(QIODevice::ReadOnly) || probe.readAll().size() >= st.st_size)
            QSKIP("needs a sysfs file that reports more bytes than it holds");
        FileSystemEx fsx;
        QByteArray data("stale");
        QVERIFY(!fsx.ReadBinaryFile(path, data));
        QVERIFY(data.isEmpty());
        QVERIFY2(fsx.LastError().startsWith(QStringLiteral("ReadBinaryFile: Only ")),
                 qPrintable(fsx.LastError()));
        QVERIFY(fsx.LastError().endsWith(QStringLiteral(" (") + path + u')'));
    }

    void streamsInBlocks()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        const qint32 block = 65536;
        QByteArray content(3 * block + 123, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7);

        const QString path = tree.absolute("stream.bin");
        const qint32 out = fsx.OpenFileStream(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ);
        QVERIFY2(out >= 0, qPrintable(fsx.LastError()));
        for (qsizetype at = 0; at < content.size(); at += block) {
            const QByteArray piece = content.mid(at, block);
            qint32 written = -1;
            QVERIFY(fsx.WriteFileStream(out, piece, qint32(piece.size()), written));
            QCOMPARE(written, qint32(piece.size()));
        }
        QVERIFY(fsx.CloseFileStream(out));
        QCOMPARE(tree.readFile("stream.bin"), content);

        // One buffer serves every block: it is neither resized nor reallocated.
        const qint32 in = fsx.OpenFileStream(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
        QVERIFY(in >= 0);
        QByteArray buffer(block, Qt::Uninitialized);
        const char *storage = buffer.constData();
        QByteArray back;
        qint32 count = -1;
        do {
            QVERIFY(fsx.ReadFileStream(in, buffer, block, count));
            QCOMPARE(buffer.constData(), storage);
            QCOMPARE(buffer.size(), qsizetype(block));
            back.append(buffer.constData(), count);
        } while (count > 0);
        QCOMPARE(back, content);
        QVERIFY(fsx.ReadFileStream(in, buffer, block, count)); // the end is no failure
        QCOMPARE(count, 0);

        qint64 position = -1;
        QVERIFY(fsx.SeekFile(in, 10, position, FILE_BEGIN));
        QCOMPARE(position, 10);
        QVERIFY(fsx.SeekFile(in, 5, position, FILE_CURRENT));
        QCOMPARE(position, 15);
        QVERIFY(fsx.SeekFile(in, -3, position, FILE_END));
        QCOMPARE(position, content.size() - 3);
        const qint64 beyond4G = Q_INT64_C(5) << 30;
        QVERIFY(fsx.SeekFile(in, beyond4G, position, FILE_BEGIN));
        QCOMPARE(position, beyond4G);
        QVERIFY(!fsx.SeekFile(in, -1, position, FILE_BEGIN));
        QCOMPARE(position, beyond4G);
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("SeekFile: ")));

        // A buffer smaller than the size asked for is the caller's fault.
        QByteArray small(10, 0);
        try {
            fsx.ReadFileStream(in, small, 11, count);
            QFAIL("no error for a short buffer");
        } catch (const Error &e) {
            QCOMPARE(e.number(), 9);
        }
        QVERIFY(fsx.CloseFileStream(in));
        QVERIFY(!fsx.CloseFileStream(in));
        QCOMPARE(fsx.LastError(), QStringLiteral("CloseFileStream: Bad file descriptor (%1)").arg(in));
        QVERIFY(!fsx.ReadFileStream(in, buffer, block, count));
        QCOMPARE(fsx.LastError(), QStringLiteral("ReadFileStream: Bad file descriptor (%1)").arg(in));
    }

    // A file that shrinks under an open stream gives what is there, never padding.
    void streamOfShrinkingFile()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        QVERIFY(tree.createFile("f.bin", QByteArray(1000, 'x')));
        const qint32 in =
            fsx.OpenFileStream(tree.absolute("f.bin"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
        QVERIFY(in >= 0);
        QByteArray buffer(600, 0);
        qint32 count = 0;
        QVERIFY(fsx.ReadFileStream(in, buffer, 600, count));
        QCOMPARE(count, 600);
        QVERIFY(QFile::resize(tree.absolute("f.bin"), 700));
        buffer.fill('-');
        QVERIFY(fsx.ReadFileStream(in, buffer, 600, count));
        QCOMPARE(count, 100);
        QVERIFY(fsx.CloseFileStream(in));
    }

    void openDispositions_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("disposition");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QByteArray>("contentAfter"); // "-" for no file

        const int w = GENERIC_WRITE, r = GENERIC_READ;
        QTest::newRow("create new, missing") << false << w << int(CREATE_NEW) << true << QByteArray();
        QTest::newRow("create new, existing") << true << w << int(CREATE_NEW) << false << QByteArray("old");
        QTest::newRow("create always, existing") << true << w << int(CREATE_ALWAYS) << true << QByteArray();
        QTest::newRow("create always, missing") << false << w << int(CREATE_ALWAYS) << true << QByteArray();
        QTest::newRow("open existing, missing")
            << false << r << int(OPEN_EXISTING) << false << QByteArray("-");
        QTest::newRow("open existing, read and write")
            << true << (r | w) << int(OPEN_EXISTING) << true << QByteArray("old");
        QTest::newRow("open always, missing") << false << r << int(OPEN_ALWAYS) << true << QByteArray();
        QTest::newRow("open always, existing") << true << w << int(OPEN_ALWAYS) << true << QByteArray("old");
        QTest::newRow("truncate existing") << true << w << int(TRUNCATE_EXISTING) << true << QByteArray();
        QTest::newRow("truncate missing") << false << w << int(TRUNCATE_EXISTING) << false << QByteArray("-");
        QTest::newRow("truncate without write access")
            << true << r << int(TRUNCATE_EXISTING) << false << QByteArray("old");
    }

    void openDispositions()
    {
        QFETCH(bool, exists);
        QFETCH(int, access);
        QFETCH(int, disposition);
        QFETCH(bool, opens);
        QFETCH(QByteArray, contentAfter);
        TreeFixture tree;
        if (exists)
            QVERIFY(tree.createFile("f.txt", "old"));
        FileSystemEx fsx;
        const QString path = tree.absolute("f.txt");
        const qint32 handle = fsx.OpenFileStream(path, access, FileCreationDisposition(disposition));
        QCOMPARE(handle >= 0, opens);
        if (handle >= 0)
            QVERIFY(fsx.CloseFileStream(handle));
        else
            QVERIFY(fsx.LastError().startsWith(QStringLiteral("OpenFileStream: ")));
        if (contentAfter == "-")
            QVERIFY(!tree.exists("f.txt"));
        else
            QCOMPARE(tree.readFile("f.txt"), contentAfter);
    }

    void openRefusesWhatIsNoRegularFile()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        const QString missing = tree.absolute("missing");
        QCOMPARE(fsx.OpenFileStream(missing, GENERIC_READ, OPEN_EXISTING), -1);
        QCOMPARE(fsx.LastError(),
                 QStringLiteral("OpenFileStream: No such file or directory (") + missing + u')');

        // A FIFO without a writer would block a plain open for good.
        const QString fifo = tree.absolute("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(fsx.OpenFileStream(fifo, GENERIC_READ, OPEN_EXISTING), -1);
        QCOMPARE(fsx.LastError(), QStringLiteral("OpenFileStream: Not a regular file (") + fifo + u')');

        QCOMPARE(fsx.OpenFileStream(tree.path(), GENERIC_READ, OPEN_EXISTING), -1);
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("OpenFileStream: Is a directory")));
    }

    void createFolder()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        QVERIFY(fsx.CreateFolder(tree.absolute("a/b/c")));
        QVERIFY(QFileInfo(tree.absolute("a/b/c")).isDir());
        QVERIFY(fsx.CreateFolder(tree.absolute("a/b/c"))); // already there
        QVERIFY(fsx.CreateFolder(tree.path() + QStringLiteral("\\x\\y")));
        QVERIFY(QFileInfo(tree.absolute("x/y")).isDir());
        QVERIFY(fsx.CreateFolder(tree.absolute("q?/r*")));
        QVERIFY(QFileInfo(tree.absolute("q?/r*")).isDir());

        QVERIFY(tree.createFile("file", "x"));
        const QString through = tree.absolute("file/sub");
        QVERIFY(!fsx.CreateFolder(through));
        QCOMPARE(fsx.LastError(), QStringLiteral("CreateFolder: Not a directory (") + through + u')');
        QVERIFY(!fsx.CreateFolder(tree.absolute("file")));
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("CreateFolder: File exists")));
        QCOMPARE(tree.readFile("file"), QByteArray("x"));
    }

    void attributes()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile("plain.txt"));
        QVERIFY(tree.createFile(".hidden"));
        QVERIFY(tree.createDir("dir"));
        QVERIFY(tree.createDir(".git"));
        const auto of = [&](const QString &name) {
            return FileSystemEx::fileAttributes(name, statOf(tree.absolute(name)).st_mode);
        };
        QCOMPARE(of("plain.txt"), 0);
        QCOMPARE(of(".hidden"), FileSystemEx::AttributeHidden);
        QCOMPARE(of("dir"), FileSystemEx::AttributeDirectory);
        QCOMPARE(of(".git"), FileSystemEx::AttributeDirectory | FileSystemEx::AttributeHidden);

        FileSystemEx fsx;
        const QString file = tree.absolute("plain.txt");
        QVERIFY(setMode(file, 0664));
        QVERIFY(fsx.SetFileAttributes(file, FileSystemEx::AttributeReadOnly | 32));
        QCOMPARE(modeOf(file), mode_t(0444)); // every write bit goes
        QCOMPARE(of("plain.txt"), FileSystemEx::AttributeReadOnly);
        QVERIFY(fsx.SetFileAttributes(file, 0));
        QCOMPARE(modeOf(file), mode_t(0644)); // only the owner gets it back
        QVERIFY(fsx.SetFileAttributes(file, FileSystemEx::AttributeHidden | 4));
        QCOMPARE(modeOf(file), mode_t(0644)); // hidden and system don't touch the file
        QVERIFY(tree.exists("plain.txt"));

        const QString missing = tree.absolute("missing");
        QVERIFY(!fsx.SetFileAttributes(missing, 1));
        QCOMPARE(fsx.LastError(),
                 QStringLiteral("SetFileAttributes: No such file or directory (") + missing + u')');
    }

    // A local time is set at the offset in force on that date, so it reads back the same whether
    // it is winter or summer now.
    void fileTimesAcrossDaylightSaving_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<int>("utcOffsetHours");
        QTest::newRow("winter") << QDateTime(QDate(2024, 1, 15), QTime(12, 0, 5)) << 1;
        QTest::newRow("summer") << QDateTime(QDate(2024, 7, 15), QTime(12, 0, 5)) << 2;
    }

    void fileTimesAcrossDaylightSaving()
    {
        QFETCH(QDateTime, local);
        QFETCH(int, utcOffsetHours);
        TimeZoneScope berlin("Europe/Berlin");
        const DateTime date =
            DateTime::fromParts(local.date().year(), local.date().month(), local.date().day(),
                                local.time().hour(), local.time().minute(), local.time().second());
        const qint64 expected = QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch() -
                                utcOffsetHours * 3600;

        TreeFixture tree;
        FileSystemEx fsx;
        QVERIFY(tree.createFile("by-path.txt", "x"));
        QVERIFY(fsx.SetFileDate(tree.absolute("by-path.txt"), date));
        struct stat st = statOf(tree.absolute("by-path.txt"));
        QCOMPARE(qint64(st.st_mtime), expected);
        QCOMPARE(qint64(st.st_atime), expected);
        QCOMPARE(DateTime::fromUnixTime(st.st_mtime), date);

        const qint32 handle =
            fsx.OpenFileStream(tree.absolute("by-handle.txt"), GENERIC_WRITE, CREATE_ALWAYS);
        QVERIFY(handle >= 0);
        QVERIFY(fsx.SetOpenFileDate(handle, date));
        QVERIFY(fsx.CloseFileStream(handle));
        st = statOf(tree.absolute("by-handle.txt"));
        QCOMPARE(qint64(st.st_mtime), expected);
        QCOMPARE(qint64(st.st_atime), expected);

        const QString missing = tree.absolute("missing");
        QVERIFY(!fsx.SetFileDate(missing, date));
        QCOMPARE(fsx.LastError(),
                 QStringLiteral("SetFileDate: No such file or directory (") + missing + u')');
    }

    // Names with pattern characters are names, nothing more.
    void shellDeleteTouchesExactPaths()
    {
        TreeFixture tree;
        const QStringList files = {"a*b.txt",   "a?b.txt",      "axb.txt",     "aab.txt",
                                   "a[x]b.txt", "d*/inner.txt", "dx/inner.txt"};
        for (const QString &file : files)
            QVERIFY(tree.createFile(file, "x"));
        FileSystemEx fsx;
        QCOMPARE(fsx.ShellDelete(tree.absolute("a*b.txt")), ShellCompleted);
        QCOMPARE(fsx.ShellDelete(tree.absolute("a?b.txt")), ShellCompleted);
        QCOMPARE(fsx.ShellDelete(tree.absolute("d*")), ShellCompleted);
        for (const QString kept : {"axb.txt", "aab.txt", "a[x]b.txt", "dx/inner.txt"})
            QVERIFY2(tree.exists(kept), qPrintable(kept));
        for (const QString gone : {"a*b.txt", "a?b.txt", "d*"})
            QVERIFY2(!tree.exists(gone), qPrintable(gone));

        // Several paths joined by NUL; engine separators.
        const QString two = tree.absolute("axb.txt") + QChar(0) + tree.path() + QStringLiteral("\\dx");
        QCOMPARE(fsx.ShellDelete(two), ShellCompleted);
        QVERIFY(!tree.exists("axb.txt"));
        QVERIFY(!tree.exists("dx"));

        const QString missing = tree.absolute("missing") + QChar(0) + tree.absolute("aab.txt");
        QCOMPARE(fsx.ShellDelete(missing), ShellError);
        QCOMPARE(fsx.LastError(), QStringLiteral("ShellDelete: No such file or directory (") +
                                      tree.absolute("missing") + u' ' + tree.absolute("aab.txt") + u')');
        QVERIFY(tree.exists("aab.txt")); // stops at the first failure
    }

    void shellDeleteRemovesLinksNotTheirTargets()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile("target/keep.txt", "x"));
        QVERIFY(tree.createDir("tree"));
        QVERIFY(QFile::link(tree.absolute("target"), tree.absolute("tree/link")));
        FileSystemEx fsx;
        QCOMPARE(fsx.ShellDelete(tree.absolute("tree")), ShellCompleted);
        QVERIFY(!tree.exists("tree"));
        QCOMPARE(tree.readFile("target/keep.txt"), QByteArray("x"));
    }

    void trashFileAndFolder()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile("a*b.txt", "file"));
        QVERIFY(tree.createFile("axb.txt", "other"));
        QVERIFY(tree.createFile("folder/inner.txt", "inner"));
        FileSystemEx fsx;
        QCOMPARE(fsx.ShellDelete(tree.absolute("a*b.txt") + QChar(0) + tree.absolute("folder"), true),
                 ShellCompleted);
        QVERIFY(!tree.exists("a*b.txt"));
        QVERIFY(!tree.exists("folder"));
        QVERIFY(tree.exists("axb.txt"));
        QFile trashed(trashFiles() + QStringLiteral("/a*b.txt"));
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), QByteArray("file"));
        QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/folder/inner.txt")));
    }

    // When nothing can take the element, it stays where it is: never deleted for good, never
    // moved anywhere else.
    void trashFailureKeepsElement()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString trash = data + QStringLiteral("/Trash");
        const QString aside = data + QStringLiteral("/Trash.aside");
        QVERIFY(QDir().mkpath(data));
        if (QFileInfo::exists(trash))
            QVERIFY(QDir().rename(trash, aside));
        QVERIFY(QFile(trash).open(QIODevice::WriteOnly)); // a file where the trash folder belongs
        const auto restore = qScopeGuard([&] {
            QFile::remove(trash);
            QDir().rename(aside, trash);
        });

        TreeFixture tree;
        TreeFixture workingDir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workingDir.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });

        QVERIFY(tree.createFile("keep.txt", "precious"));
        QVERIFY(tree.createFile("folder/inner.txt", "inner"));
        FileSystemEx fsx;
        QCOMPARE(fsx.ShellDelete(tree.absolute("keep.txt"), true), ShellError);
        QVERIFY2(fsx.LastError().startsWith(QStringLiteral("ShellDelete: ")), qPrintable(fsx.LastError()));
        QVERIFY(fsx.LastError().endsWith(QStringLiteral(" (") + tree.absolute("keep.txt") + u')'));
        QCOMPARE(fsx.ShellDelete(tree.absolute("folder"), true), ShellError);
        QCOMPARE(tree.readFile("keep.txt"), QByteArray("precious"));
        QCOMPARE(tree.readFile("folder/inner.txt"), QByteArray("inner"));
        QVERIFY(QDir(workingDir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void trashMissingElement()
    {
        TreeFixture tree;
        FileSystemEx fsx;
        QCOMPARE(fsx.ShellDelete(tree.absolute("missing"), true), ShellError);
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("ShellDelete: ")));
    }

    void shellCopy()
    {
        TreeFixture tree;
        const DateTime stamp = DateTime::fromParts(2020, 2, 3, 4, 5, 6);
        QVERIFY(tree.createFile("src/a*b.txt", "star", stamp));
        QVERIFY(tree.createFile("src/axb.txt", "other"));
        QVERIFY(tree.createFile("src/sub/deep.txt", "deep"));
        QVERIFY(setMode(tree.absolute("src/a*b.txt"), 0640));
        QVERIFY(tree.createDir("dst"));
        FileSystemEx fsx;

        // A file into a folder: only that name, with its time and its permissions.
        QCOMPARE(fsx.ShellCopy(tree.absolute("src/a*b.txt"), tree.absolute("dst")), ShellCompleted);
        QCOMPARE(QDir(tree.absolute("dst")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"a*b.txt"}));
        QCOMPARE(tree.readFile("dst/a*b.txt"), QByteArray("star"));
        QCOMPARE(DateTime::fromUnixTime(statOf(tree.absolute("dst/a*b.txt")).st_mtime), stamp);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(modeOf(tree.absolute("dst/a*b.txt")), mode_t(0640) & ~mask);

        // A replaced file keeps its own permissions; ConfirmOverwrite keeps it as it is.
        QVERIFY(tree.createFile("dst/a*b.txt", "mine"));
        QVERIFY(setMode(tree.absolute("dst/a*b.txt"), 0600));
        QCOMPARE(fsx.ShellCopy(tree.absolute("src/a*b.txt"), tree.absolute("dst"), false, true),
                 ShellAborted);
        QCOMPARE(tree.readFile("dst/a*b.txt"), QByteArray("mine"));
        QCOMPARE(fsx.ShellCopy(tree.absolute("src/a*b.txt"), tree.absolute("dst")), ShellCompleted);
        QCOMPARE(tree.readFile("dst/a*b.txt"), QByteArray("star"));
        QCOMPARE(modeOf(tree.absolute("dst/a*b.txt")), mode_t(0600));
        QCOMPARE(QDir(tree.absolute("dst"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 1);

        // A folder under a new name, with its subfolders.
        QCOMPARE(fsx.ShellCopy(tree.absolute("src"), tree.absolute("copy")), ShellCompleted);
        QCOMPARE(tree.readFile("copy/sub/deep.txt"), QByteArray("deep"));
        QCOMPARE(tree.readFile("copy/axb.txt"), QByteArray("other"));

        // Into itself it would never end.
        QCOMPARE(fsx.ShellCopy(tree.absolute("src"), tree.absolute("src/sub")), ShellError);
        QVERIFY(!tree.exists("src/sub/src"));
        QVERIFY(fsx.LastError().startsWith(QStringLiteral("ShellCopy: ")));
    }

    // A name near the 255-byte limit is copied, also over an existing file of that name, through a
    // temporary name kept within the limit; nothing else is left beside it.
    void shellCopyLongNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("243 bytes") << QString(243, u'a');
        QTest::newRow("250 bytes") << QString(250, u'b');
        QTest::newRow("255 bytes") << QString(255, u'c');
        QTest::newRow("254 bytes of two-byte characters") << QString(127, QChar(0x00E4));
        QTest::newRow("253 bytes, a three-byte character at the cut")
            << QString(240, u'd') + QString(4, QChar(0x20AC)) + u'e';
    }
    void shellCopyLongNames()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::encodeName(name).size() <= 255);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("src/") + name, "new"));
        QVERIFY(tree.createDir("dst"));
        FileSystemEx fsx;
        for (const char *round : {"new", "replacing"}) {
            QCOMPARE(fsx.ShellCopy(tree.absolute(QStringLiteral("src/") + name), tree.absolute("dst")),
                     ShellCompleted);
            QCOMPARE(tree.readFile(QStringLiteral("dst/") + name), QByteArray("new"));
            QCOMPARE(
                QDir(tree.absolute("dst")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList({name}));
            QVERIFY2(tree.createFile(QStringLiteral("dst/") + name, "old"), round);
        }
        // To the long name itself, replacing it.
        QCOMPARE(fsx.ShellCopy(tree.absolute(QStringLiteral("src/") + name),
                               tree.absolute(QStringLiteral("dst/") + name)),
                 ShellCompleted);
        QCOMPARE(tree.readFile(QStringLiteral("dst/") + name), QByteArray("new"));
    }

    // A shortened name keeps as much of the name as fits, whole characters only, and stays the
    // same for one name and apart for two.
    void suffixedPaths_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kept");
        QTest::newRow("fits") << QByteArray(251, 'a') << 251;
        QTest::newRow("one byte too long") << QByteArray(252, 'a') << 255 - 4 - 17;
        QTest::newRow("cut before a two-byte character")
            << QByteArray(233, 'a') + QByteArray("\xC3\xA4").repeated(10) << 233;
    }
    void suffixedPaths()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, kept);
        const QByteArray path = "/some/folder/" + name;
        const QByteArray suffixed = FileSystemEx::suffixedPath(path, ".zlt");
        const QByteArray made = suffixed.mid(suffixed.lastIndexOf('/') + 1);
        QVERIFY(made.size() <= 255);
        QVERIFY(suffixed.startsWith("/some/folder/" + name.left(kept)));
        QVERIFY(made.endsWith(".zlt"));
        QVERIFY(QString::fromUtf8(made).toUtf8() == made);
        QCOMPARE(FileSystemEx::suffixedPath(path, ".zlt"), suffixed);
        if (kept < name.size()) {
            QCOMPARE(made.size(), kept + 1 + 16 + 4);
            QVERIFY(FileSystemEx::suffixedPath(path + "x", ".zlt") != suffixed);
        }
    }

    // Names on Linux have no short form: an existing path is its own long form.
    void longPath()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile("Long Folder Name/file name.text", "x"));
        FileSystemEx fsx;
        QVERIFY(fsx.WindowsIsNT());
        const QString path = tree.absolute("Long Folder Name/file name.text");
        QCOMPARE(fsx.GetLongPath(path), path);
        QCOMPARE(fsx.GetLongPath(tree.absolute("Long Folder Name")), tree.absolute("Long Folder Name"));
        QVERIFY(fsx.LastError().isEmpty());
        const QString missing = tree.absolute("Long Folder Name/missing");
        QCOMPARE(fsx.GetLongPath(missing), QString());
        QCOMPARE(fsx.LastError(), QStringLiteral("GetLongPath: '") + missing + QStringLiteral("' ") +
                                      FileSystemEx::errorText(ENOENT));
        QCOMPARE(fsx.GetLongPath(QString()), QString());
    }

    void shellMove()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile("src/f.txt", "new"));
        QVERIFY(tree.createFile("src/only.txt", "only"));
        QVERIFY(tree.createFile("dst/src/f.txt", "old"));
        QVERIFY(tree.createFile("dst/src/kept.txt", "kept"));
        FileSystemEx fsx;

        // With ConfirmOverwrite an existing file is kept, and so is the whole source.
        QCOMPARE(fsx.ShellCopy(tree.absolute("src"), tree.absolute("dst"), true, true), ShellAborted);
        QCOMPARE(tree.readFile("dst/src/f.txt"), QByteArray("old"));
        QCOMPARE(tree.readFile("src/f.txt"), QByteArray("new"));

        // Moving into a folder that holds one of the same name merges them.
        QCOMPARE(fsx.ShellCopy(tree.absolute("src"), tree.absolute("dst"), true), ShellCompleted);
        QVERIFY(!tree.exists("src"));
        QCOMPARE(tree.readFile("dst/src/f.txt"), QByteArray("new"));
        QCOMPARE(tree.readFile("dst/src/only.txt"), QByteArray("only"));
        QCOMPARE(tree.readFile("dst/src/kept.txt"), QByteArray("kept"));

        QCOMPARE(fsx.ShellCopy(tree.absolute("dst/src/f.txt"), tree.absolute("renamed.txt"), true),
                 ShellCompleted);
        QCOMPARE(tree.readFile("renamed.txt"), QByteArray("new"));
        QVERIFY(!tree.exists("dst/src/f.txt"));
    }

    void relativePath_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("plain");
        QTest::newRow("sibling") << "C:\\a\\b"
                                 << "C:\\a\\c\\d.txt"
                                 << "../c/d.txt"
                                 << "..\\c\\d.txt";
        QTest::newRow("other drive") << "C:\\a"
                                     << "D:\\x"
                                     << ""
                                     << "";
        QTest::newRow("linux") << "/home/u/a/b"
                               << "/home/u/a/c/d.txt"
                               << "../c/d.txt"
                               << "..\\c\\d.txt";
        QTest::newRow("below") << "/home/u"
                               << "/home/u/a/b"
                               << "a/b"
                               << "a\\b";
        QTest::newRow("trailing separator") << "/a/b/"
                                            << "/a/b/c"
                                            << "c"
                                            << "c";
        QTest::newRow("doubled separator") << "/a//b"
                                           << "/a/b/c"
                                           << "c"
                                           << "c";
        QTest::newRow("root alone") << "/x"
                                    << "/y"
                                    << ""
                                    << "";
        QTest::newRow("case counts") << "/a/B"
                                     << "/a/b/c"
                                     << "../b/c"
                                     << "..\\b\\c";
        QTest::newRow("empty") << ""
                               << "/a"
                               << ""
                               << "";
    }

    void relativePath()
    {
        QFETCH(QString, parent);
        QFETCH(QString, item);
        QFETCH(QString, url);
        QFETCH(QString, plain);
        QCOMPARE(FileSystemEx::GetRelativePath(parent, item), url);
        QCOMPARE(FileSystemEx::GetRelativePath(parent, item, false), plain);
    }

    void absolutePath_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("plain");
        QTest::newRow("up one") << "C:\\a\\b\\"
                                << "..\\c"
                                << "C:/a/c"
                                << "C:\\a\\c";
        QTest::newRow("linux up two") << "/a/b"
                                      << "../../c"
                                      << "/c"
                                      << "\\c";
        QTest::newRow("down") << "/a/b"
                              << "c/d"
                              << "/a/b/c/d"
                              << "\\a\\b\\c\\d";
        QTest::newRow("dot kept") << "/a/b/"
                                  << "./c"
                                  << "/a/b/./c"
                                  << "\\a\\b\\.\\c";
    }

    void absolutePath()
    {
        QFETCH(QString, parent);
        QFETCH(QString, relative);
        QFETCH(QString, url);
        QFETCH(QString, plain);
        QCOMPARE(FileSystemEx::GetAbsolutePath(parent, relative), url);
        QCOMPARE(FileSystemEx::GetAbsolutePath(parent, relative, false), plain);
    }

    void systemPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("separators") << "\\tmp\\a/b c\\" << QByteArray("/tmp/a/b c/");
        QTest::newRow("non-ASCII") << QString::fromUtf8("\\tmp\\Ünïcödé\\日本") << QByteArray("/tmp/Ünïcödé/日本");
        QTest::newRow("non-ASCII last") << QString::fromUtf8("a\\é") << QByteArray("a/é");
    }

    void systemPaths()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FileSystemEx::systemPath(path), bytes);
        QCOMPARE(QFile::decodeName(bytes), FileSystemEx::localPath(path));
    }

    void displaySize_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << "de_DE" << -1.0 << int(SizeOptimized) << " ";
        QTest::newRow("windows 1024") << "de_DE" << 1024.0 << int(SizeWindows) << "1024 B";
        QTest::newRow("windows 1536") << "de_DE" << 1536.0 << int(SizeWindows) << "2 KB";
        QTest::newRow("windows grouped") << "de_DE" << 2048.0 * 1024 << int(SizeWindows) << "2.048 KB";
        QTest::newRow("unknown format") << "de_DE" << 1536.0 << 7 << "2 KB";
        QTest::newRow("fraction plain") << "de_DE" << 100.5 << int(SizeWindows) << "100,5 B";
        QTest::newRow("optimized B") << "de_DE" << 512.0 << int(SizeOptimized) << "512 B";
        QTest::newRow("optimized KB de") << "de_DE" << 1536.0 << int(SizeOptimized) << "1,50 KB";
        QTest::newRow("optimized KB en") << "en_US" << 1536.0 << int(SizeOptimized) << "1.50 KB";
        QTest::newRow("optimized 1 MiB") << "de_DE" << 1048576.0 << int(SizeOptimized) << "1.024,00 KB";
        QTest::newRow("optimized MB") << "de_DE" << 3.0 * 1048576 << int(SizeOptimized) << "3,00 MB";
        QTest::newRow("bytes de") << "de_DE" << 1e6 << int(SizeBytes) << "1.000.000 B";
        QTest::newRow("bytes en") << "en_US" << 1e6 << int(SizeBytes) << "1,000,000 B";
        QTest::newRow("bytes C") << "C" << 1e6 << int(SizeBytes)
                                 << "1,000,000 B"; // grouped though C omits it
        QTest::newRow("zero") << "de_DE" << 0.0 << int(SizeOptimized) << "0 B";
    }

    void displaySize()
    {
        QFETCH(QString, locale);
        QFETCH(double, size);
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(FileSystemEx::displaySize(size, FileSizeFormat(format), QLocale(locale)), text);
    }

    void fileDateStamp_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("withTime");
        QTest::newRow("padded") << DateTime::fromParts(2007, 3, 5, 9, 7, 59) << "2007-03-05"
                                << "2007-03-05-09-07";
        QTest::newRow("last minute") << DateTime::fromParts(2024, 12, 31, 23, 59, 59) << "2024-12-31"
                                     << "2024-12-31-23-59";
    }

    void fileDateStamp()
    {
        QFETCH(DateTime, now);
        QFETCH(QString, date);
        QFETCH(QString, withTime);
        QCOMPARE(FileSystemEx::fileDateStamp(now, false), date);
        QCOMPARE(FileSystemEx::fileDateStamp(now, true), withTime);
        FileSystemEx fsx;
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d$"));
        QVERIFY(form.match(fsx.GetFileDateStamp(true)).hasMatch());
    }

    void nameChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("validFile");
        QTest::addColumn<bool>("validPath");
        QTest::addColumn<QString>("clearedFile");
        QTest::newRow("plain") << "a.txt" << true << true << "a.txt";
        QTest::newRow("colon") << "a:b" << true << true << "a:b";
        QTest::newRow("patterns") << "a?b*<>|\"" << true << true << "a?b*<>|\"";
        QTest::newRow("hidden") << ".profile" << true << true << ".profile";
        QTest::newRow("dots") << "..." << true << true << "...";
        QTest::newRow("empty") << "" << false << false << "";
        QTest::newRow("dot") << "." << false << true << ".";
        QTest::newRow("dot dot") << ".." << false << true << "..";
        QTest::newRow("slash") << "a/b" << false << true << "ab";
        QTest::newRow("backslash") << "a\\b" << false << true << "ab";
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + u'b' << false << false << "ab";
        QTest::newRow("tab") << "a\tb" << false << false << "ab";
        QTest::newRow("delete") << "a\x7f" << false << false << "a";
        QTest::newRow("c1 control") << QStringLiteral("a") + QChar(0x85) << false << false << "a";
        QTest::newRow("umlaut") << "Grüße" << true << true << "Grüße";
    }

    void nameChecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, validFile);
        QFETCH(bool, validPath);
        QFETCH(QString, clearedFile);
        QCOMPARE(FileSystemEx::IsValidFileName(name), validFile);
        QCOMPARE(FileSystemEx::IsValidPathName(name), validPath);
        QCOMPARE(FileSystemEx::ClearFileName(name), clearedFile);
        QVERIFY(FileSystemEx::IsValidPathName(FileSystemEx::ClearPathName(name)) || name.isEmpty());
    }

    void pathChecks()
    {
        QVERIFY(FileSystemEx::IsValidPathName(QStringLiteral("C:\\a")));
        QVERIFY(FileSystemEx::IsValidPathName(QStringLiteral("/home/u/a:b/../c")));
        QCOMPARE(FileSystemEx::ClearPathName(QStringLiteral("/a\t/b\n")), QStringLiteral("/a/b"));
    }
};

ZALTOR_TEST_MAIN(TestFileSystemEx)
#include "tst_filesystemex.moc"
