#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zaltor {

// A name compared without regard to case: the simple case folding per code point that
// QString::compare with Qt::CaseInsensitive applies. Hashing it makes no folded copy.
struct FoldedName
{
    QString name;

    friend bool operator==(const FoldedName &a, const FoldedName &b)
    {
        return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
    }
};

size_t qHash(const FoldedName &key, size_t seed = 0) noexcept;

// The children of one list by folded name, to find the names that differ only in case. Such names
// are rare, so a folded name costs one entry and only the further names of a group cost more.
template <typename Node> class CaseIndex
{
public:
    void reserve(qsizetype size) { m_first.reserve(size); }

    // Adds the node; says how many nodes share its folded name now.
    qsizetype insert(Node *node)
    {
        const FoldedName key{node->Name};
        const auto first = m_first.constFind(key);
        if (first == m_first.constEnd()) {
            m_first.insert(key, node);
            return 1;
        }
        QList<Node *> &more = m_more[key];
        more.append(node);
        return more.size() + 1;
    }

    void remove(Node *node)
    {
        const FoldedName key{node->Name};
        const auto first = m_first.find(key);
        if (first == m_first.end())
            return;
        const auto more = m_more.find(key);
        if (*first == node) {
            if (more == m_more.end()) {
                m_first.erase(first);
                return;
            }
            *first = more->takeFirst();
        } else if (more != m_more.end()) {
            more->removeOne(node);
        }
        if (more != m_more.end() && more->isEmpty())
            m_more.erase(more);
    }

    // Every node whose name equals name ignoring case, the first added first.
    QList<Node *> group(const QString &name) const
    {
        const FoldedName key{name};
        const auto first = m_first.constFind(key);
        if (first == m_first.constEnd())
            return {};
        QList<Node *> nodes{*first};
        nodes += m_more.value(key);
        return nodes;
    }

    // Whether another node shares the node's folded name.
    bool hasGroup(const Node *node) const { return m_more.contains(FoldedName{node->Name}); }

    // One name of each group of names that are equal ignoring case.
    QStringList groupNames() const
    {
        QStringList names;
        for (auto it = m_more.keyBegin(); it != m_more.keyEnd(); ++it)
            names.append(it->name);
        return names;
    }

private:
    QHash<FoldedName, Node *> m_first;
    QHash<FoldedName, QList<Node *>> m_more;
};

} // namespace zaltor
