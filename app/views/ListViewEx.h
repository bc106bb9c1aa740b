#pragma once

#include "app/views/ListGesture.h"

#include <QObject>
#include <QPointer>
#include <QTreeView>

#include <memory>

class QKeyEvent;

namespace zaltor {

class ImageList;
class ListViewDelegate;
class TickClock;
class ViewPictures;

// The wrapper of a list: a QTreeView without root decoration over a table model whose rows carry
// the roles of ListRoles. It shows the list as a list view (whole rows selected, several at once,
// the view's own sorting off), maps the list view's styles onto the view, gives check boxes and
// overlays by row, the column order and the header's sort mark, and reads the mouse itself: an
// event filter on the viewport turns presses, moves and releases into its events by the rules of
// ListGesture. Its owner takes clicks, check-box changes and drags from these events.
//
// Rows at this interface are 1-based; columns are the model's columns (hidden ones included),
// keyed by the header's key role.
class ListViewEx : public QObject
{
    Q_OBJECT

public:
    // The clock of double clicks, the system's by default; it must outlive the wrapper.
    explicit ListViewEx(const TickClock *clock = nullptr, QObject *parent = nullptr);
    ~ListViewEx() override;

    QTreeView *ListView() const { return m_view; }
    // Wraps a view, or none. The view keeps the wrapper's settings when it is let go.
    void setListView(QTreeView *view);

    // The row of that key, an invalid index when there is none.
    QModelIndex Item(const QString &key) const;
    bool Exists(const QString &key) const { return Item(key).isValid(); }

    // The styles.
    bool FullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool value);
    bool GridLines() const;
    void setGridLines(bool value);
    bool CheckBoxes() const;
    void setCheckBoxes(bool value);
    // The user may drag the columns into another order.
    bool HeaderDragDrop() const;
    void setHeaderDragDrop(bool value);
    // Rows are highlighted under the mouse, and a left click opens an item (a double click).
    bool TrackSelect() const { return m_trackSelect; }
    void setTrackSelect(bool value);
    // A cell whose text is cut off shows all of it in a tip.
    bool LabelTip() const { return m_labelTip; }
    void setLabelTip(bool value) { m_labelTip = value; }

    bool ItemChecked(int index) const;
    void setItemChecked(int index, bool value);
    // The overlay as the entry of the picture list registered for it; the base for none.
    int ItemOverlayIcon(int index) const;
    void setItemOverlayIcon(int index, int value);
    // The list's pictures: the view shows a row's picture and overlay from them, as they are now.
    void setImages(const ImageList *images);
    // Entries startIndex to endIndex become the overlays; startIndex - 1 is the base, no overlay.
    void InitializeOverlayIcons(int startIndex, int endIndex);

    // The shown columns from left to right.
    QList<int> ColumnOrder() const;
    // Shows the columns in that order; a list without every shown column changes nothing.
    void setColumnOrder(const QList<int> &order);
    // Whether a shown column has that key.
    bool ColumnExists(const QString &key) const;
    void SelectAll();
    void InvertSelection();
    // Marks one column with the sort mark (ascending for 0, else descending), no other; a column
    // that isn't shown marks none.
    void SetSortArrow(int columnIndex, int sortOrder);

signals:
    // A release over an item whose check box changed since the press, or Space on the current row,
    // which changes its box.
    void OnItemCheck(const QModelIndex &item);
    void OnClick(const QModelIndex &item, int button, QPoint at);
    void OnDoubleClick(const QModelIndex &item, int button, QPoint at);
    // The right button went up over no item.
    void OnGeneralContextMenu();
    // The mouse moved far enough with a button held; item is the one pressed, none for empty space.
    void OnDragStart(const QModelIndex &item, int button, Qt::KeyboardModifiers shift, QPoint at);
    // The first move without a button after a drag started.
    void OnDragCancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QModelIndex itemAt(QPoint at) const;
    bool checkedAt(const QModelIndex &item) const;
    QModelIndex row(int index) const;
    void released(QEvent *event);
    // Space on the view; true when it changed a box.
    bool keyPressed(const QKeyEvent &key);
    // A move started a drag: the owner runs it, then the view lets go of the press.
    void dragStarted(const QMouseEvent &move);
    bool showLabelTip(QEvent *event);

    QPointer<QTreeView> m_view;
    QPointer<QWidget> m_viewport;
    std::unique_ptr<ListViewDelegate> m_delegate;
    std::unique_ptr<ViewPictures> m_pictures;
    ListGesture m_gesture;
    bool m_fullRowSelect = true;
    bool m_trackSelect = false;
    bool m_labelTip = false;
    int m_overlayBase = 0;
    int m_overlayLast = 0;
    // A release is being handed to the view before the wrapper reads it.
    bool m_forwarding = false;
};

} // namespace zaltor
