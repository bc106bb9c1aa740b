/*
 * Exercises cSyncInterface::CopySelection for copies and moves of files and folders, between the
 * two sides of a tree or out to a connected location. CopyRun ties a ModelEngine to a FakeClock
 * and the sync object, builds and lists a root, makes tasks, and hooks the overwrite question and
 * the per-block OnCopyFile signal so tests can answer, pause, cancel or tamper with files
 * mid-copy. Assertions read the disk on both sides, the task's state and error, the status
 * counters, the tree's Exists and the host's messages. The constructor installs the clock before
 * any root exists, and handlers must be connected before CopySelection runs, since both are used
 * during the copy.
 */
#include "tests/support/ModelEngine.h"

#include "contract/cFileStream.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>

using namespace zaltor;
using zaltor::test::pattern;
using namespace zaltor::test;

namespace {

// NoHandler leaves OnBeforeOverwrite unconnected; AnswerNothing connects but leaves both flags
// false; AnswerSkip and AnswerCancel each set one flag.
enum Handler { NoHandler, AnswerNothing, AnswerSkip, AnswerCancel };

// Everything below a folder: files and folders ("docs/") by relative path, sorted.
QStringList contents(const QString &folder)
{
    // Hidden and system entries are included, so a leftover temporary file shows up. Folders get a
    // trailing "/" so an empty folder is listed and cannot be mistaken for a file; sorting makes
    // the result independent of iteration order.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        entries.append(it.fileInfo().isDir() ? relative + u'/' : relative);
    }
    entries.sort();
    return entries;
}

bool writable(const QString &path)
{
    // Only the owner's write bit is tested, which is the bit the tests set or clear.
    return QFileInfo(path).permissions() & QFileDevice::WriteOwner;
}

// A front object over two real folders with its own clock, and the copy operation.
struct CopyRun
{
    CopyRun()
    {
        // The clock is set before any root is built, so every timing the copy reads comes from the
        // fake clock.
        engine.front.Clock = &clock;
        sync.Interface = &engine.front;
    }

    // Builds a root of the given type and lists it, so tests can find nodes by path with file().
    void build(qint32 rootType = RootDisplay)
    {
        root = engine.root(rootType);
        ModelEngine::list(root->RootFolder);
    }

    // Walks the path one folder per segment and takes the last segment as the file: "docs/a.txt"
    // becomes Folder("docs") then File("a.txt"). Every folder on the way must already be listed.
    cFilePtr file(const QString &path) const
    {
        cFolderPtr folder = root->RootFolder;
        const QStringList names = path.split(u'/');
        for (qsizetype i = 0; i + 1 < names.size(); ++i)
            folder = folder->Folder(names[i]);
        return folder->File(names.constLast());
    }

    // A copy task over the items, errors only logged unless the test says otherwise.
    cJobTaskPtr task(const QList<cFolderPtr> &folders, const QList<cFilePtr> &files,
                     qint32 options = CopyDefault)
    {
        cFolder::FolderList folderList(KeyCompare::Exact);
        for (const cFolderPtr &folder : folders)
            folderList.add(folder);
        cFolder::FileList fileList(KeyCompare::Exact);
        for (const cFilePtr &file : files)
            fileList.add(file);
        // Built the same way as the compare tests' tasks, with errors set to be ignored unless a
        // test sets another mode.
        const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCopy, &folderList, &fileList);
        task->CopyOptions = options;
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        return task;
    }

    // Copies to the other side of the items' own folders: from the source into the root folder's
    // target side.
    bool toTarget(const cJobTaskPtr &task)
    {
        // Passing a root folder with side 2 targets the tree; tests that copy to a location
        // instead pass a null folder, side 0 and a plugin.
        return sync.CopySelection(task, 1, root->RootFolder, 2, nullptr);
    }

    void answer(Handler handler)
    {
        if (handler == NoHandler)
            return;
        // A direct connection runs the slot inside the emit, which is required because cancel and
        // skip point at flags the emitter reads right after.
        QObject::connect(
            &sync, &cSyncInterface::OnBeforeOverwrite, &sync,
            [this, handler](const cpFile *, const cpFile *target, bool *cancel, bool *skip) {
                // Records the target path of every question, so tests can check who was asked and
                // about which file.
                asked.append(target->Path);
                *cancel = handler == AnswerCancel;
                *skip = handler == AnswerSkip;
            },
            Qt::DirectConnection);
    }

    // Runs action at every progress signal, with the number of the signal from 1.
    void onProgress(const std::function<void(int, cFileStream &, cFileStream &)> &action)
    {
        // The counter is incremented before the action runs, so the first signal is numbered 1; it
        // is shared by every handler of this run.
        QObject::connect(
            &sync, &cSyncInterface::OnCopyFile, &sync,
            [this, action](cFileStream *read, cFileStream *write) { action(++progress, *read, *write); });
    }

    // Needs a built root, since the buffer sizes live on its two plugins.
    void setBuffers(qint32 source, qint32 target)
    {
        root->SourcePlugin->Properties().BufferSize = source;
        root->TargetPlugin->Properties().BufferSize = target;
    }

    // Declared before engine, so it is constructed first and destroyed last, and the engine's
    // pointer to it never outlives it.
    FakeClock clock{1000};
    ModelEngine engine;
    cSyncInterface sync;
    cRootPtr root;
    QStringList asked;
    int progress = 0;
};

} // namespace

