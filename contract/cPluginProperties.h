#pragma once

#include "contract/Collection.h"
#include "contract/cCommands.h"

#include <QIcon>
#include <QString>
#include <QVariant>

#include <memory>

namespace zaltor {

class iPC;
class cRoot;
class cVirtualFolder;

// A connection's descriptor: what the plug-in says of itself, and what the host fills in.
class cPluginProperties
{
public:
    QString Name;
    QString Author;
    QString Company;
    QString URL;
    QString Info;
    QString Version;
    QIcon Icon;
    QIcon SmallIcon;
    cCommandsPtr Commands = std::make_shared<cCommands>();
    QIcon LocationIcon;
    QString Compatible;           // "FSO" local file system, "FTP"
    QString ClassName;            // set by the engine on templates
    QString EmptyLocation;
    qint32 BufferSize = 0;        // preferred block size of file streams
    bool SystemCopy = false;
    bool HasOptions = false;
    QString IniFolderGeneral;     // "Plugins\" and Name, in the engine's settings store
    QString IniFolderConnection;
    bool HasDirectoryCache = false;
    QString LastErrorMessage;     // the last failure, without the log prefix
    // The last failure left its element out rather than failed: the location would not reach it
    // (a link on its way leads outside the location). It is logged; the host counts it left out.
    bool LastErrorLeftOut = false;
    // The last failure found the location gone from where it was connected (see
    // iPC::LocationGone): the host stops the run of its root.
    bool LastErrorLocationGone = false;
    // The location learnt a time frame after it had given times: those read before may lie whole
    // quarter hours away from those read now (FTP).
    bool TimesReframed = false;
    QString Tag;
    qint32 Direction = 0;         // QState: 1 source, 2 target
    QString ID;                   // the connection's identifier
    QString Description;          // what the connection is used for, translated
    bool HasVirtualFolder = false;
    cVirtualFolder *VirtualFolder = nullptr;
    qint32 VirtualFolderPathLength = 0;
    // Connected connections whose locations contain or lie inside this one, by ID. Weak, so two
    // friends never keep each other alive.
    Collection<std::weak_ptr<iPC>> FriendPlugins;
    qint32 OwnerhWnd = 0;
    cRoot *Root = nullptr;
};

} // namespace zaltor
