// Language files, as the translation table reads and the translation editor writes them.
//
// - A file the table reads, written and read again gives the same table, character set and
//   direction; writing that again gives the same file.
// - Translations the editor stores (the input as lines of text and translation) read back as
//   stored, for every text the program can hold: one without a line break or the separator.

#include "FuzzSupport.h"

#include "engine/storage/cLocalization.h"

using namespace zaltor;

namespace {

const QString Separator = QStringLiteral("\u00FF=");

QStringList tableOf(const cLocalization &table)
{
    QStringList lines = table.Keys();
    const QStringList items = table.Items();
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] += u'\n' + items.value(i);
    lines.append(QString::number(table.CharSet()) + u'/' + QString::number(table.RightToLeft()));
    return lines;
}

QByteArray savedTo(cLocalization &table, const QString &name)
{
    const QString path = fuzz::scratch().absolute(name);
    FUZZ_CHECK(table.Save(path), table.LastError());
    return fuzz::read(path);
}

void fileRoundTrip(const QByteArray &input)
{
    cLocalization first;
    if (!first.LoadFile(fuzz::file(QStringLiteral("input.lng"), input)))
        return;
    const QByteArray written = savedTo(first, QStringLiteral("written.lng"));
    cLocalization second;
    FUZZ_CHECK(second.LoadFile(fuzz::scratch().absolute(QStringLiteral("written.lng"))), second.LastError());
    FUZZ_EQUAL(tableOf(second), tableOf(first));
    FUZZ_EQUAL(savedTo(second, QStringLiteral("again.lng")), written);
}

void storedRoundTrip(const QString &text)
{
    cLocalization stored;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].contains(QStringLiteral("\r\n")) || lines[i].contains(Separator))
            continue;
        stored.setItemA(lines[i], lines[i + 1]);
    }
    savedTo(stored, QStringLiteral("stored.lng"));
    cLocalization back;
    FUZZ_CHECK(back.LoadFile(fuzz::scratch().absolute(QStringLiteral("stored.lng"))), back.LastError());
    FUZZ_EQUAL(tableOf(back), tableOf(stored));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fileRoundTrip(fuzz::bytes(data, size));
    storedRoundTrip(fuzz::utf16(data, size));
    return 0;
}
