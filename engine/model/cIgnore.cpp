/*
 * Decides which folders and files of the synchronized tree are ignored, using four kinds of
 * entries kept in the project rules: relative paths, names, name patterns and absolute locations.
 * compiled() turns the entry lists into lookup sets when they are first needed, and rebuilds them
 * when m_stale is set or when the project or any list count changes; the methods here that change
 * entries or the switch set m_stale. IsIgnored, KeepsOut and verdict answer from those sets.
 * UpdateIgnored walks each display root's folder tree to reset the Ignored marks, while
 * AddElements stores new entries and marks only the nodes they reach. The selection methods turn
 * chosen nodes into entries, or report which entries hold a node.
 */
#include "engine/model/cIgnore.h"

#include "contract/EnginePath.h"
#include "engine/model/ProjectBase.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

namespace zaltor {

namespace {

// An absolute path as entries and nodes are compared: exact, but an FTP location's scheme and host
// ignore case, and "\" (how the engine joins names) and "/" (how users type paths) separate alike.
QString absoluteForm(const QString &absolutePath)
{
    QString form = cInterface::locationForm(absolutePath);
    form.replace(u'\\', u'/');
    return form;
}

// Name entries are matched through FoldedName, so the set holds that form rather than the raw
// strings.
QSet<FoldedName> foldedNames(const QStringList &names)
{
    QSet<FoldedName> set;
    set.reserve(names.size());
    for (const QString &name : names)
        set.insert(FoldedName{name});
    return set;
}

// Where the folder at relativePath (the root's key, then names) lies on a side of the root: below
// the deepest mapped folder of that side that holds it, else below the side's location.
QString absolutePathOf(const cRoot &root, const QString &relativePath, qint32 side)
{
    const iPCPtr plugin = root.Plugin(side);
    QString location = plugin ? plugin->Location() : QString();
    // shown counts the characters of relativePath already covered by the chosen location; it
    // starts at the key length because the side's own location stands for the key. Example: key
    // "R", path "R\a\b" and side location "/x" give "/x\a\b".
    qsizetype shown = root.Key().size();
    if (root.VirtualFolders)
        for (const cVirtualFolderPtr &mapped : *root.VirtualFolders) {
            const qsizetype length = mapped->Path.size();
            // A mapping counts only for its own side (Direction 1 for side 1, anything else for
            // side 2). It must also have a plugin, be longer than the best match so far, and cover
            // relativePath up to a separator, so "R\ab" does not match a mapping "R\a". Example: a
            // mapping "R\a" with location "/m" turns "R\a\b" into "/m\b".
            if ((mapped->Direction == 1) == (side == 1) && mapped->Plugin && length > shown &&
                relativePath.startsWith(mapped->Path) &&
                (relativePath.size() == length || relativePath[length] == u'\\')) {
                location = mapped->Plugin->Location();
                shown = length;
            }
        }
    // With no plugin and no mapping, the result is empty rather than the bare tail of the path.
    return location.isEmpty() ? location : location + relativePath.mid(shown);
}

} // namespace

// ---- Matching ----------------------------------------------------------------------------------

bool cIgnore::compiledIsCurrent() const
{
    // The cache belongs to one project. Besides m_stale, a change of project or of any list's
    // count forces a rebuild; with no project, the empty cache stays valid until m_stale is set.
    const ProjectBase *project = Interface ? Interface->Rules : nullptr;
    if (m_stale || m_compiled.project != project)
        return false;
    if (!project)
        return true;
    return m_compiled.counts[0] == project->IgnoreRelativePaths.count() &&
           m_compiled.counts[1] == project->IgnoreNames.count() &&
           m_compiled.counts[2] == project->IgnorePatterns.count() &&
           m_compiled.counts[3] == project->IgnoreAbsolutePaths.count();
}

const cIgnore::Compiled &cIgnore::compiled() const
{
    if (compiledIsCurrent())
        return m_compiled;
    // The cache is built into a fresh value and moved in, so a rebuild starts from empty sets;
    // with no project, all sets stay empty and project stays null.
    Compiled fresh;
    if (const ProjectBase *project = Interface ? Interface->Rules : nullptr) {
        fresh.project = project;
        fresh.counts[0] = project->IgnoreRelativePaths.count();
        fresh.counts[1] = project->IgnoreNames.count();
        fresh.counts[2] = project->IgnorePatterns.count();
        fresh.counts[3] = project->IgnoreAbsolutePaths.count();
        for (const QString &relativePath : project->IgnoreRelativePaths.keys())
            (relativePath.startsWith(u'\\') ? fresh.belowRoots : fresh.relativePaths).insert(relativePath);
        fresh.names = foldedNames(project->IgnoreNames.keys());
        fresh.patterns.assign(project->IgnorePatterns.keys());
        for (const QString &absolutePath : project->IgnoreAbsolutePaths.keys())
            fresh.absolutePaths.insert(absoluteForm(absolutePath));
    }
    m_compiled = std::move(fresh);
    m_stale = false;
    // The reference stays valid only until the next rebuild replaces m_compiled.
    return m_compiled;
}

QString cIgnore::belowRootEntry(const Compiled &lists, const QString &relativePath)
{
    // The quick exit spares scanning relativePath in the common case.
    if (lists.belowRoots.isEmpty())
        return QString();
    // The path past its root's key, read in place; the root folder itself is "\".
    const qsizetype at = relativePath.indexOf(u'\\');
    // fromRawData views relativePath without copying, so the view must not outlive it; it is used
    // only for the lookup. Example: "R\a\b" gives "\a\b", and "R" gives "\".
    const QString below = at < 0
                              ? QStringLiteral("\\")
                              : QString::fromRawData(relativePath.constData() + at, relativePath.size() - at);
    const auto found = lists.belowRoots.constFind(below);
    // Returns the stored entry text so callers can report which entry matched; empty means none.
    return found == lists.belowRoots.cend() ? QString() : *found;
}

bool cIgnore::IsIgnored(const QString &name, const QString &relativePath) const
{
    // With the list switched off nothing is ignored, and the cache is not touched.
    if (!m_enabled)
        return false;
    const Compiled &lists = compiled();
    // Absolute-location entries are not checked here; verdict and KeepsOut add that check because
    // they need the node or root to find locations.
    return lists.relativePaths.contains(relativePath) || lists.names.contains(FoldedName{name}) ||
           lists.patterns.matches(name) || !belowRootEntry(lists, relativePath).isEmpty();
}

bool cIgnore::isAbsolutePathEntry(const Compiled &lists, const QString &absolutePath) const
{
    // The emptiness test spares normalizing the path when there are no absolute entries.
    return !lists.absolutePaths.isEmpty() && lists.absolutePaths.contains(absoluteForm(absolutePath));
}

bool cIgnore::IsIgnoredAbsolutePath(const QString &absolutePath) const
{
    return isAbsolutePathEntry(compiled(), absolutePath);
}

bool cIgnore::KeepsOut(const cRoot &root, const QString &relativePath) const
{
    if (!m_enabled)
        return false;
    const Compiled &lists = compiled();
    // Each folder on the way below the root folder, as its listing would give it its verdict.
    for (qsizetype at = relativePath.indexOf(u'\\'); at >= 0;) {
        const qsizetype next = relativePath.indexOf(u'\\', at + 1);
        const QString path = relativePath.left(next < 0 ? relativePath.size() : next);
        if (IsIgnored(path.mid(at + 1), path))
            return true;
        // Absolute entries are checked on both sides, with each ancestor's location derived from
        // the root and its mappings rather than from nodes.
        if (!lists.absolutePaths.isEmpty())
            for (const qint32 side : {1, 2})
                if (isAbsolutePathEntry(lists, absolutePathOf(root, path, side)))
                    return true;
        at = next;
    }
    return false;
}

bool cIgnore::PatternApplies(const QString &elementName, const QString &pattern)
{
    // Stored patterns mark name boundaries with ">", and wrapping the name lets ">foo" match only
    // at the start and ".tmp>" only at the end. The test ignores case.
    return (u'>' + elementName + u'>').contains(pattern, Qt::CaseInsensitive);
}

QString cIgnore::GetPattern(QString &displayPattern)
{
    // Converts the user form to the stored form and also writes the result back into the argument:
    // "*.tmp" becomes ".tmp>", "foo" becomes ">foo>", and "foo*" becomes ">foo".
    QString pattern = displayPattern;
    if (pattern.startsWith(u'*'))
        pattern.remove(0, 1);
    else
        pattern.prepend(u'>');
    if (pattern.endsWith(u'*'))
        pattern.chop(1);
    else
        pattern.append(u'>');
    displayPattern = pattern;
    return pattern;
}

QString cIgnore::GetDisplayPattern(QString &pattern)
{
    // The inverse of GetPattern, also writing back into the argument: ".tmp>" becomes "*.tmp", and
    // ">foo>" becomes "foo".
    QString display = pattern;
    if (display.startsWith(u'>'))
        display.remove(0, 1);
    else
        display.prepend(u'*');
    if (display.endsWith(u'>'))
        display.chop(1);
    else
        display.append(u'*');
    pattern = display;
    return display;
}

// ---- The switch and marking --------------------------------------------------------------------

void cIgnore::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Matching answers change with the switch, so the cache is marked stale even when there is no
    // project.
    m_stale = true;
    ProjectBase *project = Interface ? Interface->Rules : nullptr;
    if (!project)
        return;
    // The switch is persisted in the project, and the tree is re-marked only if some list has
    // entries. Switching off with entries still runs UpdateIgnored, whose verdicts are then all
    // false, so the marks it sets are cleared.
    project->IgnoreEnabled = enabled;
    if (!project->IgnoreRelativePaths.isEmpty() || !project->IgnoreNames.isEmpty() ||
        !project->IgnorePatterns.isEmpty() || !project->IgnoreAbsolutePaths.isEmpty())
        UpdateIgnored();
}

