#pragma once

#include <QtGlobal>

namespace zaltor::qeltGlobal {

// Value with the flag's bits set, or with State false cleared. Clearing takes away exactly the
// flag's bits, also of a flag of several bits of which only some are set.
constexpr qint32 SetFlag(qint32 value, qint32 flag, bool state)
{
    return state ? value | flag : value & ~flag;
}

} // namespace zaltor::qeltGlobal
