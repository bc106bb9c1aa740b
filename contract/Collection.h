#pragma once

#include "contract/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
            throw Error(457, QStringLiteral("This key is already associated with an element of this collection"));
        m_index.insert(folded, m_entries.size());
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
            throw Error(457, QStringLiteral("This key is already associated with an element of this collection"));
        m_entries.insert(m_entries.begin() + (position - 1), Entry{key, true, item});
        reindexFrom(position - 1);
    }

    qsizetype count() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    bool contains(const QString &key) const { return m_index.contains(fold(key)); }

    // 1-based position of key, 0 when absent.
    qsizetype indexOf(const QString &key) const
    {
        const auto it = m_index.constFind(fold(key));
        return it == m_index.constEnd() ? 0 : *it + 1;
    }

    T &item(qsizetype position)
    {
        if (position < 1 || position > count())
            throw outOfRange();
        return m_entries[size_t(position - 1)].item;
    }
    const T &item(qsizetype position) const { return const_cast<Collection *>(this)->item(position); }

    T &item(const QString &key)
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            throw missingKey();
        return m_entries[size_t(*it)].item;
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
    QString keyAt(qsizetype position) const
    {
        if (position < 1 || position > count())
            throw outOfRange();
        return m_entries[size_t(position - 1)].key;
    }

    QStringList keys() const
    {
        QStringList result;
        for (const Entry &e : m_entries)
            if (e.hasKey)
                result.append(e.key);
        return result;
    }

    void remove(qsizetype position)
    {
        if (position < 1 || position > count())
            throw outOfRange();
        const size_t i = size_t(position - 1);
        if (m_entries[i].hasKey)
            m_index.remove(fold(m_entries[i].key));
        m_entries.erase(m_entries.begin() + qsizetype(i));
        reindexFrom(qsizetype(i));
    }

    void remove(const QString &key)
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            throw missingKey();
        remove(*it + 1);
    }

    // Removes the item under key when present; says whether it was.
    bool take(const QString &key)
    {
        const qsizetype position = indexOf(key);
        if (position == 0)
            return false;
        remove(position);
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    void reserve(qsizetype size)
    {
        m_entries.reserve(size_t(size));
        m_index.reserve(size);
    }

    const std::vector<Entry> &entries() const { return m_entries; }

    // Iteration over the items in order.
    class iterator
    {
    public:
        using EntryIt = typename std::vector<Entry>::iterator;
        explicit iterator(EntryIt it) : m_it(it) {}
        T &operator*() const { return m_it->item; }
        T *operator->() const { return &m_it->item; }
        iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const iterator &other) const = default;

    private:
        EntryIt m_it;
    };
    class const_iterator
    {
    public:
        using EntryIt = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(EntryIt it) : m_it(it) {}
        const T &operator*() const { return m_it->item; }
        const T *operator->() const { return &m_it->item; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        EntryIt m_it;
    };
    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

private:
    QString fold(const QString &key) const
    {
        return m_compare == KeyCompare::Text ? key.toCaseFolded() : key;
    }

    void reindexFrom(qsizetype first)
    {
        for (size_t i = size_t(first); i < m_entries.size(); ++i)
            if (m_entries[i].hasKey)
                m_index.insert(fold(m_entries[i].key), qsizetype(i));
    }

    static Error outOfRange() { return Error(9, QStringLiteral("Subscript out of range")); }
    static Error missingKey() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }

    KeyCompare m_compare;
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace zaltor
