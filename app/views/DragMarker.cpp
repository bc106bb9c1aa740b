/*
 * Writes and reads the marker file for drags. encode turns the base path and entries into UTF-16LE
 * text with a byte-order mark, and decode parses that text back, rejecting anything malformed.
 * write and read both go through the owner-only runtime folder that folder makes. read decodes a
 * file only after isOurs has placed it in that folder.
 */
#include "app/views/DragMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace zaltor {

namespace {

// Lines are joined with CR LF, and every entry line starts with one of two prefixes, each two
// characters long.
const QString LineEnd = QStringLiteral("\r\n");
const QString FilePrefix = QStringLiteral("f:");
const QString FolderPrefix = QStringLiteral("d:");
constexpr char ByteOrderMark[] = "\xFF\xFE";
// A marker lists a selection, never more than this.
constexpr qint64 MaxSize = 64 * 1024 * 1024;

} // namespace

QString DragMarker::folder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    const QString own = runtime + QStringLiteral("/Zaltor");
    if (!QFileInfo(own).isDir() && !QDir().mkpath(own))
        return QString();
    // The permissions are set on each call, also for a folder that already existed, so it ends up
    // owner-only.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return own;
}

QString DragMarker::path()
{
    const QString own = folder();
    return own.isEmpty() ? QString() : own + u'/' + FileName;
}

bool DragMarker::isOurs(const QString &systemPath)
{
    const QFileInfo dropped(systemPath);
    if (dropped.fileName() != FileName || !dropped.isFile())
        return false;
    const QString own = folder();
    // Both paths are canonical, so a link to the marker, or a runtime folder reached through a
    // link, still compares equal.
    return !own.isEmpty() &&
           QFileInfo(dropped.canonicalFilePath()).absolutePath() == QFileInfo(own).canonicalFilePath();
}

bool DragMarker::validName(const QString &name)
{
    if (name.isEmpty() || name == u'.' || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

QByteArray DragMarker::encode() const
{
    QString text = basePath;
    for (const Entry &entry : entries)
        text += LineEnd + (entry.file ? FilePrefix : FolderPrefix) + entry.name;
    // Two bytes hold the mark, then two bytes per UTF-16 unit: base path "a" with one file "b"
    // gives "a\r\nf:b", which is 6 units and 14 bytes.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    memcpy(bytes.data(), ByteOrderMark, 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + 2);
    return bytes;
}

std::optional<DragMarker> DragMarker::decode(const QByteArray &bytes)
{
    // An odd length can't be made of whole UTF-16 units, so it is refused before any conversion.
    if (!bytes.startsWith(QByteArray(ByteOrderMark, 2)) || bytes.size() % 2 != 0)
        return std::nullopt;
    // Plain UTF-16 LE after the marker's own mark: a later U+FEFF or U+FFFE is text, not a mark.
    QString text((bytes.size() - 2) / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData() + 2, text.size(), text.data());
    // A trailing CR LF leaves an empty last line, which carries neither prefix, so the whole
    // decode fails.
    const QStringList lines = text.split(LineEnd);
    DragMarker marker;
    marker.basePath = lines.first();
    if (marker.basePath.isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool file = line.startsWith(FilePrefix);
        if (!file && !line.startsWith(FolderPrefix))
            return std::nullopt;
        // Both prefixes are two characters long, so mid(2) leaves just the name.
        Entry entry{file, line.mid(2)};
        if (!validName(entry.name))
            return std::nullopt;
        marker.entries.append(entry);
    }
    // A base path with no entries is not a marker.
    if (marker.entries.isEmpty())
        return std::nullopt;
    return marker;
}

bool DragMarker::write() const
{
    const QString target = path();
    if (target.isEmpty())
        return false;
    // A new file renamed over the last one: a link planted at the name is replaced, not followed.
    QSaveFile file(target);
    // Each step must succeed. commit renames the finished file into place, and without a commit
    // the temporary file is discarded.
    return file.open(QIODevice::WriteOnly) && file.write(encode()) >= 0 && file.commit();
}

std::optional<DragMarker> DragMarker::read(const QString &systemPath)
{
    if (!isOurs(systemPath))
        return std::nullopt;
    QFile file(systemPath);
    // A file larger than MaxSize is refused before anything is read.
    if (file.size() > MaxSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

} // namespace zaltor
