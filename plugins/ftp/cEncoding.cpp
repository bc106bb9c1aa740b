/*
 * Turns a text into a printable keyed form and back, for the FTP plug-in's stored passwords.
 * Encode passes the UTF-16 bytes of the text and the key, low byte first, to BEncode. BEncode
 * appends a check value and XORs the result with a fresh 32-byte random key mixed with the
 * caller's key. It then appends that random key and a second check value, and ByteDispose regroups
 * all the bits into Disposition-bit characters followed by a spare-bits marker. BDecode undoes
 * these steps in reverse order, and any Error thrown through raise is caught there, leaving an
 * empty result and false.
 */
#include "plugins/ftp/cEncoding.h"

#include "contract/Error.h"
#include "engine/storage/TextFile.h"

#include <QRandomGenerator>

namespace zaltor {

namespace {

// Error numbers for raise; BEncode and BDecode catch every one of them alike.
constexpr int ErrorOverflow = 6;
constexpr int ErrorSubscript = 9;
constexpr int ErrorDivisionByZero = 11;
constexpr int MarkerBase = 33;
constexpr int RandomKeyLength = 32;
constexpr int CheckLength = 8;

[[noreturn]] void raise(int number, const char *text)
{
    throw Error(number, QString::fromLatin1(text));
}

QByteArray utf16Bytes(const QString &text)
{
    // Two bytes per UTF-16 unit, low byte first; fromUtf16Bytes reads the same order and ignores
    // an odd last byte.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    return bytes;
}

QString fromUtf16Bytes(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8));
    return text;
}

// One byte per character in Windows-1252; a character it lacks becomes "?".
QByteArray toWindows1252(const QString &text)
{
    // A character's position in this table gives its byte: the character found at index at is
    // written as 0x80 + at.
    static const QString high = TextFile::decodeWindows1252(
        QByteArray::fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"));
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char byte = '?';
        // Code points below 0x80 and from 0xA0 to 0xFF are their own Windows-1252 byte.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            byte = char(c);
        else if (const qsizetype at = high.indexOf(QChar(c)); at >= 0)
            byte = char(0x80 + at);
        bytes[i] = byte;
    }
    return bytes;
}

} // namespace

void cEncoding::ByteDispose(const QByteArray &source, QByteArray &destination, int sourceBits,
                            int destinationBits, int sourceBase, int destinationBase, int &spareBits)
{
    if (sourceBits <= 0 || destinationBits <= 0)
        raise(ErrorDivisionByZero, "Division by zero");
    const qint64 bits = qint64(sourceBits) * source.size();
    // The count is rounded up: two 8-bit bytes regrouped into 5-bit values give bits 16 and count
    // (16 + 4) / 5 = 4.
    const qint64 count = (bits + destinationBits - 1) / destinationBits;
    destination = QByteArray(count, '\0');
    qint64 index = 0;
    int filled = 0;
    int value = 0;
    auto store = [&]() {
        // A value plus its base must fit in a byte, or Overflow is thrown.
        if (value + destinationBase < 0 || value + destinationBase > 255)
            raise(ErrorOverflow, "Overflow");
        destination[index++] = char(value + destinationBase);
        value = 0;
        filled = 0;
    };
    for (const char byte : source) {
        const int v = uchar(byte) - sourceBase;
        // A byte below sourceBase is damage, for example a printable character under LowLimit.
        if (v < 0)
            raise(ErrorOverflow, "Overflow");
        for (int bit = 0; bit < sourceBits; ++bit) {
            // Bits go least significant first, so source bit 0 lands in bit 0 of the first value.
            if ((v >> bit) & 1)
                value |= 1 << filled;
            if (++filled == destinationBits)
                store();
        }
    }
    if (filled > 0)
        store();
    // In the 2-byte example, 4 * 5 - 16 = 4 bits are unused; when decoding, this is added to the
    // spare count taken from the marker.
    spareBits += int(count * destinationBits - bits);
    // Each whole destinationBits of spare drops one trailing value. Decoding 4 characters with
    // spare 4 gives bits 20, count 3 and spare 4 + 24 - 20 = 8, so one byte goes and 2 bytes
    // remain.
    while (spareBits >= destinationBits) {
        if (destination.isEmpty())
            raise(ErrorSubscript, "Subscript out of range");
        destination.chop(1);
        spareBits -= destinationBits;
    }
}

void cEncoding::JoinByte(QByteArray &target, const QByteArray &source)
{
    target.append(source);
}

void cEncoding::SplitByte(QByteArray &source, QByteArray &destination, qsizetype position, bool truncate)
{
    // A negative position, as BDecode computes for a result shorter than a check value or a random
    // key, throws instead of yielding a short tail.
    if (position < 0 || position >= source.size())
        raise(Error::EngineError, "SplitByte: position out of range");
    destination = source.mid(position);
    if (truncate)
        source.truncate(position);
}

bool cEncoding::GetCRC64(const QByteArray &data, QByteArray &crc)
{
    uchar c[CheckLength] = {};
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar d = uchar(data[i]);
        // The four lanes take bytes i, i+4, i+8 and so on: XORed into c[j] and summed modulo 255
        // into c[4+j].
        const qsizetype j = i % 4;
        c[j] ^= d;
        c[4 + j] = uchar((c[4 + j] + d) % 255);
    }
    crc = QByteArray(reinterpret_cast<const char *>(c), CheckLength);
    return true;
}

