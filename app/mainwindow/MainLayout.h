#pragma once

#include <QRect>
#include <QSize>

namespace zaltor {

// Where the main window's controls go for a client size, the tree's width and the states of the
// log pane and the status bar. Pixels; the rows above the views and the gaps keep the window's
// design sizes. The status bar and its progress bar are laid out by the main window itself, below
// the client area.
class MainLayout
{
public:
    // The design's sizes.
    static constexpr int BarHeight = 24;
    static constexpr int LocationBarHeight = 25;
    static constexpr int LocationBarLeft = 72;
    static constexpr int NavigationTop = 48;
    static constexpr int NavigationHeight = 23;
    static constexpr int NavigationWidth = 73;
    static constexpr int LocationHeight = 20;
    static constexpr int SplitterTop = 56;
    static constexpr int SplitterWidth = 9;
    static constexpr int TreeWidth = 233;
    static constexpr int GapBelowViews = 2;
    static constexpr int GapBetweenViews = 3;
    static constexpr QSize CancelSize{97, 25};

    struct Input
    {
        // The area below the menu bar, the status bar included.
        QSize client;
        int treeWidth = TreeWidth;
        // The status bar's height, 0 while it is hidden.
        int statusHeight = 0;
        bool logVisible = true;
        bool logLocked = false;
        // The log pane's height now, and collapsed.
        int logHeight = 0;
        int logCollapsedHeight = 0;
        // The rows' heights: the design's, or more where the desktop's font needs it.
        int barHeight = BarHeight;
        int locationBarHeight = LocationBarHeight;
        int navigationHeight = NavigationHeight;
        int locationHeight = LocationHeight;
    };

    struct Placement
    {
        QRect tlbMain, tlbRoot, pbrSource, pbrTarget;
        QRect trvMain, imgSplitter, cmdTreeCancel;
        QRect tlbNavigation, txtLocation, lvwMain, cmdListCancel;
        QRect smlMain;
    };

    // No size comes out below 0: a window smaller than the bars and the tree gets empty views, and
    // a cancel button never leaves its view's corner for a negative place.
    static Placement arrange(const Input &input);
    // The tree's width for a drag of the splitter to x within it; none (0) when it would not be
    // above 0.
    static int draggedTreeWidth(int splitterLeft, int x);
};

} // namespace zaltor
