#pragma once

#include "app/controls/cButtonStyle.h"

#include <QString>

namespace zaltor {

class ImageButton;

// The controller: it makes the program-wide objects of modMain, holds the shared button looks and
// prepares the program's picture buttons. One per program, made before the first window.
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

    // Gives a button the program's looks, vertical gradient and 22 pixels square size and, with a
    // key, its picture and greyed picture (key followed by "_d") from Images16. A missing picture
    // leaves the button's one as it is.
    void PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const;
};

} // namespace zaltor