void cEncoding::GenerateKey(QByteArray &key, int length)
{
    key.resize(length);
    for (char &byte : key)
        byte = char(QRandomGenerator::global()->bounded(255));
}

void cEncoding::BXor(QByteArray &data, const QByteArray &key)
{
    if (key.isEmpty())
        return;
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ key[i % key.size()]);
}

bool cEncoding::BEncode(const QByteArray &data, const QByteArray &key, QByteArray &result) const
{
    try {
        QByteArray random;
        GenerateKey(random, RandomKeyLength);
        // BXor cycles the key over mixed's 32 bytes, so only that many key bytes take part.
        QByteArray mixed = random;
        BXor(mixed, key);
        QByteArray block = data;
        QByteArray check;
        if (!SkipDataCRC) {
            GetCRC64(block, check);
            JoinByte(block, check);
        }
        // The inner check value is XORed along with the text, so a wrong key also spoils it.
        BXor(block, mixed);
        JoinByte(block, random);
        if (!SkipFileCRC) {
            GetCRC64(block, check);
            JoinByte(block, check);
        }
        if (Disposition < 8) {
            int spareBits = 0;
            ByteDispose(block, result, 8, Disposition, 0, LowLimit, spareBits);
            if (spareBits > 8)
                raise(Error::EngineError, "BEncode: too many spare bits");
            // The marker is the spare count plus 33; for the 2-byte example it is 4 + 33 = 37.
            result.append(char(spareBits + MarkerBase));
        } else {
            result = block;
        }
        return true;
    } catch (const Error &) {
        result.clear();
        return false;
    }
}

QString cEncoding::Encode(const QString &text, const QString &key) const
{
    QByteArray result;
    if (!BEncode(utf16Bytes(text), utf16Bytes(key), result))
        return QString();
    if (!Binary)
        return TextFile::decodeWindows1252(result);
    // An odd last byte stands alone, as a character of its own.
    if (result.size() % 2)
        result.append('\0');
    return fromUtf16Bytes(result);
}

// The regrouping would quietly ignore some damage: bits above the width of a character, unused
// bits of the last character, and a marker that still leaves the same bytes. An encoded text has
// none of them, so any of them marks a damaged text.
void cEncoding::checkPrintable(const QByteArray &values, int spareBits) const
{
    const qint64 count = values.size();
    // For n characters the encoder always leaves (n * Disposition) mod 8 spare bits, fewer than
    // Disposition; with 4 five-bit characters, 20 mod 8 = 4.
    if (spareBits != count * Disposition % 8 || spareBits >= Disposition)
        raise(Error::EngineError, "BDecode: damaged length");
    for (const char byte : values) {
        const int value = uchar(byte) - LowLimit;
        if (value < 0 || value >= 1 << Disposition)
            raise(ErrorOverflow, "Overflow");
    }
    // The top spareBits of the last value are padding and must be zero.
    if (spareBits > 0 && (uchar(values.back()) - LowLimit) >> (Disposition - spareBits))
        raise(Error::EngineError, "BDecode: damaged padding");
}

bool cEncoding::BDecode(const QByteArray &data, const QByteArray &key, QByteArray &result) const
{
    try {
        if (Disposition < 8) {
            if (data.isEmpty())
                raise(ErrorSubscript, "Subscript out of range");
            // The last byte is the marker, and the bytes before it are the values.
            int spareBits = uchar(data.back()) - MarkerBase;
            const QByteArray values = data.first(data.size() - 1);
            checkPrintable(values, spareBits);
            ByteDispose(values, result, Disposition, 8, LowLimit, 0, spareBits);
        } else {
            result = data;
        }
        QByteArray check, expected;
        if (!SkipFileCRC) {
            // The outer check is tested first, over everything before it, so damage is found
            // before the random key is taken.
            SplitByte(result, check, result.size() - CheckLength, true);
            GetCRC64(result, expected);
            if (check != expected)
                raise(Error::EngineError, "BDecode: check value differs");
        }
        QByteArray mixed;
        // The last 32 bytes are the random key; mixed with the caller's key, it undoes the XOR
        // done in BEncode.
        SplitByte(result, mixed, result.size() - RandomKeyLength, true);
        BXor(mixed, key);
        BXor(result, mixed);
        if (!SkipDataCRC) {
            SplitByte(result, check, result.size() - CheckLength, true);
            GetCRC64(result, expected);
            if (check != expected)
                raise(Error::EngineError, "BDecode: check value differs");
        }
        return true;
    } catch (const Error &) {
        result.clear();
        return false;
    }
}

QString cEncoding::Decode(const QString &encodedText, const QString &key) const
{
    QByteArray data;
    if (Binary) {
        data = utf16Bytes(encodedText);
        // A lone last byte was written as a character with a zero high byte.
        if (Disposition < 8 && data.size() >= 2 && data.back() == '\0')
            data.chop(1);
    } else {
        // Each character becomes the one byte it was decoded from in Encode.
        data = toWindows1252(encodedText);
    }
    QByteArray result;
    if (!BDecode(data, utf16Bytes(key), result))
        return QString();
    return fromUtf16Bytes(result);
}

} // namespace zaltor
