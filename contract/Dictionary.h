#pragma once

#include "contract/Collection.h"

namespace zaltor {

// A dictionary of unique keys in insertion order. Keys compare exactly unless it is made with
// text comparison. Setting an item under a new key adds it; reading one never does.
template <typename V>
class Dictionary
{
public:
    explicit Dictionary(KeyCompare compare = KeyCompare::Exact) : m_items(compare) {}

    KeyCompare compareMode() const { return m_items.compareMode(); }

    void add(const QString &key, const V &value) { m_items.add(key, value); }

    void setItem(const QString &key, const V &value)
    {
        if (V *found = m_items.find(key))
            *found = value;
        else
            m_items.add(key, value);
    }

    bool exists(const QString &key) const { return m_items.contains(key); }

    // The value under key, or a default value when absent.
    V item(const QString &key, const V &defaultValue = V()) const { return m_items.value(key, defaultValue); }

    void remove(const QString &key)
    {
        if (!m_items.take(key))
            throw Error(32811, QStringLiteral("Element not found"));
    }

    // Removes the entry when present; says whether it was.
    bool take(const QString &key) { return m_items.take(key); }

    void removeAll() { m_items.clear(); }

    // Gives an entry a new key in its place.
    void rename(const QString &key, const QString &newKey)
    {
        const qsizetype position = m_items.indexOf(key);
        if (position == 0)
            throw Error(32811, QStringLiteral("Element not found"));
        const qsizetype other = m_items.indexOf(newKey);
        if (other != 0 && other != position)
            throw Error(457, QStringLiteral("This key is already associated with an element of this collection"));
        const V value = m_items.item(position);
        m_items.remove(position);
        m_items.insert(position, newKey, value);
    }

    qsizetype count() const { return m_items.count(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    QStringList keys() const { return m_items.keys(); }
    QList<V> items() const
    {
        QList<V> result;
        result.reserve(m_items.count());
        for (const V &v : m_items)
            result.append(v);
        return result;
    }

private:
    Collection<V> m_items;
};

} // namespace zaltor
