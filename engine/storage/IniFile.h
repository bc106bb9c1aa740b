#pragma once

#include "contract/Collection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zaltor {

// How LoadX merges a file into the map (bit flags).
enum IniFileLoadOptions : qint32 {
    IniFileDefault = 0,
    IniFileUpdateExisting = 1,
    IniFileCreateInexistent = 2,
    IniFileRemoveOrphans = 4,
    IniFileIgnoreNewEmptyValues = 8,
};

// The flat INI store of the settings, project and plug-in option files: one ordered map from full
// key paths ("View\Main\Width", "\Version" at the top level) to texts. Keys compare without regard
// to case and keep the spelling of their first insertion; order is insertion order.
//
// The folder queries (SubFolders, Keys, Remove of a folder's values, RemoveFolder) go through an
// index of what each folder holds, made on the first query and kept up as keys are added, so that a
// project of many jobs costs the same for each job however many there are.
class IniFile
{
    struct FolderContents;

public:
    // The values directly in one folder, each found by its name among the folder's own few keys:
    // a reader of many folders of one shape (a project's jobs and tasks) builds and hashes no full
    // key. Names are mostly asked in the order the folder holds them, so the look starts after the
    // value found last. It holds while the store keeps its keys: values may be set meanwhile, but
    // a removal, a rename or another Load ends it.
    class Values
    {
    public:
        bool Exists(QStringView name) const { return find(name) != nullptr; }
        // The stored value; none for a missing one.
        const QString *Value(QStringView name) const { return find(name); }
        // "" for a missing value.
        QString Item(QStringView name) const;
        // As IniFile::ItemValue.
        qint32 ItemValue(QStringView name) const;
        // Whether the folder holds a subfolder of that name: one with keys in or below it, or a
        // header of its own.
        bool HoldsFolder(QStringView name) const;

    private:
        friend class IniFile;
        Values(const IniFile *ini, const FolderContents *contents) : m_ini(ini), m_contents(contents) {}
        const QString *find(QStringView name) const;

        const IniFile *m_ini;
        const FolderContents *m_contents; // none for a folder that holds nothing
        mutable qint32 m_next = -1; // a place in the map; -1 for the folder's first
    };
    // The folder's values ("" for the top level); an unknown folder holds none.
    Values FolderValues(const QString &folder) const;

    // A key without a folder delimiter is taken relative to this folder.
    QString Folder;
    // The file Save writes; set by Load and LoadX.
    QString File;
    bool EnableComment = true;
    // Save writes UTF-16 when set, else "ANSI" text (UTF-8 here).
    bool UseUnicode = false;
    bool Changed = false;
    QString FolderPrefix = QStringLiteral("[");
    QString FolderSuffix = QStringLiteral("]");
    // Load and LoadX read a file that holds no CR LF at all with LF as its line end, as a Linux
    // editor or script writes it; one that holds CR LF reads as ever. Save writes CR LF either way.
    bool ReadsLineFeeds = false;

    // "IniFile: " and the last failure; a later success does not clear it.
    QString LastError() const;

    // Read whole, a file takes several times its size in memory: no settings or project file comes
    // near this size, and Load and LoadX refuse a larger one unread.
    static constexpr qint64 LargestFile = 256LL * 1024 * 1024;

