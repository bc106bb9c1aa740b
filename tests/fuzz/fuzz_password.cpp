// The FTP plug-in's password encoder, which reads the passwords of the settings file.
//
// - Any stored text decodes to a password or to nothing, and a password it gives encodes to a
//   text that decodes to it again.
// - Any password, under any key, encodes to printable text that decodes to it.

#include "FuzzSupport.h"

#include "plugins/ftp/cEncoding.h"

using namespace zaltor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const cEncoding encoding;
    const QString stored = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = encoding.Decode(stored);
    if (!decoded.isEmpty())
        FUZZ_EQUAL(encoding.Decode(encoding.Encode(decoded)), decoded);

    // The first line is the key, the rest the password.
    const QString text = fuzz::utf16(data, size);
    const qsizetype cut = text.indexOf(u'\n');
    const QString key = cut < 0 ? cEncoding::DefaultKey : text.left(cut);
    const QString password = cut < 0 ? text : text.mid(cut + 1);
    const QString encoded = encoding.Encode(password, key);
    FUZZ_CHECK(!encoded.isEmpty(), password);
    for (const QChar c : encoded)
        FUZZ_CHECK(c.unicode() > 32 && c.unicode() < 127, encoded);
    FUZZ_EQUAL(encoding.Decode(encoded, key), password);
    return 0;
}
