#pragma once

#include <QSet>
#include <QString>

#include <utility>

namespace zaltor {

// What one run leaves out or fails at, counted apart from what the listings and the runs before
// it left out: the engine's set holds only the run's own while it lasts, and all of it again
// after, for a job's count at its end.
class RunLeftOut
{
public:
    explicit RunLeftOut(QSet<QString> &set)
        : m_set(set)
        , m_earlier(std::exchange(set, {}))
    {
    }
    ~RunLeftOut() { m_set.unite(m_earlier); }
    RunLeftOut(const RunLeftOut &) = delete;
    RunLeftOut &operator=(const RunLeftOut &) = delete;

    qsizetype count() const { return m_set.size(); }

private:
    QSet<QString> &m_set;
    QSet<QString> m_earlier;
};

} // namespace zaltor
