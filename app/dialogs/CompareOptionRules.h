#pragma once

#include <QString>

namespace zaltor {

// The compare windows' option boxes as QCompareOptions bits and the folder filter as its
// QCompareFilter value, without a window.
class CompareOptionRules
{
public:
    struct Choice
    {
        bool recursive = false;
        bool recompare = false;
        bool update = false;
        bool tagFiles = false;
        bool binary = false;
        bool binarySize = false;
        bool folderFilter = false;
        // The filter's button: 0 source, 1 target, 2 both.
        int filterIndex = 0;
    };

    // The options a new project starts with: it has none of its own yet.
    static constexpr qint32 NewProjectOptions = 8;

    static Choice decode(qint32 options, qint32 filter);
    static qint32 options(const Choice &choice);
    static qint32 filter(const Choice &choice);

    // The options a task asking for the defaults runs with: the project's, or the program's while
    // the project has those it starts with.
    static qint32 defaultOptions(qint32 projectOptions, qint32 programOptions);
    // Recompare and update exclude each other: each disables the other, and a disabled box is
    // dropped at the run, so a run with both does neither.
    static bool recompareEnabled(const Choice &choice) { return !choice.update; }
    static bool updateEnabled(const Choice &choice) { return !choice.recompare; }
    static Choice forRun(Choice choice);

    // A counter of the statistics page: "count (size)".
    static QString countAndSize(qint64 count, const QString &size);
};

} // namespace zaltor
