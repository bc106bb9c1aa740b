#pragma once

#include "engine/model/EventPump.h"

#include <QList>

#include <functional>

namespace zaltor::test {

// Counts the pumps of the program's long work while it lives and, at the pump numbered at (from
// 1), does something there, as a person's click or key would arrive in that pump. A first run
// counts the pumps of a piece of work; the runs after it act at each of them, or at a sample.
class PumpProbe
{
public:
    explicit PumpProbe(int at = 0, std::function<void()> action = {})
    {
        EventPump::setObserver([this, at, action = std::move(action)] {
            if (++m_count != at || !action)
                return;
            m_fired = true;
            action();
        });
    }
    ~PumpProbe() { EventPump::setObserver({}); }
    PumpProbe(const PumpProbe &) = delete;
    PumpProbe &operator=(const PumpProbe &) = delete;

    int count() const { return m_count; }
    bool fired() const { return m_fired; }

    // The pumps to act at out of count: each of them up to limit, else limit of them spread
    // evenly, the first and the last among them (limit at least 2).
    static QList<int> sample(int count, int limit)
    {
        QList<int> at;
        if (count <= limit) {
            for (int k = 1; k <= count; ++k)
                at.append(k);
            return at;
        }
        for (int i = 0; i < limit; ++i)
            at.append(1 + int(qint64(i) * (count - 1) / (limit - 1)));
        return at;
    }

private:
    int m_count = 0;
    bool m_fired = false;
};

} // namespace zaltor::test