void cIgnore::UpdateIgnored()
{
    // Set first so that the walk below compiles the current lists.
    m_stale = true;
    if (!Interface)
        return;
    const auto roots = Interface->Roots; // marking reports to the views, which may change the roots
    for (const cRootPtr &root : roots) {
        // Only display roots with a root folder have a tree to mark.
        if (root->RootType() != RootDisplay || !root->RootFolder)
            continue;
        // The root folder itself may be an entry (its key, its location) as well.
        const cFolderPtr rootFolder = root->RootFolder;
        const QString path = rootFolder->Path();
        const bool ignored = verdict(*rootFolder, path);
        rootFolder->setIgnored(ignored);
        // Nothing below an ignored folder is revisited, so its descendants keep whatever marks
        // they had.
        if (!ignored)
            UpdateIgnoredFolder(*rootFolder, path);
    }
}

template <typename Node> bool cIgnore::verdict(const Node &node, const QString &relativePath) const
{
    // IsIgnored already returns false when switched off; the check below guards the
    // absolute-location test, which IsIgnored does not make.
    if (IsIgnored(node.Name, relativePath))
        return true;
    if (!m_enabled)
        return false;
    const Compiled &lists = compiled();
    // Both sides' locations are tried, and either one being an entry ignores the node.
    return !lists.absolutePaths.isEmpty() && (isAbsolutePathEntry(lists, node.AbsolutePath(1)) ||
                                              isAbsolutePathEntry(lists, node.AbsolutePath(2)));
}

