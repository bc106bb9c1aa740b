#pragma once

#include "app/controls/cButtonStyle.h"

#include <QtGlobal>

#include <optional>

namespace zaltor {

// The controller's side of the main window, which it hands over once it has made the window
// (frmMain::setHost): it keeps the window's commands, location bars and filter controls in step
// with the engine, and gives the bars' buttons their looks. A window without one leaves its
// controls as they are.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;

    // The commands in their no-roots (true) or busy (false) state, all enabled, and back to what
    // applies now.
    virtual void DisableControl(bool noRoots) = 0;
    virtual void EnableControl() = 0;
    virtual void CheckControls() = 0;
    // The file list's copy-direction and existence filters, mirrored on the menu and the bar.
    virtual void SetSyncFilter(qint32 value) = 0;
    virtual void SetExistsFilter(qint32 value) = 0;
    // The selected root's locations on the bars (unless buttonOnly) and its connection on the
    // connect button.
    virtual void UpdateRootControls(bool buttonOnly) = 0;
    virtual void UpdateFilterControls() = 0;
    // One run of the state timer.
    virtual void Tick() = 0;
    // The window comes up in what began as a hidden run: what such a run leaves out is made now.
    virtual void LeftHiddenRun() = 0;

    // The looks of the bars' and the log pane's buttons: normal, under the mouse, pressed.
    struct ButtonLooks
    {
        cButtonStylePtr normal;
        cButtonStylePtr hover;
        cButtonStylePtr pressed;
    };
    // None while the controller is gone: the buttons keep the looks they have.
    virtual std::optional<ButtonLooks> BarButtonLooks() const = 0;
};

} // namespace zaltor
