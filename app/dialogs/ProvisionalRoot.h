#pragma once

#include <QString>

#include <memory>

namespace zaltor {

class PluginBar;
class cRoot;

// The root behind a dialog's two location bars before it belongs to a project: made from the last
// connected pair, connected with what the bars hold, or removed from the engine again.
class ProvisionalRoot
{
public:
    // A virtual root, not connected, on HistoryLastSourcePath and HistoryLastTargetPath; null
    // without an engine.
    static std::shared_ptr<cRoot> make();
    // Takes the bars' typed locations and connects the root to them. On success the pair becomes
    // the last connected one; on failure the message box says so, with title as its caption.
    static bool connect(cRoot &root, PluginBar &source, PluginBar &target, const QString &title);
    // Takes the root out of the engine's roots, unless it became a shown one, and forgets it.
    static void remove(std::shared_ptr<cRoot> &root);
};

} // namespace zaltor
