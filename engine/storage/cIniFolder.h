#pragma once

#include "contract/Collection.h"
#include "engine/storage/cIniValue.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace zaltor {

class cIniFile2;

// A folder of an INI tree: named values and named subfolders, both in the order they were added
// and found by name through hashes. A plain class: a listing cache holds one per remote folder.
// A folder owns its children; the links to its parent and its document are back references.
// Once deleted or released, a folder has no collections any more and every use of it fails.
class cIniFolder : public std::enable_shared_from_this<cIniFolder>
{
    // Only documents and folders make folders, so that a folder always knows its document.
    class Key
    {
        friend class cIniFile2;
        friend class cIniFolder;
        Key() = default;
    };

public:
    using FolderCollection = Collection<std::shared_ptr<cIniFolder>>;
    using ValueCollection = Collection<cIniValuePtr>;

    // names: how the folder's collections compare their keys (the document's rule).
    cIniFolder(Key, cIniFile2 *iniFile, const std::weak_ptr<cIniFolder> &parentFolder, const QString &name,
               KeyCompare names);

    FolderCollection &Folders();
    ValueCollection &Values();

    const QString &Name() const { return m_name; }
    // Re-keys the folder and moves it to the end of its parent. A name the parent already holds
    // (the folder's own included) or an empty name changes nothing; the root can't be renamed.
    void setName(const QString &name);
    // Names joined with "\" from below the root; empty for the root.
    QString Path() const;
    // None for the root.
    std::shared_ptr<cIniFolder> ParentFolder() const { return m_parent.lock(); }
    cIniFile2 *IniFile() const;

    // Releases the folder with everything below it and removes it from its parent. The root
    // stays, emptied.
    void Delete();
    // Neither marks the document changed.
    void ClearSubFolders();
    void ClearValues();

    // The folder at path ("a\b") below this one, added level by level when create is set. An
    // empty path is the document's root; a path with an empty name ("\a", "a\\b") finds none.
    std::shared_ptr<cIniFolder> Folder(const QString &path, bool create = true);
    // The value at path ("a\b\name"); its folder is found as Folder finds it. Asking to create
    // one whose folder part names no folder fails.
    cIniValuePtr Value(const QString &path, bool create = true);
    // The subfolder of that name, added when missing; none for an empty name.
    std::shared_ptr<cIniFolder> AddSubFolder(const QString &name);
    // A new value at the end, replacing one of the same name; none for an empty name.
    cIniValuePtr AddValue(const QString &name, const QVariant &value = QString());

    // A copy with this folder's values (and, unless valuesOnly, its whole subtree) under
    // parentFolder, which does not hold it yet.
    std::shared_ptr<cIniFolder> Clone(const std::shared_ptr<cIniFolder> &parentFolder,
                                      bool valuesOnly = false) const;

    // The folder's text form: its header unless it is the root, its values, an empty line, and
    // with recursive every subfolder's text after it.
    QString GetText(bool recursive) const;

    // Removes in one pass the values (or subfolders) for which remove holds; whole listings are
    // replaced this way without a scan per removal.
    template <typename Predicate> void removeValuesIf(Predicate remove);
    template <typename Predicate> void removeFoldersIf(Predicate remove);

private:
    friend class cIniFile2;
    friend class cIniValue;

    void checkAlive() const;
    void markChanged() const;
    // Drops the collections of this folder and of everything below it, and every back link.
    void DisposeTree();
    void appendText(QString &text, const QString &headerPath, bool recursive, const QString &maskEqual) const;
    // Whether this folder holds child itself under its key (not another entry of that name).
    bool holds(const cIniFolder *child) const;
    bool holds(const cIniValue *value) const;
    static void detach(const cIniValuePtr &value) { value->m_parent.reset(); }

    QPointer<cIniFile2> m_iniFile;
    std::weak_ptr<cIniFolder> m_parent;
    QString m_name;
    FolderCollection m_folders;
    ValueCollection m_values;
    bool m_released = false;
};

using cIniFolderPtr = std::shared_ptr<cIniFolder>;

template <typename Predicate> void cIniFolder::removeValuesIf(Predicate remove)
{
    checkAlive();
    ValueCollection kept(m_values.compareMode());
    kept.reserve(m_values.count());
    bool removed = false;
    for (const cIniValuePtr &value : m_values) {
        if (remove(*value)) {
            detach(value);
            removed = true;
        } else {
            kept.add(value->Name(), value);
        }
    }
    if (!removed)
        return;
    m_values = std::move(kept);
    markChanged();
}

template <typename Predicate> void cIniFolder::removeFoldersIf(Predicate remove)
{
    checkAlive();
    FolderCollection kept(m_folders.compareMode());
    kept.reserve(m_folders.count());
    bool removed = false;
    for (const std::shared_ptr<cIniFolder> &folder : m_folders) {
        if (remove(*folder)) {
            folder->DisposeTree();
            removed = true;
        } else {
            kept.add(folder->Name(), folder);
        }
    }
    if (!removed)
        return;
    m_folders = std::move(kept);
    markChanged();
}

} // namespace zaltor
