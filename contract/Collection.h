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
//
// The keys are kept once, in the entries. The index beside them is a table of positions found by
// the key's hash (open addressing, linear probing, at most half full): two to four slots of eight
// bytes a key and no copy of any key, which counts in a tree of a million names.
template <typename T>
class Collection
{
public:
    struct Entry
    {
        QString key; // as given; empty for an item without key
        T item;
        bool hasKey;
        bool alive = true;
    };

    explicit Collection(KeyCompare compare = KeyCompare::Text) : m_compare(compare) {}

    KeyCompare compareMode() const { return m_compare; }

    // Appends an item without key.
    void add(const T &item) { m_entries.push_back(Entry{QString(), item, false}); }

    // Appends an item under key; a key that is already there fails and changes nothing.
    void add(const QString &key, const T &item)
    {
        withFolded(key, [&](const QString &folded) {
            const quint32 hash = hashOf(folded);
            size_t slot = probe(folded, hash);
            if (slot != NoSlot && m_slots[slot].position >= 0)
                throw duplicateKey();
            if (slot == NoSlot || (m_indexed + 1) * 2 > m_slots.size()) {
                resizeIndex(tableSizeFor(m_indexed + 1));
                slot = probe(folded, hash);
            }
            m_entries.push_back(Entry{key, item, true});
            m_slots[slot] = Slot{hash, qint32(m_entries.size() - 1)};
            ++m_indexed;
        });
    }

    // Inserts before the given 1-based position (count() + 1 appends).
    void insert(qsizetype position, const QString &key, const T &item)
    {
        if (position < 1 || position > count() + 1)
            throw outOfRange();
        if (position == count() + 1)
            return add(key, item);
        if (contains(key))
            throw duplicateKey();
        compact();
        m_entries.insert(m_entries.begin() + (position - 1), Entry{key, item, true});
        rebuildIndex(); // every later position moved
    }

    qsizetype count() const { return qsizetype(m_entries.size()) - m_removed; }
    bool isEmpty() const { return count() == 0; }

    bool contains(const QString &key) const { return keySlot(key) != NoSlot; }

    // 1-based position of key, 0 when absent.
    qsizetype indexOf(const QString &key) const
    {
        compact();
        const size_t slot = keySlot(key);
        return slot == NoSlot ? 0 : m_slots[slot].position + 1;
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
        const size_t slot = keySlot(key);
        return slot == NoSlot ? nullptr : &m_entries[size_t(m_slots[slot].position)].item;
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

    void remove(qsizetype position) { removeEntry(slotOf(position)); }

    void remove(const QString &key)
    {
        if (!take(key))
            throw missingKey();
    }

    // Removes the item under key when present; says whether it was.
    bool take(const QString &key)
    {
        const size_t slot = keySlot(key);
        if (slot == NoSlot)
            return false;
        removeEntry(size_t(m_slots[slot].position), slot);
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_slots.clear();
        m_indexed = 0;
        m_removed = 0;
    }

    void reserve(qsizetype size)
    {
        m_entries.reserve(size_t(size));
        if (size_t(size) * 2 > m_slots.size())
            resizeIndex(tableSizeFor(size_t(size)));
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
    // A slot of the index: the key's hash and its entry's place in m_entries; -1 while free.
    struct Slot
    {
        quint32 hash = 0;
        qint32 position = -1;
    };
    static constexpr size_t NoSlot = size_t(-1);

    // Calls use with the key as the index compares it: an exact key as it is, without a copy.
    template <typename Use> decltype(auto) withFolded(const QString &key, Use &&use) const
    {
        if (m_compare == KeyCompare::Text)
            return use(key.toCaseFolded());
        return use(key);
    }

    static quint32 hashOf(const QString &folded)
    {
        // Seeded per process, so names chosen to collide can't be prepared in advance.
        return quint32(qHash(folded, QHashSeed::globalSeed()));
    }

    bool sameKey(const Entry &entry, const QString &folded) const
    {
        return m_compare == KeyCompare::Text ? entry.key.toCaseFolded() == folded : entry.key == folded;
    }

    // The slot that holds folded, else the free slot where it belongs; NoSlot for an empty table.
    size_t probe(const QString &folded, quint32 hash) const
    {
        if (m_slots.empty())
            return NoSlot;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.position < 0 || (slot.hash == hash && sameKey(m_entries[size_t(slot.position)], folded)))
                return i;
        }
    }

    // The slot that holds key, NoSlot when absent.
    size_t keySlot(const QString &key) const
    {
        return withFolded(key, [&](const QString &folded) {
            const size_t slot = probe(folded, hashOf(folded));
            return slot != NoSlot && m_slots[slot].position >= 0 ? slot : NoSlot;
        });
    }

    static size_t tableSizeFor(size_t keys)
    {
        size_t size = 16;
        while (size < keys * 2)
            size *= 2;
        return size;
    }

    // Puts every indexed position into a table of the given size, by the hashes kept.
    void resizeIndex(size_t size) const
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        const size_t mask = size - 1;
        for (const Slot &slot : old) {
            if (slot.position < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].position >= 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    // Frees a slot, moving back the slots after it that would otherwise no longer be found.
    void freeSlot(size_t hole) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t next = (hole + 1) & mask; m_slots[next].position >= 0; next = (next + 1) & mask) {
            const size_t home = m_slots[next].hash & mask;
            // The slot may fill the hole unless its home lies cyclically in (hole, next].
            const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!stays) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot();
        --m_indexed;
    }

    void rebuildIndex() const
    {
        m_slots.clear();
        m_indexed = 0;
        if (count() > 0)
            m_slots.assign(tableSizeFor(size_t(count())), Slot());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            if (e.alive && e.hasKey) {
                withFolded(e.key, [&](const QString &folded) {
                    const quint32 hash = hashOf(folded);
                    m_slots[probe(folded, hash)] = Slot{hash, qint32(i)};
                });
                ++m_indexed;
            }
        }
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
    void removeEntry(size_t place, size_t slot = NoSlot)
    {
        Entry &e = m_entries[place];
        if (e.hasKey)
            freeSlot(slot != NoSlot ? slot : keySlot(e.key));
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
        rebuildIndex();
    }

    static Error duplicateKey()
    {
        return Error(457, QStringLiteral("This key is already associated with an element of this collection"));
    }
    static Error outOfRange() { return Error(9, QStringLiteral("Subscript out of range")); }
    static Error missingKey() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }

    KeyCompare m_compare;
    mutable std::vector<Entry> m_entries;
    mutable std::vector<Slot> m_slots; // empty, or a power of two in size
    mutable size_t m_indexed = 0;
    mutable qsizetype m_removed = 0;
};

} // namespace zaltor
