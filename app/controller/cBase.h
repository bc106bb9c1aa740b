#pragma once

#include "app/controls/cButtonStyle.h"

#include <QString>

#include <memory>

namespace zaltor {

class ImageButton;
class cDragDrop;
class cInterface;

// The controller: it makes the program-wide objects of modMain, holds the shared button looks and
// prepares the program's picture buttons. One per program, made before the first window; modMain's
// gBase names it while it lives.
class cBase
{
public:
    cBase();
    ~cBase();
    cBase(const cBase &) = delete;
    cBase &operator=(const cBase &) = delete;

    // The looks of every picture button: normal, normal on button bars (square corners), hover,
    // pressed. Made once; they keep the desktop colours of that moment.
    cButtonStylePtr ButtonDefault;
    cButtonStylePtr ButtonDefaultToolBar;
    cButtonStylePtr ButtonHover;
    cButtonStylePtr ButtonPressed;
    // The one drag-and-drop exchange of the views and the location bars.
    std::shared_ptr<cDragDrop> DragDrop;

    // Gives a button the program's looks, vertical gradient and 22 pixels square size and, with a
    // key, its picture and greyed picture (key followed by "_d") from Images16. A missing picture
    // leaves the button's one as it is.
    void PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const;
    // Puts the pictures of the engine's loaded plug-ins into ImagesPlugins; plug-ins there
    // already keep theirs.
    void AddPluginPictures(const cInterface &engine) const;
};

} // namespace zaltor
