/*
 * Splits a key list text into key and info pairs, and an info field into its rows. Both are static
 * helpers that keep no state.
 */
#include "app/settings/KeyListFile.h"

namespace zaltor {

QList<KeyListFile::Entry> KeyListFile::parse(const QString &text)
{
    QList<Entry> entries;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text with no CR LF gives a single line and so no entries, even if that line would split in
    // two.
    if (lines.size() < 2)
        return entries;
    const QString separator = QStringLiteral("\u00FF=");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QStringList parts = line.split(separator);
        if (parts.size() == 2)
            entries.append({parts[0], parts[1]});
    }
    return entries;
}

QStringList KeyListFile::infoRows(const QString &info)
{
    return info.isEmpty() ? QStringList() : info.split(QStringLiteral("~~"));
}

} // namespace zaltor
