#pragma once

#include <QString>
#include <QtGlobal>

namespace zaltor {

// Rounds to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// The one rule for numbers in texts read from files and forms, independent of the locale:
// blanks around, an optional sign, digits with at most one ".", an optional exponent.
bool isNumeric(const QString &text);

// The text as a 32-bit number, rounded half to even. A text that is not numeric, or whose value
// lies outside the 32-bit range, sets ok to false and gives 0.
qint32 toInt32(const QString &text, bool *ok = nullptr);

// The same for 64-bit numbers.
qint64 toInt64(const QString &text, bool *ok = nullptr);

} // namespace zaltor
