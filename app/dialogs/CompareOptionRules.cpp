/*
 * Translates between the compare windows' boxes and stored values: decode splits an option bit set
 * and a filter number into a Choice, options and filter pack it back, and forRun drops the
 * recompare and update pair when both are ticked.
 */
#include "app/dialogs/CompareOptionRules.h"

#include "engine/model/ModelEnumerations.h"

namespace zaltor {

// defaultOptions treats exactly this value as a project without options of its own, so it must
// equal the tag-files bit alone.
static_assert(CompareOptionRules::NewProjectOptions == CompareTagFiles);

CompareOptionRules::Choice CompareOptionRules::decode(qint32 options, qint32 filter)
{
    Choice choice;
    choice.recursive = options & CompareRecursive;
    choice.recompare = options & CompareRecompare;
    choice.update = options & CompareUpdate;
    choice.tagFiles = options & CompareTagFiles;
    choice.binary = options & CompareBinary;
    choice.binarySize = options & CompareBinaryIgnoreDate;
    // Filters 1, 2 and 3 become buttons 0, 1 and 2, and filter gives them back; any other value,
    // such as 0, means no folder filter with index 0.
    choice.folderFilter = filter >= 1 && filter <= 3;
    choice.filterIndex = choice.folderFilter ? filter - 1 : 0;
    return choice;
}

qint32 CompareOptionRules::options(const Choice &choice)
{
    return (choice.recursive ? CompareRecursive : 0) | (choice.recompare ? CompareRecompare : 0) |
           (choice.update ? CompareUpdate : 0) | (choice.tagFiles ? CompareTagFiles : 0) |
           (choice.binary ? CompareBinary : 0) | (choice.binarySize ? CompareBinaryIgnoreDate : 0);
}

qint32 CompareOptionRules::filter(const Choice &choice)
{
    return choice.folderFilter ? choice.filterIndex + 1 : 0;
}

qint32 CompareOptionRules::defaultOptions(qint32 projectOptions, qint32 programOptions)
{
    return projectOptions == NewProjectOptions ? programOptions : projectOptions;
}

CompareOptionRules::Choice CompareOptionRules::forRun(Choice choice)
{
    // Recompare is worked out before update changes: with both ticked each still sees the other
    // on, so both end false, while the reverse order would keep recompare.
    const bool recompare = choice.recompare && recompareEnabled(choice);
    choice.update = choice.update && updateEnabled(choice);
    choice.recompare = recompare;
    return choice;
}

QString CompareOptionRules::countAndSize(qint64 count, const QString &size)
{
    // A count of 12 and size "3 MB" give "12 (3 MB)".
    return QString::number(count) + QStringLiteral(" (") + size + u')';
}

} // namespace zaltor
