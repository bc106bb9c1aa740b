/*
 * Handles a dialog's root before it joins a project, through the engine in modMain::gInterface.
 * make builds an unconnected virtual root from the settings' last connected pair. connect binds
 * the root to the two bars and records the pair on success, and remove takes the root out of the
 * engine again.
 */
#include "app/dialogs/ProvisionalRoot.h"

#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cSettings.h"

namespace zaltor {

std::shared_ptr<cRoot> ProvisionalRoot::make()
{
    if (!modMain::gInterface)
        return nullptr;
    // Without settings, both paths are empty.
    const QString source = modMain::gSettings ? modMain::gSettings->HistoryLastSourcePath : QString();
    const QString target = modMain::gSettings ? modMain::gSettings->HistoryLastTargetPath : QString();
    return modMain::gInterface->GetNewRoot(source, target, false, RootVirtual);
}

bool ProvisionalRoot::connect(cRoot &root, PluginBar &source, PluginBar &target, const QString &title)
{
    // The bars check their typed locations first, so the plug-ins taken next match what is typed.
    source.CheckLocation();
    target.CheckLocation();
    root.SourcePlugin = source.Plugin;
    root.TargetPlugin = target.Plugin;
    if (!root.Connect()) {
        QString message = modMain::Localized(QStringLiteral("Unable to connect to the root."));
        // The root's own reason, when it gives one, follows after a blank line.
        if (!root.ConnectError().isEmpty())
            message += QStringLiteral("\n\n") + root.ConnectError();
        modMain::ShowMessageBox(message, MessageBoxAlert, title);
        return false;
    }
    if (modMain::gSettings) {
        modMain::gSettings->HistoryLastSourcePath = root.SourcePlugin->Location();
        modMain::gSettings->HistoryLastTargetPath = root.TargetPlugin->Location();
    }
    return true;
}

void ProvisionalRoot::remove(std::shared_ptr<cRoot> &root)
{
    // A root that became a display root stays with the engine; the caller's pointer is reset in
    // every case.
    if (root && root->RootType() != RootDisplay && modMain::gInterface) {
        try {
            modMain::gInterface->RemoveRoot(root.get());
        } catch (const std::exception &) {
            // A root that never initialised was never registered; there is nothing to remove.
        }
    }
    root.reset();
}

} // namespace zaltor
