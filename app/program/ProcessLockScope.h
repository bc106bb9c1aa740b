#pragma once

namespace zaltor {

class cInterface;

// One count of the engine's process lock, taken when made and given back when it goes, on every
// path out of the scope that holds it, also when something throws there.
class ProcessLockScope
{
public:
    explicit ProcessLockScope(cInterface *engine);
    ~ProcessLockScope();
    ProcessLockScope(const ProcessLockScope &) = delete;
    ProcessLockScope &operator=(const ProcessLockScope &) = delete;

private:
    cInterface *m_engine;
};

} // namespace zaltor
