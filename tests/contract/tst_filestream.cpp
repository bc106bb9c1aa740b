/*
 * Tests cFileStream, which reads or writes a file in blocks over in-memory connections whose open,
 * read, write and close can be made to fail. The copy helper pairs a reading and a writing stream.
 * Each test compares the list of block sizes it returns, then the streams' Status, Position and
 * LastErrorMessage and what the destination connection holds. The other tests work single streams
 * to pin down buffer sizing, messages on failure, calls on closed streams, and dropping a write
 * that was never closed.
 */
#include "contract/cFileStream.h"
#include "tests/support/MemoryConnection.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using zaltor::test::MemoryConnection;
using zaltor::test::pattern;

namespace {

// Moves one file between two connections the way the host's copy does. Returns the sizes of the
// blocks read, -1 standing for a failed call.
QList<qint32> copy(MemoryConnection &from, MemoryConnection &to, const QString &name, qint32 block,
                   cFileStream &source, cFileStream &target)
{
    auto sourceRecord = from.GetFile(from.path(name));
    auto targetRecord = std::make_shared<cpFile>();
    targetRecord->Build(to.path(name), name, 0);
    QList<qint32> blocks;
    if (!source.OpenStream(sourceRecord, &from, block, FileStreamRead) ||
        !target.OpenStream(targetRecord, &to, block, FileStreamWrite))
        return {-1};
    QByteArray buffer(block, Qt::Uninitialized);
    // The loop ends when ReadData clears FileStreamOpen at end of file. blocks() checks this
    // through a source Status of 0 afterwards.
    while (source.Status & FileStreamOpen) {
        qint32 size = block;
        if (!source.ReadData(buffer, size)) {
            blocks.append(-1);
            // The target is marked canceled before its close, so the close drops the partial file.
            // failedReadCancelsTarget expects no destination file at all.
            target.Status |= FileStreamCanceled;
            break;
        }
        blocks.append(size);
        if (!target.WriteData(buffer, size)) {
            blocks.append(-1);
            break;
        }
    }
    // The date goes onto the target's record before CloseStream, and blocks() expects the written
    // file to carry the source time. So the close is what stores it.
    target.File->DateModified = source.File->DateModified;
    target.CloseStream();
    return blocks;
}

} // namespace

