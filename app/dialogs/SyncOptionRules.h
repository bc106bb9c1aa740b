#pragma once

#include "engine/model/CFolderState.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zaltor {

// What the sync settings dialog offers for the root it shows: the captions with the counts of
// both sides, which option boxes are enabled, the direction boxes that sum up their create and
// overwrite boxes, and the backup counts that follow the chosen overwrites and deletions. The
// dialog copies its boxes in, runs a rule and copies them back; nothing here needs a window.
class SyncOptionRules
{
public:
    // The boxes by the side they change: the first seven change the target, the next seven the
    // source.
    enum Box {
        SourceToTarget,
        SourceToTargetCreate,
        SourceToTargetOverwrite,
        AltSourceDest,
        TargetOrphans,
        TargetOrphanFolders,
        BackupFromTarget,
        TargetToSource,
        TargetToSourceCreate,
        TargetToSourceOverwrite,
        AltTargetDest,
        SourceOrphans,
        SourceOrphanFolders,
        BackupFromSource,
        ExpertMode,
        BoxCount
    };
    // The location bars: the alternative destinations and the backup locations.
    enum Bar { SourceDest, TargetDest, SourceBackup, TargetBackup, BarCount };

    // A box's value: 0 unchecked, 1 checked, 2 mixed (direction boxes only).
    struct BoxState
    {
        qint32 value = 0;
        bool enabled = true;
        QString caption;
    };

    std::array<BoxState, BoxCount> boxes;
    std::array<bool, BarCount> barEnabled{};
    // The counts of the shown root's two sides over the task's selection.
    CFolderState source;
    CFolderState target;
    // A job's task has no counts: its captions are plain.
    bool jobTask = false;
    // The size text of the user's format.
    std::function<QString(double)> sizeText;

    // The captions of the direction and orphan boxes.
    void setCaptions();
    // Enabling, direction boxes, backup captions and bars from the boxes' values.
    void refresh();
    // After a click on a direction box: its create and overwrite boxes follow it (ticked only
    // where there are files, or in project mode), then everything is recomputed.
    void directionClicked(Box direction);
    // What the settings get from a box: a tick on a disabled box counts as off.
    bool stored(Box box) const { return boxes[box].value != 0 && boxes[box].enabled; }
    bool ticked(Box box) const { return boxes[box].value != 0; }

    // The speed limit typed, in KB/s, rounded half to even; none for a text that is no number or
    // whose value lies beyond 32 bits.
    static std::optional<qint32> speedLimit(const QString &text);
    // A direction box's value for the sum of its create and overwrite boxes' values.
    static qint32 directionValue(qint32 sum, qint32 current);
    // The width the dialog opens at: what its controls need (hint), and more, so that the
    // narrowest location bar, barWidth wide at the hint, shows pathWidth pixels of a location;
    // all within room (no limit when 0), but never below the hint.
    static int openingWidth(int hint, int barWidth, int pathWidth, int room);

private:
    bool expert() const { return ticked(ExpertMode); }
    QString counted(const QString &text, const QString &none, qint32 count, double size) const;
    void refreshDirection(Box direction, const CFolderState &state);
    void refreshBackup(Box backup, const CFolderState &state, bool sync, Box orphans, Box orphanFolders,
                       const QString &plain, const QString &text);
};

} // namespace zaltor
