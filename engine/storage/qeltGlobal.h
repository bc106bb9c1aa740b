#pragma once

#include <QtGlobal>

// A file position as the two 32-bit halves that 32-bit file-pointer calls take.
namespace zaltor::qeltGlobal {

// Splits value into a high half (High) and a signed low half holding the low 32 bits (Low). High
// is set only for values above 4294967295, so callers set it to 0 first; a negative value goes
// unchanged into Low. Halves that do not fit 32 bits (a high half beyond 2147483647, a value below
// -2147483648) throw Error 6, as the conversion would overflow.
void SplitLargeNumber(double value, qint32 &high, qint32 &low);

// High × 4294967296 + Low, the low half read as an unsigned number.
double JoinLargeNumber(qint32 high, qint32 low);

} // namespace zaltor::qeltGlobal