void cIgnore::UpdateIgnoredFolder(cFolder &folder, const QString &relativePath)
{
    // Folders and files are walked only when their counts are not -1. Each child gets a fresh
    // verdict, true or false, so earlier marks are overwritten.
    if (folder.CountFolders() != -1) {
        for (const cFolderPtr &child : folder.Folders()) {
            const QString path = EnginePath::join(relativePath, child->Name);
            const bool ignored = verdict(*child, path);
            child->setIgnored(ignored);
            if (!ignored)
                UpdateIgnoredFolder(*child, path);
        }
    }
    if (folder.CountFiles() != -1)
        for (const cFilePtr &file : folder.Files())
            file->setIgnored(verdict(*file, EnginePath::join(relativePath, file->Name)));
}

void cIgnore::MarkElementsInFolder(const QSet<FoldedName> &names, const PatternSet &patterns, cFolder &folder)
{
    // Only sets marks and never clears them, which suits adding entries. Children that end up
    // ignored, whether newly or from before, are not descended into.
    const auto applies = [&](const QString &name) {
        return names.contains(FoldedName{name}) || patterns.matches(name);
    };
    if (folder.CountFolders() != -1) {
        for (const cFolderPtr &child : folder.Folders()) {
            if (applies(child->Name))
                child->setIgnored(true);
            if (!child->Ignored())
                MarkElementsInFolder(names, patterns, *child);
        }
    }
    if (folder.CountFiles() != -1)
        for (const cFilePtr &file : folder.Files())
            if (applies(file->Name))
                file->setIgnored(true);
}

