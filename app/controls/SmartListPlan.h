#pragma once

#include <QString>
#include <QStringList>

namespace zaltor {

// Where the drop-down list puts a new entry and which entry it highlights for a typed text,
// decided without a window. Texts compare without regard to case; positions are 0-based.
class SmartListPlan
{
public:
    // The position of a new text among the entries: at the end unless sorted; sorted, before the
    // first entry greater than it.
    static int insertPosition(const QStringList &entries, const QString &text, bool sorted);
    // The entry to highlight for typed: the first entry that starts with it, else the last one
    // before where it would stand (the first entry when it would stand first); -1 for an empty
    // list. Meant for sorted entries.
    static int matchingEntry(const QStringList &entries, const QString &typed);
};

} // namespace zaltor
