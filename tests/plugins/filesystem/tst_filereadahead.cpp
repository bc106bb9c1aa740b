// The file-system plug-in reading whole files ahead of the host's read streams on threads of its
// own: a stream handed a file read ahead must read what it would have read from the disk, and a
// file that can't be read that way is read by its stream, which reports what is wrong with it.

#include "contract/cFileStream.h"
#include "plugins/filesystem/FileReadAhead.h"
#include "plugins/filesystem/LocationFolder.h"
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace zaltor;
using zaltor::test::FsEngine;
using zaltor::test::TreeFixture;

namespace {

QByteArray raw(const QString &path)
{
    return QFile::encodeName(path);
}

// The whole file through a read stream of the connection, in blocks of 1,000 bytes; its record
// as opening the stream left it, or the stream's failure.
QString readThrough(const iPCPtr &plugin, const QString &path, QByteArray &data)
{
    const cpFilePtr record = plugin->GetFile(path);
    cFileStream stream;
    if (!stream.OpenStream(record, plugin.get(), 1000, FileStreamRead))
        return stream.LastErrorMessage;
    data.clear();
    QByteArray block;
    while (stream.Status & FileStreamOpen) {
        qint32 size = 1000;
        if (!stream.ReadData(block, size))
            return stream.LastErrorMessage;
        data += block.left(size);
    }
    return QStringLiteral("%1 %2 %3:%4")
        .arg(stream.File->Size)
        .arg(stream.File->Mode, 0, 8)
        .arg(stream.File->Identity.device)
        .arg(stream.File->Identity.inode);
}

// The location's folder as a connection to the tree reaches it.
struct Location
{
    explicit Location(const QString &path)
    {
        place.setLocation(path);
        struct stat status;
        place.connected(::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_dev) : 0);
    }
    fs::LocationFolder place;
};

} // namespace

class TestFileReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FsEngine engine;
        QVERIFY(engine.loaded);
    }

    // Streams opened on files the host named are handed the files as read ahead: the same bytes
    // and the same record as a stream that reads the disk, for every size up to the largest read
    // ahead, an empty file included.
    void sameAsOnDemand()
    {
        TreeFixture tree;
        const QList<qsizetype> sizes{0, 1, 999, 1000, 1001, 65537, 200000};
        for (const qsizetype size : sizes)
            QVERIFY(tree.createFile(QStringLiteral("f%1").arg(size), test::pattern(size, int(size % 7)), test::day(1)));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);
        const auto path = [&](qsizetype size) { return plugin->Location() + QStringLiteral("\\f%1").arg(size); };
        QStringList onDemand;
        for (const qsizetype size : sizes) {
            QByteArray data;
            onDemand << readThrough(plugin, path(size), data);
            QCOMPARE(data, test::pattern(size, int(size % 7)));
        }
        for (const qsizetype size : sizes)
            plugin->ReadFileAhead(path(size), size);
        for (int i = 0; i < sizes.size(); ++i) {
            QByteArray data;
            QCOMPARE(readThrough(plugin, path(sizes[i]), data), onDemand[i]);
            QCOMPARE(data, test::pattern(sizes[i], int(sizes[i] % 7)));
        }
        plugin->EndFileReadAhead();
        QVERIFY(engine.host.log.isEmpty());
    }

    // What the workers can't read whole as a regular file of the size it had at opening, at its own
    // place, is never handed out; nor is a file passed by, one larger than the most read ahead, or
    // anything after the end.
    void readOnlyWhatIsWhole()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("a"), "aaa"));
        QVERIFY(tree.createFile(QStringLiteral("b"), "bbb"));
        QVERIFY(tree.createFile(QStringLiteral("c"), "ccc"));
        QVERIFY(tree.createDir(QStringLiteral("folder")));
        QVERIFY(::mkfifo(raw(tree.absolute(QStringLiteral("fifo"))).constData(), 0644) == 0);
        // A link in a file's place: the stream decides whether the listing took it for the file.
        QVERIFY(::symlink("a", raw(tree.absolute(QStringLiteral("link"))).constData()) == 0);
        const auto at = [&](const char *name) { return raw(tree.absolute(QLatin1String(name))); };
        const Location location(tree.path());
        fs::FileReadAhead ahead{location.place};

        for (const char *name : {"fifo", "folder", "missing", "link", "a"})
            ahead.announce(at(name), 3);
        ahead.settle();
        QVERIFY(!ahead.take(at("fifo")));
        QVERIFY(!ahead.take(at("folder")));
        QVERIFY(!ahead.take(at("missing")));
        QVERIFY(!ahead.take(at("link")));
        const std::optional<fs::FileReadAhead::Reading> a = ahead.take(at("a"));
        QVERIFY(a && a->data == "aaa" && a->opened.size == 3);
        QVERIFY(!ahead.take(at("a")));

        ahead.announce(at("a"), 3);
        ahead.announce(at("b"), 3);
        ahead.settle();
        QVERIFY(ahead.take(at("b")));
        QVERIFY(!ahead.take(at("a")));

        ahead.announce(at("c"), fs::FileReadAhead::MostSize + 1);
        ahead.settle();
        QVERIFY(!ahead.take(at("c")));
        ahead.announce(at("c"), 3);
        ahead.settle();
        ahead.end();
        QVERIFY(!ahead.take(at("c")));
    }

    // A folder on the file's way that a link to a folder outside the location took the place of
    // since the host named the file: the workers never read through it.
    void neverThroughALink()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("location/dir/a"), "aaa"));
        QVERIFY(tree.createFile(QStringLiteral("outside/a"), "out"));
        const Location location(tree.absolute(QStringLiteral("location")));
        fs::FileReadAhead ahead{location.place};
        QVERIFY(QDir(tree.path()).rename(QStringLiteral("location/dir"), QStringLiteral("moved")));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("outside"))).constData(),
                          raw(tree.absolute(QStringLiteral("location/dir"))).constData()) == 0);
        const QByteArray path = raw(tree.absolute(QStringLiteral("location/dir/a")));
        ahead.announce(path, 3);
        ahead.settle();
        QVERIFY(!ahead.take(path));
    }

    // The host names files half a window at a time and passes some by, as a compare does: every
    // file taken is handed out whole or left to its stream, and nothing waits for ever.
    void manyFilesInWindows()
    {
        TreeFixture tree;
        constexpr int Files = 600;
        for (int i = 0; i < Files; ++i)
            QVERIFY(tree.createFile(QStringLiteral("f%1").arg(i), test::pattern(i * 37, i % 7)));
        const auto at = [&](int i) { return raw(tree.absolute(QStringLiteral("f%1").arg(i))); };
        const Location location(tree.path());
        fs::FileReadAhead ahead{location.place};
        int announced = 0;
        int handed = 0;
        for (int i = 0; i < Files; ++i) {
            if (announced <= i + 32)
                for (; announced < Files && announced <= i + 64; ++announced)
                    ahead.announce(at(announced), announced * 37);
            // The first window is read before the host goes on, so that some files are handed out
            // however busy the machine is.
            if (i == 0)
                ahead.settle();
            if (i % 50 == 7)
                continue;
            if (const std::optional<fs::FileReadAhead::Reading> reading = ahead.take(at(i))) {
                QCOMPARE(reading->data, test::pattern(i * 37, i % 7));
                ++handed;
                ahead.giveBack(QByteArray(reading->data));
            }
        }
        ahead.end();
        QVERIFY(handed > 0);
    }
};

ZALTOR_TEST_MAIN(TestFileReadAhead)
#include "tst_filereadahead.moc"
