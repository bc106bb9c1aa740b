#pragma once

#include <QtGlobal>

namespace zaltor {

// Which file or folder a path reaches, as the location's file system tells it (device and inode):
// two paths reach the same element when their identities are equal, whatever their texts say. Zero
// where the location can't tell.
struct ElementIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool known() const { return inode != 0; }
    friend bool operator==(const ElementIdentity &, const ElementIdentity &) = default;
};

} // namespace zaltor
