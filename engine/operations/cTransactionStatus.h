#pragma once

#include "engine/model/TickClock.h"

#include <QString>

namespace zaltor {

class cInterface;

// The progress record of one transfer run (copy, synchronisation, byte-by-byte compare). The
// operation fills in the totals, reports the bytes done and holds back for the speed limit; the
// process windows read the counts, speeds and times and pause the run. Sizes are bytes, times are
// milliseconds of the engine's monotonic clock, speeds bytes per second.
class cTransactionStatus
{
public:
    double FullCount = 0;
    double FullSize = 0;
    // Bytes and number of the files finished so far.
    double CompletedSize = 0;
    double CompletedCount = 0;
    // Bytes done at the last Update, the partial file included.
    double CurrentSize = 0;
    // Both move forward by the length of each pause.
    qint64 StartTime = 0;
    qint64 AvarageSpeed = 0;
    qint64 CurrentSpeed = 0;
    qint64 LastUpdateTime = 0;
    // Estimated total duration of the run: elapsed plus remaining.
    qint64 EstimatedTime = 0;
    // Bytes per millisecond; 0 means no limit. Set it from the KB/s the user enters with
    // speedLimitFromKBps.
    qint64 SpeedLimit = 0;
    // Where the speed limit last let the run pass.
    double LastSpeedUpdateSize = 0;
    qint64 LastSpeedUpdateTime = 0;
    cInterface *Interface = nullptr;

    // Takes the front object's clock as well.
    void Initialize(cInterface *frontObject);
    // The clock to read and wait on; the front object's, or the engine's real clock. The clock
    // must outlive this object.
    void setClock(TickClock &clock) { m_clock = &clock; }

    void Start();
    // Recomputes the speeds and the estimate from the total bytes done.
    void Update(double NewSize);

    // The size and speed texts are empty without a front object to format them; a time beyond
    // what the display takes is an empty text as well.
    QString CurrentSizeDisplay() const;
    QString CurrentSpeedDisplay() const;
    QString AvarageSpeedDisplay() const;
    QString EstimatedTimeDisplay() const;
    QString ElapsedTimeDisplay() const;

    bool Paused() const { return m_paused; }
    void setPaused(bool paused);
    // Holds the caller, pumping messages, until the average rate since the last pass is within
    // SpeedLimit.
    void CheckSpeedLimit(double NewSize);
    // Pauses and holds the caller, pumping messages, until ResumePause.
    void Pause();
    void ResumePause();

    // A speed limit entered in KB per second as bytes per millisecond (1 KB/s = 1.024 bytes/ms,
    // to the nearest whole number); below 1 means no limit. Every operation converts with this,
    // so a limit means the same for a copy, a synchronisation and a compare.
    static qint64 speedLimitFromKBps(qint32 kbPerSecond);
    // The block size of a transfer between two plug-ins: the smaller of their buffer sizes,
    // capped so that one block carries about a second of the speed limit, at least 512 bytes.
    qint32 blockSize(qint32 sourceBufferSize, qint32 targetBufferSize) const;

private:
    qint64 now() const;
    QString displayTime(qint64 milliseconds) const;

    TickClock *m_clock = &TickClock::system();
    bool m_paused = false;
    qint64 m_pauseStart = 0;
};

} // namespace zaltor