class TestFileStream : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QList<qint32>>("blocks");
        // An empty file gives one read of size 0, which ends the stream.
        QTest::newRow("empty") << qsizetype(0) << QList<qint32>{0};
        QTest::newRow("short single block") << qsizetype(100) << QList<qint32>{100};
        // 2048 bytes give two full blocks, then a read of 0 that ends the stream.
        QTest::newRow("exact multiple") << qsizetype(2048) << QList<qint32>{1024, 1024, 0};
        // 2500 = 1024 + 1024 + 452. The short last read ends the stream without an extra read of
        // 0.
        QTest::newRow("short last block") << qsizetype(2500) << QList<qint32>{1024, 1024, 452};
    }

    void blocks()
    {
        QFETCH(qsizetype, size);
        QFETCH(QList<qint32>, blocks);
        // The connection's second argument caps the buffer, as blockSizeIsTheSmaller shows. At
        // 4096 it leaves the requested 1024 block unchanged.
        MemoryConnection from(QStringLiteral("src")), to(QStringLiteral("dst"), 4096);
        const DateTime time = DateTime::fromParts(2021, 3, 4, 5, 6, 7);
        from.files.insert(from.path(QStringLiteral("f")), {pattern(size), time, 0});
        cFileStream source, target;
        QCOMPARE(copy(from, to, QStringLiteral("f"), 1024, source, target), blocks);
        QCOMPARE(source.Status, 0);
        QCOMPARE(source.Position, size);
        QCOMPARE(target.Status, 0);
        QCOMPARE(to.files.value(to.path(QStringLiteral("f"))).data, pattern(size));
        QCOMPARE(to.files.value(to.path(QStringLiteral("f"))).modified, time);
        QCOMPARE(target.File->Size, size); // the written file's fresh record
        // One write per full block, plus one if the last read was short. 2500 gives 2 + 1 = 3,
        // 2048 gives 2 + 0 = 2, and an empty file gives 0, since a write of nothing never reaches
        // the connection.
        QCOMPARE(to.writeCalls, blocks.count(qint32(1024)) + (blocks.last() % 1024 ? 1 : 0));
    }

    void blockSizeIsTheSmaller()
    {
        MemoryConnection plugin(QStringLiteral("m"), 1024);
        plugin.files.insert(plugin.path(QStringLiteral("f")), {pattern(10), {}, 0});
        cFileStream above, below;
        QVERIFY(above.OpenStream(plugin.GetFile(plugin.path(QStringLiteral("f"))), &plugin, 65537,
                                 FileStreamRead));
        // The requested 65537 exceeds the connection's 1024 cap, so the buffer is 1024.
        QCOMPARE(above.BufferSize(), 1024);
        QVERIFY(
            below.OpenStream(plugin.GetFile(plugin.path(QStringLiteral("f"))), &plugin, 512, FileStreamRead));
        // A request below the cap is kept as asked.
        QCOMPARE(below.BufferSize(), 512);
    }

    void failedWriteLeavesTarget()
    {
        MemoryConnection from(QStringLiteral("src")), to(QStringLiteral("dst"));
        from.files.insert(from.path(QStringLiteral("f")), {pattern(5000), {}, 0});
        const QByteArray old("old content");
        to.files.insert(to.path(QStringLiteral("f")), {old, {}, 0});
        // Two writes succeed and the third fails. Three blocks are read, and -1 marks the failed
        // write.
        to.failWriteAfter = 2;
        cFileStream source, target;
        QCOMPARE(copy(from, to, QStringLiteral("f"), 1024, source, target),
                 (QList<qint32>{1024, 1024, 1024, -1}));
        QCOMPARE(target.Status, qint32(FileStreamError));
        QVERIFY(target.LastErrorMessage.startsWith(QStringLiteral("Disk full")));
        // A failed write leaves the destination's existing content in place rather than a partial
        // file.
        QCOMPARE(to.files.value(to.path(QStringLiteral("f"))).data, old);
    }

    void failedReadCancelsTarget()
    {
        MemoryConnection from(QStringLiteral("src")), to(QStringLiteral("dst"));
        from.files.insert(from.path(QStringLiteral("f")), {pattern(5000), {}, 0});
        // One read succeeds and the second fails, giving {1024, -1}.
        from.failReadAfter = 1;
        cFileStream source, target;
        QCOMPARE(copy(from, to, QStringLiteral("f"), 1024, source, target), (QList<qint32>{1024, -1}));
        QCOMPARE(source.Status, qint32(FileStreamError));
        QVERIFY(source.LastErrorMessage.startsWith(QStringLiteral("Read failed")));
        QVERIFY(!to.files.contains(to.path(QStringLiteral("f"))));
    }

    // The failure that stopped a stream stays its message; a close that fails as well adds to it.
    void failureKeepsItsMessage_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("closeFails");
        QTest::newRow("read") << true << false;
        QTest::newRow("read, then the close") << true << true;
        QTest::newRow("write") << false << false;
        QTest::newRow("write, then the close") << false << true;
    }

    void failureKeepsItsMessage()
    {
        QFETCH(bool, reading);
        QFETCH(bool, closeFails);
        MemoryConnection from(QStringLiteral("src")), to(QStringLiteral("dst"));
        from.files.insert(from.path(QStringLiteral("f")), {pattern(5000), {}, 0});
        (reading ? from.failReadAfter : to.failWriteAfter) = 1;
        (reading ? from.failClose : to.failClose) = closeFails;
        cFileStream source, target;
        copy(from, to, QStringLiteral("f"), 1024, source, target);
        const cFileStream &failed = reading ? source : target;
        QCOMPARE(failed.Status, qint32(FileStreamError));
        // A failed close appends its message to the earlier one after a CRLF, rather than
        // replacing it.
        const QStringList lines = failed.LastErrorMessage.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), closeFails ? 2 : 1);
        QVERIFY2(lines.first().startsWith(reading ? QStringLiteral("Read failed") : QStringLiteral("Disk full")),
                 qPrintable(failed.LastErrorMessage));
        if (closeFails)
            QVERIFY(lines.last().startsWith(QStringLiteral("Close failed")));
    }

    void failedOpenAndClose()
    {
        MemoryConnection plugin(QStringLiteral("m"));
        plugin.failOpen = true;
        auto record = std::make_shared<cpFile>();
        record->Build(plugin.path(QStringLiteral("f")), QStringLiteral("f"), 0);
        cFileStream stream;
        // A refused open returns false and leaves the stream in FileStreamError with the
        // connection's message.
        QVERIFY(!stream.OpenStream(record, &plugin, 1024, FileStreamWrite));
        QCOMPARE(stream.Status, qint32(FileStreamError));
        QVERIFY(stream.LastErrorMessage.startsWith(QStringLiteral("Open refused")));

        plugin.failOpen = false;
        plugin.failClose = true;
        cFileStream writer;
        QVERIFY(writer.OpenStream(record, &plugin, 1024, FileStreamWrite));
        // A close the connection refuses returns false and sets the error state as well.
        QVERIFY(!writer.CloseStream());
        QCOMPARE(writer.Status, qint32(FileStreamError));
        QVERIFY(writer.LastErrorMessage.startsWith(QStringLiteral("Close failed")));
    }

    void callsOnClosedStream()
    {
        MemoryConnection plugin(QStringLiteral("m"));
        cFileStream stream;
        QByteArray buffer(16, 'x');
        qint32 size = 16;
        // On a stream never opened, read and write both return false and leave size untouched.
        QVERIFY(!stream.ReadData(buffer, size));
        QVERIFY(!stream.WriteData(buffer, size));
        QCOMPARE(size, 16);
        stream.Status = FileStreamError;
        // Closing a stream already in error returns false and keeps FileStreamError rather than
        // clearing it.
        QVERIFY(!stream.CloseStream());
        QCOMPARE(stream.Status, qint32(FileStreamError));
        QCOMPARE(plugin.readCalls + plugin.writeCalls, 0);
    }

    void writeOfNothingSkipsPlugin()
    {
        MemoryConnection plugin(QStringLiteral("m"));
        auto record = std::make_shared<cpFile>();
        record->Build(plugin.path(QStringLiteral("f")), QStringLiteral("f"), 0);
        cFileStream stream;
        QVERIFY(stream.OpenStream(record, &plugin, 1024, FileStreamWrite));
        qint32 size = 0;
        // A write of 0 bytes succeeds without calling the connection.
        QVERIFY(stream.WriteData(QByteArray(), size));
        QCOMPARE(plugin.writeCalls, 0);
    }

    void releasedOpenWriteIsDiscarded()
    {
        MemoryConnection plugin(QStringLiteral("m"));
        plugin.files.insert(plugin.path(QStringLiteral("f")), {QByteArray("old"), {}, 0});
        auto record = std::make_shared<cpFile>();
        record->Build(plugin.path(QStringLiteral("f")), QStringLiteral("f"), 0);
        {
            cFileStream stream;
            QVERIFY(stream.OpenStream(record, &plugin, 1024, FileStreamWrite));
            qint32 size = 3;
            QVERIFY(stream.WriteData(QByteArray("new"), size));
        }
        // Destroying an open writer drops what it wrote, so the file keeps its old bytes.
        QCOMPARE(plugin.files.value(plugin.path(QStringLiteral("f"))).data, QByteArray("old"));
    }
};

ZALTOR_TEST_MAIN(TestFileStream)
#include "tst_filestream.moc"
