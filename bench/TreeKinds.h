#pragma once

#include "TreeCounts.h"

#include "contract/Enumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>

namespace zaltor::bench {

// Every merged file by the state the compare gave it; a file in a state that no kind describes
// counts in none, so the totals don't add up.
inline void countKinds(const cFolderPtr &folder, TreeCounts &counts)
{
    for (const cFilePtr &file : folder->Files()) {
        ++counts.merged;
        const qint32 direction = file->CopyDirection();
        switch (file->Exists()) {
        case 1:
            counts.sourceOnly += direction == DirectionSourceToTarget;
            break;
        case 2:
            counts.targetOnly += direction == DirectionTargetToSource;
            break;
        case 3:
            const qint64 newer = file->TargetDate.secondsTo(file->SourceDate); // above 0: the source
            if (file->SourceSize == file->TargetSize) {
                counts.equal += direction == DirectionNone && newer == 0;
                counts.sourceNewer += direction == DirectionSourceToTarget && newer > 0;
                counts.targetNewer += direction == DirectionTargetToSource && newer < 0;
            } else {
                counts.sizeChanged += direction == DirectionUndefined && newer == 0;
            }
            break;
        }
    }
    for (const cFolderPtr &child : folder->Folders())
        countKinds(child, counts);
}

inline void print(const char *title, const TreeCounts &counts)
{
    std::printf("%s: merged %lld, equal %lld, size changed %lld, source newer %lld, target newer %lld, "
                "source only %lld, target only %lld\n",
                title, (long long)counts.merged, (long long)counts.equal, (long long)counts.sizeChanged,
                (long long)counts.sourceNewer, (long long)counts.targetNewer, (long long)counts.sourceOnly,
                (long long)counts.targetOnly);
}

// Whether the counts found are the ones in the file the generator wrote beside the tree, saying
// what was expected where they are not; none when the file can't be read.
inline std::optional<bool> matchesExpected(const TreeCounts &found, const QString &expect)
{
    TreeCounts expected;
    if (!expected.read(QFile::encodeName(expect).toStdString())) {
        std::fprintf(stderr, "Can't read %s\n", qPrintable(expect));
        return std::nullopt;
    }
    if (found == expected)
        return true;
    print("expected", expected);
    return false;
}

} // namespace zaltor::bench
