#include "engine/operations/RunChanges.h"

#include "engine/model/ChangeGuard.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/SyncPlan.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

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

void RunChanges::Part::add(const QStringList &names, qsizetype at)
{
    if (whole)
        return;
    if (at >= names.size()) {
        whole = true;
        below.clear();
        return;
    }
    for (Part &each : below)
        if (each.name == names[at]) {
            each.add(names, at + 1);
            return;
        }
    Part &next = below.emplace_back();
    next.name = names[at];
    next.add(names, at + 1);
}

void RunChanges::ran(const cJobTask &task)
{
    if (task.TaskType == TaskCommandLine) {
        m_changes.append({true, nullptr, Place()});
        return;
    }
    // A sync that stopped before its plan was made changed nothing.
    if (task.TaskType != TaskSync || !task.Job || !task.Job->RunPlan)
        return;
    for (const ChangeGuard::Write &write : task.Job->RunPlan->writes(task))
        m_changes.append({false, write.root, write.place});
}

RunChanges::Part RunChanges::take(const cRoot &root)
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
            if (change.place.below(read.place, inner))
                names += inner;
            part.add(names);
        }
    }
    return part;
}

} // namespace zaltor
