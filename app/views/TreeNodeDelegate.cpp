/*
 * Lays out and draws the wrapped tree's nodes through the standard styled delegate, underlining
 * the hovered node while TrackSelect is on, and finds a node's check box from the same option the
 * view would build.
 */
#include "app/views/TreeNodeDelegate.h"

#include <QAbstractItemView>
#include <QStyle>

namespace zaltor {

QRect TreeNodeDelegate::checkRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    // What the view hands its delegate when it draws the node.
    QStyleOptionViewItem option;
    option.initFrom(view);
    // The hover flag is cleared so the box found does not depend on where the mouse is.
    option.state &= ~QStyle::State_MouseOver;
    option.widget = view;
    option.font = view->font();
    const int small = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(small, small);
    option.rect = view->visualRect(index);
    initStyleOption(&option, index);
    if (!option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator))
        return QRect();
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

void TreeNodeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (TrackSelect && option->state.testFlag(QStyle::State_MouseOver))
        option->font.setUnderline(true);
}

} // namespace zaltor
