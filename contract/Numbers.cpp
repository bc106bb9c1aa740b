/*
 * Reads numbers from text the same way everywhere: isNumeric checks the form character by
 * character, and toInteger, behind toInt32 and toInt64, reads whole numbers exactly and rounds
 * fractions and exponents half to even, giving 0 with ok false when the text fails the form or the
 * range.
 */
#include "contract/Numbers.h"

#include <cmath>
#include <limits>

namespace zaltor {

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff < 0.5)
        return floorValue;
    if (diff > 0.5)
        return floorValue + 1.0;
    // An exact half goes to the even neighbour: 2.5 has floor 2, which is even, so 2; 3.5 has
    // floor 3, so 4.
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

bool isNumeric(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < n && isAsciiDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or a "." alone, with no digit on either side, is not a number; ".5" and "5." are.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        int expDigits = 0;
        while (i < n && isAsciiDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left after the optional exponent, such as "1e5x", fails the whole text.
    return i == n;
}

namespace {

template <typename Int>
Int toInteger(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    if (!isNumeric(text))
        return 0;
    const QString trimmed = text.trimmed();
    bool parsed = false;
    // Whole numbers are read exactly; only fractions and exponents go through a double.
    const qlonglong whole = trimmed.toLongLong(&parsed);
    if (parsed) {
        if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max())
            return 0;
        if (ok)
            *ok = true;
        return Int(whole);
    }
    // For qint32, "1e9" reads 1000000000 and passes; the upper bound below is the negated minimum,
    // 2147483648, so anything reaching it is refused.
    const double value = roundHalfEven(trimmed.toDouble(&parsed));
    // Beyond the range the type can hold counts as not numeric.
    if (!parsed || !std::isfinite(value) || value < double(std::numeric_limits<Int>::min())
        || value >= -double(std::numeric_limits<Int>::min()))
        return 0;
    if (ok)
        *ok = true;
    return Int(value);
}

} // namespace

qint32 toInt32(const QString &text, bool *ok)
{
    return toInteger<qint32>(text, ok);
}

qint64 toInt64(const QString &text, bool *ok)
{
    return toInteger<qint64>(text, ok);
}

} // namespace zaltor
