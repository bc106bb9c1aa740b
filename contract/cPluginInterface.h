#pragma once

#include "contract/DateTime.h"

#include <QString>

namespace zaltor {

class iCore;
class iUI;

// The host handle: one per engine, handed to every connection in Init.
class cPluginInterface
{
public:
    iCore *Core = nullptr;
    iUI *UI = nullptr; // none after the engine's teardown
    bool DatePlaceholdersEnabled = true;

    // The engine's expansion of Value, always with the zero date.
    QString PreProcessInitialLocation(const QString &value) const;
};

} // namespace zaltor
