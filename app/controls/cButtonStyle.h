#pragma once

#include "engine/storage/Graphics.h"

#include <memory>

namespace zaltor {

// One look of a picture button: outline, fill, optional gradient and corners. Buttons share looks
// by reference; a button only reads them.
class cButtonStyle
{
public:
    // The states SetStyle knows.
    enum State : qint32 { StateNormal = 0, StateHover = 1, StatePressed = 2 };
    // The only kind of look the program uses.
    static constexpr qint32 StyleKindProgram = 2;

    qint32 BorderColor = Graphics::SysButtonShadow;
    // 0 no outline, 1 solid outline.
    qint32 BorderStyle = 1;
    qint32 FillColor = Graphics::SysButtonFace;
    // The second colour of a gradient; -1 fills solid with FillColor.
    qint32 GradientFillColor = -1;
    // 0, a plain rectangle, is the only shape.
    qint32 Shape = 0;
    // Square corners: a vertical gradient gets no button-face corner pixels.
    bool InToolBar = false;

    // Fills the colours of one state of the program's look from the desktop's current colours.
    // The normal look's fill stays a system colour and follows the desktop by itself.
    void SetStyle(qint32 state, qint32 styleKind, bool inToolBar);
};

using cButtonStylePtr = std::shared_ptr<cButtonStyle>;

} // namespace zaltor
