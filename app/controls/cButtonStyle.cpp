/*
 * Sets a button look for the normal, hover or pressed state from the desktop's system colours.
 * Only the program's style kind changes colours; any other kind just records the toolbar flag.
 */
#include "app/controls/cButtonStyle.h"

namespace zaltor {

void cButtonStyle::SetStyle(qint32 state, qint32 styleKind, bool inToolBar)
{
    InToolBar = inToolBar;
    // Other kinds keep whatever colours the object already holds.
    if (styleKind != StyleKindProgram)
        return;
    Shape = 0;
    // The blends use colours resolved through rgb at this moment, so the hover and pressed looks
    // follow a later desktop colour change only when SetStyle runs again.
    const auto rgb = &Graphics::ColorFromSystemColor;
    switch (state) {
    case StateNormal:
        BorderStyle = 0;
        FillColor = Graphics::SysWindowBackground;
        GradientFillColor =
            Graphics::MergeColors(rgb(Graphics::SysButtonFace), rgb(Graphics::SysButtonShadow), 128);
        break;
    case StateHover:
        BorderStyle = 1;
        FillColor =
            Graphics::MergeColors(rgb(Graphics::SysWindowBackground), rgb(Graphics::SysHighlight), 30);
        GradientFillColor = -1;
        BorderColor = rgb(Graphics::SysHighlight);
        break;
    case StatePressed:
        BorderStyle = 1;
        FillColor =
            Graphics::MergeColors(rgb(Graphics::SysWindowBackground), rgb(Graphics::SysHighlight), 80);
        GradientFillColor = -1;
        BorderColor = Graphics::MergeColors(rgb(Graphics::Sys3DDarkShadow), rgb(Graphics::SysHighlight), 128);
        break;
    // An unknown state leaves the colours as they were, although Shape has already been reset to
    // 0.
    default:
        break;
    }
}

} // namespace zaltor
