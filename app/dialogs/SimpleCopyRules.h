#pragma once

#include <QString>

namespace zaltor {

// The copy window's rules that need no window: where a copy goes when the opener names no
// folder, which copies remember their target for the next "Copy to...", which targets a temporary
// copy may use, and the options a run takes from the window's boxes.
class SimpleCopyRules
{
public:
    // The target connection a window makes for itself: its location's source, identifier and the
    // English description, and whether the user may change it.
    struct Target
    {
        enum Location { TemporaryFolder, DefaultCopyToPath, DropFolder } location;
        QString id;
        QString description;
        bool changeable;
    };
    // hasFolder: a drop folder is the target. options: the task's QCopyOptions.
    static Target target(bool hasFolder, qint32 options);
    // Whether a copy with the opener's options keeps its target as the next default: every copy
    // but a temporary one.
    static bool storesDefaultPath(qint32 options);
    // Whether a target of that plug-in kind (its Compatible) is refused for the options.
    static bool refusesTarget(qint32 options, const QString &compatible);
    // The options of the run: the boxes replace what the opener gave.
    static qint32 runOptions(bool recursive, bool move);
    // The side copied from: 1 source, 2 target.
    static qint32 sourceDirection(bool fromSource) { return fromSource ? 1 : 2; }
};

} // namespace zaltor
