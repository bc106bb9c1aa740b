#include "contract/DateTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <atomic>
#include <ctime>
#include <limits>
#include <optional>

namespace zaltor {

namespace {

// Days between 1970-01-01 and the given civil date (proleptic Gregorian calendar).
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

struct YearMonthDay
{
    qint64 year;
    unsigned month, day;
};

constexpr YearMonthDay civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr qint64 DayZeroFromUnix = daysFromCivil(1899, 12, 30);

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads digits from text at pos; false when there are none.
bool readNumber(const QString &text, qsizetype &pos, int &value)
{
    const qsizetype start = pos;
    qint64 v = 0;
    while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
        v = v * 10 + (text[pos].unicode() - u'0');
        if (v > 99999)
            return false;
        ++pos;
    }
    value = int(v);
    return pos > start;
}

} // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, bool *ok)
{
    const bool valid = month >= 1 && month <= 12 && day >= 1 && year >= 1 && year <= 9999 &&
                       day <= daysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
                       minute < 60 && second >= 0 && second < 60;
    if (ok)
        *ok = valid;
    if (!valid)
        return DateTime();
    const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day)) - DayZeroFromUnix;
    return DateTime(days * SecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return DateTime();
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return fromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

namespace {

// The library's conversion of a moment into local wall-clock time; zero where it has none.
DateTime libraryLocalTime(qint64 unixSeconds)
{
    const time_t t = time_t(unixSeconds);
    struct tm parts = {};
    if (!localtime_r(&t, &parts))
        return DateTime();
    return DateTime::fromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                               parts.tm_min, parts.tm_sec);
}

// The library's moment of a local wall-clock time, the offset in force at that date.
qint64 libraryUnixTime(const DateTime &local)
{
    struct tm parts = {};
    parts.tm_year = local.year() - 1900;
    parts.tm_mon = local.month() - 1;
    parts.tm_mday = local.day();
    parts.tm_hour = local.hour();
    parts.tm_min = local.minute();
    parts.tm_sec = local.second();
    parts.tm_isdst = -1; // the offset in force at that date, not today's
    return qint64(mktime(&parts));
}

// Offsets of local wall-clock time from UTC by UTC day. A listing converts the times of many files
// of the same days, and the library takes a lock and looks up the zone's rules for every one (and
// mktime() looks at the zone's file again for every call). A day is kept only when its first and its
// last second convert at the same offset, so a day on which the clocks change is always left to the
// library; the days are dropped once the program took another zone. (The library's tzname and
// timezone can't tell: every conversion sets them to the zone's names and offset at the moment
// converted, and another thread's conversion may be halfway through.)
std::atomic<unsigned> zoneGeneration{0};

class ZoneDays
{
public:
    DateTime convert(qint64 unixSeconds)
    {
        followZone();
        const std::optional<qint64> offset =
            inRange(unixSeconds) ? offsetOf(floorDiv(unixSeconds, DateTime::SecondsPerDay)) : std::nullopt;
        return offset ? DateTime::fromSeconds(unixSeconds + *offset) : libraryLocalTime(unixSeconds);
    }

    qint64 unixTime(const DateTime &local)
    {
        // The UTC day the local time would fall on at no offset; the zone's offset is less than a day.
        const qint64 asUtc = local.seconds() - UnixZero;
        if (!inRange(asUtc))
            return libraryUnixTime(local);
        followZone();
        const qint64 day = floorDiv(asUtc, DateTime::SecondsPerDay);
        // When the days around it share one offset, no change of the clocks is near and the local
        // time names exactly one moment.
        const std::optional<qint64> offset = offsetOf(day);
        for (qint64 near = day - 2; offset && near <= day + 2; ++near)
            if (offsetOf(near) != offset)
                return libraryUnixTime(local);
        return offset ? local.seconds() - *offset : libraryUnixTime(local);
    }

private:
    // DateTime seconds of the Unix epoch.
    static constexpr qint64 UnixZero = -DayZeroFromUnix * DateTime::SecondsPerDay;

    // Far beyond any stored date the library answers alone.
    static bool inRange(qint64 unixSeconds)
    {
        return unixSeconds >= -(qint64(1) << 40) && unixSeconds <= (qint64(1) << 40);
    }

    // Forgets the days once the program took another zone.
    void followZone()
    {
        const unsigned generation = zoneGeneration.load(std::memory_order_acquire);
        if (m_generation != generation) {
            m_days.fill(Day{});
            m_generation = generation;
        }
    }

    // DateTime seconds minus Unix seconds all through a UTC day; none on a day the clocks change.
    std::optional<qint64> offsetOf(qint64 day)
    {
        Day &kept = m_days[size_t(day) % m_days.size()];
        if (kept.day != day) {
            const qint64 first = day * DateTime::SecondsPerDay;
            const qint64 last = first + DateTime::SecondsPerDay - 1;
            const DateTime atFirst = libraryLocalTime(first);
            const DateTime atLast = libraryLocalTime(last);
            const bool uniform = !atFirst.isZero() && !atLast.isZero() &&
                                 atFirst.seconds() - first == atLast.seconds() - last;
            kept = {day, uniform ? std::optional<qint64>(atFirst.seconds() - first) : std::nullopt};
        }
        return kept.offset;
    }

    struct Day
    {
        qint64 day = std::numeric_limits<qint64>::min();
        std::optional<qint64> offset;
    };
    // Over five years of days before two share a place.
    std::array<Day, 2048> m_days{};
    unsigned m_generation = 0;
};

ZoneDays &zoneDays()
{
    thread_local ZoneDays days;
    return days;
}

} // namespace

