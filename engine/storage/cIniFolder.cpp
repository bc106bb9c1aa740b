/*
 * Implements the folder side of an INI tree: finding, creating, renaming, removing, copying and
 * writing out folders and their values. Most operations first check that the folder has not been
 * released and throw error 91 if it has. Changes that reach a document set its Changed flag
 * through markChanged. Removal goes through DisposeTree, which releases a whole subtree and cuts
 * every back link, so references kept elsewhere to removed folders fail and removed values report
 * no folder. holds compares identity, so renames and deletes touch a parent's collection only when
 * it really holds the object.
 */
#include "engine/storage/cIniFolder.h"

#include "contract/Error.h"
#include "engine/storage/cIniFile2.h"

namespace zaltor {

namespace {

// The runtime's failure for using an object that is not there.
Error notSet()
{
    // Error 91 with this text is what a released folder, a rename of the root and a failed Value
    // creation all throw.
    return Error(91, QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

// Both collections get the same key comparison, so folder names and value names follow one rule.
cIniFolder::cIniFolder(Key, cIniFile2 *iniFile, const std::weak_ptr<cIniFolder> &parentFolder,
                       const QString &name, KeyCompare names)
    : m_iniFile(iniFile)
    , m_parent(parentFolder)
    , m_name(name)
    , m_folders(names)
    , m_values(names)
{}

cIniFolder::FolderCollection &cIniFolder::Folders()
{
    // Throws once the folder has been released, so a reference kept after Delete or a clear cannot
    // reach the dropped collections.
    checkAlive();
    return m_folders;
}

cIniFolder::ValueCollection &cIniFolder::Values()
{
    checkAlive();
    return m_values;
}

void cIniFolder::setName(const QString &name)
{
    checkAlive();
    // The parent is held strongly for the whole rename; without a parent this is the root, which
    // cannot be renamed and throws.
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    if (!parent)
        throw notSet();
    FolderCollection &siblings = parent->Folders();
    // A name already present, the folder's current one included, returns before anything changes,
    // so no two siblings share a key.
    if (name.isEmpty() || siblings.contains(name))
        return;
    // A folder its parent does not hold under its key, such as a fresh Clone not yet added, only
    // takes the new name.
    if (!parent->holds(this)) {
        m_name = name;
        return;
    }
    // The extra reference keeps this folder alive between take and add, while the collection holds
    // none; re-adding puts it at the end.
    const std::shared_ptr<cIniFolder> self = shared_from_this();
    siblings.take(m_name);
    m_name = name;
    siblings.add(name, self);
    markChanged();
}

QString cIniFolder::Path() const
{
    checkAlive();
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    if (!parent)
        return QString();
    // Recursion up to the root: for root, a, b the root gives "", a gives "a" and b gives "a\b".
    const QString parentPath = parent->Path();
    return parentPath.isEmpty() ? m_name : parentPath + u'\\' + m_name;
}

cIniFile2 *cIniFolder::IniFile() const
{
    // Null once the document object is gone or the folder has been released, since DisposeTree
    // clears the pointer.
    return m_iniFile.data();
}

void cIniFolder::Delete()
{
    checkAlive();
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    // The root has no parent to leave, so it is emptied in place and stays usable.
    if (!parent) {
        ClearSubFolders();
        ClearValues();
        markChanged();
        return;
    }
    // Keeps this folder alive while its parent lets go of it.
    const std::shared_ptr<cIniFolder> self = shared_from_this();
    // Read before DisposeTree, which clears m_iniFile, so the document can still be marked changed
    // afterwards.
    cIniFile2 *iniFile = IniFile();
    // Another folder of the same name may sit under this key, and that one must stay in the
    // parent.
    const bool held = parent->holds(this);
    DisposeTree();
    if (held)
        parent->m_folders.take(m_name);
    if (iniFile)
        iniFile->Changed = true;
}

void cIniFolder::ClearSubFolders()
{
    checkAlive();
    // Each subfolder is released, not just dropped, so any reference held elsewhere fails from now
    // on.
    for (const std::shared_ptr<cIniFolder> &folder : m_folders)
        folder->DisposeTree();
    m_folders.clear();
}

void cIniFolder::ClearValues()
{
    checkAlive();
    // Detaching makes each value's ParentFolder report none.
    for (const cIniValuePtr &value : m_values)
        detach(value);
    m_values.clear();
}

std::shared_ptr<cIniFolder> cIniFolder::Folder(const QString &path, bool create)
{
    checkAlive();
    if (path.isEmpty()) {
        cIniFile2 *iniFile = IniFile();
        // An empty path ignores this folder and gives the document's root, or none without a
        // document.
        return iniFile ? iniFile->Root : nullptr;
    }
    // A path ending in "\" names the folder before it.
    const qsizetype end = path.endsWith(u'\\') ? path.size() - 1 : path.size();
    std::shared_ptr<cIniFolder> folder = shared_from_this();
    qsizetype start = 0;
    while (true) {
        // Trace for "a\b\": end is 3; the cut at 1 gives "a", the next "\" at 3 is not past end
        // and gives "b", and cut reaching end returns that folder.
        qsizetype cut = path.indexOf(u'\\', start);
        if (cut < 0 || cut > end)
            cut = end;
        const QString name = path.mid(start, cut - start);
        // A leading "\" or two "\" in a row give an empty name and end the walk with none; folders
        // already added for earlier levels remain.
        if (name.isEmpty())
            return nullptr;
        if (const std::shared_ptr<cIniFolder> *found = folder->m_folders.find(name))
            folder = *found;
        else if (create)
            folder = folder->AddSubFolder(name);
        else
            return nullptr;
        if (cut >= end)
            return folder;
        start = cut + 1;
    }
}

cIniValuePtr cIniFolder::Value(const QString &path, bool create)
{
    checkAlive();
    const qsizetype cut = path.lastIndexOf(u'\\');
    // Everything before the last "\" is the folder part; a leading "\" leaves it empty, which
    // Folder resolves to the root.
    const std::shared_ptr<cIniFolder> folder = cut < 0 ? shared_from_this() : Folder(path.left(cut), create);
    if (!folder) {
        // With create set, Folder gives none only for an empty name in the path or when there is
        // no document root, and that is thrown as error 91.
        if (create)
            throw notSet();
        return nullptr;
    }
    // For "a\b\name" the name is "name"; a path ending in "\" gives an empty name, which, unless
    // found, AddValue answers with none.
    const QString name = cut < 0 ? path : path.mid(cut + 1);
    if (const cIniValuePtr *found = folder->Values().find(name))
        return *found;
    return create ? folder->AddValue(name, QString()) : nullptr;
}

std::shared_ptr<cIniFolder> cIniFolder::AddSubFolder(const QString &name)
{
    checkAlive();
    if (name.isEmpty())
        return nullptr;
    // An existing subfolder is returned as it is and the document is not marked changed.
    if (const std::shared_ptr<cIniFolder> *found = m_folders.find(name))
        return *found;
    auto folder =
        std::make_shared<cIniFolder>(Key(), IniFile(), weak_from_this(), name, m_folders.compareMode());
    m_folders.add(name, folder);
    markChanged();
    return folder;
}

cIniValuePtr cIniFolder::AddValue(const QString &name, const QVariant &value)
{
    checkAlive();
    if (name.isEmpty())
        return nullptr;
    // The new value is built first; a replaced value is detached and the new one goes to the end,
    // not to the old position.
    auto added = std::make_shared<cIniValue>(cIniValue::Key(), weak_from_this(), name, value);
    if (const cIniValuePtr *old = m_values.find(name)) {
        detach(*old);
        m_values.take(name);
    }
    m_values.add(name, added);
    markChanged();
    return added;
}

std::shared_ptr<cIniFolder> cIniFolder::Clone(const std::shared_ptr<cIniFolder> &parentFolder,
                                              bool valuesOnly) const
{
    checkAlive();
    // The copy belongs to the same document but is not added to parentFolder here; adding it is up
    // to the caller.
    auto copy = std::make_shared<cIniFolder>(Key(), IniFile(), parentFolder, m_name, m_folders.compareMode());
    copy->m_values.reserve(m_values.count());
    // Entries go straight into the copy's collections, bypassing AddValue and AddSubFolder, so
    // order and names carry over unchanged.
    for (const cIniValuePtr &value : m_values)
        copy->m_values.add(value->Name(), value->Clone(copy));
    if (!valuesOnly) {
        for (const std::shared_ptr<cIniFolder> &folder : m_folders)
            copy->m_folders.add(folder->Name(), folder->Clone(copy));
    }
    return copy;
}

QString cIniFolder::GetText(bool recursive) const
{
    checkAlive();
    cIniFile2 *iniFile = IniFile();
    const QString maskEqual = iniFile ? iniFile->MaskEqual : QString();
    QString headerPath;
    std::shared_ptr<const cIniFolder> folder = shared_from_this();
    // Collects masked names up to the root, so for root, a, b the header path is "a\b"; the root
    // adds nothing.
    while (std::shared_ptr<const cIniFolder> parent = folder->m_parent.lock()) {
        const QString name = cIniFile2::masked(folder->m_name, maskEqual);
        headerPath = headerPath.isEmpty() ? name : name + u'\\' + headerPath;
        folder = parent;
    }
    QString text;
    appendText(text, headerPath, recursive, maskEqual);
    return text;
}

void cIniFolder::appendText(QString &text, const QString &headerPath, bool recursive,
                            const QString &maskEqual) const
{
    // The root writes no "[...]" line, only its values.
    if (!headerPath.isEmpty()) {
        text += u'[';
        text += headerPath;
        text += u"]\r\n";
    }
    for (const cIniValuePtr &value : m_values) {
        // Names are masked with the document's MaskEqual, but values are written as StringValue
        // gives them.
        text += cIniFile2::masked(value->Name(), maskEqual);
        text += u'=';
        text += value->StringValue();
        text += u"\r\n";
    }
    // The blank line ends every section, empty ones included.
    text += u"\r\n";
    if (!recursive)
        return;
    for (const std::shared_ptr<cIniFolder> &folder : m_folders) {
        const QString name = cIniFile2::masked(folder->m_name, maskEqual);
        // Each subfolder's header extends the one passed in, so the walk goes down without
        // climbing back to the root.
        folder->appendText(text, headerPath.isEmpty() ? name : headerPath + u'\\' + name, true, maskEqual);
    }
}

void cIniFolder::checkAlive() const
{
    if (m_released)
        throw notSet();
}

void cIniFolder::markChanged() const
{
    if (cIniFile2 *iniFile = IniFile())
        iniFile->Changed = true;
}

void cIniFolder::DisposeTree()
{
    // Depth first: children are released before this folder drops its collections.
    for (const std::shared_ptr<cIniFolder> &folder : m_folders)
        folder->DisposeTree();
    for (const cIniValuePtr &value : m_values)
        detach(value);
    m_folders.clear();
    m_values.clear();
    // From here every checked operation throws, and the cleared links leave ParentFolder and
    // IniFile reporting none.
    m_released = true;
    m_parent.reset();
    m_iniFile = nullptr;
}

bool cIniFolder::holds(const cIniFolder *child) const
{
    const std::shared_ptr<cIniFolder> *found = m_folders.find(child->m_name);
    // Identity, not name: another folder stored under the same key does not count.
    return found && found->get() == child;
}

bool cIniFolder::holds(const cIniValue *value) const
{
    const cIniValuePtr *found = m_values.find(value->m_name);
    return found && found->get() == value;
}

} // namespace zaltor
