#pragma once

#include "contract/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zaltor {

// How a keyed collection compares its keys.
enum class KeyCompare {
    Text,  // without regard to case (settings keys, commands, roots, jobs)
    Exact  // as written (names and paths of elements on a location)
};

// An ordered collection whose items may carry a unique key: insertion order, 1-based positions,
// lookups by key, an error on a duplicate or missing key, and items without a key.
template <typename T>
class Collection
{
public:
    struct Entry
    {
        QString key; // as given; empty for an item without key
        bool hasKey;
        T item;
        bool alive = true;
    };

    explicit Collection(KeyCompare compare = KeyCompare::Text) : m_compare(compare) {}

    KeyCompare compareMode() const { return m_compare; }

    // Appends an item without key.
    void add(const T &item) { m_entries.push_back(Entry{QString(), false, item}); }

    // Appends an item under key; a key that is already there fails and changes nothing.
    void add(const QString &key, const T &item)
    {
        const QString folded = fold(key);
        if (m_index.contains(folded))
            throw duplicateKey();
        m_index.insert(folded, qsizetype(m_entries.size()));
        m_entries.push_back(Entry{key, true, item});
    }

    // Inserts before the given 1-based position (count() + 1 appends).
    void insert(qsizetype position, const QString &key, const T &item)
    {
        if (position < 1 || position > count() + 1)
            throw outOfRange();
        if (position == count() + 1)
            return add(key, item);
        const QString folded = fold(key);
        if (m_index.contains(folded))
            throw duplicateKey();
        compact();
        m_entries.insert(m_entries.begin() + (position - 1), Entry{key, true, item});
        reindexFrom(position - 1);
    }

    qsizetype count() const { return qsizetype(m_entries.size()) - m_removed; }
    bool isEmpty() const { return count() == 0; }

    bool contains(const QString &key) const { return m_index.contains(fold(key)); }

    // 1-based position of key, 0 when absent.
    qsizetype indexOf(const QString &key) const
    {
        compact();
        const auto it = m_index.constFind(fold(key));
        return it == m_index.constEnd() ? 0 : *it + 1;
    }

    T &item(qsizetype position) { return m_entries[slotOf(position)].item; }
    const T &item(qsizetype position) const { return m_entries[slotOf(position)].item; }

    T &item(const QString &key)
    {
        if (T *found = find(key))
            return *found;
        throw missingKey();
    }
    const T &item(const QString &key) const { return const_cast<Collection *>(this)->item(key); }

    // The item under key, or nullptr when absent (no error).
    T *find(const QString &key)
    {
        const auto it = m_index.constFind(fold(key));
        return it == m_index.constEnd() ? nullptr : &m_entries[size_t(*it)].item;
    }
    const T *find(const QString &key) const { return const_cast<Collection *>(this)->find(key); }

    // The item under key, or a default value when absent.
    T value(const QString &key, const T &defaultValue = T()) const
    {
        const T *found = find(key);
        return found ? *found : defaultValue;
    }

    // The key as it was given, empty for an item without key.
    QString keyAt(qsizetype position) const { return m_entries[slotOf(position)].key; }

    QStringList keys() const
    {
        QStringList result;
        for (const Entry &e : m_entries)
            if (e.alive && e.hasKey)
                result.append(e.key);
        return result;
    }

    void remove(qsizetype position) { removeSlot(slotOf(position)); }

    void remove(const QString &key)
    {
        if (!take(key))
            throw missingKey();
    }

    // Removes the item under key when present; says whether it was.
    bool take(const QString &key)
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            return false;
        removeSlot(size_t(*it));
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
        m_removed = 0;
    }

    void reserve(qsizetype size)
    {
        m_entries.reserve(size_t(size));
        m_index.reserve(size);
    }

    // The entries in order, removed ones gone.
    const std::vector<Entry> &entries() const
    {
        compact();
        return m_entries;
    }

    // Iteration over the items in order. Removing items while iterating is safe: a removed item
    // is skipped and no other item moves.
    template <typename Item, typename EntryIt>
    class Iterator
    {
    public:
        Iterator(EntryIt it, EntryIt end) : m_it(it), m_end(end) { skipRemoved(); }
        Item &operator*() const { return m_it->item; }
        Item *operator->() const { return &m_it->item; }
        Iterator &operator++()
        {
            ++m_it;
            skipRemoved();
            return *this;
        }
        bool operator==(const Iterator &other) const { return m_it == other.m_it; }

    private:
        void skipRemoved()
        {
            while (m_it != m_end && !m_it->alive)
                ++m_it;
        }
        EntryIt m_it, m_end;
    };
    using iterator = Iterator<T, typename std::vector<Entry>::iterator>;
    using const_iterator = Iterator<const T, typename std::vector<Entry>::const_iterator>;
    iterator begin() { return iterator(m_entries.begin(), m_entries.end()); }
    iterator end() { return iterator(m_entries.end(), m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin(), m_entries.cend()); }
    const_iterator end() const { return const_iterator(m_entries.cend(), m_entries.cend()); }

private:
    QString fold(const QString &key) const
    {
        return m_compare == KeyCompare::Text ? key.toCaseFolded() : key;
    }

    // The vector slot of a 1-based position; positions count living items only.
    size_t slotOf(qsizetype position) const
    {
        if (position < 1 || position > count())
            throw outOfRange();
        compact();
        return size_t(position - 1);
    }

    // Removal leaves a gap, so it costs the same however long the list is; gaps are closed the
    // next time a position is asked for.
    void removeSlot(size_t slot)
    {
        Entry &e = m_entries[slot];
        if (e.hasKey)
            m_index.remove(fold(e.key));
        e.alive = false;
        e.item = T();
        e.key = QString();
        ++m_removed;
    }

    void compact() const
    {
        if (m_removed == 0)
            return;
        std::erase_if(m_entries, [](const Entry &e) { return !e.alive; });
        m_removed = 0;
        m_index.clear();
        reindexFrom(0);
    }

    void reindexFrom(qsizetype first) const
    {
        for (size_t i = size_t(first); i < m_entries.size(); ++i)
            if (m_entries[i].hasKey)
                m_index.insert(fold(m_entries[i].key), qsizetype(i));
    }

    static Error duplicateKey()
    {
        return Error(457, QStringLiteral("This key is already associated with an element of this collection"));
    }
    static Error outOfRange() { return Error(9, QStringLiteral("Subscript out of range")); }
    static Error missingKey() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }

    KeyCompare m_compare;
    mutable std::vector<Entry> m_entries;
    mutable QHash<QString, qsizetype> m_index;
    mutable qsizetype m_removed = 0;
};

} // namespace zaltor
