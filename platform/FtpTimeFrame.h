#pragma once

#include "contract/DateTime.h"

namespace zaltor {

// How the times one FTP server gives relate to this machine's local time.
//
// A LIST time is the server's wall clock in its listing frame, taken as local time until a clock
// reading says otherwise. An MDTM stamp is a wall clock too: UTC by the standard, but some servers
// give their local time there. One file's stamp beside its LIST time tells which: stamps that are
// not UTC are read and written Δ away from the listing frame, so every time from the server is in
// one frame and a time written reads back equal. Until then, stamps are taken to be in the listing
// frame (Δ = 0), as the LIST-only servers people run (vsftpd) give them.
class FtpTimeFrame
{
public:
    // Zones run from UTC-12 to UTC+14 (seconds): a listing's offset from UTC lies within them, so a
    // UTC stamp lies at most the eastmost offset before the time listed beside it and at most the
    // westmost after it.
    static constexpr qint64 EastmostOffset = 14 * 3600;
    static constexpr qint64 WestmostOffset = 12 * 3600;

    // Local and UTC wall clocks, each at the date's own offset; zero (unknown) stays zero.
    static DateTime fromUtc(DateTime utc);
    static DateTime toUtc(DateTime local);
    // The time at the start of its minute.
    static DateTime minuteOf(DateTime time);
    // How far a clock lies ahead of UTC, rounded to a quarter hour; false when it lies more than a
    // minute off one, or outside the zones: then it is no zone's offset.
    static bool zoneOffset(qint64 seconds, qint64 &rounded);

    // Learns the stamps' frame from one regular file: its MDTM stamp and its LIST time, which has
    // hour and minute; nothing is learnt where the listing would not lie a zone's offset from the
    // stamp. True when the frame changed, so stamps read before are off.
    bool learnStampOffset(DateTime stamp, DateTime listed);
    // Whether the stamp is the UTC of a time listed with hour and minute, in the listing frame.
    bool utcStamp(DateTime stamp, DateTime listed) const;
    bool knowsStampOffset() const { return m_stampOffsetKnown; }
    // Learns the listing frame from a file stored just now: its LIST time against the UTC clock
    // when the store ended. True when the frame changed, so times listed before are off.
    bool learnClock(DateTime listed, DateTime utcNow);
    // Whether a stored file (or an earlier connection, through setListing) told the listing frame.
    bool knowsListing() const { return m_listingKnown; }
    // The listing frame: LIST gives local time, or (fixed) UTC plus offset seconds.
    bool fixedListing() const { return m_fixedListing; }
    qint64 listingOffset() const { return m_listingOffset; }
    void setListing(bool fixed, qint64 offset);

    DateTime fromListing(DateTime listed) const;
    DateTime toListing(DateTime local) const;
    DateTime fromStamp(DateTime stamp) const;
    DateTime toStamp(DateTime local) const;

    // Whether a cached time still describes a file LIST now shows with only its day (older files):
    // it falls on that day in the listing frame, and is no stand-in midnight itself.
    bool keepsCachedTime(DateTime cached, DateTime listedDay) const;

private:
    bool m_listingKnown = false;
    // False: LIST gives local time. True: UTC plus m_listingOffset seconds.
    bool m_fixedListing = false;
    qint64 m_listingOffset = 0;
    bool m_stampOffsetKnown = false;
    // False: stamps are UTC. True: a stamp is Δ (m_stampOffset) on from the LIST time of the same
    // moment.
    bool m_stampsInListingFrame = true;
    qint64 m_stampOffset = 0;
};

} // namespace zaltor
