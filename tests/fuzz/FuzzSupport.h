#pragma once

#include "engine/storage/IniFile.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a Qt application in a home folder of its own, a scratch folder, the
// ways the targets read their input, and a check that ends the run with a report when a reader's
// property breaks (libFuzzer then keeps the input as a crash).
namespace zaltor::fuzz {

// Made once, by LLVMFuzzerInitialize below.
inline test::TreeFixture &start()
{
    // The writers sync each file to disk; in memory that costs nothing.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    static test::IsolatedHome home;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static test::TreeFixture scratch;
    return scratch;
}

inline test::TreeFixture &scratch()
{
    return start();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as UTF-16 code units, little-endian; an odd last byte is left out. Any text, unpaired
// surrogates included, can be reached this way.
inline QString utf16(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

// Writes the bytes to a file of the scratch folder and gives its path.
inline QString file(const QString &name, const QByteArray &content)
{
    scratch().createFile(name, content);
    return scratch().absolute(name);
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every value of an INI store, "folder\\name=value", sorted: what a file says, whatever its order.
inline QStringList valuesOf(const IniFile &ini)
{
    QStringList lines;
    for (const QString &folder : ini.Folders()) {
        for (const QString &name : ini.Keys(folder)) {
            const QString key = folder + u'\\' + name;
            lines.append(key + u'=' + ini.Item(key));
        }
    }
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

inline QStringList valuesOf(const QString &path)
{
    IniFile ini;
    ini.Load(path);
    return valuesOf(ini);
}

// Where two lists of lines part: the first line that differs, from both.
inline QString difference(const QStringList &actual, const QStringList &expected)
{
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    QString text;
    QDebug(&text) << "line" << i << "of" << actual.size() << "/" << expected.size() << "\nactual:  "
                  << actual.value(i, QStringLiteral("(none)")) << "\nexpected:" << expected.value(i, QStringLiteral("(none)"));
    return text;
}

// Files as lines of text (UTF-16 after a byte-order mark, else UTF-8).
inline QString difference(const QByteArray &actual, const QByteArray &expected)
{
    const auto lines = [](const QByteArray &bytes) {
        if (!bytes.startsWith("\xFF\xFE"))
            return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        return QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
            .split(QStringLiteral("\r\n"));
    };
    return difference(lines(actual), lines(expected));
}

template <typename A, typename B> QString difference(const A &actual, const B &expected)
{
    QString text;
    QDebug(&text) << "actual:" << actual << "\nexpected:" << expected;
    return text;
}

[[noreturn]] inline void broken(const char *check, const char *where, int line, const QString &detail)
{
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", where, line, check,
                 qPrintable(detail.left(4000)));
    std::abort();
}

} // namespace zaltor::fuzz

// Each target is a program of its own that includes this once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zaltor::fuzz::start();
    return 0;
}

// Ends the run when the property does not hold; detail says what differed.
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            zaltor::fuzz::broken(#condition, __FILE__, __LINE__, (detail));                                  \
    } while (false)

// Two values that must be equal, shown when they are not.
#define FUZZ_EQUAL(actual, expected)                                                                         \
    do {                                                                                                     \
        const auto &fuzzActual = (actual);                                                                   \
        const auto &fuzzExpected = (expected);                                                               \
        if (!(fuzzActual == fuzzExpected))                                                                   \
            zaltor::fuzz::broken(#actual " == " #expected, __FILE__, __LINE__,                               \
                                 zaltor::fuzz::difference(fuzzActual, fuzzExpected));                        \
    } while (false)
