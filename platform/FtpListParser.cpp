/*
 * Reads FTP folder listings one line at a time into FtpEntry values. A line in MLSD form is split
 * into "key=value" facts and a name. A LIST line goes to the DOS/IIS reader when it begins with a
 * digit and to the Unix "ls -l" reader otherwise. Both readers split the line into blank-separated
 * tokens held as offsets, so no text is copied before a name is decoded. Every reader ends in
 * finishEntry, which drops "." and ".." and marks names that are not UTF-8 as Unreadable. Times
 * without a year are placed by the caller's "now".
 */
#include "platform/FtpListParser.h"

#include "platform/FtpTimeFrame.h"

#include <QStringDecoder>
#include <QVarLengthArray>

namespace zaltor {

namespace {

using LineResult = FtpListParser::Line;

// A blank-separated field of a line, kept as offsets into that line; tokenText turns it back into
// a view.
struct Token
{
    qsizetype start;
    qsizetype end; // one past the last character
};
using Tokens = QVarLengthArray<Token, 16>;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits as a number; false for anything else or a value beyond 64 bits.
bool toNumber(QByteArrayView text, qint64 &value)
{
    // Eighteen digits at most keeps the running value below 2^63: 999,999,999,999,999,999 fits,
    // while a nineteenth digit could overflow before any check.
    if (text.isEmpty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

Tokens tokenize(QByteArrayView line)
{
    Tokens tokens;
    qsizetype i = 0;
    // Only the space character separates fields. A run of spaces counts as one separator, and
    // leading or trailing spaces make no empty token.
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        tokens.append({start, i});
    }
    return tokens;
}

QByteArrayView tokenText(QByteArrayView line, Token token)
{
    return line.sliced(token.start, token.end - token.start);
}

int monthNumber(QByteArrayView text)
{
    static constexpr const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    // Exactly three letters, compared without case; 0 means "not a month", which unixDate takes as
    // the cue to try the ISO form instead.
    if (text.size() != 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        if (QByteArrayView(names[m]).compare(text, Qt::CaseInsensitive) == 0)
            return m + 1;
    }
    return 0;
}

// "H:MM" or "HH:MM".
bool parseClock(QByteArrayView text, int &hour, int &minute)
{
    const qsizetype colon = text.indexOf(':');
    qint64 h = 0, m = 0;
    // The colon must stand at index 1 or 2 with exactly two digits after it. "9:05" and "09:05"
    // pass; "09:5", "123:45", hours past 23 and minutes past 59 fail.
    if (colon < 1 || colon > 2 || text.size() - colon != 3 || !toNumber(text.first(colon), h) ||
        !toNumber(text.sliced(colon + 1), m) || h > 23 || m > 59)
        return false;
    hour = int(h);
    minute = int(m);
    return true;
}

// Decodes a name strictly: a name that is not UTF-8 could not be sent back to the server.
bool decodeName(QByteArrayView bytes, QString &name)
{
    // Stateless, so each name is decoded on its own and an invalid sequence in one name cannot
    // carry into the next; name still receives what was decoded.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    name = utf8(bytes);
    return !utf8.hasError();
}

LineResult finishEntry(QByteArrayView name, FtpEntry &entry)
{
    // Empty names and the folder's "." and ".." references are no entries.
    if (name.isEmpty() || name == "." || name == "..")
        return LineResult::NoEntry;
    return decodeName(name, entry.name) ? LineResult::Entry : LineResult::Unreadable;
}

// A month and day with a time but no year: the latest such date that is not clearly in the
// future (a day of slack covers servers that give another zone's time).
DateTime dateWithoutYear(DateTime now, int month, int day, int hour, int minute)
{
    // Goes back at most four years so that Feb 29 reaches a leap year: on 2025-06-01, "Feb 29
    // 10:00" fails for 2025 and becomes 2024-02-29. On 2024-03-01, "Dec 31 10:00" lies past the
    // next day in 2024 and becomes 2023-12-31. When no year fits, the result is an empty DateTime.
    for (int year = now.year(); year >= now.year() - 4; --year) {
        bool ok = false;
        const DateTime value = DateTime::fromParts(year, month, day, hour, minute, 0, &ok);
        if (ok && value <= now.addDays(1))
            return value;
    }
    return DateTime();
}

// The date fields from token i on: "Mar  5 10:20", "Mar  5  2020" or "2024-03-05 10:20". Gives
// the date, whether it lacks the time of day, and the index of the fields' last token.
bool unixDate(QByteArrayView line, const Tokens &tokens, qsizetype i, DateTime now, DateTime &modified,
              bool &dateOnly, qsizetype &last)
{
    const QByteArrayView first = tokenText(line, tokens[i]);
    // Callers pass i only where i + 1 < tokens.size(), so this token exists; the third token is
    // checked before it is read.
    const QByteArrayView second = tokenText(line, tokens[i + 1]);
    int hour = 0, minute = 0;
    qint64 year = 0, month = monthNumber(first), day = 0;
    if (month > 0) {
        if (i + 2 >= tokens.size() || !toNumber(second, day) || day < 1 || day > 31)
            return false;
        last = i + 2;
        const QByteArrayView third = tokenText(line, tokens[last]);
        if (parseClock(third, hour, minute)) {
            modified = dateWithoutYear(now, int(month), int(day), hour, minute);
            return true;
        }
        // A four-digit year in place of the clock gives the day alone, hence dateOnly.
        if (third.size() != 4 || !toNumber(third, year))
            return false;
        modified = DateTime::fromParts(int(year), int(month), int(day));
        dateOnly = true;
        return true;
    }
    // ISO form: the first token needs dashes at offsets 4 and 7, and the next token must be a
    // clock. The date is taken as written, with no year guessing.
    if (first.size() != 10 || first[4] != '-' || first[7] != '-' || !parseClock(second, hour, minute) ||
        !toNumber(first.first(4), year) || !toNumber(first.sliced(5, 2), month) ||
        !toNumber(first.sliced(8, 2), day))
        return false;
    last = i + 1;
    modified = DateTime::fromParts(int(year), int(month), int(day), hour, minute);
    return true;
}

// "-rw-r--r--   1 owner group  1234 Mar  5 10:20 name" and its variants: the year in place of
// the time, an ISO date ("2024-03-05 10:20"), owner or group left out, ACL marks after the bits.
// The name is everything after the one blank that follows the time or year, so names with blanks
// (also leading ones) survive.
LineResult parseUnixLine(QByteArrayView line, DateTime now, FtpEntry &entry)
{
    // Ten type and permission characters plus a blank must fit, so a short line such as "total 12"
    // is no entry.
    if (line.size() < 11)
        return LineResult::NoEntry;
    switch (line[0]) {
    case '-':
        entry.type = FtpEntry::File;
        break;
    case 'd':
        entry.type = FtpEntry::Directory;
        break;
    case 'l':
        entry.type = FtpEntry::Link;
        break;
    default:
        return LineResult::NoEntry; // devices, pipes, sockets, junk
    }
    // Only characters 1 to 9 are checked. An ACL mark at index 10 stays part of the first token,
    // which is never read as a size.
    for (int i = 1; i < 10; ++i) {
        if (!QByteArrayView("rwxsStTlL-").contains(line[i]))
            return LineResult::NoEntry;
    }
    const Tokens tokens = tokenize(line);
    // The date fields at token i, and the name after them.
    const auto entryAt = [&](qsizetype i, qint64 size, LineResult &result) {
        DateTime modified;
        bool dateOnly = false;
        qsizetype last = 0;
        if (!unixDate(line, tokens, i, now, modified, dateOnly, last))
            return false;
        // Exactly one blank is skipped after the date's last token, so a name's leading blanks
        // stay. A line that ends at the date gives NoEntry but still returns true, which stops the
        // search.
        const qsizetype nameStart = tokens[last].end + 1;
        if (nameStart >= line.size()) {
            result = LineResult::NoEntry;
            return true;
        }
        QByteArrayView name = line.sliced(nameStart);
        if (entry.type == FtpEntry::Link) {
            // A link's name ends at the first " -> " and its target is what follows. The target's
            // decoding result is not checked, so a target that is not UTF-8 does not make the
            // entry Unreadable.
            const qsizetype arrow = name.indexOf(" -> ");
            if (arrow >= 0) {
                decodeName(name.sliced(arrow + 4), entry.linkTarget);
                name = name.first(arrow);
            }
        }
        entry.size = size;
        entry.modified = modified;
        entry.dateOnly = dateOnly;
        result = finishEntry(name, entry);
        return true;
    };
    LineResult result = LineResult::NoEntry;
    // Takes the first token that parses as a date and follows a number, which becomes the size. In
    // "-rw-r--r-- 1 owner group 1234 Mar 5 10:20 a b", i=2 fails because "owner" is no date, and
    // i=5 succeeds with size 1234 and name "a b". Starting at 2 keeps the permission token out of
    // the size position.
    for (qsizetype i = 2; i + 1 < tokens.size(); ++i) {
        qint64 size = 0;
        if (toNumber(tokenText(line, tokens[i - 1]), size) && entryAt(i, size, result))
            return result;
    }
    // A size no file has (negative, beyond 64 bits, "1e9") or none: the entry is listed without
    // one, which leaves a file out where nothing else gives its size.
    for (qsizetype i = 2; i + 1 < tokens.size(); ++i) {
        if (entryAt(i, -1, result))
            return result;
    }
    return LineResult::NoEntry;
}

// "04-27-03  09:15PM       <DIR>          name" or "04-27-2003  21:15   1234 name".
LineResult parseDosLine(QByteArrayView line, FtpEntry &entry)
{
    const Tokens tokens = tokenize(line);
    // A date, a time, a size or "<DIR>", and a name make at least four tokens.
    if (tokens.size() < 4)
        return LineResult::NoEntry;
    const QByteArrayView date = tokenText(line, tokens[0]);
    if ((date.size() != 8 && date.size() != 10) || date[2] != '-' || date[5] != '-')
        return LineResult::NoEntry;
    qint64 month = 0, day = 0, year = 0;
    if (!toNumber(date.first(2), month) || !toNumber(date.sliced(3, 2), day) ||
        !toNumber(date.sliced(6), year))
        return LineResult::NoEntry;
    // Two-digit years are split at 70: "03" becomes 2003 and "85" becomes 1985.
    if (date.size() == 8)
        year += year < 70 ? 2000 : 1900;

    qsizetype next = 1;
    QByteArrayView clock = tokenText(line, tokens[next++]);
    QByteArrayView half;
    // A marker glued to the clock ("09:15PM") is cut off it; otherwise a separate "AM" or "PM"
    // token is taken and skipped.
    if (clock.size() > 2 && !isDigit(clock.back())) {
        half = clock.last(2);
        clock.chop(2);
    } else if (const QByteArrayView t = tokenText(line, tokens[next]);
               t.compare("AM", Qt::CaseInsensitive) == 0 || t.compare("PM", Qt::CaseInsensitive) == 0) {
        half = t;
        ++next;
    }
    int hour = 0, minute = 0;
    if (!parseClock(clock, hour, minute) || next + 1 >= tokens.size())
        return LineResult::NoEntry;
    if (!half.isEmpty()) {
        const bool pm = half.compare("PM", Qt::CaseInsensitive) == 0;
        if ((!pm && half.compare("AM", Qt::CaseInsensitive) != 0) || hour < 1 || hour > 12)
            return LineResult::NoEntry;
        // 12AM becomes 0, 9PM becomes 21 and 12PM stays 12; with a marker, hour 0 or an hour above
        // 12 was refused just above.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const Token sizeToken = tokens[next];
    const QByteArrayView sizeText = tokenText(line, sizeToken);
    QByteArrayView name;
    if (sizeText.compare("<DIR>", Qt::CaseInsensitive) == 0) {
        entry.type = FtpEntry::Directory;
        entry.size = 0;
        // The name starts where the token after "<DIR>" starts, so any number of blanks before it
        // are skipped, while blanks inside the name stay.
        name = line.sliced(tokens[next + 1].start);
    } else {
        // A size no file has ("-5", one beyond 64 bits) leaves the entry without one.
        if (!toNumber(sizeText, entry.size)) {
            // A size token that begins with neither '-' nor a digit means the line is not in this
            // form.
            if (sizeText.front() != '-' && !isDigit(sizeText.front()))
                return LineResult::NoEntry;
            entry.size = -1;
        }
        entry.type = FtpEntry::File;
        // A file's name begins one character past the size, so blanks beyond the first one stay in
        // the name.
        name = line.sliced(sizeToken.end + 1);
    }
    entry.modified = DateTime::fromParts(int(year), int(month), int(day), hour, minute);
    return finishEntry(name, entry);
}

// "type=file;size=12;modify=20240305102033; name": facts, one blank, the name.
LineResult parseMlsdLine(QByteArrayView line, FtpEntry &entry)
{
    // The facts end at the first blank, and everything after it is the name; a line without a
    // blank has no name and is no entry.
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return LineResult::NoEntry;
    // An entry without a "type" fact counts as a file.
    entry.type = FtpEntry::File;
    const QByteArrayView facts = line.first(blank);
    QByteArrayView unique;
    for (qsizetype start = 0; start < facts.size();) {
        qsizetype end = facts.indexOf(';', start);
        if (end < 0)
            end = facts.size();
        const QByteArrayView fact = facts.sliced(start, end - start);
        start = end + 1;
        const qsizetype equals = fact.indexOf('=');
        // A fact without "=", or with "=" first and so an empty key, is skipped; unknown keys fall
        // through unused.
        if (equals <= 0)
            continue;
        const QByteArrayView key = fact.first(equals);
        const QByteArrayView value = fact.sliced(equals + 1);
        if (key.compare("type", Qt::CaseInsensitive) == 0) {
            if (value.compare("file", Qt::CaseInsensitive) == 0)
                entry.type = FtpEntry::File;
            else if (value.compare("dir", Qt::CaseInsensitive) == 0)
                entry.type = FtpEntry::Directory;
            else if (value.compare("OS.unix=symlink", Qt::CaseInsensitive) == 0 ||
                     value.first(qMin<qsizetype>(13, value.size()))
                             .compare("OS.unix=slink", Qt::CaseInsensitive) == 0)
                entry.type = FtpEntry::Link;
            else
                return LineResult::NoEntry; // cdir, pdir, devices
        } else if (key.compare("size", Qt::CaseInsensitive) == 0 ||
                   key.compare("sizd", Qt::CaseInsensitive) == 0) {
            qint64 size = 0;
            // A size that is not a plain digit run leaves the entry's size at -1.
            if (toNumber(value, size))
                entry.size = size;
        } else if (key.compare("modify", Qt::CaseInsensitive) == 0) {
            // A stamp that does not parse leaves modified empty rather than failing the line.
            entry.modified = FtpListParser::fromUtcStamp(value);
        } else if (key.compare("unique", Qt::CaseInsensitive) == 0) {
            unique = value;
        }
    }
    // Only folders are told apart by it: files carry nothing more.
    if (entry.type == FtpEntry::Directory)
        entry.unique = unique.toByteArray();
    return finishEntry(line.sliced(blank + 1), entry);
}

LineResult parseListLine(QByteArrayView line, DateTime now, FtpEntry &entry)
{
    // A leading digit marks the DOS/IIS form. Anything else, the empty line included, goes to the
    // Unix reader, which rejects what it cannot read.
    if (!line.isEmpty() && isDigit(line[0]))
        return parseDosLine(line, entry);
    return parseUnixLine(line, now, entry);
}

} // namespace

void FtpListParser::parse(Format format, QByteArrayView data, DateTime now, QList<FtpEntry> &entries,
                          QStringList *unreadable)
{
    // Lines are split at LF; the last line need not end with one, and empty data yields nothing. A
    // fresh entry per line keeps fields from carrying over.
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArrayView line = data.sliced(start, end - start);
        start = end + 1;
        FtpEntry entry;
        const Line result = parseLine(format, line, now, entry);
        if (result == Line::Entry)
            entries.append(std::move(entry));
        else if (result == Line::Unreadable && unreadable)
            unreadable->append(entry.name);
    }
}

FtpListParser::Line FtpListParser::parseLine(Format format, QByteArrayView line, DateTime now, FtpEntry &entry)
{
    // Only one CR is taken off.
    if (line.endsWith('\r'))
        line.chop(1);
    return format == Mlsd ? parseMlsdLine(line, entry) : parseListLine(line, now, entry);
}

DateTime FtpListParser::fromUtcStamp(QByteArrayView stamp)
{
    // The stamp is parsed as written and then moved out of UTC by FtpTimeFrame.
    return FtpTimeFrame::fromUtc(parseStamp(stamp));
}

DateTime FtpListParser::parseStamp(QByteArrayView stamp)
{
    qint64 y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Fourteen digits are required, optionally followed by "." and a fraction that is ignored:
    // "20240305102033.5" gives 2024-03-05 10:20:33. A shorter text or any non-digit gives the
    // empty DateTime.
    if (stamp.size() < 14 || (stamp.size() > 14 && stamp[14] != '.') || !toNumber(stamp.first(4), y) ||
        !toNumber(stamp.sliced(4, 2), mo) || !toNumber(stamp.sliced(6, 2), d) ||
        !toNumber(stamp.sliced(8, 2), h) || !toNumber(stamp.sliced(10, 2), mi) ||
        !toNumber(stamp.sliced(12, 2), s))
        return DateTime();
    return DateTime::fromParts(int(y), int(mo), int(d), int(h), int(mi), int(s));
}

} // namespace zaltor
