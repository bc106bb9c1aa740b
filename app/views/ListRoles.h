#pragma once

#include <Qt>

namespace zaltor {

// What the lists that ListViewEx wraps give beside texts and check states: the key that finds a row
// (and, in the header, a column), the row's picture and overlay as entries of the view's picture
// list (0: none), and whether the row is dimmed.
namespace ListRoles {
enum : int { Key = Qt::UserRole + 1, Image, Overlay, Dimmed };
} // namespace ListRoles

} // namespace zaltor
