#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zaltor {

// Ignore patterns in their stored form, compiled once into one automaton: a name is tested against
// all of them in a single pass over ">", the name and ">", without regard to case. Testing a name
// costs the same however many patterns the set holds.
class PatternSet
{
public:
    // Replaces the patterns.
    void assign(const QStringList &patterns);
    bool isEmpty() const { return !m_matchAll && m_nodes.size() <= 1; }
    // Whether any pattern occurs in the framed name.
    bool matches(const QString &name) const;

private:
    struct Node
    {
        qint32 fail = 0;
        // A pattern ends here or at a node its failure chain reaches.
        bool terminal = false;
    };

    static quint64 edge(qint32 node, char32_t code) { return (quint64(node) << 21) | code; }
    qint32 child(qint32 node, char32_t code) const { return m_edges.value(edge(node, code), 0); }
    // Follows the automaton one character on; says whether a pattern ends there.
    bool step(qint32 &state, char32_t code) const;

    std::vector<Node> m_nodes;
    QHash<quint64, qint32> m_edges;
    // An empty pattern occurs in every name.
    bool m_matchAll = false;
};

} // namespace zaltor
