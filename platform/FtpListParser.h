#pragma once

#include "platform/FtpEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace zaltor {

// Reads the folder listings FTP servers send: LIST in the Unix "ls -l" forms (with year, with
// time, or ISO dates) and the DOS/IIS form, and MLSD fact lines.
class FtpListParser
{
public:
    enum Format { List, Mlsd };
    // What one line of a listing holds: nothing to list, an entry, or an entry whose name is not
    // valid UTF-8 (its name shown as far as it decodes).
    enum class Line { NoEntry, Entry, Unreadable };

    // Appends the entries of a whole listing. Lines that describe no file, folder or link (totals,
    // devices, junk) and the entries "." and ".." are left out. An entry whose name is not valid
    // UTF-8 cannot be named back to the server; it goes to unreadable (shown as far as it decodes)
    // instead of entries. now decides the year of LIST times given without one.
    static void parse(Format format, QByteArrayView data, DateTime now, QList<FtpEntry> &entries,
                      QStringList *unreadable = nullptr);
    // One line, without its line end (a CR before it is taken off), so that a listing can be read
    // as it comes.
    static Line parseLine(Format format, QByteArrayView line, DateTime now, FtpEntry &entry);

    // A "YYYYMMDDHHMMSS[.fff]" UTC time stamp (MLSD) as a local date; zero when the text is not
    // one.
    static DateTime fromUtcStamp(QByteArrayView stamp);
    // The same stamp as the wall-clock time it writes, in whatever frame; zero when the text is
    // not one.
    static DateTime parseStamp(QByteArrayView stamp);
};

} // namespace zaltor
