/*
 * Finds the language folders and fills the translation table's file list from them, clearing it
 * first, then reading each folder in order.
 */
#include "app/program/LanguageFiles.h"

#include "engine/storage/cLocalization.h"
#include "platform/UserFolder.h"

namespace zaltor {

QStringList LanguageFiles::Folders(const QString &programFolder)
{
    return {programFolder + QStringLiteral("/languages"), UserLanguages()};
}

QString LanguageFiles::UserLanguages()
{
    return UserFolder::path() + QStringLiteral("/languages");
}

bool LanguageFiles::ListFiles(cLocalization &table, const QStringList &folders)
{
    table.ClearFiles();
    bool listed = false;
    // Until a folder lists, GetFiles is used; after that AddFiles merges later folders. Once
    // listed is true it stays true.
    for (const QString &folder : folders)
        listed = (listed ? table.AddFiles(folder) : table.GetFiles(folder)) || listed;
    return listed;
}

} // namespace zaltor
