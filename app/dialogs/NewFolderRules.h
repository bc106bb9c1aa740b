#pragma once

#include <QString>

namespace zaltor {

// The rules of the new folder and rename dialog, apart from its window.
class NewFolderRules
{
public:
    // Bit 1 the source side, bit 2 the target side.
    static qint32 sides(bool onSource, bool onTarget) { return (onTarget ? 2 : 0) + (onSource ? 1 : 0); }
    // OK needs a side and a name; a name of blanks counts.
    static bool canConfirm(bool onSource, bool onTarget, const QString &name)
    {
        return (onSource || onTarget) && !name.isEmpty();
    }
    // A side box is offered where the element exists and is not a mapped folder on that side.
    static bool sideOffered(qint32 exists, qint32 mappedSides, qint32 side)
    {
        return (exists & side) && !(mappedSides & side);
    }
    // The message that refuses a name as a file or folder name, empty for a legal one.
    static QString refusal(const QString &name, bool isFile);
    // Linux keeps "a.txt" and "A.txt" apart: only the very same name is nothing to rename.
    static bool renames(const QString &oldName, const QString &newName) { return oldName != newName; }
};

} // namespace zaltor
