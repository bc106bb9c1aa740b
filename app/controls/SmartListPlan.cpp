/*
 * Window-free rules for the drop-down: where a new text goes and which entry a typed text
 * highlights, comparing without regard to case.
 */
#include "app/controls/SmartListPlan.h"

namespace zaltor {

int SmartListPlan::insertPosition(const QStringList &entries, const QString &text, bool sorted)
{
    if (sorted)
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].compare(text, Qt::CaseInsensitive) > 0)
                return i;
    return int(entries.size());
}

int SmartListPlan::matchingEntry(const QStringList &entries, const QString &typed)
{
    int candidate = entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries.size(); ++i) {
        // Only the entry's first typed.size() characters count: {"apple","banana","cherry"} with
        // "bz" stops at cherry and gives 1.
        const int order = QStringView(entries[i]).left(typed.size()).compare(typed, Qt::CaseInsensitive);
        if (order > 0)
            break;
        candidate = i;
        if (order == 0)
            break;
    }
    return candidate;
}

} // namespace zaltor
