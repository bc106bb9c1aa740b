/*
 * Compiles the patterns into an Aho-Corasick automaton and runs names through it. assign builds a
 * trie of case-folded code points, with node 0 as the root and each edge kept in a hash keyed by
 * (node, code). It then links failure edges breadth-first. matches walks ">", the name and ">"
 * through step and stops at the first terminal node it reaches.
 */
#include "engine/model/PatternSet.h"

#include <QList>

#include <utility>

namespace zaltor {

namespace {

// The simple case folding per code point, as the case-insensitive compare of texts applies it.
char32_t folded(char32_t code)
{
    // ASCII is folded here without the Unicode table, e.g. 'Q' (0x51) becomes 'q' (0x71); every
    // other code point goes through QChar's simple case folding.
    if (code < 0x80)
        return code >= u'A' && code <= u'Z' ? code + (u'a' - u'A') : code;
    return QChar::toCaseFolded(code);
}

// Calls visit with every folded code point of text.
template <typename Visit> bool forEachCode(const QString &text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t code = text[i].unicode();
        // A valid surrogate pair becomes one code point and uses up both units; a lone surrogate
        // is folded as itself.
        if (QChar::isHighSurrogate(code) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A visit that returns true ends the walk at once, so matching stops at the first hit.
        if (visit(folded(code)))
            return true;
    }
    return false;
}

} // namespace

void PatternSet::assign(const QStringList &patterns)
{
    m_nodes.assign(1, Node());
    m_edges.clear();
    m_matchAll = false;
    // Children of every node, for the breadth-first pass that links the failures.
    std::vector<QList<std::pair<char32_t, qint32>>> children(1);
    for (const QString &pattern : patterns) {
        if (pattern.isEmpty()) {
            m_matchAll = true;
            continue;
        }
        qint32 node = 0;
        forEachCode(pattern, [&](char32_t code) {
            qint32 next = child(node, code);
            // child gives 0 for a missing edge; that can't be confused with a real child because
            // the root is never anyone's child.
            if (next == 0) {
                next = qint32(m_nodes.size());
                m_nodes.emplace_back();
                children.emplace_back();
                m_edges.insert(edge(node, code), next);
                children[size_t(node)].append({code, next});
            }
            node = next;
            return false;
        });
        m_nodes[size_t(node)].terminal = true;
    }
    QList<qint32> queue;
    for (const auto &[code, next] : children[0])
        queue.append(next);
    // The queue grows while it is read, so it is walked by index. Breadth-first order sets every
    // failure link before the deeper nodes that follow it.
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const qint32 node = queue[at];
        for (const auto &[code, next] : children[size_t(node)]) {
            qint32 fail = m_nodes[size_t(node)].fail;
            while (fail != 0 && child(fail, code) == 0)
                fail = m_nodes[size_t(fail)].fail;
            const qint32 target = child(fail, code);
            // For a depth-one node the search ends at the root, whose edge for code is that node
            // itself; pointing it to the root avoids a self-loop.
            m_nodes[size_t(next)].fail = target != next ? target : 0;
            // Terminal spreads along failure links: with "abc" and "b", the node "ab" fails to
            // "b", so reaching "ab" means "b" occurred.
            if (m_nodes[size_t(m_nodes[size_t(next)].fail)].terminal)
                m_nodes[size_t(next)].terminal = true;
            queue.append(next);
        }
    }
}

bool PatternSet::step(qint32 &state, char32_t code) const
{
    for (;;) {
        if (const qint32 next = child(state, code)) {
            state = next;
            return m_nodes[size_t(next)].terminal;
        }
        // Only the root, with no edge for code, stays where it is.
        if (state == 0)
            return false;
        state = m_nodes[size_t(state)].fail;
    }
}

bool PatternSet::matches(const QString &name) const
{
    if (m_matchAll)
        return true;
    if (m_nodes.size() <= 1)
        return false;
    qint32 state = 0;
    // The framing '>' is fed before the first and after the last code point, and || stops at the
    // first pattern end.
    return step(state, u'>') || forEachCode(name, [&](char32_t code) { return step(state, code); }) ||
           step(state, u'>');
}

} // namespace zaltor
