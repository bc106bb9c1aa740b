/*
 * Keeps the case-group and case-twin flags of one folder's files and folders in step with their
 * lists. A whole listing is decided at its end by decideAll, which finds names equal ignoring case
 * either through an index that already exists or by sorting folded hashes. Single merges, removals
 * and presence changes decide only the affected group, through an index built on first need.
 * decide sets the flags, tells each node whose twin flag turned, and raises an alert with the
 * group's paths when the group became twins. m_deciding stops those notifications from starting a
 * nested decision.
 */
#include "engine/model/CaseTwins.h"

#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace zaltor {

namespace {

// Both overloads give a node's presence as decide reads it; a presence of 1 or 2 counts as a name
// held by one side alone.
qint32 presenceOf(const cFile *file)
{
    return file->Exists();
}

qint32 presenceOf(const cFolder *folder)
{
    return folder->Exists;
}

} // namespace

// Builds the index from the folder's file list the first time it is needed and keeps it until
// forgetFiles; a folder with no file list gives an empty index.
CaseIndex<cFile> &CaseTwins::files(cFolder &folder)
{
    if (!m_files) {
        m_files = std::make_unique<CaseIndex<cFile>>();
        if (folder.m_files) {
            m_files->reserve(folder.m_files->count());
            for (const cFilePtr &file : *folder.m_files)
                m_files->insert(file.get());
        }
    }
    return *m_files;
}

CaseIndex<cFolder> &CaseTwins::folders(cFolder &folder)
{
    if (!m_folders) {
        m_folders = std::make_unique<CaseIndex<cFolder>>();
        if (folder.m_folders) {
            m_folders->reserve(folder.m_folders->count());
            for (const cFolderPtr &child : *folder.m_folders)
                m_folders->insert(child.get());
        }
    }
    return *m_folders;
}

void CaseTwins::filesListed(cFolder &folder)
{
    decideAll(folder, folder.m_files, m_files);
}

void CaseTwins::foldersListed(cFolder &folder)
{
    decideAll(folder, folder.m_folders, m_folders);
}

// Without an index nothing is recorded; files() builds one from the whole list when it is first
// needed.
void CaseTwins::fileAdded(cFile *file)
{
    if (m_files)
        m_files->insert(file);
}

void CaseTwins::folderAdded(cFolder *child)
{
    if (m_folders)
        m_folders->insert(child);
}

// Unlike fileAdded, this builds the index if it is missing, so the merged name's group can be
// decided on the spot; a file for which the index reports no group is left as it is.
void CaseTwins::fileMerged(cFolder &folder, cFile *file)
{
    CaseIndex<cFile> &index = files(folder);
    if (index.hasGroup(file))
        decide(folder, index.group(file->Name));
}

void CaseTwins::folderMerged(cFolder &folder, cFolder *child)
{
    CaseIndex<cFolder> &index = folders(folder);
    if (index.hasGroup(child))
        decide(folder, index.group(child->Name));
}

// After the removal, group(file->Name) holds the remaining case-equal names; if one is left,
// grouped is false and its flags clear. Skipped while deciding, since the decision under way
// already covers the group.
void CaseTwins::fileRemoved(cFolder &folder, cFile *file)
{
    if (!m_files)
        return;
    m_files->remove(file);
    if (file->m_caseGroup && !m_deciding)
        decide(folder, m_files->group(file->Name));
}

void CaseTwins::folderRemoved(cFolder &folder, cFolder *child)
{
    if (!m_folders)
        return;
    m_folders->remove(child);
    if (child->m_caseGroup && !m_deciding)
        decide(folder, m_folders->group(child->Name));
}

void CaseTwins::fileChanged(cFolder &folder, cFile *file)
{
    // A listing decides for all its names at its end.
    if (folder.InProcess || m_deciding || !folder.m_files)
        return;
    // Builds the index on first use, then decides the group of the changed name, which may hold
    // that name alone.
    decide(folder, files(folder).group(file->Name));
}

void CaseTwins::folderChanged(cFolder &folder, cFolder *child)
{
    if (folder.InProcess || m_deciding || !folder.m_folders)
        return;
    decide(folder, folders(folder).group(child->Name));
}

// Example: a group of two where one node's presence is 1 gives grouped and twins both true; a
// group of one node gives both false, which clears flags left from before.
template <typename Node> void CaseTwins::decide(cFolder &folder, const QList<Node *> &group)
{
    // Names that one side holds alone must be made on the other side, which may not keep them
    // apart (on both sides alone, or one beside the other's twin); only names that both sides
    // hold already are safe.
    bool oneSided = false;
    for (const Node *node : group) {
        const qint32 presence = presenceOf(node);
        oneSided |= presence == 1 || presence == 2;
    }
    const bool grouped = group.size() > 1;
    const bool twins = grouped && oneSided;
    // Only nodes whose twin flag flipped are told, so a group that stays as it was raises no
    // change and no repeated alert.
    QList<Node *> turned;
    for (Node *node : group) {
        node->m_caseGroup = grouped;
        if (bool(node->m_caseTwin) != twins) {
            node->m_caseTwin = twins;
            turned.append(node);
        }
    }
    if (turned.isEmpty())
        return;
    // The previous value is restored rather than cleared, so a decide reached from within
    // another's notifications leaves m_deciding set for the outer one.
    const bool deciding = m_deciding;
    m_deciding = true;
    for (Node *node : turned)
        changed(folder, node);
    m_deciding = deciding;
    // The alert names every path of the group, not only the nodes that turned.
    if (twins) {
        QStringList paths;
        for (const Node *node : group)
            paths.append(node->DisplayPath());
        alert(folder, paths);
    }
}

