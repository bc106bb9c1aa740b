/*
 * Adjusts how each list cell is drawn and how it takes clicks. initStyleOption reshapes the style
 * option from the model's extra roles and the public flags. paint adds a hover fill and grid lines
 * around the base drawing. editorEvent lets check toggles through only while check boxes are on.
 * The owner sets the flags, and they are read again on every paint.
 */
#include "app/views/ListViewDelegate.h"

#include "app/views/ListRoles.h"
#include "app/views/ViewPictures.h"

#include <QPainter>

namespace zaltor {

void ListViewDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Clearing the indicator feature hides the box even when the model gives a check state.
    if (!CheckBoxes)
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const int image = index.data(ListRoles::Image).toInt();
    const bool dimmed = index.data(ListRoles::Dimmed).toBool();
    // An image of 0 or less leaves whatever decoration the model supplied.
    if (Pictures && image > 0) {
        option->icon = Pictures->icon(image, index.data(ListRoles::Overlay).toInt(), dimmed);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }
    if (dimmed)
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    // Without full-row selection, only column 0 is drawn as selected.
    if (!FullRowSelect && index.column() != 0)
        option->state &= ~QStyle::State_Selected;
}

void ListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // A faint highlight (alpha 40 of 255) on a hovered, unselected cell. State_MouseOver is set
    // only while the viewport has WA_Hover, which track select turns on.
    if (TrackSelect && (option.state & QStyle::State_MouseOver) && !(option.state & QStyle::State_Selected)) {
        QColor hover = option.palette.color(QPalette::Highlight);
        hover.setAlpha(40);
        painter->fillRect(option.rect, hover);
    }
    QStyledItemDelegate::paint(painter, option, index);
    if (GridLines) {
        painter->save();
        // Each cell draws its bottom and right edges, and together they form the grid.
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

bool ListViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Without check boxes a click toggles nothing.
    return CheckBoxes && QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zaltor
