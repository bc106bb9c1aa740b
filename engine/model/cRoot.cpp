#include "engine/model/cRoot.h"

namespace zaltor {

void cRoot::Dispose() {}

} // namespace zaltor