// The strong reference taken from the list keeps the node alive through UpdateState, even if the
// list drops it meanwhile.
void CaseTwins::changed(cFolder &folder, cFile *file)
{
    const cFilePtr keep = folder.m_files ? folder.m_files->value(file->Name) : cFilePtr();
    file->UpdateState();
}

void CaseTwins::changed(cFolder &folder, cFolder *child)
{
    const cFolderPtr keep = folder.m_folders ? folder.m_folders->value(child->Name) : cFolderPtr();
    child->refreshCaseTwinScope();
}

// Logs one error naming all paths and adds each path to LeftOut; with no interface it does
// neither.
void CaseTwins::alert(cFolder &folder, const QStringList &paths)
{
    cInterface *front = folder.Interface;
    if (!front)
        return;
    front->LogMessage(
        front->Localize(QStringLiteral("Names that differ only in case, which a side that ignores case "
                                       "can't keep apart: %1. Nothing is created, overwritten or deleted "
                                       "for them until a copy direction is set by hand."),
                        {paths.join(QStringLiteral(", "))}),
        LogErrors, QStringLiteral("f:") + folder.Path());
    for (const QString &path : paths)
        front->LeftOut.insert(path);
}

// With an index, every indexed group is decided, then any listed node still flagged but no longer
// in a group is decided alone so that its flags clear. List positions run from 1 to count, and the
// loop stops once the index has been reset.
template <typename Node, typename List>
void CaseTwins::decideAll(cFolder &folder, const List &list, std::unique_ptr<CaseIndex<Node>> &index)
{
    if (!list)
        return;
    // Single merges keep an index; a listing alone needs none.
    if (index) {
        for (const QString &name : index->groupNames())
            decide(folder, index->group(name));
        // Names whose twins are gone.
        for (qsizetype i = 1; i <= list->count() && index; ++i) {
            const std::shared_ptr<Node> node = list->item(i);
            if ((node->m_caseGroup || node->m_caseTwin) && !index->hasGroup(node.get()))
                decide(folder, QList<Node *>{node.get()});
        }
        return;
    }
    // Names equal ignoring case hash alike, so only names whose folded hashes meet are compared.
    // Such names are rare: sorting the hashes costs far less than a hash table of every name.
    struct Hashed
    {
        size_t hash;
        qsizetype position;
        Node *node;
    };
    // Example: names a.txt, B.txt, A.TXT get positions 0, 1, 2; after sorting, a.txt and A.TXT
    // share a run because their folded hashes meet, which gives the group {a.txt, A.TXT} with
    // a.txt first.
    std::vector<Hashed> hashed;
    hashed.reserve(size_t(list->count()));
    for (const std::shared_ptr<Node> &node : *list)
        hashed.push_back({qHash(FoldedName{node->Name}), qsizetype(hashed.size()), node.get()});
    std::sort(hashed.begin(), hashed.end(), [](const Hashed &a, const Hashed &b) {
        return a.hash != b.hash ? a.hash < b.hash : a.position < b.position;
    });
    QList<QList<Node *>> groups;
    QSet<const Node *> grouped;
    for (auto run = hashed.begin(); run != hashed.end();) {
        auto end = run + 1;
        while (end != hashed.end() && end->hash == run->hash)
            ++end;
        // Within a run, in list order, so a group lists its first name first.
        for (auto first = run; end - run > 1 && first != end; ++first) {
            if (grouped.contains(first->node))
                continue;
            QList<Node *> group{first->node};
            for (auto other = first + 1; other != end; ++other)
                if (other->node->Name.compare(first->node->Name, Qt::CaseInsensitive) == 0)
                    group.append(other->node);
            if (group.size() > 1) {
                for (const Node *node : group)
                    grouped.insert(node);
                groups.append(group);
            }
        }
        run = end;
    }
    for (const QList<Node *> &group : groups)
        decide(folder, group);
    // Names whose twins are gone.
    for (qsizetype i = 1; i <= list->count(); ++i) {
        Node *node = list->item(i).get();
        if ((node->m_caseGroup || node->m_caseTwin) && !grouped.contains(node))
            decide(folder, QList<Node *>{node});
    }
}

} // namespace zaltor
