#pragma once

#include "engine/model/cFolder.h"

namespace zaltor {

class cBase;

// Back, forward and up in the file list, over the controller's history of shown folders, and the
// navigation bar's three buttons kept in step with it. A move shows its folder through the list,
// whose new folder comes back here as the current entry.
class Navigation
{
public:
    static void SetNavigationFolder(cBase &base, const cFolderPtr &folder);
    static void NavigateBack(cBase &base);
    static void NavigateForward(cBase &base);
    static void NavigateUp(cBase &base);
    // "back" and "forward" enabled where the history goes on, with the display path they lead to
    // as tooltip; "up" where the list shows a folder below a root folder. A disabled button keeps
    // its tooltip.
    static void UpdateNavigationBar(const cBase &base);

private:
    // The folder in the list, refreshed; none leaves the list as it is.
    static void show(cBase &base, const cFolderPtr &folder);
};

} // namespace zaltor
