#pragma once

#include <QStyledItemDelegate>

namespace zaltor {

class ViewPictures;

// Draws the rows of a list that ListViewEx wraps: the row's picture with its overlay from the
// view's picture list, dimmed rows, the check box only while the list shows check boxes, the
// selection across the row or on the first column only, the hovered row while items open with
// one click, and grid lines.
class ListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool GridLines = false;
    bool CheckBoxes = false;
    bool FullRowSelect = true;
    bool TrackSelect = false;
    // Where the pictures come from; none shows none.
    const ViewPictures *Pictures = nullptr;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace zaltor
