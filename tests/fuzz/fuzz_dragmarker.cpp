// The drag marker file "d~d", as another instance of the program reads it.
//
// - A marker read from any bytes, written again, gives those bytes back.
// - A marker the program writes (the input as a base path and names) reads back as written.

#include "FuzzSupport.h"

#include "app/views/DragMarker.h"

using namespace zaltor;

namespace {

QStringList describe(const DragMarker &marker)
{
    QStringList lines{marker.basePath};
    for (const DragMarker::Entry &entry : marker.entries)
        lines.append((entry.file ? QStringLiteral("f ") : QStringLiteral("d ")) + entry.name);
    return lines;
}

void readRoundTrip(const QByteArray &input)
{
    const std::optional<DragMarker> marker = DragMarker::decode(input);
    if (marker)
        FUZZ_EQUAL(marker->encode(), input);
}

// Lines of the input: the base path, then names; a name's first character says file or folder.
void writtenRoundTrip(const QString &text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    DragMarker marker;
    marker.basePath = lines.first();
    if (marker.basePath.isEmpty())
        return;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = lines[i].mid(1);
        if (DragMarker::validName(name))
            marker.entries.append({lines[i].startsWith(u'f'), name});
    }
    if (marker.entries.isEmpty())
        return;
    const std::optional<DragMarker> back = DragMarker::decode(marker.encode());
    FUZZ_CHECK(back.has_value(), describe(marker).join(u'\n'));
    FUZZ_EQUAL(describe(*back), describe(marker));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readRoundTrip(fuzz::bytes(data, size));
    writtenRoundTrip(fuzz::utf16(data, size));
    return 0;
}
