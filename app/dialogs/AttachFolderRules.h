#pragma once

#include <QString>

namespace zaltor {

class cRoot;
class iPC;

// The rules of the attach mapped folder dialog, apart from its window.
class AttachFolderRules
{
public:
    // The connection identifier of a root's next mapped folder: "v", the root's ID, "-", the
    // root's NextVirtualPluginID.
    static QString identifier(qint32 rootID, qint32 nextVirtualPluginID)
    {
        return QStringLiteral("v%1-%2").arg(rootID).arg(nextVirtualPluginID);
    }
    // The location's last element, the mapped folder's default name; empty for "/" and for an
    // empty location.
    static QString defaultName(const QString &location);
    // The message that refuses the name (untranslated), empty when it may be taken. A ticked
    // custom name is what the user typed; an unticked one is the location's last element.
    static QString refusal(bool customName, const QString &name);
    // The message that refuses the location of plugin on side (StateSource, else the target) of
    // root (translated), empty when it may be mapped there: it must lie apart from every location
    // of the root's other side, as a root's two sides must.
    static QString nestingRefusal(const cRoot &root, iPC &plugin, qint32 side);
};

} // namespace zaltor
