#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace zaltor::test {

// A stored file's bytes: byte-order mark, then UTF-16 little-endian.
inline QByteArray utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The text of such bytes, or a marker text when they are not in that form.
inline QString textOfUtf16File(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return QStringLiteral("<not UTF-16 LE with byte-order mark>");
    QString text;
    for (qsizetype i = 2; i < bytes.size(); i += 2)
        text.append(QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

// Writes the lines as a project file: UTF-16 with byte-order mark, CR LF after every line.
inline bool writeProject(const QString &path, const QStringList &lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(utf16File(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
}

} // namespace zaltor::test