    // Replaces the map by the file's contents. Calls meanwhile, when given, between the blocks in
    // which the file is read, decoded and its lines counted, at the first line and every thousand
    // lines after, so that the caller may let the window work during a long read; where it answers
    // false the read stops, and Load fails with what was read so far.
    bool Load(const QString &filePath, const std::function<bool()> &meanwhile = {});
    // The first value (its key) or folder header ("[" folder "]") that the last Load read a second
    // time, keys compared without regard to case; empty when there was none. Save never writes
    // one twice.
    QString Repeated() const { return m_repeated; }
    // Whether the file the last Load read held text, but not one header, value or comment line of
    // it was text (each held a control character or half a character): something other than
    // such a file, or one damaged through, whose junk the map now holds.
    bool Unreadable() const { return m_unreadable; }
    // Whether the text the last Load or LoadX read has LF line ends and not one CR LF: without
    // ReadsLineFeeds, it was read as one line.
    bool LineFeedEnds() const { return m_lineFeedEnds; }
    // A line of the file the last Load read: its number, from 1, and its text.
    struct Line
    {
        qsizetype number = 0;
        QString text;
    };
    // The first line the last Load passed over that, with blanks and control characters taken off
    // its ends, begins with the folder prefix or ends with the folder suffix: a folder header
    // damaged, whose values went to the folder above it. Number 0 where there was none.
    Line DamagedHeader() const { return m_damagedHeader; }
    // Merges the file into the map under IniFileLoadOptions.
    bool LoadX(const QString &filePath, qint32 options = IniFileUpdateExisting | IniFileCreateInexistent);
    bool Save();

    // "" first, then every folder that directly holds a key, in first-appearance order.
    QStringList Folders() const;
    QStringList SubFolders(const QString &parentFolder = QString()) const;
    // Names of the values directly in the folder, without marker and comments.
    QStringList Keys(const QString &parentFolder = QString()) const;

    // The stored value, "" for a missing key; never adds a key.
    QString Item(const QString &key) const;
    // Sets one value. A key or value holding CR LF, which would end the line in the file, is
    // refused and recorded in LastError.
    void setItem(const QString &key, const QString &value);
    // Sets a switch as the stores write it: "1" or "0".
    void setFlag(const QString &key, bool on);
    // The value as a number; 0 for a missing key, a text that is not numeric or a number beyond
    // the 32-bit range.
    qint32 ItemValue(const QString &key) const;
    QStringList Items(const QStringList &keys) const;
    // Sets each key to the value at its position; keys beyond the last value take the last value.
    void setItems(const QStringList &keys, const QStringList &values);

    bool Exists(const QString &key) const;
    // A value, or for a key ending with the folder delimiter that folder's own keys.
    void Remove(const QString &key);
    // The folder with everything in it, subfolders included.
    void RemoveFolder(const QString &folderPath);
    void RemoveAll();
    // Moves every key of oldName and its subfolders under newName; true when any key moved.
    bool RenameFolder(const QString &oldName, const QString &newName);

    std::shared_ptr<IniFile> Clone() const;

    QString ValueDelimiter() const { return m_valueDelimiter; }
    // An empty delimiter raises error -1.
    void setValueDelimiter(const QString &delimiter);
    QString FolderDelimiter() const { return m_folderDelimiter; }
    // Rewrites every key with the new delimiter; an empty one raises error -1.
    void setFolderDelimiter(const QString &delimiter);

private:
    struct Stored
    {
        QString value;
        // Where the text of a comment read from a file begins in its key, -1 for other keys. The
        // comment text may hold the folder delimiter, so its folder can't be found from the key.
        qsizetype commentAt = -1;
    };
    using Map = Collection<Stored>;
    // What one folder directly holds, each in first-appearance order: its subfolders' names, once
    // each, and the places in the map of its values, its marker and its comments, as a chain
    // through m_nextInFolder from first to last (no allocation a key). A place holds while the
    // index does: additions only append, a removal leaves a gap in the map where the key was, and
    // where the gaps are closed the index goes (closeSparseGaps).
    struct FolderContents
    {
        QStringList subFolders;
        qint32 first = -1;
        qint32 last = -1;
        qint32 count = 0;
    };
    struct FoldedHash
    {
        size_t operator()(const QString &folded) const { return qHash(folded); }
    };
    // By the folder's path, case-folded as foldedPath does, so that a folder's path is its parent's
    // joined with its own name; node-based, so an entry stays where it is as others come.
    using FolderIndex = std::unordered_map<QString, FolderContents, FoldedHash>;

