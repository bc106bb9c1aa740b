#include "contract/cFileStream.h"

#include "contract/iPC.h"

namespace zaltor {

cFileStream::~cFileStream()
{
    if (isOpen() && Plugin) {
        // A write nobody closed is unfinished: discard it rather than put a partial file in place.
        if (Mode == FileStreamWrite)
            Status |= FileStreamCanceled;
        try {
            Plugin->CloseFile(*this);
        } catch (...) {
            // Releasing a stream never fails.
        }
    }
}

void cFileStream::takePluginError()
{
    LastErrorMessage = Plugin->Properties().LastErrorMessage;
    // A failure after it (a close) leaves the file as out as it was.
    LeftOut = LeftOut || Plugin->Properties().LastErrorLeftOut;
    LocationGone = LocationGone || Plugin->Properties().LastErrorLocationGone;
}

bool cFileStream::OpenStream(const cpFilePtr &file, iPC *plugin, qint32 maxBufferSize, qint32 mode)
{
    Plugin = plugin;
    File = file;
    Mode = mode;
    Position = 0;
    FinishesLater = false;
    InPlace = false;
    SourceChanged = false;
    LeftOut = false;
    LocationGone = false;
    m_bufferSize = plugin->Properties().BufferSize;
    if (maxBufferSize < m_bufferSize)
        m_bufferSize = maxBufferSize;
    if (Plugin->OpenFile(*this)) {
        Status = FileStreamOpen;
        return true;
    }
    takePluginError();
    Status = FileStreamError;
    return false;
}

bool cFileStream::CloseStream()
{
    if (!isOpen())
        return false;
    const bool closed = Plugin->CloseFile(*this);
    if (!closed)
        takePluginError();
    Status = closed ? 0 : FileStreamError;
    return closed;
}

bool cFileStream::ReadData(QByteArray &buffer, qint32 &bufferSize)
{
    if (!isOpen())
        return false;
    bool last = false;
    // The stored block size decides whether this is the last block.
    if (Position + m_bufferSize > File->Size) {
        bufferSize = qint32(File->Size - Position);
        last = true;
        if (bufferSize <= 0) {
            bufferSize = 0;
            CloseStream();
            return true;
        }
    }
    m_bufferSize = bufferSize;
    if (buffer.size() < bufferSize)
        buffer.resize(bufferSize);
    if (!Plugin->ReadFile(*this, buffer.data())) {
        takePluginError();
        closeAfterFailure();
        return false;
    }
    Position += bufferSize;
    if (last)
        CloseStream();
    return true;
}

bool cFileStream::WriteData(const QByteArray &buffer, qint32 &bufferSize)
{
    if (!isOpen())
        return false;
    m_bufferSize = bufferSize;
    if (bufferSize == 0)
        return true;
    if (bufferSize < 0 || bufferSize > buffer.size()) {
        LastErrorMessage = QStringLiteral("WriteData: block larger than its buffer");
    } else if (Plugin->WriteFile(*this, buffer.constData())) {
        Position += bufferSize;
        return true;
    } else {
        takePluginError();
    }
    // The plug-in discards what was written, so the target stays as it was.
    Status |= FileStreamCanceled;
    closeAfterFailure();
    return false;
}

void cFileStream::closeAfterFailure()
{
    // The failure that stopped the stream stays its message; a close that fails too adds its own.
    const QString failure = LastErrorMessage;
    if (!CloseStream())
        LastErrorMessage = LastErrorMessage == failure ? failure : failure + QStringLiteral("\r\n") + LastErrorMessage;
    else
        LastErrorMessage = failure;
    Status = FileStreamError;
}

} // namespace zaltor
