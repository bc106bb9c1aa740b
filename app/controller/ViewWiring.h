#pragma once

namespace zaltor {

class ViewDragDrop;
class cqListView;
class cqTreeview;
class frmMain;

// Shows in the main window what the views tell by their signals: the status bar's panels, the
// location box, the views' cancel buttons and the column menu's check marks. The connections end
// with the window or the view.
class ViewWiring
{
public:
    static void connectList(cqListView &list, frmMain &window);
    static void connectTree(cqTreeview &tree, frmMain &window);
    // A view's drag-and-drop hook: its hints in the status bar.
    static void connectDrag(ViewDragDrop &drag, frmMain &window);
};

} // namespace zaltor