void cIgnore::AddElements(const Dictionary<QString> &elements, qint32 elementType, bool askForEnable)
{
    if (!Interface)
        return;
    // The question comes before storing, so enabling re-marks the tree from the existing entries,
    // and the new ones are marked further down.
    if (askForEnable && !m_enabled && Interface->UI) {
        const qint32 answer =
            Interface->UI->MessageBox(Interface->Localize(QStringLiteral(
                                          "The ignore list is not enabled.%b%b   Do you want to enable it?")),
                                      MessageBoxQuestion | MessageBoxYes | MessageBoxNo,
                                      Interface->Localize(QStringLiteral("Adding ignore element")));
        // An answer of 0 switches the list on; with any other answer the list stays off, but the
        // entries are still stored.
        if (answer == 0)
            setEnabled(true);
    }
    ProjectBase *project = Interface->Rules;
    if (!project)
        return;
    Dictionary<QString> *list = nullptr;
    switch (elementType) {
    case IgnoreRelativePath:
        list = &project->IgnoreRelativePaths;
        break;
    case IgnoreName:
        list = &project->IgnoreNames;
        break;
    case IgnorePattern:
        list = &project->IgnorePatterns;
        break;
    case IgnoreAbsolutePath:
        list = &project->IgnoreAbsolutePaths;
        break;
    // An unknown kind stores nothing.
    default:
        return;
    }
    const QStringList keys = elements.keys();
    for (const QString &key : keys)
        list->setItem(key, QString::number(elementType));
    m_stale = true;
    // When the list is switched off, the entries are kept but nothing is marked.
    if (!m_enabled)
        return;

    // A path may name a folder, a file or both, and each one present is marked.
    const auto ignore = [&](const QString &relativePath) {
        if (const cFolderPtr folder = Interface->GetFolder(relativePath))
            folder->setIgnored(true);
        if (const cFilePtr file = Interface->GetFile(relativePath))
            file->setIgnored(true);
    };
    const auto roots = Interface->Roots;
    switch (elementType) {
    case IgnoreRelativePath:
        for (const QString &key : keys) {
            // Keys without a leading "\" are full paths under one root. The others apply under
            // every display root, with "\" meaning the root folder itself. Example: key "\a" under
            // root "R" marks "R\a".
            if (!key.startsWith(u'\\')) {
                ignore(key);
                continue;
            }
            for (const cRootPtr &root : roots)
                if (root->RootType() == RootDisplay)
                    ignore(key == u"\\" ? root->Key() : root->Key() + key);
        }
        break;
    case IgnoreName:
    case IgnorePattern: {
        QSet<FoldedName> names;
        PatternSet patterns;
        if (elementType == IgnoreName)
            names = foldedNames(keys);
        else
            patterns.assign(keys);
        // Names and patterns can match anywhere, so each display root's whole tree is walked.
        for (const cRootPtr &root : roots)
            if (root->RootType() == RootDisplay && root->RootFolder)
                MarkElementsInFolder(names, patterns, *cFolderPtr(root->RootFolder));
        break;
    }
    case IgnoreAbsolutePath:
        for (const cRootPtr &root : roots) {
            if (root->RootType() != RootDisplay)
                continue;
            for (const QString &key : keys)
                for (const qint32 side : {1, 2})
                    for (const QString &relativePath : root->GetRelativePaths(key, side))
                        if (!relativePath.isEmpty())
                            ignore(relativePath);
        }
        break;
    }
}