    QString GetFullKey(const QString &key) const;
    // The line end the text read is split at; notes whether it has LF line ends.
    QString lineEndOf(const QString &text);
    // Whether a line passed over looks like a folder header, once its ends are trimmed.
    bool looksLikeHeader(QStringView line) const;
    // The full key of a value line in the folder, and its value; false for a line that holds none.
    bool valueLine(QStringView line, const QString &folder, QString &key, QStringView &value) const;
    // Whether a value line can carry the name as it stands; other names are written escaped, on a
    // line that begins with the value delimiter (which no earlier file has for a value).
    bool plainName(const QString &name) const;
    // Length of the key's folder path; the folder delimiter follows it.
    qsizetype folderLength(const QString &key, const Stored &stored) const;
    // Sets or adds the key's value; a comment leaves a value be. Says whether the key held a value.
    bool store(const QString &key, const QString &value, qsizetype commentAt = -1);
    void RemoveFolderValues(const QString &folderKey);
    // Removes the keys that are there; says whether any was.
    bool removeKeys(const QStringList &keys);
    // Removes the matching keys in one pass; says whether any was removed.
    template <typename Predicate> bool removeWhere(Predicate matches);
    void fail(const QString &text) { m_lastError = text; }
    // The file's whole text; false, with the failure recorded, for a file that can't be read or
    // is larger than LargestFile, or where meanwhile, asked between blocks, answered false.
    bool readText(const QString &filePath, QString &text, const std::function<bool()> &meanwhile = {});
    // The index, made when there is none.
    const FolderIndex &folders() const;
    // Enters the key at the map's place, added after every key indexed so far, into the index.
    void indexKey(size_t place) const;
    // The folder's place in the index, entered with the folders above it that are new.
    FolderContents &enterFolder(QStringView folder) const;
    // Keys went, moved or changed their kind: the index is made again when next asked.
    void dropFolderIndex() const;
    // The places in the map of the keys of the folder and, unless told otherwise, of every folder
    // below it, through the index; with removing, the folders leave the index too.
    void collectFolderPlaces(const QString &folded, std::vector<qint32> &places, bool withSubFolders = true,
                             bool removing = false) const;
    // Takes the keys at the places (ascending), which are every key of the folder folded and its
    // subfolders, out of the map once their folders have left the index; the rest of the index
    // keeps up instead of being made again, in time that grows with the folder's keys.
    void takeFolder(const QString &folded, const std::vector<qint32> &places);
    // After a removal: closes the map's gaps where the next addition would, and then drops the
    // index, whose places moved; an addition never moves them.
    void closeSparseGaps();
    QStringList keysAt(const std::vector<qint32> &places) const;

    QString m_valueDelimiter = QStringLiteral("=");
    QString m_folderDelimiter = QStringLiteral("\\");
    Map m_map{KeyCompare::Text};
    QString m_lastError;
    QString m_repeated;
    bool m_unreadable = false;
    bool m_lineFeedEnds = false;
    Line m_damagedHeader;
    mutable FolderIndex m_folders;
    // For each place of the map, the next place of the same folder; -1 after a folder's last.
    mutable std::vector<qint32> m_nextInFolder;
    mutable bool m_foldersIndexed = false;
    // The folder of the key indexed last, as written, and what it holds: the next keys mostly share
    // it. A copy starts without it, as it has an index of its own; a move takes it along.
    struct LastFolder
    {
        QString written;
        FolderContents *contents = nullptr;

        LastFolder() = default;
        LastFolder(const LastFolder &) {}
        LastFolder(LastFolder &&other) noexcept
            : written(std::move(other.written)), contents(std::exchange(other.contents, nullptr))
        {
        }
        LastFolder &operator=(const LastFolder &) { return *this = LastFolder(); }
        LastFolder &operator=(LastFolder &&other) noexcept
        {
            written = std::move(other.written);
            contents = std::exchange(other.contents, nullptr);
            return *this;
        }
    };
    mutable LastFolder m_lastFolder;
};

using IniFilePtr = std::shared_ptr<IniFile>;

} // namespace zaltor
