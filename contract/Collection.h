#pragma once

#include "contract/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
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
// The keys are kept once, in the entries. The index beside them is a table of entry places found
// by the key's hash (open addressing, linear probing, at most half full): two to four slots of
// eight bytes a key and no copy of any key, which counts in a tree of a million names.
//
// Removal leaves a gap, so removing by key costs the same at any size. While gaps are there, a
// position is found through a count of the living entries (a Fenwick tree, four bytes an entry,
// made on the first position asked for and kept up to date after), in steps that grow with the
// logarithm of the size. The gaps are closed when there are more of them than entries, on the
// next addition, so that closing them costs each removal a constant share.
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
    void add(const T &item)
    {
        closeSparseGaps();
        append(Entry{QString(), item, false});
    }

    // Appends an item under key; a key that is already there fails and changes nothing.
    void add(const QString &key, const T &item)
    {
        if (addUnlessThere(key, item))
            throw duplicateKey();
    }

    // The item already under key, which stays as it is; else nullptr, the item appended under key.
    // One look where a find and an add would fold and hash the key twice.
    T *addUnlessThere(const QString &key, const T &item)
    {
        closeSparseGaps();
        return withFolded(key, [&](QStringView folded) -> T * {
            const quint32 hash = hashOf(folded);
            size_t slot = probe(folded, hash);
            if (slot != NoSlot && m_slots[slot].place >= 0)
                return &m_entries[size_t(m_slots[slot].place)].item;
            if (slot == NoSlot || (m_indexed + 1) * 2 > m_slots.size()) {
                resizeIndex(tableSizeFor(m_indexed + 1));
                slot = probe(folded, hash);
            }
            append(Entry{key, item, true});
            m_slots[slot] = Slot{hash, qint32(m_entries.size() - 1)};
            ++m_indexed;
            return nullptr;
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
        const qint32 place = qint32(position - 1);
        for (Slot &slot : m_slots) {
            if (slot.place >= place)
                ++slot.place; // every later entry moves one on
        }
        m_entries.insert(m_entries.begin() + place, Entry{key, item, true});
        withFolded(key, [&](QStringView folded) {
            const quint32 hash = hashOf(folded);
            if ((m_indexed + 1) * 2 > m_slots.size())
                resizeIndex(tableSizeFor(m_indexed + 1));
            m_slots[probe(folded, hash)] = Slot{hash, place};
            ++m_indexed;
        });
    }

    qsizetype count() const { return qsizetype(m_entries.size()) - m_removed; }
    bool isEmpty() const { return count() == 0; }

    bool contains(const QString &key) const { return keySlot(key) != NoSlot; }

    // 1-based position of key, 0 when absent.
    qsizetype indexOf(const QString &key) const
    {
        const size_t slot = keySlot(key);
        return slot == NoSlot ? 0 : livingBefore(size_t(m_slots[slot].place)) + 1;
    }

    T &item(qsizetype position) { return m_entries[placeOf(position)].item; }
    const T &item(qsizetype position) const { return m_entries[placeOf(position)].item; }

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
        return slot == NoSlot ? nullptr : &m_entries[size_t(m_slots[slot].place)].item;
    }
    const T *find(const QString &key) const { return const_cast<Collection *>(this)->find(key); }

    // The item under key, or a default value when absent.
    T value(const QString &key, const T &defaultValue = T()) const
    {
        const T *found = find(key);
        return found ? *found : defaultValue;
    }

    // The key as it was given, empty for an item without key.
    QString keyAt(qsizetype position) const { return m_entries[placeOf(position)].key; }

    QStringList keys() const
    {
        QStringList result;
        for (const Entry &e : m_entries)
            if (e.alive && e.hasKey)
                result.append(e.key);
        return result;
    }

    void remove(qsizetype position) { removeEntry(placeOf(position)); }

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
        removeEntry(size_t(m_slots[slot].place), slot);
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_slots.clear();
        m_living.clear();
        m_indexed = 0;
        m_removed = 0;
    }

    void reserve(qsizetype size)
    {
        m_entries.reserve(size_t(size));
        if (size_t(size) * 2 > m_slots.size())
            resizeIndex(tableSizeFor(size_t(size)));
    }

    // Gives back the room kept beyond the entries, where adds outgrew a reserve and doubled it.
    void squeeze() { m_entries.shrink_to_fit(); }

    // The entries in order, removed ones gone.
    const std::vector<Entry> &entries() const
    {
        compact();
        return m_entries;
    }

    // The entries by place, without closing the gaps: a removed entry stays at its place, not
    // alive, so the places of the others hold while no gap closes. Gaps close in entries(), and
    // in an addition once they outnumber the entries, unless closeSparseGaps went before.
    size_t places() const { return m_entries.size(); }
    const Entry &entryAt(size_t place) const { return m_entries[place]; }
    // Closes the gaps now where the next addition would; says whether entries moved.
    bool closeSparseGaps()
    {
        if (m_removed <= count())
            return false;
        compact();
        return true;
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
        qint32 place = -1;
    };
    static constexpr size_t NoSlot = size_t(-1);

    // Calls use with the key as the index compares it: an exact key as it is, without a copy; a
    // key of ASCII characters (the settings' and the project's keys) folded on the stack.
    template <typename Use> decltype(auto) withFolded(const QString &key, Use &&use) const
    {
        if (m_compare == KeyCompare::Exact)
            return use(QStringView(key));
        QVarLengthArray<char16_t, 128> folded;
        folded.resize(key.size());
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char16_t c = key[i].unicode();
            if (c >= 0x80)
                return use(QStringView(key.toCaseFolded()));
            folded[i] = asciiFolded(c);
        }
        return use(QStringView(folded.constData(), folded.size()));
    }

    static char16_t asciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

    static quint32 hashOf(QStringView folded)
    {
        // Seeded per process, so names chosen to collide can't be prepared in advance.
        return quint32(qHash(folded, QHashSeed::globalSeed()));
    }

    bool sameKey(const Entry &entry, QStringView folded) const
    {
        if (m_compare == KeyCompare::Exact)
            return entry.key == folded;
        const QString &key = entry.key;
        // An ASCII key folds to as many characters; only another key needs its folding made.
        if (key.size() != folded.size())
            return std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() >= 0x80; }) &&
                   key.toCaseFolded() == folded;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char16_t c = key[i].unicode();
            if (c >= 0x80)
                return key.toCaseFolded() == folded;
            if (asciiFolded(c) != folded[i])
                return false;
        }
        return true;
    }

    // The slot that holds folded, else the free slot where it belongs; NoSlot for an empty table.
    size_t probe(QStringView folded, quint32 hash) const
    {
        if (m_slots.empty())
            return NoSlot;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.place < 0 || (slot.hash == hash && sameKey(m_entries[size_t(slot.place)], folded)))
                return i;
        }
    }

    // The slot that holds key, NoSlot when absent.
    size_t keySlot(const QString &key) const
    {
        return withFolded(key, [&](QStringView folded) {
            const size_t slot = probe(folded, hashOf(folded));
            return slot != NoSlot && m_slots[slot].place >= 0 ? slot : NoSlot;
        });
    }

    static size_t tableSizeFor(size_t keys)
    {
        size_t size = 16;
        while (size < keys * 2)
            size *= 2;
        return size;
    }

    // Puts every indexed place into a table of the given size, by the hashes kept.
    void resizeIndex(size_t size) const
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        const size_t mask = size - 1;
        for (const Slot &slot : old) {
            if (slot.place < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].place >= 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    // Frees a slot, moving back the slots after it that would otherwise no longer be found.
    void freeSlot(size_t hole)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t next = (hole + 1) & mask; m_slots[next].place >= 0; next = (next + 1) & mask) {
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

    // Counts of living entries in Fenwick form: m_living[i] counts the entries in (i - low(i), i],
    // 1-based, where low(i) is the lowest set bit of i. Empty while not made.
    void makeLiving() const
    {
        if (!m_living.empty())
            return;
        const size_t size = m_entries.size();
        m_living.assign(size + 1, 0);
        for (size_t i = 1; i <= size; ++i) {
            m_living[i] += m_entries[i - 1].alive ? 1 : 0;
            const size_t parent = i + (i & (~i + 1));
            if (parent <= size)
                m_living[parent] += m_living[i];
        }
    }

    // The number of living entries before the given place.
    qsizetype livingBefore(size_t place) const
    {
        if (m_removed == 0)
            return qsizetype(place);
        makeLiving();
        qsizetype living = 0;
        for (size_t i = place; i > 0; i &= i - 1)
            living += m_living[i];
        return living;
    }

    // The place in m_entries of a 1-based position; positions count living entries only.
    size_t placeOf(qsizetype position) const
    {
        if (position < 1 || position > count())
            throw outOfRange();
        if (m_removed == 0)
            return size_t(position - 1);
        makeLiving();
        // The longest run of entries from the start that holds fewer living ones than position.
        size_t place = 0;
        qsizetype left = position;
        for (size_t step = std::bit_floor(m_entries.size()); step > 0; step >>= 1) {
            if (place + step <= m_entries.size() && m_living[place + step] < left) {
                place += step;
                left -= m_living[place];
            }
        }
        return place;
    }

    void append(Entry &&entry)
    {
        m_entries.push_back(std::move(entry));
        if (m_living.empty())
            return;
        // The new count covers the entry itself and the runs that end just before it.
        const size_t i = m_entries.size();
        const size_t low = i & (~i + 1);
        m_living.push_back(qint32(1 + livingBefore(i - 1) - livingBefore(i - low)));
    }

    void removeEntry(size_t place, size_t slot = NoSlot)
    {
        Entry &e = m_entries[place];
        if (e.hasKey)
            freeSlot(slot != NoSlot ? slot : keySlot(e.key));
        e.alive = false;
        e.item = T();
        e.key = QString();
        ++m_removed;
        if (m_living.empty())
            return;
        for (size_t i = place + 1; i < m_living.size(); i += i & (~i + 1))
            --m_living[i];
    }

    // Closes the gaps; the index follows the entries that moved, without hashing a key again.
    void compact() const
    {
        if (m_removed == 0)
            return;
        std::vector<qint32> moved(m_entries.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!m_entries[i].alive)
                continue;
            moved[i] = qint32(kept);
            if (kept != i)
                m_entries[kept] = std::move(m_entries[i]);
            ++kept;
        }
        m_entries.erase(m_entries.begin() + qsizetype(kept), m_entries.end());
        for (Slot &slot : m_slots) {
            if (slot.place >= 0)
                slot.place = moved[size_t(slot.place)];
        }
        m_removed = 0;
        m_living.clear();
        // A table far larger than the keys left only slows iteration over it down.
        if (m_slots.size() > 4 * tableSizeFor(m_indexed))
            resizeIndex(tableSizeFor(m_indexed));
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
    mutable std::vector<qint32> m_living;
    mutable size_t m_indexed = 0;
    mutable qsizetype m_removed = 0;
};

} // namespace zaltor
