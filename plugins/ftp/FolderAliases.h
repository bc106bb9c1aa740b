#pragma once

#include "platform/FtpEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace zaltor {

// What tells that a server shows a folder again under another path, kept for the folders along the
// path listed last, the location first: each one's "unique" fact where the server gives it, those
// of its subfolders, and a digest of its listing. A link that leads to a folder above it carries
// that folder's unique, and lists as that folder does, entry for entry, as does a folder of a
// server that lists it as its parent. Only the path's folders are kept, never anything per file.
class FolderAliases
{
public:
    // Forgets every level.
    void clear() { m_levels.clear(); }
    // Keeps the levels of the folders above path only.
    void keepAbove(const QString &path);
    // Whether path's level is kept.
    bool holds(const QString &path) const { return find(path) != nullptr; }
    // Whether a kept level's listing has that digest.
    bool listedAbove(size_t digest) const;
    // The unique of path's level, else the one the listing of its parent's level gave the name;
    // empty when neither tells it.
    QByteArray uniqueOf(const QString &path) const;
    // Whether a kept level has that unique.
    bool above(const QByteArray &unique) const;
    // Sets path's level, below those of the folders above it: its unique, its listing's digest and
    // its subfolders' uniques by name.
    void add(const QString &path, const QByteArray &unique, size_t digest, QHash<QString, QByteArray> subfolders);

    // The same for the same entries, in whatever order.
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
