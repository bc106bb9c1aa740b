#include "contract/Error.h"
#include "plugins/ftp/cEncoding.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

namespace {

// What the FTP plug-in stores for a password of m characters: (2m + 48) bytes, 5 bits a
// character, and the marker.
qsizetype encodedLength(qsizetype characters)
{
    return (8 * (2 * characters + 48) + 4) / 5 + 1;
}

bool printable(const QString &encoded)
{
    for (qsizetype i = 0; i + 1 < encoded.size(); ++i) {
        if (encoded[i].unicode() < 48 || encoded[i].unicode() > 79)
            return false;
    }
    return !encoded.isEmpty() && encoded.back().unicode() >= 33 && encoded.back().unicode() <= 37;
}

} // namespace

class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one character") << "a";
        QTest::newRow("two characters") << "ab";
        QTest::newRow("word") << "secret";
        QTest::newRow("accents and euro") << QString::fromUtf8("pässwörd €");
        QTest::newRow("outside the BMP") << QString::fromUtf8("🔑 key 日本");
        QTest::newRow("control characters") << QString("a\r\nb\tc") + QChar(0) + "d";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x";
        QTest::newRow("long") << QString(257, QChar(u'x'));
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const cEncoding encoding;
        const QString encoded = encoding.Encode(text);
        QCOMPARE(encoded.size(), encodedLength(text.size()));
        QVERIFY2(printable(encoded), qPrintable(encoded));
        QCOMPARE(encoding.Decode(encoded), text);
        // A fresh random key every time: equal texts don't look equal.
        const QString again = encoding.Encode(text);
        QVERIFY(again != encoded);
        QCOMPARE(encoding.Decode(again), text);

        const QString key = QString::fromUtf8("another key with ümlauts");
        QCOMPARE(encoding.Decode(encoding.Encode(text, key), key), text);
    }

    // A text of 12 characters or more meets all 32 key bytes (a shorter one only the first
    // 2 × characters + 8), so every key byte counts.
    void keys_data()
    {
        QTest::addColumn<QString>("encodeKey");
        QTest::addColumn<QString>("decodeKey");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("default key") << cEncoding::DefaultKey << cEncoding::DefaultKey << true;
        QTest::newRow("first character differs") << "Key one, sixteen."
                                                 << "key one, sixteen." << false;
        QTest::newRow("16th character differs") << "0123456789abcdef"
                                                << "0123456789abcdeF" << false;
        QTest::newRow("only after 32 bytes") << "0123456789abcdef-one"
                                             << "0123456789abcdef-two" << true;
        QTest::newRow("short key repeats") << "ab"
                                           << "abababababababab" << true;
        QTest::newRow("other key") << cEncoding::DefaultKey << "something else" << false;
        // An empty key must not lose the password.
        QTest::newRow("empty key") << ""
                                   << "" << true;
        QTest::newRow("empty against set") << ""
                                           << "x" << false;
    }

    void keys()
    {
        QFETCH(QString, encodeKey);
        QFETCH(QString, decodeKey);
        QFETCH(bool, decodes);
        const cEncoding encoding;
        const QString text = QString::fromUtf8("längeres Passwort 123");
        const QString encoded = encoding.Encode(text, encodeKey);
        QVERIFY(!encoded.isEmpty());
        QCOMPARE(encoding.Decode(encoded, decodeKey), decodes ? text : QString());
    }

    // Any single character changed, to any other character (printable or not), is noticed: also
    // the marker, the unused bits of the last character and bits beyond a character's width.
    void damagedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no spare bits") << "a"; // 50 bytes fill 80 characters exactly
        QTest::newRow("spare bits") << "ab";
        QTest::newRow("word") << "secret";
    }

    void damagedText()
    {
        QFETCH(QString, text);
        const cEncoding encoding;
        const QString encoded = encoding.Encode(text);
        QCOMPARE(encoding.Decode(encoded), text);
        QString replacements;
        for (char16_t c = 32; c <= 81; ++c)
            replacements += QChar(c);
        replacements += QChar(u'€');
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            for (const QChar c : replacements) {
                if (c == encoded[i])
                    continue;
                QString damaged = encoded;
                damaged[i] = c;
                if (!encoding.Decode(damaged).isEmpty())
                    QFAIL(qPrintable(QString("position %1 as '%2' decodes").arg(i).arg(c)));
            }
        }
        QCOMPARE(encoding.Decode(encoded.chopped(1)), QString());
        QCOMPARE(encoding.Decode(encoded + u'0'), QString());
        QCOMPARE(encoding.Decode(QString()), QString());
        QCOMPARE(encoding.Decode("not encoded"), QString());
    }

    void checkValue_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("crc");
        QTest::newRow("empty") << QByteArray() << QByteArray(8, '\0');
        // Bytes 0 and 4 meet in column 0: XOR 1 ^ 5, sum 1 + 5.
        QTest::newRow("five bytes") << QByteArray::fromHex("0102030405")
                                    << QByteArray::fromHex("0402030406020304");
        // The sums run modulo 255, not 256.
        QTest::newRow("modulo 255") << QByteArray::fromHex("c8000000640000ff")
                                    << QByteArray::fromHex("ac0000ff2d000000");
    }

    void checkValue()
    {
        QFETCH(QByteArray, data);
        QByteArray crc;
        QVERIFY(cEncoding::GetCRC64(data, crc));
        QTEST(crc, "crc");
    }

    void regrouping()
    {
        // 0xFF: the low five bits (31) first, then the remaining three (7) and two spare bits.
        QByteArray printableForm;
        int spare = 0;
        cEncoding::ByteDispose(QByteArray("\xff", 1), printableForm, 8, 5, 0, 48, spare);
        QCOMPARE(printableForm, QByteArray("O7"));
        QCOMPARE(spare, 2);
        // Back: ten bits give two bytes; the spare bits drop the surplus one.
        QByteArray bytes;
        cEncoding::ByteDispose(printableForm, bytes, 5, 8, 48, 0, spare);
        QCOMPARE(bytes, QByteArray("\xff", 1));
        QCOMPARE(spare, 0);
        int none = 0;
        QVERIFY_THROWS_EXCEPTION(Error, cEncoding::ByteDispose("/", bytes, 5, 8, 48, 0, none));
    }

    // Without regrouping the block lies open: data and its check value XOR (random key XOR key),
    // then the random key, then the check value of all before it.
    void blockLayout()
    {
        cEncoding encoding;
        encoding.Disposition = 8;
        const QByteArray data = "pass";
        const QByteArray key = "k1k2";
        QByteArray block;
        QVERIFY(encoding.BEncode(data, key, block));
        QCOMPARE(block.size(), 4 + 8 + 32 + 8);
        QByteArray outer;
        QVERIFY(cEncoding::GetCRC64(block.first(44), outer));
        QCOMPARE(block.last(8), outer);
        QByteArray mixed = block.sliced(12, 32);
        for (const char byte : mixed)
            QVERIFY(uchar(byte) < 255);
        cEncoding::BXor(mixed, key);
        QByteArray inner = block.first(12);
        cEncoding::BXor(inner, mixed);
        QByteArray check;
        QVERIFY(cEncoding::GetCRC64(data, check));
        QCOMPARE(inner, data + check);
        QByteArray decoded;
        QVERIFY(encoding.BDecode(block, key, decoded));
        QCOMPARE(decoded, data);

        encoding.SkipFileCRC = true;
        encoding.SkipDataCRC = true;
        QVERIFY(encoding.BEncode(data, key, block));
        QCOMPARE(block.size(), 4 + 32);
    }

    void binaryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("odd byte count") << "a";    // 81 bytes
        QTest::newRow("even byte count") << "abc"; // 88 bytes
    }

    void binaryText()
    {
        QFETCH(QString, text);
        cEncoding encoding;
        encoding.Binary = true;
        const QString encoded = encoding.Encode(text);
        QCOMPARE(encoded.size(), (encodedLength(text.size()) + 1) / 2);
        QCOMPARE(encoding.Decode(encoded), text);
        QCOMPARE(encoding.Decode(encoded, "wrong"), QString());
    }
};

ZALTOR_TEST_MAIN(TestEncoding)
#include "tst_encoding.moc"
