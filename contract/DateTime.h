#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

class QDateTime;

namespace zaltor {

// A local date and time in whole seconds, counted from day 0 (1899-12-30 00:00:00), the origin of
// the stored day numbers. The zero value stands for "unknown". The value is wall-clock time: it
// carries no offset and is turned into system time at its own UTC offset.
class DateTime
{
public:
    constexpr DateTime() = default;

    static constexpr DateTime fromSeconds(qint64 seconds) { return DateTime(seconds); }
    // False in ok (and the zero value) for a day or time that does not exist.
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, bool *ok = nullptr);
    static DateTime fromDayNumber(qint64 day) { return DateTime(day * SecondsPerDay); }
    static DateTime fromQDateTime(const QDateTime &value);
    // Seconds since 1970-01-01 UTC, taken at the local offset of that moment.
    static DateTime fromUnixTime(qint64 unixSeconds);
    // The conversions keep the zone's offsets by day; a program that takes another zone (TZ and
    // tzset()) calls this once it has.
    static void zoneChanged();
    static DateTime currentDateTime();

    // "year/month/day hour:minute:second" without leading zeros. "0" and the text of the zero
    // value read as zero; a date alone reads as midnight. Any other text sets ok to false.
    static DateTime fromStoredText(const QString &text, bool *ok = nullptr);
    QString toStoredText() const;

    constexpr qint64 seconds() const { return m_seconds; }
    constexpr bool isZero() const { return m_seconds == 0; }
    // Whole days since day 0 (negative before it).
    qint64 dayNumber() const;
    // The date alone, at midnight.
    DateTime date() const { return fromDayNumber(dayNumber()); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // 0 Sunday .. 6 Saturday.
    int dayOfWeek() const;

    // The moment this wall-clock time stands for, at its own UTC offset.
    qint64 toUnixTime() const;
    QDateTime toQDateTime() const;

    constexpr DateTime addSeconds(qint64 seconds) const { return DateTime(m_seconds + seconds); }
    constexpr DateTime addDays(qint64 days) const { return DateTime(m_seconds + days * SecondsPerDay); }
    constexpr qint64 secondsTo(DateTime other) const { return other.m_seconds - m_seconds; }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;
    friend constexpr bool operator==(DateTime, DateTime) = default;

    static constexpr qint64 SecondsPerDay = 86400;

private:
    constexpr explicit DateTime(qint64 seconds) : m_seconds(seconds) {}

    struct Civil
    {
        int year, month, day, hour, minute, second;
    };
    Civil civil() const;

    qint64 m_seconds = 0;
};

} // namespace zaltor
