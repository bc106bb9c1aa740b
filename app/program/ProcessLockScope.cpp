#include "app/program/ProcessLockScope.h"

#include "engine/model/cInterface.h"

namespace zaltor {

ProcessLockScope::ProcessLockScope(cInterface *engine)
    : m_engine(engine)
{
    if (m_engine)
        m_engine->LockProcess();
}

ProcessLockScope::~ProcessLockScope()
{
    if (!m_engine)
        return;
    try {
        m_engine->UnlockProcess();
    } catch (...) {
        // Only a counter at its lowest value throws; there is nothing left to give back.
    }
}

} // namespace zaltor
