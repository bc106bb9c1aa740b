#pragma once

#include "platform/FtpEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zaltor {

// What tells that a server shows a folder again under another path, kept for the folders along the
// path listed last, the location first: each one's "unique" fact where the server gives it, those
// of its subfolders, and a digest of what its listing shows (names, kinds, sizes, times). A link
// that leads to a folder above it lists as that folder does, entry for entry, as does a folder of
// a server that lists it as its parent; so may a real folder, and servers give uniques that are
// no folder's own, so either only makes a folder suspect. Only the path's folders are kept, never
// anything per file.
class FolderAliases
{
public:
    // Forgets every level.
    void clear() { m_levels.clear(); }
    // Keeps the levels of the folders above path only.
    void keepAbove(const QString &path);
    // Whether path's level is kept.
    bool holds(const QString &path) const { return find(path) != nullptr; }
    // The kept levels whose listing has that digest, the nearest first.
    QList<qsizetype> listedAs(size_t digest) const;
    // The digest of path's level; none where it is not kept.
    std::optional<size_t> listingOf(const QString &path) const;
    const QString &pathAt(qsizetype level) const { return m_levels[level].path; }
    // The unique of path's level, else the one the listing of its parent's level gave the name;
    // empty when neither tells it.
    QByteArray uniqueOf(const QString &path) const;
    // The kept level that has that unique, the nearest; -1 where none has.
    qsizetype levelOf(const QByteArray &unique) const;
    // Sets path's level, below those of the folders above it: its unique, its listing's digest and
    // its subfolders' uniques by name.
    void add(const QString &path, const QByteArray &unique, size_t digest, QHash<QString, QByteArray> subfolders);

    // The same for entries that show the same, in whatever order, whatever their uniques.
    static size_t digest(const QList<FtpEntry> &entries);
    // The uniques of the folders among the entries, by name.
    static QHash<QString, QByteArray> subfolders(const QList<FtpEntry> &entries);

private:
    struct Level
    {
        QString path;
        QByteArray unique;
        size_t digest;
        QHash<QString, QByteArray> subfolders;
    };
    const Level *find(const QString &path) const;

    QList<Level> m_levels;
};

} // namespace zaltor
