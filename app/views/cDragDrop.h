#pragma once

#include <QString>

class QMimeData;

namespace zaltor {

// The program's one drag-and-drop exchange, between its views, its location bars and the desktop.
// So far it reads what comes from other programs.
class cDragDrop
{
public:
    // The folder that dragged data names: a dropped folder itself, a dropped file's folder; the
    // first local entry decides. Empty when the data names no existing local file or folder.
    QString GetLocationFolderFromData(const QMimeData *data) const;
    // Ends the current drag. Nothing of a drag is held yet: drags from the views come with them.
    void Reset();
};

} // namespace zaltor
