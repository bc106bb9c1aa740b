/*
 * Empty default bodies for the destructor and both child-change hooks.
 */
#include "engine/model/iUIBase.h"

namespace zaltor {

iUIBase::~iUIBase() = default;

void iUIBase::ChildrenChanging(const ChildChange &) {}

void iUIBase::ChildrenChanged(const ChildChange &) {}

} // namespace zaltor
