/*
 * Wraps a Collection of shared command pointers, keeping their order: lookups go by key or by
 * position, and iteration uses the collection's own iterators.
 */
#pragma once

#include "contract/Collection.h"
#include "contract/cCommand.h"

namespace zaltor {

// An ordered list of commands under their keys; separators are kept without a key.
class cCommands
{
public:
    cCommandPtr Add(qint32 id, const QString &name, const QString &path, const QString &extensions,
                    const QString &arguments, qint32 commandType, const QIcon &icon = QIcon(),
                    const QIcon &disabledIcon = QIcon());
    void AddSeparator();
    void AddCommand(const cCommandPtr &command);

    cCommandPtr Item(const QString &key) const { return m_items.item(key); }
    // Positions are counted in the same list as keyed commands, so separators take positions too.
    cCommandPtr Item(qsizetype position) const { return m_items.item(position); }
    // The command under key, or none.
    cCommandPtr Find(const QString &key) const { return m_items.value(key); }
    qsizetype Count() const { return m_items.count(); }
    void Remove(const QString &key) { m_items.remove(key); }
    void Remove(qsizetype position) { m_items.remove(position); }
    void Clear() { m_items.clear(); }

    // Iteration yields every entry of the collection, separators among them.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    Collection<cCommandPtr> m_items;
};

using cCommandsPtr = std::shared_ptr<cCommands>;

} // namespace zaltor
