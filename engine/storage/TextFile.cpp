#include "engine/storage/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

namespace zaltor {

namespace {

QString decodeUtf16(const QByteArray &bytes, qsizetype offset, bool littleEndian)
{
    const qsizetype count = (bytes.size() - offset) / 2;
    QString text(count, Qt::Uninitialized);
    // In one pass over the whole text: a project of many jobs is tens of megabytes.
    const char *from = bytes.constData() + offset;
    if (littleEndian)
        qFromLittleEndian<char16_t>(from, count, text.data());
    else
        qFromBigEndian<char16_t>(from, count, text.data());
    return text;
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
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, 2, true);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, 2, false);
    qsizetype offset = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        offset = 3;
    else if (format == Unicode)
        return decodeUtf16(bytes, 0, true);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes).sliced(offset));
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes.mid(offset));
}

bool TextFile::read(const QString &path, int format, QString &text, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    text = decode(bytes, format);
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
