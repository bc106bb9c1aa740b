#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace zaltor {

// Draws the nodes of a wrapped tree: as the style does, the node under the mouse underlined while
// hot tracking is on. Knows where the style puts a node's check box.
class TreeNodeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool TrackSelect = false;

    // The check box of the node at index as the view draws it; empty when it shows none.
    QRect checkRect(const QAbstractItemView *view, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace zaltor
