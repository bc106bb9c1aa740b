#include "engine/model/iUIBase.h"

namespace zaltor {

iUIBase::~iUIBase() = default;

} // namespace zaltor
