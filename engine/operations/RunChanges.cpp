#include "engine/operations/RunChanges.h"

#include "engine/model/ChangeGuard.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/SyncPlan.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

#include <utility>

namespace zaltor {

const RunChanges::Part *RunChanges::Part::child(const QString &childName) const
{
    if (whole)
        return this;
    for (const Part &each : below)
        if (each.name == childName)
            return &each;
    return nullptr;
}

void RunChanges::Part::add(const QStringList &names, bool everything, qsizetype at)
{
    if (whole)
        return;
    if (at >= names.size()) {
        if (!everything) {
            here = true;
            return;
        }
        whole = true;
        below.clear();
        return;
    }
    for (Part &each : below)
        if (each.name == names[at]) {
            each.add(names, everything, at + 1);
            return;
        }
    Part &next = below.emplace_back();
    next.name = names[at];
    next.add(names, everything, at + 1);
}

void RunChanges::ran(const cJobTask &task)
{
    if (task.TaskType == TaskCommandLine) {
        m_changes.append({true, nullptr, Place()});
        return;
    }
    // A sync that stopped before its plan was made changed nothing; what it changed on the
    // sides its guard told (see changed).
    if (task.TaskType != TaskSync || !task.Job || !task.Job->RunPlan)
        return;
    for (const ChangeGuard::Write &write : task.Job->RunPlan->writes(task))
        if (write.kind == ChangeGuard::Write::Kind::Backups ||
            write.kind == ChangeGuard::Write::Kind::AlternateDestination)
            m_changes.append({false, write.root, write.place, true});
}

void RunChanges::changed(const QList<Place> &folders)
{
    for (const Place &folder : folders)
        m_changes.append({false, nullptr, folder, false});
}

bool RunChanges::commandSince(const cRoot &root) const
{
    for (qsizetype i = m_known.value(&root, 0); i < m_changes.size(); ++i)
        if (m_changes[i].anything)
            return true;
    return false;
}

void RunChanges::heldKind(const cRoot &root, const std::shared_ptr<cFile> &file)
{
    m_held[&root].files.push_back(file);
}

void RunChanges::heldKind(const cRoot &root, const std::shared_ptr<cFolder> &folder)
{
    m_held[&root].folders.push_back(folder);
}

void RunChanges::release(const Held &held)
{
    // A held file holds what its side lists since; a held folder's lists are read anew when a
    // compare or a view comes to it.
    for (const std::weak_ptr<cFile> &each : held.files)
        if (const std::shared_ptr<cFile> file = each.lock())
            file->setHeld(false);
    for (const std::weak_ptr<cFolder> &each : held.folders)
        if (const std::shared_ptr<cFolder> folder = each.lock(); folder && folder->Recompare())
            folder->setHeld(false);
}

void RunChanges::end()
{
    const QHash<const cRoot *, Held> held = std::exchange(m_held, {});
    for (const Held &each : held)
        release(each);
}

RunChanges::Part RunChanges::take(const cRoot &root)
{
    release(m_held.take(&root));
    return takeForSync(root);
}

RunChanges::Part RunChanges::takeForSync(const cRoot &root)
{
    Part part;
    const qsizetype known = m_known.value(&root, 0);
    m_known.insert(&root, m_changes.size());
    QList<ChangeGuard::Read> reads;
    for (qsizetype i = known; i < m_changes.size() && !part.whole; ++i) {
        const Change &change = m_changes[i];
        if (change.writer == &root)
            continue;
        if (change.anything || change.place.isEmpty()) {
            part.whole = true;
            break;
        }
        // Resolved once, and only for a root that another one's sync wrote near.
        if (reads.isEmpty())
            reads = ChangeGuard::locations(root);
        for (const ChangeGuard::Read &read : std::as_const(reads)) {
            if (!read.place.isEmpty() && !change.place.nests(read.place))
                continue;
            // Where the location shows in the tree, and the folder inside it that was written;
            // the whole location where the place holds it or a mount leads into it.
            QStringList names = read.relative.split(u'\\').mid(1);
            QStringList inner;
            const bool inside = change.place.below(read.place, inner);
            if (inside)
                names += inner;
            part.add(names, change.everything || !inside);
        }
    }
    return part;
}

} // namespace zaltor