class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyToTheOtherSide_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("target"); // null: no target
        QTest::addColumn<int>("handler");
        QTest::addColumn<bool>("readOnlyTarget");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<qint32>("state");

        // A default QByteArray is null and means no target, whereas the "zero length" row's
        // QByteArray("") is empty but not null, so that row still copies a zero-byte source.
        const QByteArray none;
        QTest::newRow("new file") << pattern(200000) << none << int(AnswerSkip) << false << true
                                  << qint32(TaskCompleted);
        QTest::newRow("zero length") << QByteArray("") << none << int(AnswerSkip) << false << true
                                     << qint32(TaskCompleted);
        QTest::newRow("overwrite, nobody asked")
            << pattern(5000) << QByteArray("old") << int(NoHandler) << false << true << qint32(TaskCompleted);
        QTest::newRow("overwrite, handler answers nothing")
            << pattern(5000) << QByteArray("old") << int(AnswerNothing) << false << true
            << qint32(TaskCompleted);
        QTest::newRow("overwrite, skip") << pattern(5000) << QByteArray("old") << int(AnswerSkip) << false
                                         << false << qint32(TaskCompleted);
        QTest::newRow("overwrite, cancel") << pattern(5000) << QByteArray("old") << int(AnswerCancel) << false
                                           << false << qint32(TaskCanceled);
        QTest::newRow("read-only target") << pattern(5000) << QByteArray("old") << int(AnswerNothing) << true
                                          << true << qint32(TaskCompleted);
    }

    void copyToTheOtherSide()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, target);
        QFETCH(int, handler);
        QFETCH(bool, readOnlyTarget);
        QFETCH(bool, copied);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        // Dated day(3) against the target's day(1), so the source is the newer side.
        run.engine.source.createFile(QStringLiteral("a.txt"), source, day(3));
        const QString targetPath = run.engine.target.absolute(QStringLiteral("a.txt"));
        if (!target.isNull()) {
            run.engine.target.createFile(QStringLiteral("a.txt"), target, day(1));
            if (readOnlyTarget)
                QFile::setPermissions(targetPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        }
        run.build();
        run.answer(Handler(handler));
        const cFilePtr file = run.file(QStringLiteral("a.txt"));

        QCOMPARE(run.toTarget(run.task({}, {file})), copied);
        QTEST(run.sync.Task->State, "state");
        QCOMPARE(run.sync.Task->ErrorID, qint32(TaskErrorNone));
        // A question comes only when a handler is connected and a target file existed; its path is
        // the target side's absolute path.
        QCOMPARE(run.asked, handler != NoHandler && !target.isNull() ? QStringList{file->AbsolutePath(2)}
                                                                     : QStringList());
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.txt")), copied ? source : target);
        QCOMPARE(run.engine.target.entries(), QStringList{QStringLiteral("a.txt")}); // nothing left behind
        QCOMPARE(run.sync.Status->CompletedCount, copied ? 1.0 : 0.0);
        QCOMPARE(run.sync.Status->CompletedSize, copied ? double(source.size()) : 0.0);
        QCOMPARE(run.sync.Status->FullCount, 1.0);
        if (copied) {
            // Modification times are compared to the second, so the target must carry the source's
            // date, not the time of the copy.
            QCOMPARE(DateTime::fromUnixTime(QFileInfo(targetPath).lastModified().toSecsSinceEpoch()), day(3));
            QCOMPARE(file->Exists(), 3);
            QCOMPARE(file->TargetDate, day(3));
        }
        // An overwritten file keeps its own permissions.
        QCOMPARE(writable(targetPath), !readOnlyTarget);
        QCOMPARE(run.engine.source.readFile(QStringLiteral("a.txt")), source);
        const QString result = run.sync.Task->State == TaskCanceled ? QStringLiteral("Copy canceled.")
                                                                    : QStringLiteral("Copy completed.");
        // The final host message tells a canceled run from a completed one.
        QCOMPARE(run.engine.host.messages().constLast(), result);
    }

    // A new copy takes the source's permission bits, as cp does; a replaced file keeps its own,
    // and only copied attributes make it read-only.
    void attributes_data()
    {
        QTest::addColumn<bool>("sourceReadOnly");
        QTest::addColumn<bool>("copyAttributes");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("writableAfter");

        // A new copy takes the source's bits, so it stays read-only even without copied
        // attributes; a replaced file becomes read-only only when attributes are copied.
        QTest::newRow("new, read-only, attributes copied") << true << true << false << false;
        QTest::newRow("new, read-only, attributes not copied") << true << false << false << false;
        QTest::newRow("new, writable, attributes copied") << false << true << false << true;
        QTest::newRow("replaced, read-only, attributes copied") << true << true << true << false;
        QTest::newRow("replaced, read-only, attributes not copied") << true << false << true << true;
    }

    void attributes()
    {
        QFETCH(bool, sourceReadOnly);
        QFETCH(bool, copyAttributes);
        QFETCH(bool, targetExists);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        // Project setting read by the copy; only the replaced rows depend on it.
        run.engine.project->CopyFileAttributes = copyAttributes;
        run.engine.source.createFile(QStringLiteral("a.txt"), "a", day(3));
        if (targetExists)
            run.engine.target.createFile(QStringLiteral("a.txt"), "old", day(2));
        if (sourceReadOnly)
            QFile::setPermissions(run.engine.source.absolute(QStringLiteral("a.txt")),
                                  QFileDevice::ReadOwner);
        run.build();
        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a.txt"))})));
        QTEST(writable(run.engine.target.absolute(QStringLiteral("a.txt"))), "writableAfter");
    }

    // Blocks are the smaller of the two plug-ins' buffers, at most about a second of the speed
    // limit, and at least 512 bytes.
    void blockSize_data()
    {
        QTest::addColumn<qint32>("sourceBuffer");
        QTest::addColumn<qint32>("targetBuffer");
        QTest::addColumn<qint32>("kbPerSecond");
        QTest::addColumn<qint32>("block");

        // Worked rows: the smaller buffer wins (32768); 10 KB/s caps blocks at 10 × 1024 = 10240;
        // 100-byte buffers are raised to 512.
        QTest::newRow("target smaller") << 65536 << 32768 << 0 << 32768;
        QTest::newRow("source smaller") << 32768 << 65536 << 0 << 32768;
        QTest::newRow("speed limit") << 65536 << 65536 << 10 << 10240;
        QTest::newRow("at least 512") << 100 << 100 << 0 << 512;
        // 3000 KB/s is 3072000 bytes a second, above the 65537-byte buffers, so the buffers
        // decide.
        QTest::newRow("limit above the buffers") << 65537 << 65537 << 3000 << 65537;
        // 2097152 × 1024 is 2^31, one more than a qint32 holds, so this row checks that the
        // product does not wrap and shrink the block.
        QTest::newRow("limit beyond 32-bit products") << 65537 << 65537 << 2097152 << 65537;
    }

    void blockSize()
    {
        QFETCH(qint32, sourceBuffer);
        QFETCH(qint32, targetBuffer);
        QFETCH(qint32, kbPerSecond);
        QFETCH(qint32, block);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        // Two whole blocks and a 100-byte tail, so three reads.
        const QByteArray data = pattern(2 * block + 100);
        run.engine.source.createFile(QStringLiteral("a.bin"), data);
        run.engine.project->SpeedLimitEnabled = kbPerSecond > 0;
        run.engine.project->SpeedLimit = kbPerSecond;
        run.build();
        run.setBuffers(sourceBuffer, targetBuffer);
        run.clock.step = 500; // every block passes the update interval
        QList<qint64> positions;
        run.onProgress([&](int, cFileStream &read, cFileStream &) { positions.append(read.Position); });

        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a.bin"))})));
        // The signal reports the read position before each block: 0, block, then 2 × block for the
        // short tail.
        QCOMPARE(positions, QList<qint64>({0, block, 2 * block}));
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin")), data);
    }

    void progressAtMostOncePerInterval()
    {
        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("a.bin"), pattern(40 * 512));
        run.build();
        run.setBuffers(512, 512);
        run.clock.step = 100;
        run.sync.UpdateInterval = 400;
        QList<qint64> times;
        // Records the fake clock's tick at each signal, which is what the spacing check below
        // compares.
        run.onProgress([&](int, cFileStream &, cFileStream &) { times.append(run.clock.tick); });

        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a.bin"))})));
        QVERIFY(times.size() >= 3);
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] > run.sync.UpdateInterval,
                     qPrintable(QString::number(times[i] - times[i - 1])));
        // Not much rarer either: the signal comes with the first block that passes the interval.
        QVERIFY(times.size() >= (times.constLast() - times.constFirst()) / 1000);
    }

    void speedLimitHoldsTheRate_data()
    {
        QTest::addColumn<qint32>("kbPerSecond");
        QTest::addColumn<bool>("held");

        QTest::newRow("10 KB/s") << 10 << true;
        QTest::newRow("no limit") << 0 << false;
    }

    void speedLimitHoldsTheRate()
    {
        QFETCH(qint32, kbPerSecond);
        QFETCH(bool, held);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        const QByteArray data = pattern(51200);
        run.engine.source.createFile(QStringLiteral("a.bin"), data);
        // Enabled in both rows; the "no limit" row relies on a limit of 0 holding nothing back
        // even when enabled.
        run.engine.project->SpeedLimitEnabled = true;
        run.engine.project->SpeedLimit = kbPerSecond;
        run.build();
        run.clock.step = 1;
        const qint64 start = run.clock.tick;

        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a.bin"))})));
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin")), data);
        QCOMPARE(!run.clock.waits.isEmpty(), held);
        if (held) {
            // 10 KB/s is 10 bytes a millisecond; every block after the first waits for its share.
            const qint64 elapsed = run.clock.tick - start;
            // 51200 bytes in 10240-byte blocks is five blocks; the four after the first wait at
            // least (51200 - 10240) / 10 = 4096 ms, and the run may take at most 5120 + 500 = 5620
            // ms.
            QVERIFY2(elapsed >= (51200 - 10240) / 10 && elapsed <= 51200 / 10 + 500,
                     qPrintable(QString::number(elapsed)));
        }
    }

    void pauseAndResume()
    {
        CopyRun run;
        QVERIFY(run.engine.loaded);
        const QByteArray data = pattern(3 * 512);
        run.engine.source.createFile(QStringLiteral("a.bin"), data);
        run.build();
        run.setBuffers(512, 512);
        run.onProgress([&](int progress, cFileStream &, cFileStream &) {
            // Pausing at the first signal leaves two more blocks still to copy.
            if (progress == 1)
                run.sync.Status->Pause();
        });
        // The window resumes from its handlers, which run inside the pause's waits.
        run.clock.duringWait = [&] {
            QVERIFY(run.sync.Status->Paused());
            // Resumes on the third wait, so exactly three 100 ms waits are expected.
            if (run.clock.waits.size() == 3)
                run.sync.Status->ResumePause();
        };

        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a.bin"))})));
        QCOMPARE(run.clock.waits, QList<qint32>({100, 100, 100}));
        QVERIFY(!run.sync.Status->Paused());
        // The paused span counts neither as elapsed time nor against the speed.
        QCOMPARE(run.sync.Status->StartTime, 1000 + 300);
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin")), data);
    }

    void cancelMidFile_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::newRow("copy") << qint32(CopyDefault);
        QTest::newRow("move") << qint32(CopyMove);
    }

    void cancelMidFile()
    {
        QFETCH(qint32, options);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        // Sixteen 512-byte blocks; canceling at the fourth signal stops the copy well before the
        // end.
        const QByteArray data = pattern(16 * 512);
        run.engine.source.createFile(QStringLiteral("a.bin"), data, day(3));
        run.engine.target.createFile(QStringLiteral("a.bin"), "old", day(1));
        run.build();
        run.setBuffers(512, 512);
        run.clock.step = 500;
        run.onProgress([&](int progress, cFileStream &, cFileStream &) {
            if (progress == 4)
                run.sync.Task->State = TaskCanceled;
        });

        QVERIFY(!run.toTarget(run.task({}, {run.file(QStringLiteral("a.bin"))}, options)));
        QCOMPARE(run.sync.Task->State, qint32(TaskCanceled));
        // The old target survives untouched and no temporary file is left behind, even though part
        // of the new data was already written.
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin")), QByteArray("old"));
        QCOMPARE(run.engine.target.entries(), QStringList{QStringLiteral("a.bin")});
        QCOMPARE(run.engine.source.readFile(QStringLiteral("a.bin")), data);
        // A canceled file is not counted as completed.
        QCOMPARE(run.sync.Status->CompletedCount, 0.0);
        QCOMPARE(run.engine.host.messages(LogAlerts).constLast(), QStringLiteral("Copy canceled."));
    }

    // The copy is in place only when the target's close succeeded; a close that fails (here its
    // temporary copy, replaced by another file meanwhile, is not put in place) is an error, the
    // file is not counted, and a move keeps its source.
    void failedClose_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::addColumn<bool>("intoTree");

        QTest::newRow("copy into the tree") << qint32(CopyDefault) << true;
        QTest::newRow("move into the tree") << qint32(CopyMove) << true;
        QTest::newRow("move to a location") << qint32(CopyMove) << false;
    }

    void failedClose()
    {
        QFETCH(qint32, options);
        QFETCH(bool, intoTree);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        const QByteArray data = pattern(4 * 512);
        run.engine.source.createFile(QStringLiteral("a.bin"), data);
        run.build();
        run.setBuffers(512, 512);
        run.onProgress([&](int progress, cFileStream &, cFileStream &) {
            if (progress == 1) {
                // After the first block the test removes the partial temporary copy, whose name is
                // the target name plus a suffix, and puts an unrelated file of that name in its
                // place.
                QVERIFY(QFile::remove(run.engine.target.absolute(QStringLiteral("a.bin.zlt"))));
                QVERIFY(run.engine.target.createFile(QStringLiteral("a.bin.zlt"), "theirs"));
            }
        });

        const cJobTaskPtr task = run.task({}, {run.file(QStringLiteral("a.bin"))}, options);
        // The location case passes a null folder and side 0 and writes through the tree's target
        // plugin directly.
        QVERIFY(!(intoTree ? run.toTarget(task)
                           : run.sync.CopySelection(task, 1, nullptr, 0, run.root->TargetPlugin)));
        QCOMPARE(task->ErrorID, qint32(TaskErrorGeneric));
        QVERIFY2(task->ErrorMessage.startsWith(QStringLiteral("Error closing file stream.\r\n")),
                 qPrintable(task->ErrorMessage));
        QCOMPARE(run.sync.Status->CompletedCount, 0.0);
        QCOMPARE(run.engine.source.readFile(QStringLiteral("a.bin")), data);
        // The tree still shows the source file, matching the disk where the move left it.
        QCOMPARE(run.file(QStringLiteral("a.bin"))->Exists() & 1, 1);
        // Only the substituted file remains on the target; nothing named a.bin was put in place.
        QCOMPARE(contents(run.engine.target.path()), QStringList({"a.bin.zlt"}));
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin.zlt")), QByteArray("theirs"));
        QCOMPARE(run.engine.host.messages(LogAlerts).constLast(),
                 QStringLiteral("Copy completed. Errors were encountered."));
    }

    // A write that fails for want of room leaves the old target and, in a move, the source.
    void fullTarget_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::newRow("copy") << qint32(CopyDefault);
        QTest::newRow("move") << qint32(CopyMove);
    }

    void fullTarget()
    {
        QFETCH(qint32, options);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        const QByteArray data = pattern(300000);
        run.engine.source.createFile(QStringLiteral("a.bin"), data);
        run.engine.target.createFile(QStringLiteral("a.bin"), "old");
        run.build();
        const cJobTaskPtr task = run.task({}, {run.file(QStringLiteral("a.bin"))}, options);
        bool copied;
        {
            // The size limit lasts only for this block, so the reads that follow are not affected.
            FileSizeLimit limit(100000);
            copied = run.toTarget(task);
        }
        // 300000 bytes exceed the 100000-byte limit, so a write fails partway through.
        QVERIFY(!copied);
        QCOMPARE(task->ErrorID, qint32(TaskErrorGeneric));
        QVERIFY2(task->ErrorMessage.startsWith(QStringLiteral("Error writing to stream\r\n")),
                 qPrintable(task->ErrorMessage));
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a.bin")), QByteArray("old"));
        QCOMPARE(run.engine.target.entries(), QStringList{QStringLiteral("a.bin")});
        QCOMPARE(run.engine.source.readFile(QStringLiteral("a.bin")), data);
    }

    // A moved folder goes only when everything in it was listed and moved, and only once empty.
    void moveFolder_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("listedDeep");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<qint32>("options");
        QTest::addColumn<QStringList>("sourceLeft");
        QTest::addColumn<QStringList>("targetHas");

        const qint32 move = CopyMove | CopyRecursive;
        const QStringList all{"sub/", "sub/deep/", "sub/deep/y.txt", "sub/x.txt"};
        // Row "listed": everything was listed, so the whole sub tree moves and the source is left
        // empty.
        QTest::newRow("listed") << true << true << false << move << QStringList{} << all;
        QTest::newRow("copied, not moved") << true << true << false << qint32(CopyRecursive) << all << all;
        // Nothing below sub was listed, so no file is moved; only sub itself is made on the
        // target, and the source keeps everything.
        QTest::newRow("lists never loaded") << false << false << false << move << all << QStringList{"sub/"};
        // sub's own files were listed but deep's were not: x.txt moves, deep is made on the target
        // without y.txt, and sub and deep stay on the source because they are not empty.
        QTest::newRow("subfolder never listed")
            << true << false << false << move << QStringList{"sub/", "sub/deep/", "sub/deep/y.txt"}
            << QStringList{"sub/", "sub/deep/", "sub/x.txt"};
        // new.txt appears after listing, so it is not moved and keeps sub on the source.
        QTest::newRow("a file arrived after listing")
            << true << true << true << move << QStringList{"sub/", "sub/new.txt"} << all;
        // Without recursion only sub's own files move; deep and its file stay put.
        QTest::newRow("not recursive")
            << true << true << false << qint32(CopyMove) << QStringList{"sub/", "sub/deep/", "sub/deep/y.txt"}
            << QStringList{"sub/", "sub/x.txt"};
    }

    void moveFolder()
    {
        QFETCH(bool, listed);
        QFETCH(bool, listedDeep);
        QFETCH(bool, arrives);
        QFETCH(qint32, options);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("sub/x.txt"), "x", day(2));
        run.engine.source.createFile(QStringLiteral("sub/deep/y.txt"), "y", day(2));
        run.root = run.engine.root();
        // Lists the root without going below it, so sub is known but not yet listed.
        ModelEngine::list(run.root->RootFolder, false);
        const cFolderPtr sub = run.root->RootFolder->Folder(QStringLiteral("sub"));
        if (listed)
            ModelEngine::list(sub, listedDeep);
        if (arrives)
            run.engine.source.createFile(QStringLiteral("sub/new.txt"), "new");

        QVERIFY(run.toTarget(run.task({sub}, {}, options)));
        QCOMPARE(run.sync.Task->ErrorID, qint32(TaskErrorNone));
        QTEST(contents(run.engine.source.path()), "sourceLeft");
        QTEST(contents(run.engine.target.path()), "targetHas");
        // Expects an empty array when x.txt was never copied.
        QCOMPARE(run.engine.target.readFile(QStringLiteral("sub/x.txt")),
                 listed ? QByteArray("x") : QByteArray());
        // The tree follows what happened on the disk.
        QCOMPARE(sub->Exists & 1, run.engine.source.exists(QStringLiteral("sub")) ? 1 : 0);
        // The target side of sub exists in every row, since sub itself is always made on the
        // target.
        QCOMPARE(sub->Exists & 2, 2);
    }

    // Where the tree can't say whether the target exists, the location is asked, so an existing
    // file is never replaced without the question.
    void overwriteAskedWhereTreeCannotTell_data()
    {
        QTest::addColumn<qint32>("rootType");
        QTest::newRow("shown root") << qint32(RootDisplay);
        QTest::newRow("root of another type") << qint32(RootVirtual);
    }

    void overwriteAskedWhereTreeCannotTell()
    {
        QFETCH(qint32, rootType);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("a.txt"), "new");
        // The copy starts from a listed tree of its own; the second root below is made but never
        // listed.
        run.build();
        // Into the root folder of another root, whose target holds the file already.
        TestSide source;
        TestSide target;
        target.createFile(QStringLiteral("a.txt"), "old");
        // The other root's target already holds a.txt, which its tree has not seen.
        const cRootPtr other = run.engine.front.GetNewRoot(source.path(), target.path(), true, rootType);
        run.answer(AnswerSkip);

        const cJobTaskPtr task = run.task({}, {run.file(QStringLiteral("a.txt"))});
        // The skip answer leaves the file alone, so CopySelection reports nothing copied.
        QVERIFY(!run.sync.CopySelection(task, 1, other->RootFolder, 2, nullptr));
        // The question names the target with a backslash before the file name.
        QCOMPARE(run.asked, QStringList{target.path() + QStringLiteral("\\a.txt")});
        QCOMPARE(target.readFile(QStringLiteral("a.txt")), QByteArray("old"));
        QCOMPARE(task->ErrorID, qint32(TaskErrorNone));
    }

    // A file is never copied onto itself, however the target reaches it: the file system decides,
    // not the path text. A move then keeps its source. Names that differ in case are other files.
    void sameFile_data()
    {
        QTest::addColumn<QString>("targetLocation"); // below the source side's folder
        QTest::addColumn<bool>("intoRoot");          // through a second root over it, else a connection
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("identical");
        // Refused before the file system is asked: the target lies in a location the run reads
        // through another connection.
        QTest::addColumn<bool>("guarded");

        // Rows marked identical name the same file by another path; "case differs" and "another
        // folder, moved" name the separate folder X, which is a different folder on a
        // case-sensitive file system.
        QTest::newRow("same spelling") << "x" << false << false << true << false;
        QTest::newRow("dot and doubled separators") << "./x//." << false << false << true << false;
        QTest::newRow("case differs") << "X" << false << false << false << false;
        QTest::newRow("a link to the folder") << "link" << false << false << true << false;
        QTest::newRow("a link, moved") << "link" << false << true << true << false;
        QTest::newRow("through ..") << "x/sub/.." << false << true << true << false;
        QTest::newRow("a second root over the folder") << "x" << true << true << true << false;
        // Reaching the folder through a link from a second root is refused with "Refused to
        // change" rather than reported as identical.
        QTest::newRow("a second root through a link") << "link" << true << false << true << true;
        QTest::newRow("another folder, moved") << "X" << true << true << false << false;
    }

    void sameFile()
    {
        QFETCH(QString, targetLocation);
        QFETCH(bool, intoRoot);
        QFETCH(bool, move);
        QFETCH(bool, identical);
        QFETCH(bool, guarded);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("x/a.txt"), "a");
        // x/sub and X exist so the "through .." and case-differs rows have real folders to
        // resolve.
        run.engine.source.createDir(QStringLiteral("x/sub"));
        run.engine.source.createDir(QStringLiteral("X"));
        QVERIFY(QFile::link(run.engine.source.absolute(QStringLiteral("x")),
                            run.engine.source.absolute(QStringLiteral("link"))));
        // The root's source side is x itself, so a.txt is a root-level file.
        run.root = run.engine.front.GetNewRoot(run.engine.source.absolute(QStringLiteral("x")),
                                               run.engine.target.path(), true, RootDisplay);
        ModelEngine::list(run.root->RootFolder);
        // Each row's target is this path below the source side's folder, spelled as the row gives
        // it.
        const QString location = run.engine.source.path() + u'/' + targetLocation;
        run.answer(AnswerNothing);

        const cJobTaskPtr task = run.task({}, {run.file(QStringLiteral("a.txt"))}, move ? CopyMove : CopyDefault);
        bool copied;
        if (intoRoot) {
            TestSide other;
            const cRootPtr second = run.engine.front.GetNewRoot(location, other.path(), true, RootDisplay);
            ModelEngine::list(second->RootFolder);
            // Side 1 of the second root is its source, which is the location given by the row.
            copied = run.sync.CopySelection(task, 1, second->RootFolder, 1, nullptr);
        } else {
            // A plugin connected straight to the location, copied to with a null folder and side
            // 0.
            const iPCPtr target = run.engine.front.GetNewPlugin(QString(), location, QStringLiteral("x2000"), QString());
            QVERIFY(run.engine.front.ConnectPlugin(target));
            copied = run.sync.CopySelection(task, 1, nullptr, 0, target);
        }
        QCOMPARE(copied, !identical);
        QCOMPARE(task->ErrorMessage.startsWith(
                     QStringLiteral("Skipping file copy: source and target are identical: ")),
                 identical && !guarded);
        QCOMPARE(task->ErrorMessage.startsWith(QStringLiteral("Refused to change ")), guarded);
        // The only copy is still there, whole.
        QCOMPARE(run.engine.source.readFile(QStringLiteral("x/a.txt")),
                 identical || !move ? QByteArray("a") : QByteArray());
        QCOMPARE(run.engine.source.readFile(QStringLiteral("X/a.txt")),
                 identical ? QByteArray() : QByteArray("a"));
        QCOMPARE(contents(run.engine.source.absolute(QStringLiteral("x"))),
                 identical || !move ? QStringList({"a.txt", "sub/"}) : QStringList{"sub/"});
        if (identical)
            QCOMPARE(run.file(QStringLiteral("a.txt"))->Exists() & 1, 1);
    }

    // A folder is never copied or moved into itself or below itself, however the target reaches
    // it: refused before anything is written.
    void folderIntoItself_data()
    {
        QTest::addColumn<QString>("into"); // "tree:" a folder of the same root, else a location
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("refused");

        // Each refused row reaches sub or a folder below it: as a tree folder, by path, through a
        // link, or through "..".
        QTest::newRow("into its own subfolder in the tree") << "tree:sub/deep" << false << true;
        QTest::newRow("into itself in the tree") << "tree:sub" << true << true;
        QTest::newRow("its own subfolder as a location") << "x/sub" << true << true;
        // x already holds sub, so copying sub into x names sub itself as the target.
        QTest::newRow("its parent: the target is the folder") << "x" << false << true;
        QTest::newRow("through a link below it") << "deeplink" << true << true;
        QTest::newRow("through ..") << "x/sub/deep/.." << false << true;
        // "x/sub2" begins with the text "x/sub" yet is not below sub, so it must be allowed.
        QTest::newRow("a sibling whose name begins alike") << "x/sub2" << false << false;
        QTest::newRow("a sibling, moved") << "x/sub2" << true << false;
    }

    void folderIntoItself()
    {
        QFETCH(QString, into);
        QFETCH(bool, move);
        QFETCH(bool, refused);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("x/sub/f.txt"), "f");
        run.engine.source.createFile(QStringLiteral("x/sub/deep/g.txt"), "g");
        run.engine.source.createDir(QStringLiteral("x/sub2"));
        QVERIFY(QFile::link(run.engine.source.absolute(QStringLiteral("x/sub/deep")),
                            run.engine.source.absolute(QStringLiteral("deeplink"))));
        run.root = run.engine.front.GetNewRoot(run.engine.source.absolute(QStringLiteral("x")),
                                               run.engine.target.path(), true, RootDisplay);
        ModelEngine::list(run.root->RootFolder);
        const cFolderPtr sub = run.root->RootFolder->Folder(QStringLiteral("sub"));
        // Snapshot of the whole source side, used to prove a refused run wrote nothing.
        const QString before = TreeFixture::contents(run.engine.source.path());

        const cJobTaskPtr task = run.task({sub}, {}, CopyRecursive | (move ? CopyMove : 0));
        bool copied;
        if (into.startsWith(QStringLiteral("tree:"))) {
            cFolderPtr folder = run.root->RootFolder;
            // Skips the five characters of "tree:" and walks the rest as folder names.
            for (const QString &name : into.mid(5).split(u'/'))
                folder = folder->Folder(name);
            copied = run.sync.CopySelection(task, 1, folder, 1, nullptr);
        } else {
            const iPCPtr target = run.engine.front.GetNewPlugin(
                QString(), run.engine.source.path() + u'/' + into, QStringLiteral("x2000"), QString());
            QVERIFY(run.engine.front.ConnectPlugin(target));
            copied = run.sync.CopySelection(task, 1, nullptr, 0, target);
        }
        QCOMPARE(copied, !refused);
        if (refused) {
            QVERIFY2(task->ErrorMessage.startsWith(QStringLiteral("Skipping folder copy: ")) &&
                         task->ErrorMessage.contains(QStringLiteral("would be copied into itself")),
                     qPrintable(task->ErrorMessage));
            QCOMPARE(TreeFixture::contents(run.engine.source.path()), before);
        } else {
            // The copied folder keeps its structure below sub2.
            QCOMPARE(run.engine.source.readFile(QStringLiteral("x/sub2/sub/deep/g.txt")), QByteArray("g"));
            QCOMPARE(run.engine.source.exists(QStringLiteral("x/sub")), !move);
        }
    }

    // Names of up to 255 bytes copy, though a name and the temporary suffix would be longer.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        // 251 to 255 single-byte names approach the 255-byte limit, where the name plus a
        // temporary suffix would be too long.
        QTest::newRow("251 bytes") << QString(251, u'a');
        QTest::newRow("252 bytes") << QString(252, u'b');
        QTest::newRow("255 bytes") << QString(255, u'c');
        // U+5B57 takes three bytes in UTF-8, so 85 of them make a 255-byte name.
        QTest::newRow("85 CJK characters") << QString(85, QChar(0x5B57));
    }

    void longNames()
    {
        QFETCH(QString, name);
        CopyRun run;
        QVERIFY(run.engine.loaded);
        QVERIFY(run.engine.source.createFile(name, pattern(70000), day(3)));
        run.build();
        QVERIFY(run.toTarget(run.task({}, {run.file(name)}, CopyMove)));
        QCOMPARE(contents(run.engine.target.path()), QStringList{name});
        QCOMPARE(run.engine.target.readFile(name), pattern(70000));
        // The move leaves the source side empty.
        QCOMPARE(contents(run.engine.source.path()), QStringList());
    }

    // A new copy takes the source's permission bits within the umask, as cp does; a replaced file
    // keeps its own.
    void permissions_data()
    {
        QTest::addColumn<int>("sourceMode");
        QTest::addColumn<int>("targetMode"); // -1: no target
        QTest::addColumn<int>("mode");
        // Rows: new files keep their mode within the umask, so 0664 becomes 0644 under 022; an
        // existing 0640 target keeps 0640 whatever the source's mode.
        QTest::newRow("private file") << 0600 << -1 << 0600;
        QTest::newRow("script") << 0755 << -1 << 0755;
        QTest::newRow("group-writable, umask 022") << 0664 << -1 << 0644;
        QTest::newRow("over a file of 0640") << 0644 << 0640 << 0640;
        QTest::newRow("a script over a file of 0640") << 0755 << 0640 << 0640;
    }

    void permissions()
    {
        QFETCH(int, sourceMode);
        QFETCH(int, targetMode);
        const mode_t oldMask = ::umask(022);
        // The guard restores the caller's umask however the test leaves, including an early return
        // from a failed QVERIFY.
        const auto restore = qScopeGuard([oldMask] { ::umask(oldMask); });
        CopyRun run;
        QVERIFY(run.engine.loaded);
        QVERIFY(run.engine.source.createFile(QStringLiteral("a"), "new", day(3)));
        QVERIFY(::chmod(QFile::encodeName(run.engine.source.absolute(QStringLiteral("a"))).constData(),
                        mode_t(sourceMode)) == 0);
        if (targetMode >= 0) {
            QVERIFY(run.engine.target.createFile(QStringLiteral("a"), "old", day(2)));
            QVERIFY(::chmod(QFile::encodeName(run.engine.target.absolute(QStringLiteral("a"))).constData(),
                            mode_t(targetMode)) == 0);
        }
        run.build();
        QVERIFY(run.toTarget(run.task({}, {run.file(QStringLiteral("a"))})));
        QCOMPARE(run.engine.target.readFile(QStringLiteral("a")), QByteArray("new"));
        struct stat status;
        QVERIFY(::stat(QFile::encodeName(run.engine.target.absolute(QStringLiteral("a"))).constData(), &status) == 0);
        // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the
        // file type bits.
        QTEST(int(status.st_mode & 07777), "mode");
    }

    // Names that differ only in case on the two sides are neither written nor removed until the
    // user gives a direction by hand.
    void caseTwins_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::addColumn<bool>("byHand");

        // Without a direction set by hand both copy and move are refused; with one, Readme.txt is
        // written as a separate file beside README.TXT.
        QTest::newRow("copy") << qint32(CopyDefault) << false;
        QTest::newRow("move") << qint32(CopyMove) << false;
        QTest::newRow("copy, direction given by hand") << qint32(CopyDefault) << true;
    }

    void caseTwins()
    {
        QFETCH(qint32, options);
        QFETCH(bool, byHand);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("Readme.txt"), "new");
        run.engine.target.createFile(QStringLiteral("README.TXT"), "old");
        run.build();
        const cFilePtr file = run.file(QStringLiteral("Readme.txt"));
        // Readme.txt and README.TXT pair up as case twins in the tree.
        QVERIFY(file->CaseTwin());
        if (byHand)
            file->setCopyDirection(DirectionSourceToTarget);

        QCOMPARE(run.toTarget(run.task({}, {file}, options)), byHand);
        QCOMPARE(run.sync.Task->ErrorID > 0, !byHand);
        QCOMPARE(run.engine.target.entries(),
                 byHand ? QStringList({"README.TXT", "Readme.txt"}) : QStringList{"README.TXT"});
        QCOMPARE(run.engine.target.readFile(QStringLiteral("README.TXT")), QByteArray("old"));
        // A refused move leaves the source file in place.
        QCOMPARE(run.engine.source.entries(), QStringList{"Readme.txt"});
    }

    // Each failure goes through the task's error handling: Cancel in the question ends the run.
    void errorsFollowTheTasksMode_data()
    {
        QTest::addColumn<qint32>("mode");
        QTest::addColumn<QList<qint32>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("errors");
        QTest::addColumn<qint32>("state");

        // Each question takes the host's next answer; the cancel row stops after the first
        // failure, so one question and one error, while the skip row is asked twice and logs both.
        QTest::newRow("ask, cancel") << qint32(TaskErrorHandlingPrompt) << QList<qint32>{2} << 1 << 1
                                     << qint32(TaskCanceled);
        QTest::newRow("ask, skip") << qint32(TaskErrorHandlingPrompt) << QList<qint32>{0, 0} << 2 << 2
                                   << qint32(TaskCompleted);
        // Abort ends the run at the first failure without asking; ignore logs both failures and
        // completes.
        QTest::newRow("abort") << qint32(TaskErrorHandlingAbort) << QList<qint32>{} << 0 << 1
                               << qint32(TaskCanceled);
        QTest::newRow("ignore") << qint32(TaskErrorHandlingIgnore) << QList<qint32>{} << 0 << 2
                                << qint32(TaskCompleted);
    }

    void errorsFollowTheTasksMode()
    {
        QFETCH(qint32, mode);
        QFETCH(QList<qint32>, answers);
        QFETCH(int, questions);
        QFETCH(int, errors);

        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("a.txt"), "a");
        run.engine.source.createFile(QStringLiteral("b.txt"), "b");
        run.build();
        // The host answers questions from this list in order.
        run.engine.host.answers = answers;
        const cJobTaskPtr task =
            run.task({}, {run.file(QStringLiteral("a.txt")), run.file(QStringLiteral("b.txt"))});
        task->ErrorHandlingMode = mode;

        // Onto themselves: both fail.
        QVERIFY(!run.sync.CopySelection(task, 1, run.root->RootFolder, 1, nullptr));
        QCOMPARE(run.engine.host.questions.size(), questions);
        QCOMPARE(run.engine.host.messages(LogErrors).size(), errors);
        QTEST(task->State, "state");
        QVERIFY(task->ErrorID > 0);
        QVERIFY(run.engine.host.messages(LogAlerts).constLast().endsWith(
            QStringLiteral(" Errors were encountered.")));
    }

    // A folder copied to a location outside the tree keeps its structure and dates.
    void folderToLocation()
    {
        CopyRun run;
        QVERIFY(run.engine.loaded);
        run.engine.source.createFile(QStringLiteral("sub/x.txt"), "x", day(2));
        run.engine.source.createFile(QStringLiteral("sub/deep/y.txt"), "y", day(4));
        run.build();
        TestSide elsewhere;
        // A connection to a folder outside the tree, used as the copy's only target.
        const iPCPtr plugin = run.engine.connection(elsewhere, QStringLiteral("x2000"));

        const cJobTaskPtr task =
            run.task({run.root->RootFolder->Folder(QStringLiteral("sub"))}, {}, CopyRecursive);
        QVERIFY(run.sync.CopySelection(task, 1, nullptr, 0, plugin));
        QCOMPARE(contents(elsewhere.path()),
                 QStringList({"sub/", "sub/deep/", "sub/deep/y.txt", "sub/x.txt"}));
        QCOMPARE(DateTime::fromUnixTime(QFileInfo(elsewhere.absolute(QStringLiteral("sub/deep/y.txt")))
                                            .lastModified()
                                            .toSecsSinceEpoch()),
                 day(4));
        // Both counts are 2 for the two files, so folders are not counted in the status.
        QCOMPARE(run.sync.Status->FullCount, 2.0);
        QCOMPARE(run.sync.Status->CompletedCount, 2.0);
    }
};

ZALTOR_TEST_MAIN(TestCopy)

#include "tst_copy.moc"
