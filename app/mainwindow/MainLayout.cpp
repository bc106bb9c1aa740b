#include "app/mainwindow/MainLayout.h"

#include <algorithm>

namespace zaltor {

namespace {

int atLeastZero(int value)
{
    return std::max(0, value);
}

} // namespace

MainLayout::Placement MainLayout::arrange(const Input &input)
{
    const int w = input.client.width();
    const int h = input.client.height();
    // An unlocked pane that opens covers the lower part of tree and list instead of pushing them up.
    const int logH = !input.logVisible ? 0 : input.logLocked ? input.logHeight : input.logCollapsedHeight;
    const int bottom = h - input.statusHeight - GapBelowViews - logH;

    Placement p;
    p.tlbMain = QRect(0, 0, w, input.barHeight);
    const int rootTop = input.barHeight;
    p.tlbRoot = QRect(0, rootTop, w, input.barHeight);
    // The two location bars share the row right of the root buttons, overlapping by one pixel.
    const int sourceWidth = atLeastZero(w / 2 - 40);
    p.pbrSource = QRect(LocationBarLeft, rootTop, sourceWidth, input.locationBarHeight);
    p.pbrTarget = QRect(LocationBarLeft + sourceWidth - 1, rootTop, sourceWidth, input.locationBarHeight);

    // The location bars reach one pixel into the row below, as the design has them.
    const int navigationTop = rootTop + std::max(input.barHeight, input.locationBarHeight - 1);
    const int treeWidth = atLeastZero(input.treeWidth);
    p.trvMain = QRect(0, navigationTop, treeWidth, atLeastZero(bottom - navigationTop));
    p.imgSplitter = QRect(treeWidth, navigationTop + SplitterTop - NavigationTop, SplitterWidth,
                          p.trvMain.height());

    const int listLeft = treeWidth + GapBetweenViews;
    const int listWidth = atLeastZero(w - listLeft);
    const int navigationRow = std::max(input.navigationHeight, input.locationHeight + 2);
    const int listTop = navigationTop + navigationRow;
    p.tlbNavigation = QRect(listLeft, navigationTop, NavigationWidth, navigationRow);
    p.txtLocation = QRect(listLeft + NavigationWidth, navigationTop + 2,
                          atLeastZero(listWidth - NavigationWidth - 2), input.locationHeight);
    p.lvwMain = QRect(listLeft, listTop, listWidth, atLeastZero(bottom - listTop));

    const auto corner = [](const QRect &view) {
        return QRect(QPoint(atLeastZero(view.left() + view.width() - CancelSize.width()),
                            atLeastZero(view.top() + view.height() - CancelSize.height())),
                     CancelSize);
    };
    p.cmdTreeCancel = corner(p.trvMain);
    p.cmdListCancel = corner(p.lvwMain);

    p.smlMain = QRect(0, h - input.logHeight - input.statusHeight, atLeastZero(w), input.logHeight);
    return p;
}

int MainLayout::draggedTreeWidth(int splitterLeft, int x)
{
    const int width = splitterLeft + x;
    return width > 0 ? width : 0;
}

} // namespace zaltor
