/*
 * Keeps, for each folder along the last listed path, its unique, its listing's digest and its
 * subfolders' uniques, as a chain of levels from the location downward. add first trims the chain
 * to the folders above the new path, so the levels always stay one folder's ancestors in order.
 * Lookups by path scan the chain in order. listedAs and levelOf scan from the deepest level up, so
 * the nearest match comes first.
 */
#include "plugins/ftp/FolderAliases.h"

namespace zaltor {

namespace {

// Whether path lies below folder; engine paths join their levels with "\".
bool below(const QString &path, const QString &folder)
{
    // A folder is not below itself, and the separator check keeps "ab" from counting as below "a":
    // for folder "a", "a\b" passes, while "ab" fails because index 1 is 'b'.
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'\\';
}

} // namespace

void FolderAliases::keepAbove(const QString &path)
{
    qsizetype kept = 0;
    // The levels run from the top down, so the first one that path does not lie below ends the
    // kept part; path's own level and any deeper ones are dropped.
    while (kept < m_levels.size() && below(path, m_levels[kept].path))
        ++kept;
    m_levels.resize(kept);
}

const FolderAliases::Level *FolderAliases::find(const QString &path) const
{
    for (const Level &level : m_levels)
        if (level.path == path)
            return &level;
    return nullptr;
}

QList<qsizetype> FolderAliases::listedAs(size_t digest) const
{
    QList<qsizetype> levels;
    // Walked from the deepest level, so the nearest folder's index comes first.
    for (qsizetype level = m_levels.size() - 1; level >= 0; --level)
        if (m_levels[level].digest == digest)
            levels.append(level);
    return levels;
}

std::optional<size_t> FolderAliases::listingOf(const QString &path) const
{
    if (const Level *level = find(path))
        return level->digest;
    return std::nullopt;
}

QByteArray FolderAliases::uniqueOf(const QString &path) const
{
    if (const Level *level = find(path))
        return level->unique;
    // A level that is not kept falls back to its parent's listing: "a\b" looks up "a" and takes
    // the entry for "b"; a path without "\" has no parent and yields empty.
    const qsizetype cut = path.lastIndexOf(u'\\');
    const Level *parent = cut < 0 ? nullptr : find(path.left(cut));
    return parent ? parent->subfolders.value(path.mid(cut + 1)) : QByteArray();
}

qsizetype FolderAliases::levelOf(const QByteArray &unique) const
{
    for (qsizetype level = m_levels.size() - 1; level >= 0; --level)
        if (m_levels[level].unique == unique)
            return level;
    return -1;
}

void FolderAliases::add(const QString &path, const QByteArray &unique, size_t digest,
                        QHash<QString, QByteArray> subfolders)
{
    // Trimming first keeps the chain whole, and adding a path that is already kept replaces its
    // level.
    keepAbove(path);
    m_levels.append({path, unique, digest, std::move(subfolders)});
}

size_t FolderAliases::digest(const QList<FtpEntry> &entries)
{
    // The digest starts from the entry count and adds each entry's hash, so entry order does not
    // change it; uniques are left out, so different uniques give the same digest.
    size_t sum = size_t(entries.size());
    for (const FtpEntry &entry : entries)
        sum += qHashMulti(0, entry.name, int(entry.type), entry.size, entry.modified.seconds(), entry.dateOnly,
                          entry.linkTarget);
    return sum;
}

QHash<QString, QByteArray> FolderAliases::subfolders(const QList<FtpEntry> &entries)
{
    QHash<QString, QByteArray> uniques;
    for (const FtpEntry &entry : entries)
        if (entry.type == FtpEntry::Directory && !entry.unique.isEmpty())
            uniques.insert(entry.name, entry.unique);
    return uniques;
}

} // namespace zaltor
