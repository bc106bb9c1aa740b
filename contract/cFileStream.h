#pragma once

#include "contract/Enumerations.h"
#include "contract/cpFile.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace zaltor {

class iPC;

// One side of a transfer: moves a file in blocks through a connection and keeps the status that
// the host and the plug-in both read. It never raises; failures come back as false, Status
// FileStreamError and LastErrorMessage.
class cFileStream
{
public:
    cFileStream() = default;
    cFileStream(const cFileStream &) = delete;
    cFileStream &operator=(const cFileStream &) = delete;
    // A stream released while open is closed on its plug-in, ignoring a failure; an unfinished
    // write is discarded.
    ~cFileStream();

    iPC *Plugin = nullptr;
    cpFilePtr File;
    qint64 Position = 0;
    qint32 Status = 0;
    qint32 Mode = 0;
    qintptr Handle = 0;
    QVariant Tag;
    QString LastErrorMessage;
    // Set by the host before a write stream opens: the location may finish the write on a thread of
    // its own once the stream is closed, and the host takes its outcome from FinishedWrites.
    bool MayFinishLater = false;
    // Set by the location when it closed the stream so: the write is not done yet.
    bool FinishesLater = false;
    // Set by the location when a write stream writes into its file's own place, with no temporary
    // copy: from its first block on, the old file is gone.
    bool InPlace = false;
    // Set by the location when the file of a read stream changed while it was read: what was read
    // may mix old and new content, so the copy is left out rather than failed.
    bool SourceChanged = false;
    // Set when the location left the stream's file out rather than failed (see
    // cPluginProperties::LastErrorLeftOut): nothing of it was read or put in place.
    bool LeftOut = false;
    // The stream failed because its location is gone (see cPluginProperties::LastErrorLocationGone).
    bool LocationGone = false;

    // The size of the block being moved.
    qint32 BufferSize() const { return m_bufferSize; }

    bool OpenStream(const cpFilePtr &file, iPC *plugin, qint32 maxBufferSize, qint32 mode);
    bool CloseStream();
    // Reads the next block into buffer (grown when smaller); bufferSize is the size asked for and,
    // on return, the size read. The stream closes itself after the last block.
    bool ReadData(QByteArray &buffer, qint32 &bufferSize);
    // Writes bufferSize bytes from the start of buffer.
    bool WriteData(const QByteArray &buffer, qint32 &bufferSize);

private:
    bool isOpen() const { return (Status & FileStreamOpen) != 0; }
    void takePluginError();
    // Closes the stream after a failed read or write, keeping that failure's message.
    void closeAfterFailure();

    qint32 m_bufferSize = 0;
};

} // namespace zaltor
