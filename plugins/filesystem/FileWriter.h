#pragma once

#include "contract/cpFile.h"
#include "engine/storage/FileSystemEx.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zaltor {
class cFileStream;
}

namespace zaltor::fs {

// Writes the file-system location's files: each stream writes a temporary copy beside its file,
// which takes the file's name only once it is complete, so the old content stays whole until then.
// Failures throw Error with the cause.
class FileWriter
{
public:
    // A text for the user in the user's language, with its values filled in.
    using Localize = std::function<QString(const QString &text, const QVariantList &values)>;

    // The end of a temporary copy's name.
    static constexpr char TemporarySuffix[] = ".zlt";

    explicit FileWriter(Localize localize);
    ~FileWriter();

    // The location's device and file-system type at connecting.
    void connected(quint64 device, long fileSystemType);

    // Opens the stream's file for writing: its temporary copy is made.
    void open(cFileStream &stream);
    void write(cFileStream &stream, const char *buffer);
    // Gives the complete copy the file's name, or discards it when the stream was cancelled; the
    // written file's record, or none where the file system must be asked for it (also after a
    // cancelled stream). The stream's buffer is free for the next stream afterwards.
    cpFilePtr close(cFileStream &stream);

    // Whether the file at path is a temporary copy that one of our writes made and never finished.
    static bool markedTemporary(const QByteArray &path);
    // Removes the file at path when it is such a copy that no write holds any more (a killed
    // run's): marked, and not locked by a stream that writes it. True when it was removed.
    static bool removeAbandoned(const QByteArray &path);
    // Closes the stream's descriptor (read or write), taken from the stream first so that nothing
    // closes it again.
    static void closeHandle(cFileStream &stream);

private:
    // Blocks written through a stream gather in a page-aligned buffer and go to the file in whole
    // chunks: the blocks' odd size would make every write start inside a page, which costs the
    // kernel far more than the copy into the buffer. A buffer stays with the writer for the
    // next stream once its stream is closed (fd -1).
    struct WriteBehind
    {
        struct Release
        {
            void operator()(char *data) const { std::free(data); }
        };
        int fd = -1;
        qint64 used = 0;
        std::unique_ptr<char, Release> data;
        // The stream's temporary copy, and the permission bits of the file it replaces (-1 for a
        // new file).
        QByteArray temporary;
        qint32 replacedMode = -1;
    };
    // Creates the temporary copy at that path exclusively and marks it as ours; its descriptor.
    int createTemporary(const QByteArray &temporary);
    // The index of a buffer no stream uses, made when there is none.
    size_t spareWrites();
    WriteBehind *writesOf(int fd);
    // Writes out what the buffer holds.
    void flushWrites(WriteBehind &writes);
    cpFilePtr commit(cFileStream &stream, WriteBehind &writes);

    const Localize m_localize;
    FileSystemEx m_fsx;
    std::vector<WriteBehind> m_writes;
    // The location folder's device at connecting.
    quint64 m_device = 0;
    // The location's file system keeps permission bits and times as they are set.
    bool m_keepsWhatIsSet = false;
    // The process's file mode mask at connecting, which new copies take as cp does.
    quint32 m_umask = 022;
};

} // namespace zaltor::fs
