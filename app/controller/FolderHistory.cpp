/*
 * Keeps a back and forward history of visited folders, each entry a path and a display path.
 * m_current is the 1-based position of the current entry, with 0 meaning the history is empty.
 * Back and Forward step past entries the resolver can no longer turn into a folder.
 */
#include "app/controller/FolderHistory.h"

namespace zaltor {

void FolderHistory::Record(const cFolder &folder)
{
    const Entry entry{folder.Path(), folder.DisplayPath()};
    if (m_current > 0 && m_entries.at(m_current - 1) == entry)
        return;
    // Recording after going back drops the entries ahead: at position 2 of 4, resize(2) keeps two
    // entries, and the new one becomes position 3.
    m_entries.resize(m_current);
    m_entries.append(entry);
    ++m_current;
}

cFolderPtr FolderHistory::Back(const Resolver &resolve)
{
    while (m_current > 1) {
        --m_current;
        if (cFolderPtr folder = resolveCurrent(resolve))
            return folder;
    }
    return nullptr;
}

cFolderPtr FolderHistory::Forward(const Resolver &resolve)
{
    while (m_current < Count()) {
        ++m_current;
        if (cFolderPtr folder = resolveCurrent(resolve))
            return folder;
    }
    return nullptr;
}

QString FolderHistory::DisplayPath(qint32 position) const
{
    if (position < 1 || position > Count())
        return QString();
    return m_entries.at(position - 1).displayPath;
}

cFolderPtr FolderHistory::resolveCurrent(const Resolver &resolve) const
{
    return resolve(m_entries.at(m_current - 1).path);
}

} // namespace zaltor
