#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zaltor {

// The key list the translation editor offers: every text the program translates, one a line as
// the key, U+00FF "=" and its info field, the lines joined by CR LF.
class KeyListFile
{
public:
    struct Entry
    {
        QString Key;
        QString Info;
    };

    // The entries in file order, repeated keys included. A text without any CR LF holds none, and
    // a line that the separator does not split into exactly two parts is passed over; a leading
    // byte-order mark is no part of the first key.
    static QList<Entry> parse(const QString &text);
    // The info texts of an info field: joined by "~~", none for an empty field.
    static QStringList infoRows(const QString &info);
};

} // namespace zaltor
