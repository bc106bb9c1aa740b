#pragma once

#include <QString>

namespace zaltor {

// The user's own folder of the program: $XDG_DATA_HOME/Zaltor (normally ~/.local/share/Zaltor)
// with "settings", "logs" and "Cache" inside. The settings and the engine's front object both
// take it from here.
class UserFolder
{
public:
    // The folder's path. Missing folders are created, readable by the user alone (0700).
    static QString path();
    // The settings file in it, "settings/Zaltor.ini".
    static QString settingsFile();
    // The default temporary folder, the user's own: "Zaltor-" and the user's name in the system's
    // temporary folder, which holds whole folders copied from other locations (the session's
    // runtime folder is a small one in memory). Not made here.
    static QString temporaryFolder();
};

} // namespace zaltor
