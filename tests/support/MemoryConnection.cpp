/*
 * Serves a location held in memory to the engine. Listings and file records are built from the
 * files map, reads copy blocks out of an entry, and writes gather in a buffer per handle that
 * CloseFile puts in place. Every failure stores its text as the plug-in's last error and answers
 * false.
 */
#include "tests/support/MemoryConnection.h"

#include "contract/cFileStream.h"

#include <cstring>

namespace zaltor::test {

MemoryConnection::MemoryConnection(const QString &location, qint32 bufferSize)
    : m_location(location), m_properties()
{
    m_properties.Name = QStringLiteral("Memory");
    m_properties.BufferSize = bufferSize;
    m_properties.ID = location;
}

bool MemoryConnection::fail(const QString &text)
{
    m_properties.LastErrorMessage = text;
    return false;
}

cpFilePtr MemoryConnection::record(const QString &filePath) const
{
    auto file = std::make_shared<cpFile>();
    // The name is what follows the last backslash: "mem\docs\b.txt" gives "b.txt".
    const QString name = filePath.section(u'\\', -1);
    const auto it = files.constFind(filePath);
    if (it == files.constEnd())
        file->Build(filePath, name, 0, DateTime(), 0, true);
    else
        file->Build(filePath, name, it->data.size(), it->modified, it->attributes);
    return file;
}

cpFilesPtr MemoryConnection::GetFiles(const QString &folderPath)
{
    auto result = std::make_shared<cpFiles>(KeyCompare::Exact);
    const QString prefix = folderPath + u'\\';
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // Only direct children count: "mem\docs\b.txt" is listed under "mem\docs" but not under
        // "mem".
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(u'\\')) {
            cpFilePtr file = record(it.key());
            result->add(file->Name, file);
        }
    }
    return result;
}

cpFilePtr MemoryConnection::GetFile(const QString &filePath)
{
    return record(filePath);
}

bool MemoryConnection::OpenFile(cFileStream &stream)
{
    if (failOpen)
        return fail(QStringLiteral("Open refused: ") + stream.File->Path);
    if (stream.Mode == FileStreamRead) {
        const auto it = files.constFind(stream.File->Path);
        if (it == files.constEnd())
            return fail(QStringLiteral("No such file: ") + stream.File->Path);
        stream.File->Size = it->data.size();
    } else {
        // A write starts an empty buffer under the handle about to be given; the files map changes
        // only at close.
        m_pending.insert(m_nextHandle, QByteArray());
    }
    stream.Handle = m_nextHandle++;
    return true;
}

bool MemoryConnection::ReadFile(cFileStream &stream, char *buffer)
{
    // With failReadAfter 2, the first two calls read and the third fails; the failing call is
    // counted too.
    if (failReadAfter >= 0 && readCalls >= failReadAfter) {
        ++readCalls;
        return fail(QStringLiteral("Read failed: ") + stream.File->Path);
    }
    ++readCalls;
    const QByteArray &data = files[stream.File->Path].data;
    // A read that would run past the end of the entry's data fails instead of copying.
    if (stream.Position + stream.BufferSize() > data.size())
        return fail(QStringLiteral("Short read: ") + stream.File->Path);
    std::memcpy(buffer, data.constData() + stream.Position, size_t(stream.BufferSize()));
    return true;
}

bool MemoryConnection::WriteFile(cFileStream &stream, const char *buffer)
{
    if (failWriteAfter >= 0 && writeCalls >= failWriteAfter) {
        ++writeCalls;
        return fail(QStringLiteral("Disk full: ") + stream.File->Path);
    }
    ++writeCalls;
    m_pending[stream.Handle].append(buffer, stream.BufferSize());
    return true;
}

bool MemoryConnection::CloseFile(cFileStream &stream)
{
    // The pending buffer is taken before any check, so a failed or canceled close leaves none
    // behind.
    const QByteArray written = m_pending.take(stream.Handle);
    if (failClose)
        return fail(QStringLiteral("Close failed: ") + stream.File->Path);
    // Reads and canceled writes leave the files map as it was.
    if (stream.Mode == FileStreamRead || (stream.Status & FileStreamCanceled))
        return true;
    Entry &entry = files[stream.File->Path];
    entry.data = written;
    entry.modified = stream.File->DateModified;
    // Attributes of 0 or less keep the entry's earlier ones.
    if (stream.File->Attributes > 0)
        entry.attributes = stream.File->Attributes;
    // The stream gets a fresh record, so the caller sees the stored size and date.
    stream.File = record(stream.File->Path);
    return true;
}

} // namespace zaltor::test
