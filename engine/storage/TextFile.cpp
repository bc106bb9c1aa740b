#include "engine/storage/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace zaltor {

namespace {

// A file is read and decoded in blocks of this size, so that a caller may let the window work
// between them: a project of many jobs is a hundred megabytes, which a slow disk takes seconds for.
constexpr qsizetype Block = 4 * 1024 * 1024;

// Decodes the bytes from offset on into text, block by block; false where goOn answers false.
bool decodeUtf16(const QByteArray &bytes, qsizetype offset, bool littleEndian, QString &text,
                 const std::function<bool()> &goOn)
{
    const qsizetype count = (bytes.size() - offset) / 2;
    text = QString(count, Qt::Uninitialized);
    for (qsizetype at = 0; at < count; at += Block / 2) {
        if (goOn && !goOn())
            return false;
        const qsizetype n = std::min(count - at, Block / 2);
        const char *from = bytes.constData() + offset + at * 2;
        if (littleEndian)
            qFromLittleEndian<char16_t>(from, n, text.data() + at);
        else
            qFromBigEndian<char16_t>(from, n, text.data() + at);
    }
    return true;
}

// UTF-8 from offset on, each block ending before a character's continuation bytes; false where
// goOn answers false. valid: whether the bytes were UTF-8.
bool decodeUtf8(const QByteArray &bytes, qsizetype offset, QString &text, bool &valid,
                const std::function<bool()> &goOn)
{
    text = QString(bytes.size() - offset, Qt::Uninitialized);
    QChar *end = text.data();
    valid = true;
    for (qsizetype at = offset; at < bytes.size();) {
        if (goOn && !goOn())
            return false;
        qsizetype next = std::min(bytes.size(), at + Block);
        for (int back = 0; back < 3 && next < bytes.size() && (uchar(bytes[next]) & 0xC0) == 0x80; ++back)
            --next;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        end = utf8.appendToBuffer(end, QByteArrayView(bytes).sliced(at, next - at));
        valid = valid && !utf8.hasError();
        at = next;
    }
    text.truncate(end - text.constData());
    return true;
}

} // namespace

QString TextFile::decodeWindows1252(const QByteArray &bytes)
{
    // 0x80..0x9F differ from Latin-1; unassigned ones keep their code.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        text[i] = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return text;
}

QString TextFile::decode(const QByteArray &bytes, int format)
{
    QString text;
    decode(bytes, format, text, {});
    return text;
}

bool TextFile::decode(const QByteArray &bytes, int format, QString &text, const std::function<bool()> &goOn)
{
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, 2, true, text, goOn);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, 2, false, text, goOn);
    qsizetype offset = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        offset = 3;
    else if (format == Unicode)
        return decodeUtf16(bytes, 0, true, text, goOn);
    bool valid = true;
    if (!decodeUtf8(bytes, offset, text, valid, goOn))
        return false;
    if (!valid)
        text = decodeWindows1252(bytes.mid(offset));
    return true;
}

bool TextFile::read(const QString &path, int format, QString &text, QString &error,
                    const std::function<bool()> &meanwhile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QString stopped = QStringLiteral("The reading was stopped.");
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        if (meanwhile && !meanwhile()) {
            error = stopped;
            return false;
        }
        const qint64 n = file.read(bytes.data() + got, std::min(Block, bytes.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // What came after the size the file had when it was opened, or all of a file that tells none.
    bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    if (!decode(bytes, format, text, meanwhile)) {
        error = stopped;
        return false;
    }
    return true;
}

bool TextFile::write(const QString &path, const QString &text, int format, QString &error)
{
    QByteArray bytes;
    if (format == Unicode) {
        bytes.reserve(2 + text.size() * 2);
        bytes.append("\xFF\xFE", 2);
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    } else {
        bytes = text.toUtf8();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zaltor
