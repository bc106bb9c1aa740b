/*
 * Routes the views' signals to the main window's widgets. List status and drag hints reach the
 * status bar's panels through one helper. The list's location goes to the location box, busy flags
 * to the cancel buttons, and column visibility to the list column menu's check marks.
 */
#include "app/controller/ViewWiring.h"

#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/views/ListColumns.h"
#include "app/views/ViewDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zaltor {

namespace {

// A panel index for which the window has no label is ignored, so a view may report to any panel
// number.
void showPanel(const frmMain &window, int panel, const QString &text)
{
    if (QLabel *label = window.Panel(panel))
        label->setText(text);
}

} // namespace

void ViewWiring::connectList(cqListView &list, frmMain &window)
{
    QObject::connect(&list, &cqListView::StatusChanged, &window,
                     [&window](int panel, const QString &text) { showPanel(window, panel, text); });
    QObject::connect(&list, &cqListView::LocationChanged, window.txtLocation(), &QLineEdit::setText);
    QPushButton *cancel = window.cmdListCancel();
    // While busy, the cancel button is raised above its sibling widgets so that they cannot cover
    // it; hiding it needs no raise.
    QObject::connect(&list, &cqListView::BusyChanged, cancel, [cancel](bool busy) {
        cancel->setVisible(busy);
        if (busy)
            cancel->raise();
    });
    QObject::connect(&list, &cqListView::ColumnShown, &window, [&window](int column, bool shown) {
        // The name column has no item.
        MainMenuEx *menu = window.Menu();
        // The menu item's key is "viewList" followed by the column's key. Without a menu or a
        // matching item nothing changes; otherwise the check state is 1 when the column is shown
        // and -1 when it is hidden.
        if (MenuItemEx *item = column > 0 && menu
                                   ? menu->Item(QStringLiteral("viewList") + ListColumns::key(column))
                                   : nullptr)
            item->setCheckState(shown ? 1 : -1);
    });
}

void ViewWiring::connectTree(cqTreeview &tree, frmMain &window)
{
    // Unlike the list's cancel button, the tree's button is only shown or hidden, never raised.
    QObject::connect(&tree, &cqTreeview::BusyChanged, window.cmdTreeCancel(), &QPushButton::setVisible);
}

void ViewWiring::connectDrag(ViewDragDrop &drag, frmMain &window)
{
    QObject::connect(&drag, &ViewDragDrop::StatusChanged, &window,
                     [&window](int panel, const QString &text) { showPanel(window, panel, text); });
}

} // namespace zaltor