DateTime DateTime::fromUnixTime(qint64 unixSeconds)
{
    return zoneDays().convert(unixSeconds);
}

void DateTime::zoneChanged()
{
    zoneGeneration.fetch_add(1, std::memory_order_acq_rel);
}

DateTime DateTime::currentDateTime()
{
    return fromUnixTime(qint64(std::time(nullptr)));
}

DateTime DateTime::fromStoredText(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    if (t == u"0") {
        if (ok)
            *ok = true;
        return DateTime();
    }
    qsizetype pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    auto expect = [&](QChar c) {
        if (pos < t.size() && t[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!readNumber(t, pos, y) || !expect(u'/') || !readNumber(t, pos, mo) || !expect(u'/') ||
        !readNumber(t, pos, d))
        return DateTime();
    if (pos < t.size()) {
        if (!expect(u' '))
            return DateTime();
        while (expect(u' ')) {
        }
        if (!readNumber(t, pos, h) || !expect(u':') || !readNumber(t, pos, mi))
            return DateTime();
        if (expect(u':') && !readNumber(t, pos, s))
            return DateTime();
        if (pos != t.size())
            return DateTime();
    }
    return fromParts(y, mo, d, h, mi, s, ok);
}

QString DateTime::toStoredText() const
{
    const Civil c = civil();
    // Digit by digit, without QString::arg reading a pattern six times: a project writes and
    // compares three dates for each of its jobs.
    char16_t text[48];
    qsizetype length = 0;
    const auto put = [&](qint64 number, char16_t after) {
        if (number < 0) {
            text[length++] = u'-';
            number = -number;
        }
        char16_t digits[20];
        qsizetype count = 0;
        do {
            digits[count++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0)
            text[length++] = digits[--count];
        if (after)
            text[length++] = after;
    };
    put(c.year, u'/');
    put(c.month, u'/');
    put(c.day, u' ');
    put(c.hour, u':');
    put(c.minute, u':');
    put(c.second, 0);
    return QString(reinterpret_cast<const QChar *>(text), length);
}

qint64 DateTime::dayNumber() const
{
    return floorDiv(m_seconds, SecondsPerDay);
}

DateTime::Civil DateTime::civil() const
{
    const qint64 days = dayNumber();
    const qint64 rest = m_seconds - days * SecondsPerDay;
    const YearMonthDay ymd = civilFromDays(days + DayZeroFromUnix);
    return {int(ymd.year),    int(ymd.month),      int(ymd.day),
            int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

int DateTime::year() const
{
    return civil().year;
}
int DateTime::month() const
{
    return civil().month;
}
int DateTime::day() const
{
    return civil().day;
}
int DateTime::hour() const
{
    return civil().hour;
}
int DateTime::minute() const
{
    return civil().minute;
}
int DateTime::second() const
{
    return civil().second;
}

int DateTime::dayOfWeek() const
{
    // Day 0 was a Saturday.
    return int(((dayNumber() + 6) % 7 + 7) % 7);
}

qint64 DateTime::toUnixTime() const
{
    return zoneDays().unixTime(*this);
}

QDateTime DateTime::toQDateTime() const
{
    const Civil c = civil();
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), Qt::LocalTime);
}

} // namespace zaltor
