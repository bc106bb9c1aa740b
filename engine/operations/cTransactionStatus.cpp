#include "engine/operations/cTransactionStatus.h"

#include "contract/Numbers.h"
#include "engine/model/cInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zaltor {

namespace {

// Stores the nearest whole number (a half to the even neighbour) in field; a value that is not a
// number or lies outside 64 bits leaves the field as it was.
void assignWhole(double value, qint64 &field)
{
    const double whole = roundHalfEven(value);
    if (std::isfinite(whole) && whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)
        field = static_cast<qint64>(whole);
}

} // namespace

void cTransactionStatus::Initialize(cInterface *frontObject)
{
    Interface = frontObject;
    if (frontObject && frontObject->Clock)
        m_clock = frontObject->Clock;
}

qint64 cTransactionStatus::now() const
{
    return m_clock->ticks();
}

void cTransactionStatus::Start()
{
    StartTime = now();
    // The first speeds measure from the start, not from whenever the clock began.
    LastUpdateTime = StartTime;
    LastSpeedUpdateTime = StartTime;
}

void cTransactionStatus::Update(double NewSize)
{
    // Each figure is left as it was when its time span is empty or its value out of range.
    const qint64 tick = now();
    const qint64 sinceLastUpdate = tick - LastUpdateTime;
    if (sinceLastUpdate > 0)
        assignWhole((NewSize - CurrentSize) * 1000 / double(sinceLastUpdate), CurrentSpeed);
    LastUpdateTime = tick;
    CurrentSize = NewSize;
    const qint64 elapsed = LastUpdateTime - StartTime;
    if (elapsed > 0)
        assignWhole(NewSize * 1000 / double(elapsed), AvarageSpeed);
    // Four parts average to one part current speed. Files that grew after they were counted can
    // take the bytes done past the total; the estimate then is the time so far.
    const double weightedSpeed = (4.0 * double(AvarageSpeed) + double(CurrentSpeed)) / 5;
    if (weightedSpeed > 0) {
        const double remaining = std::max(0.0, FullSize - NewSize);
        assignWhole(remaining * 1000 / weightedSpeed + double(elapsed), EstimatedTime);
    }
}

QString cTransactionStatus::CurrentSizeDisplay() const
{
    return Interface ? Interface->GetDisplaySize(CurrentSize, -1) : QString();
}

QString cTransactionStatus::CurrentSpeedDisplay() const
{
    return Interface ? Interface->GetDisplaySize(double(CurrentSpeed), -1) + QStringLiteral("/s") : QString();
}

QString cTransactionStatus::AvarageSpeedDisplay() const
{
    return Interface ? Interface->GetDisplaySize(double(AvarageSpeed), -1) + QStringLiteral("/s") : QString();
}

QString cTransactionStatus::EstimatedTimeDisplay() const
{
    return displayTime(EstimatedTime);
}

QString cTransactionStatus::ElapsedTimeDisplay() const
{
    return displayTime(now() - StartTime);
}

QString cTransactionStatus::displayTime(qint64 milliseconds) const
{
    if (milliseconds < std::numeric_limits<qint32>::min() ||
        milliseconds > std::numeric_limits<qint32>::max())
        return QString();
    return cInterface::GetDisplayTimeMS(qint32(milliseconds));
}

void cTransactionStatus::setPaused(bool paused)
{
    if (paused == m_paused)
        return; // a second pause keeps the first one's start, so all of the paused span is left out
    if (paused) {
        m_pauseStart = now();
        m_paused = true;
        return;
    }
    const qint64 pausedSpan = now() - m_pauseStart;
    StartTime += pausedSpan;
    LastUpdateTime += pausedSpan;
    // LastSpeedUpdateTime stays, so the first speed check after the pause passes at once.
    m_paused = false;
    m_pauseStart = 0;
}

void cTransactionStatus::CheckSpeedLimit(double NewSize)
{
    if (SpeedLimit <= 0)
        return;
    qint64 tick = now();
    for (;;) {
        const qint64 span = tick - LastSpeedUpdateTime;
        if (span <= 0)
            return; // nothing to measure yet; the next check counts these bytes too
        if ((NewSize - LastSpeedUpdateSize) / double(span) <= double(SpeedLimit))
            break;
        m_clock->wait(5);
        tick = now();
    }
    LastSpeedUpdateTime = tick;
    LastSpeedUpdateSize = NewSize;
}

void cTransactionStatus::Pause()
{
    if (m_paused)
        return;
    setPaused(true);
    // The window that paused resumes from its handlers, which run inside these waits.
    while (m_paused)
        m_clock->wait(100);
}

void cTransactionStatus::ResumePause()
{
    setPaused(false);
}

qint64 cTransactionStatus::speedLimitFromKBps(qint32 kbPerSecond)
{
    if (kbPerSecond < 1)
        return 0;
    // 1024 bytes per 1000 ms in whole numbers; the exact value never lies halfway.
    return (qint64(kbPerSecond) * 1024 + 500) / 1000;
}

qint32 cTransactionStatus::blockSize(qint32 sourceBufferSize, qint32 targetBufferSize) const
{
    qint32 size = std::min(sourceBufferSize, targetBufferSize);
    // SpeedLimit x 1024 below size, without forming a product that could overflow.
    if (SpeedLimit > 0 && SpeedLimit <= size / 1024)
        size = qint32(SpeedLimit * 1024);
    return std::max(size, 512);
}

} // namespace zaltor
