#include "engine/storage/qeltGlobal.h"

#include "contract/Error.h"

#include <cmath>

namespace zaltor::qeltGlobal {

namespace {

constexpr double Half = 4294967296.0;

// A whole number as a 32-bit one, rounded as the runtime converts, or Error 6.
qint32 toLong(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw Error(6, QStringLiteral("Overflow"));
    return qint32(rounded);
}

} // namespace

void SplitLargeNumber(double value, qint32 &high, qint32 &low)
{
    if (value > 4294967295.0) {
        const qint32 upper = toLong(std::trunc(value / Half));
        high = upper;
        value -= double(upper) * Half;
    }
    if (value > 2147483647.0)
        value -= Half;
    low = toLong(value);
}

double JoinLargeNumber(qint32 high, qint32 low)
{
    return double(high) * Half + (low < 0 ? double(low) + Half : double(low));
}

} // namespace zaltor::qeltGlobal
