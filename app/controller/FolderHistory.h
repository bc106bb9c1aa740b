#pragma once

#include "engine/model/cFolder.h"

#include <QList>
#include <QString>

#include <functional>

namespace zaltor {

// The folders the file list has shown, oldest first, with the place of the one it shows now. An
// entry holds the folder's path and its display path, not the folder: the folder is found again
// by its path, so one that has gone since (its root removed) is passed over, never dropped.
class FolderHistory
{
public:
    // Finds the folder of a path again; none once it has gone.
    using Resolver = std::function<cFolderPtr(const QString &path)>;

    // The folder as shown now; the entries after the current one go. Nothing changes when the
    // folder is the current entry already (a refresh).
    void Record(const cFolder &folder);
    // Steps back (forward) to the nearest entry whose folder is found, passing over those that
    // are not; none when no entry there is found, the place then resting on the first (last) one.
    cFolderPtr Back(const Resolver &resolve);
    cFolderPtr Forward(const Resolver &resolve);

    // The 1-based place of the current entry; 0 while the history is empty.
    qint32 Current() const { return m_current; }
    qint32 Count() const { return qint32(m_entries.size()); }
    // The display path of the entry at a 1-based place; empty outside the history.
    QString DisplayPath(qint32 position) const;

private:
    struct Entry
    {
        QString path;
        QString displayPath;
        bool operator==(const Entry &other) const = default;
    };
    cFolderPtr resolveCurrent(const Resolver &resolve) const;

    QList<Entry> m_entries;
    qint32 m_current = 0;
};

} // namespace zaltor
