#include "platform/FtpTimeFrame.h"

#include <cstdlib>

namespace zaltor {

namespace {

constexpr qint64 QuarterHour = 15 * 60;
// Listed times are cut to the minute, and a clock is read a moment after the file was stored.
constexpr qint64 Slack = 60;

// 1970-01-01, the origin of Unix time.
constexpr DateTime Epoch = DateTime::fromSeconds(25569 * DateTime::SecondsPerDay);

} // namespace

DateTime FtpTimeFrame::fromUtc(DateTime utc)
{
    if (utc.isZero())
        return utc;
    // Past the last day that converts (the end of the year 9999, east of UTC) the wall clock
    // stays: such a time is no file's, and must not read as unknown.
    const DateTime local = DateTime::fromUnixTime(Epoch.secondsTo(utc));
    return local.isZero() ? utc : local;
}

DateTime FtpTimeFrame::toUtc(DateTime local)
{
    return local.isZero() ? local : Epoch.addSeconds(local.toUnixTime());
}

DateTime FtpTimeFrame::minuteOf(DateTime time)
{
    qint64 second = time.seconds() % 60;
    if (second < 0)
        second += 60;
    return time.addSeconds(-second);
}

bool FtpTimeFrame::zoneOffset(qint64 seconds, qint64 &rounded)
{
    const qint64 quarters = (std::llabs(seconds) + QuarterHour / 2) / QuarterHour;
    const qint64 nearest = (seconds < 0 ? -quarters : quarters) * QuarterHour;
    if (std::llabs(seconds - nearest) > Slack || nearest > EastmostOffset || nearest < -WestmostOffset)
        return false;
    rounded = nearest;
    return true;
}

bool FtpTimeFrame::learnStampOffset(DateTime stamp, DateTime listed)
{
    // Taken as a UTC stamp, the stamp tells how far the listing lies ahead of UTC.
    qint64 listingAhead = 0;
    if (!zoneOffset(minuteOf(stamp).secondsTo(minuteOf(listed)), listingAhead))
        return false;
    qint64 offset = -listingAhead;
    m_stampOffsetKnown = true;
    // UTC, as the standard has it, holds across the seasons, which a fixed offset to a local
    // listing does not.
    const bool inListingFrame = !utcStamp(stamp, listed);
    if (!inListingFrame)
        offset = 0;
    const bool changed = inListingFrame != m_stampsInListingFrame || offset != m_stampOffset;
    m_stampsInListingFrame = inListingFrame;
    m_stampOffset = offset;
    return changed;
}

bool FtpTimeFrame::utcStamp(DateTime stamp, DateTime listed) const
{
    qint64 fromUtcStamp = 0;
    return zoneOffset(minuteOf(toUtc(fromListing(listed))).secondsTo(minuteOf(stamp)), fromUtcStamp) &&
           fromUtcStamp == 0;
}

bool FtpTimeFrame::learnClock(DateTime listed, DateTime utcNow)
{
    qint64 offset = 0, localOffset = 0;
    if (!zoneOffset(minuteOf(utcNow).secondsTo(minuteOf(listed)), offset) ||
        !zoneOffset(utcNow.secondsTo(fromUtc(utcNow)), localOffset))
        return false;
    const bool fixed = offset != localOffset;
    const bool changed = fixed != m_fixedListing || (fixed && offset != m_listingOffset);
    setListing(fixed, offset);
    return changed;
}

void FtpTimeFrame::setListing(bool fixed, qint64 offset)
{
    m_listingKnown = true;
    m_fixedListing = fixed;
    m_listingOffset = fixed ? offset : 0;
}

DateTime FtpTimeFrame::fromListing(DateTime listed) const
{
    if (!m_fixedListing || listed.isZero())
        return listed;
    return fromUtc(listed.addSeconds(-m_listingOffset));
}

DateTime FtpTimeFrame::toListing(DateTime local) const
{
    if (!m_fixedListing || local.isZero())
        return local;
    return toUtc(local).addSeconds(m_listingOffset);
}

DateTime FtpTimeFrame::fromStamp(DateTime stamp) const
{
    if (stamp.isZero())
        return stamp;
    return m_stampsInListingFrame ? fromListing(stamp.addSeconds(-m_stampOffset)) : fromUtc(stamp);
}

DateTime FtpTimeFrame::toStamp(DateTime local) const
{
    if (local.isZero())
        return local;
    return m_stampsInListingFrame ? toListing(local).addSeconds(m_stampOffset) : toUtc(local);
}

bool FtpTimeFrame::keepsCachedTime(DateTime cached, DateTime listedDay) const
{
    const DateTime inFrame = toListing(cached);
    return inFrame.date() == listedDay && inFrame != listedDay;
}

} // namespace zaltor