// ---- Entries for a selection -------------------------------------------------------------------

Dictionary<QString> cIgnore::GetElementsFromSelection(const Collection<cFolderPtr> *folders,
                                                      const Collection<cFilePtr> *files, qint32 elementType,
                                                      qint32 direction) const
{
    // Names ignore case as their entries do; paths are kept apart as the nodes are.
    Dictionary<QString> elements(elementType == IgnoreName ? KeyCompare::Text : KeyCompare::Exact);
    const QString item = QString::number(elementType);
    const auto add = [&](const auto &node) {
        switch (elementType) {
        case IgnoreRelativePath:
            elements.setItem(node->Path(), item);
            break;
        case IgnoreName:
            elements.setItem(node->Name, item);
            break;
        case IgnoreAbsolutePath:
            // direction is a bit mask: bit 1 adds the side-1 location, bit 2 the side-2 location,
            // and 3 adds both.
            if (direction & 1)
                elements.setItem(node->AbsolutePath(1), item);
            if (direction & 2)
                elements.setItem(node->AbsolutePath(2), item);
            break;
        }
    };
    // Patterns are not derived from a selection, so that kind, like any unknown kind, yields an
    // empty dictionary.
    if (elementType != IgnoreRelativePath && elementType != IgnoreName && elementType != IgnoreAbsolutePath)
        return elements;
    if (folders)
        for (const cFolderPtr &folder : *folders)
            add(folder);
    if (files)
        for (const cFilePtr &file : *files)
            add(file);
    return elements;
}

Dictionary<QString> cIgnore::GetIgnoredElementsFromSelection(const Collection<cFolderPtr> *folders,
                                                             const Collection<cFilePtr> *files) const
{
    // Entries of every kind: paths must stay apart, so nothing here ignores case.
    Dictionary<QString> items(KeyCompare::Exact);
    const auto add = [&](const auto &node) {
        // Only nodes currently marked are examined, and each may be held by several entries at
        // once.
        if (node->Ignored())
            GetIgnoredElementsFromItem(node->Name, node->Path(), node->AbsolutePath(1), node->AbsolutePath(2),
                                       items);
    };
    if (folders)
        for (const cFolderPtr &folder : *folders)
            add(folder);
    if (files)
        for (const cFilePtr &file : *files)
            add(file);
    return items;
}

void cIgnore::GetIgnoredElementsFromItem(const QString &name, const QString &relativePath,
                                         const QString &sourceAbsolutePath, const QString &targetAbsolutePath,
                                         Dictionary<QString> &items) const
{
    // Reports the stored form of each entry that holds the node, keyed by the entry and valued
    // with its kind.
    const Compiled &lists = compiled();
    if (lists.relativePaths.contains(relativePath))
        items.setItem(relativePath, QString::number(IgnoreRelativePath));
    // A root-independent entry is reported in its "\"-prefixed form, not as the node's own path.
    if (const QString below = belowRootEntry(lists, relativePath); !below.isEmpty())
        items.setItem(below, QString::number(IgnoreRelativePath));
    if (lists.names.contains(FoldedName{name}))
        items.setItem(name, QString::number(IgnoreName));
    // The compiled set only says that some pattern matches, so the project's raw keys are then
    // scanned to name each one. lists.project is set whenever patterns is non-empty.
    if (!lists.patterns.isEmpty() && lists.patterns.matches(name))
        for (const QString &pattern : lists.project->IgnorePatterns.keys())
            if (PatternApplies(name, pattern))
                items.setItem(pattern, QString::number(IgnorePattern));
    // Absolute paths are reported as given, not in their compared form.
    for (const QString &path : {sourceAbsolutePath, targetAbsolutePath})
        if (isAbsolutePathEntry(lists, path))
            items.setItem(path, QString::number(IgnoreAbsolutePath));
}

} // namespace zaltor
