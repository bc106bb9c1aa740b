/*
 * Copies through the two connections' streams: the source is opened for reading, the target record
 * is built from the source's, and blocks are read and written until the source closes; a deferred
 * write is then collected from the target connection.
 */
#include "tests/support/StreamCopy.h"

#include <QByteArray>

namespace zaltor::test {

bool copyBetween(const iPCPtr &from, const QString &sourcePath, const iPCPtr &to, const QString &targetPath,
                 qint32 blockSize, cFileStream &source, cFileStream &target, int cancelAfter, bool later,
                 bool newFile)
{
    const cpFilePtr record = from->GetFile(sourcePath);
    if (!record || record->Deleted)
        return false;
    auto targetRecord = std::make_shared<cpFile>();
    // The name is what follows the last backslash: "d\a.txt" gives "a.txt", and a path without one
    // is its own name.
    targetRecord->Build(targetPath, targetPath.mid(targetPath.lastIndexOf(u'\\') + 1), record->Size,
                        record->DateModified, record->Attributes, newFile);
    if (!source.OpenStream(record, from.get(), blockSize, FileStreamRead))
        return false;
    // As the engine's copy does: a new file takes the permission bits opening the source found.
    targetRecord->Mode = record->Mode;
    target.MayFinishLater = later;
    if (!target.OpenStream(targetRecord, to.get(), blockSize, FileStreamWrite))
        return false;
    QByteArray buffer(blockSize, Qt::Uninitialized);
    int blocks = 0;
    bool done = true;
    while (source.Status & FileStreamOpen) {
        qint32 size = blockSize;
        if (!source.ReadData(buffer, size)) {
            target.Status |= FileStreamCanceled;
            done = false;
            break;
        }
        if (!target.WriteData(buffer, size))
            return false;
        // Counting starts at 1 after the first write, so the default -1 never matches, and
        // cancelAfter 2 stops after two blocks.
        if (++blocks == cancelAfter) {
            target.Status |= FileStreamCanceled;
            done = false;
            break;
        }
    }
    target.CloseStream();
    if (target.FinishesLater) {
        const QList<FinishedWrite> finished = to->FinishedWrites(true);
        // Exactly one finished write, for this stream's file, is expected.
        if (finished.size() != 1 || finished[0].File != target.File)
            return false;
        if (!finished[0].Failure.isEmpty()) {
            target.LastErrorMessage = finished[0].Failure;
            return false;
        }
        target.File = finished[0].Written;
    }
    return done && source.Status == 0 && target.Status == 0;
}

} // namespace zaltor::test
