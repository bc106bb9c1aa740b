#pragma once

#include "contract/iPC.h"
#include "engine/storage/cIniFile2.h"

#include <QString>

#include <memory>

namespace zaltor {

// The listing cache of a location that is slow to list (an FTP server): the last known files and
// subfolders of each of its folders, kept in memory in an INI tree and in a cache file between
// runs. Every path handed to it is BaseLocation, one separator and the path below it.
//
// Each cached folder is a section: "r0" for the base location, "r0\" and the path below it for the
// others. A section holds one value per file (size|date|attributes, then "|L" for a name its
// listing left out or "|M" for a time listed without its seconds) under the file's stored name,
// its own record "@?" (0|date|attributes) and its list flags "@@?" (1 files complete, 2 subfolders
// complete). Stored file names have every "?" doubled, so the two markers are the only names with
// a single "?". Names compare exactly, as the location's names do.
//
// A record that can't be read (missing fields, a bad number or date) costs its folder's cached
// listing: the lookup answers as if nothing were cached, the caller lists the location again and
// the new listing replaces the damaged one.
class cCache
{
public:
    // The cache document, made by InitializeCache.
    std::shared_ptr<cIniFile2> INI;
    QString BaseLocation;

    // The last failure of InitializeCache or SaveCache.
    const QString &LastError() const { return m_lastError; }

    // The cache file of a plug-in's base name: the user folder, "Cache", the plug-in's name, then
    // the base name and ".qmg".
    static QString CacheFilePath(const QString &pluginName, const QString &baseName);

    // The cached record, a Deleted one when the folder's file list is complete and lacks it, or
    // none when the cache can't tell.
    cpFilePtr GetFile(const QString &filePath);
    // Stores the record, or removes the file when it is Deleted.
    void UpdateFile(const cpFile &file);
    // The same for a folder's own record, taken from its own section and its parent's list.
    cpFolderPtr GetFolder(const QString &folderPath);
    // Stores the folder's own record, or removes the folder with everything below it when it is
    // Deleted.
    void UpdateFolder(const cpFolder &folder);

    // Both lists of the folder when both are complete; else false with both none.
    bool GetItems(const QString &parentFolderPath, cpFoldersPtr &folders, cpFilesPtr &files);
    bool GetFiles(const QString &parentFolderPath, cpFilesPtr &files);
    bool GetFolders(const QString &parentFolderPath, cpFoldersPtr &folders);

    // Replaces the folder's section by the two lists, both marked complete.
    void SetItems_D(const QString &parentFolderPath, const cpFolders &folders, const cpFiles &files);
    // Replaces the folder's file list and marks it complete.
    void SetFiles(const QString &parentFolderPath, const cpFiles &files);
    // Replaces the folder's subfolder list and marks it complete. Listed subfolders keep their
    // cached contents; the others go with everything below them.
    void SetFolders(const QString &parentFolderPath, const cpFolders &folders);
    // Forgets the folder's lists (and with recursive everything below it); its own record stays.
    void ClearFolder(const QString &parentFolderPath, bool recursive);

    // Starts over with the cache file: loads it, or creates it holding an empty cache.
    bool InitializeCache(const QString &filePath, const QString &baseLocation);
    // Writes the cache file when the cache changed. forceSave changes nothing: an unchanged cache
    // is never rewritten.
    bool SaveCache(bool forceSave = false);
    // Forgets every cached folder.
    void Clear();

private:
    cIniFile2 &document() const;
    // The section of a location path, made with every missing level above it when create is set.
    cIniFolderPtr section(const QString &location, bool create) const;
    // A section for writing; a path that names none fails.
    cIniFolderPtr writableSection(const QString &location) const;
    QString KeyToLocation(const QString &treePath) const;
    void writeFile(cIniFolder &section, const QString &name, const cpFile &file);
    bool readFiles(cIniFolder &section, cpFiles &files) const;
    bool readFolders(cIniFolder &section, cpFolders &folders) const;

    QString m_lastError;
};

using cCachePtr = std::shared_ptr<cCache>;

} // namespace zaltor
