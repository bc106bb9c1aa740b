#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zaltor {

// Whole text files in the formats of the stored files: UTF-16 little-endian with byte-order mark,
// or "ANSI", which is UTF-8 here and falls back to Windows-1252 for a file that is not valid UTF-8.
// Writes replace a file only once the new content is safe.
class TextFile
{
public:
    // The text-stream formats callers pass.
    enum Format { Unicode = -1, Ansi = 0, SystemDefault = -2 };

    // The file's text. A byte-order mark decides over format; without one, Unicode reads
    // UTF-16 little-endian and the other formats read UTF-8 (Windows-1252 when not valid UTF-8).
    // False with a reason in error when the file cannot be read. A large file is read and decoded
    // block by block; meanwhile, when given, is called before each block, and where it answers
    // false the read stops and fails.
    static bool read(const QString &path, int format, QString &text, QString &error,
                     const std::function<bool()> &meanwhile = {});

    // Creates or replaces the file with text: Unicode as UTF-16 LE with a byte-order mark, the
    // others as UTF-8. Written to a temporary file and renamed over the target.
    static bool write(const QString &path, const QString &text, int format, QString &error);

    static QString decode(const QByteArray &bytes, int format);
    // The same block by block, goOn called before each; false where it answers false.
    static bool decode(const QByteArray &bytes, int format, QString &text, const std::function<bool()> &goOn);
    static QString decodeWindows1252(const QByteArray &bytes);
};

} // namespace zaltor
