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
    // The default temporary folder, the user's own: "Zaltor" in the session's runtime folder
    // ($XDG_RUNTIME_DIR), else "Zaltor-" and the user's name in the system's temporary folder. Not
    // made here.
    static QString temporaryFolder();
};

} // namespace zaltor
