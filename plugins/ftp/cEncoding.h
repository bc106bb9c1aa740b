#pragma once

#include <QByteArray>
#include <QString>

namespace zaltor {

// A small keyed encoder of our own for the passwords in the settings file. It turns a text into a
// printable text and back, and notices a damaged text or a wrong key: the text's UTF-16 bytes
// with a check value, XORed with a fresh random key mixed with the caller's key, then the random
// key, a check value over all of it, and the bits regrouped into printable characters.
//
// Only the first 32 bytes (16 characters) of the caller's key take part; a shorter key repeats.
class cEncoding
{
public:
    // The key the FTP plug-in encodes its passwords with unless its settings name another.
    static inline const QString DefaultKey = QStringLiteral("ZaltorFTP.Connection");

    // The character code for the value 0 in the printable form.
    quint8 LowLimit = 48;
    // Bits per printable character; 8 or more leaves the bytes as they are.
    qint32 Disposition = 5;
    // True: the encoded bytes are read as UTF-16 text; false: one character per byte.
    bool Binary = false;
    bool SkipFileCRC = false;
    bool SkipDataCRC = false;

    // Regroups the values of source (sourceBits wide, less sourceBase) into values destinationBits
    // wide (plus destinationBase), least significant bits first; spareBits grows by the unused
    // bits of the last value, and whole surplus values are dropped. Throws Error.
    static void ByteDispose(const QByteArray &source, QByteArray &destination, int sourceBits,
                            int destinationBits, int sourceBase, int destinationBase, int &spareBits);
    static void JoinByte(QByteArray &target, const QByteArray &source);
    // Moves source from position on into destination; with truncate, source keeps only the bytes
    // before it. A position outside source throws Error -1.
    static void SplitByte(QByteArray &source, QByteArray &destination, qsizetype position, bool truncate);
    static bool GetCRC64(const QByteArray &data, QByteArray &crc);
    // length random bytes of 0 to 254.
    static void GenerateKey(QByteArray &key, int length);
    // Each byte XOR the key byte at its index modulo the key's length; an empty key changes nothing.
    static void BXor(QByteArray &data, const QByteArray &key);

    bool BEncode(const QByteArray &data, const QByteArray &key, QByteArray &result) const;
    // The empty text after any failure.
    QString Encode(const QString &text, const QString &key = DefaultKey) const;
    bool BDecode(const QByteArray &data, const QByteArray &key, QByteArray &result) const;
    // The empty text for a damaged or foreign text and for a wrong key.
    QString Decode(const QString &encodedText, const QString &key = DefaultKey) const;

private:
    void checkPrintable(const QByteArray &values, int spareBits) const;
};

} // namespace zaltor
