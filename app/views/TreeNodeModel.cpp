/*
 * Holds the nodes of a one-column tree control as a tree of owned nodes under an invisible top,
 * with a key table to find any node, and serves them to Qt views. Add and the two removals keep
 * the key table, the children vectors and the views' row notices in step. Rows are renumbered
 * lazily: a change marks the parent stale from the first shifted place, and the next request for a
 * row recomputes them. The Set calls change one node's field and signal only that node and role,
 * while the image and overlay setters drop the cache of composed pictures and signal a layout
 * change.
 */
#include "app/views/TreeNodeModel.h"

#include "app/controls/ImageList.h"
#include "contract/Error.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace zaltor {

namespace {

// Caption order: without regard to case, then exact, so "a" and "A" keep one order.
bool captionBefore(const QString &a, const QString &b)
{
    // Example: "B" and "b" fold equal, so the exact compare puts "B" first; "a" comes before "B"
    // already by the folded compare.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

qint32 TreeNodeModel::rowOf(const TreeViewNode &node)
{
    // Renumbers every child from the first stale place on, in one pass. Example: after an insert
    // at place 2 of 5 children, children 2 to 5 get rows 2 to 5 and StaleFrom returns to -1.
    const TreeViewNode &parent = *node.Parent;
    if (parent.StaleFrom >= 0) {
        for (size_t row = size_t(parent.StaleFrom); row < parent.Children.size(); ++row)
            parent.Children[row]->Row = qint32(row);
        parent.StaleFrom = -1;
    }
    return node.Row;
}

void TreeNodeModel::staleFrom(TreeViewNode &parent, qsizetype row)
{
    // Keeps the lowest stale place, since every child after a changed one shifts; a later change
    // further down is already covered.
    if (parent.StaleFrom < 0 || row < parent.StaleFrom)
        parent.StaleFrom = qint32(row);
}

TreeNodeModel::TreeNodeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // Only the weight is set on this font; data hands it out for Bold nodes.
    m_boldFont.setBold(true);
}

TreeNodeModel::~TreeNodeModel() = default;

TreeViewNode *TreeNodeModel::Add(TreeViewNode *parent, const QString &key, const QString &text,
                                 const QVariant &image)
{
    // A parent belongs to this tree only when the key table maps its own key back to it.
    if (parent && m_keys.value(parent->Key) != parent)
        Error::fail(QStringLiteral("Add: the parent node is not in the tree"));
    if (m_keys.contains(key))
        Error::fail(QStringLiteral("Add: Key is not unique in collection: ") + key);
    // A null parent means the top; IndexOf(parent) below gives the invalid index for null, which
    // is how views name the top.
    TreeViewNode &owner = *parentOrTop(parent);
    // Sorted puts the node after every child whose caption is not after its own; unsorted appends.
    // Example: children "a", "B", "c" with Sorted on: "b" goes at place 2, between "B" and "c".
    const qsizetype row = Sorted ? placeFor(owner, text) : qsizetype(owner.Children.size());
    auto node = std::make_unique<TreeViewNode>();
    node->Key = key;
    node->Text = text;
    node->Image = image;
    node->Parent = &owner;
    TreeViewNode *added = node.get();
    // The views must hear of the insertion before the vector changes, and of its end only after
    // the node and its key are in place.
    beginInsertRows(IndexOf(parent), int(row), int(row));
    owner.Children.insert(owner.Children.begin() + row, std::move(node));
    staleFrom(owner, row);
    m_keys.insert(key, added);
    endInsertRows();
    return added;
}

qsizetype TreeNodeModel::placeFor(const TreeViewNode &parent, const QString &text) const
{
    // upper_bound needs the children already in caption order; children added while Sorted was off
    // can break that.
    const auto place =
        std::upper_bound(parent.Children.begin(), parent.Children.end(), text,
                         [](const QString &caption, const std::unique_ptr<TreeViewNode> &child) {
                             return captionBefore(caption, child->Text);
                         });
    return place - parent.Children.begin();
}

void TreeNodeModel::Remove(TreeViewNode *node)
{
    // A node the key table does not map back to itself is ignored quietly, unlike Add, which
    // fails.
    if (!node || m_keys.value(node->Key) != node)
        return;
    TreeViewNode &owner = *node->Parent;
    // The row is read, renumbering if stale, before the removal notice, since the notice names the
    // row the views drop.
    const qint32 row = rowOf(*node);
    beginRemoveRows(IndexOf(&owner == &m_top ? nullptr : &owner), row, row);
    // Every key in the subtree goes, so Node(key) and Count no longer see any of it.
    forgetKeys(*node);
    // Let go after the views heard of the removal.
    const std::unique_ptr<TreeViewNode> gone = std::move(owner.Children[size_t(row)]);
    owner.Children.erase(owner.Children.begin() + row);
    // Erasing shifts the later siblings up; they are marked stale rather than renumbered now.
    staleFrom(owner, row);
    endRemoveRows();
}

void TreeNodeModel::RemoveChildren(TreeViewNode *node)
{
    if (!node || m_keys.value(node->Key) != node || node->Children.empty())
        return;
    // One notice covers all children, rows 0 to count - 1.
    beginRemoveRows(IndexOf(node), 0, int(node->Children.size()) - 1);
    for (const auto &child : node->Children)
        forgetKeys(*child);
    // The children are moved into a local, so the whole subtree is freed only when this function
    // returns, after endRemoveRows.
    const std::vector<std::unique_ptr<TreeViewNode>> gone = std::move(node->Children);
    // Clearing puts the moved-from vector in a known empty state; with no children left, no row
    // can be stale.
    node->Children.clear();
    node->StaleFrom = -1;
    endRemoveRows();
}

void TreeNodeModel::forgetKeys(const TreeViewNode &node)
{
    m_keys.remove(node.Key);
    for (const auto &child : node.Children)
        forgetKeys(*child);
}

TreeViewNode *TreeNodeModel::Node(const QModelIndex &index) const
{
    // Each index carries its node as internal pointer, set by createIndex in index and IndexOf.
    return index.isValid() ? static_cast<TreeViewNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TreeNodeModel::IndexOf(const TreeViewNode *node) const
{
    if (!node || node == &m_top)
        return QModelIndex();
    // The row comes through rowOf, so an index asked for right after inserts or removals carries a
    // renumbered row.
    return createIndex(rowOf(*node), 0, const_cast<TreeViewNode *>(node));
}

void TreeNodeModel::changed(TreeViewNode *node, int role)
{
    const QModelIndex index = IndexOf(node);
    // Only the one role is named, so views refresh just that aspect of the node.
    emit dataChanged(index, index, {role});
}

void TreeNodeModel::SetImage(TreeViewNode *node, const QVariant &image)
{
    if (node->Image == image)
        return;
    node->Image = image;
    changed(node, Qt::DecorationRole);
}

void TreeNodeModel::SetOverlay(TreeViewNode *node, qint32 overlay)
{
    if (node->Overlay == overlay)
        return;
    node->Overlay = overlay;
    changed(node, Qt::DecorationRole);
}

void TreeNodeModel::SetChecked(TreeViewNode *node, bool checked)
{
    if (node->Checked == checked)
        return;
    node->Checked = checked;
    changed(node, Qt::CheckStateRole);
}

void TreeNodeModel::SetBold(TreeViewNode *node, bool bold)
{
    if (node->Bold == bold)
        return;
    node->Bold = bold;
    changed(node, Qt::FontRole);
}

void TreeNodeModel::SetGhosted(TreeViewNode *node, bool ghosted)
{
    if (node->Ghosted == ghosted)
        return;
    node->Ghosted = ghosted;
    const QModelIndex index = IndexOf(node);
    // Ghosting changes both the text colour and the picture, which decoration draws in disabled
    // mode.
    emit dataChanged(index, index, {Qt::ForegroundRole, Qt::DecorationRole});
}

void TreeNodeModel::SetCheckBoxes(bool checkBoxes)
{
    if (m_checkBoxes == checkBoxes)
        return;
    // Every node gains or loses its box at once; nothing moves.
    emit layoutAboutToBeChanged();
    m_checkBoxes = checkBoxes;
    emit layoutChanged();
}

void TreeNodeModel::SetImages(const ImageList *images)
{
    // A layout change makes views redraw every node; the composed cache is cleared because its
    // keys do not name the list and would keep pictures of the old one.
    emit layoutAboutToBeChanged();
    m_images = images;
    m_composed.clear();
    emit layoutChanged();
}

void TreeNodeModel::SetOverlays(qint32 base, qint32 count)
{
    emit layoutAboutToBeChanged();
    // Overlay pictures depend on base and count, so cached composites are dropped.
    m_overlayBase = base;
    m_overlayCount = count;
    m_composed.clear();
    emit layoutChanged();
}

QModelIndex TreeNodeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TreeViewNode *owner = parent.isValid() ? Node(parent) : &m_top;
    // Only column 0 exists; an out-of-range row gives the invalid index.
    if (column != 0 || row < 0 || row >= int(owner->Children.size()))
        return QModelIndex();
    return createIndex(row, 0, owner->Children[size_t(row)].get());
}

QModelIndex TreeNodeModel::parent(const QModelIndex &child) const
{
    const TreeViewNode *node = Node(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TreeNodeModel::rowCount(const QModelIndex &parent) const
{
    // Only items in column 0 have children.
    if (parent.column() > 0)
        return 0;
    const TreeViewNode *owner = parent.isValid() ? Node(parent) : &m_top;
    return int(owner->Children.size());
}

int TreeNodeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeNodeModel::data(const QModelIndex &index, int role) const
{
    const TreeViewNode *node = Node(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return node->Text;
    case Qt::DecorationRole:
        return decoration(*node);
    case Qt::CheckStateRole:
        // With boxes off there is no value at all, so the styled delegate draws no box and
        // checkRect gives an empty rectangle.
        return m_checkBoxes ? QVariant(node->Checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::FontRole:
        return node->Bold ? QVariant(m_boldFont) : QVariant();
    case Qt::ForegroundRole:
        // Ghosted text takes the application palette's disabled text colour; otherwise no value,
        // leaving the view's own colour.
        return node->Ghosted ? QVariant(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text))
                             : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags TreeNodeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxes)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QIcon TreeNodeModel::iconOf(const QVariant &image) const
{
    if (!m_images || !image.isValid())
        return QIcon();
    // A string is an image-list key; any other value is read as a position through toInt.
    if (image.typeId() == QMetaType::QString)
        return m_images->Icon(image.toString());
    return m_images->IconAt(image.toInt());
}

QIcon TreeNodeModel::decoration(const TreeViewNode &node) const
{
    // An overlay counts only within 1 to the registered count. Example: count 4 and Overlay 5 draw
    // as no overlay.
    const bool overlaid = node.Overlay > 0 && node.Overlay <= m_overlayCount;
    // Plain pictures are not cached; only composites are.
    if (!m_images || (!overlaid && !node.Ghosted))
        return iconOf(node.Image);
    // Cache key of image, overlay and ghost flag. Example: Image 3, Overlay 2, ghosted gives
    // "3|2|1"; a ghosted "fso7" without overlay gives "fso7|0|1".
    const QString key = node.Image.toString() + u'|' + QString::number(overlaid ? node.Overlay : 0) + u'|' +
                        QString::number(node.Ghosted);
    if (const auto found = m_composed.constFind(key); found != m_composed.cend())
        return *found;
    const QSize size = m_images->ImageSize();
    const qreal ratio = qGuiApp->devicePixelRatio();
    const QIcon::Mode mode = node.Ghosted ? QIcon::Disabled : QIcon::Normal;
    // The pixmap is made at the device pixel ratio so the composite stays sharp on high-density
    // screens.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The painter is scoped so it ends before the pixmap becomes an icon.
        QPainter painter(&picture);
        const QRect place(QPoint(0, 0), size);
        iconOf(node.Image).paint(&painter, place, Qt::AlignCenter, mode);
        // The overlay entry is base + Overlay, drawn over the picture in the same mode. Example:
        // base 21 and Overlay 1 draw entry 22.
        if (overlaid)
            iconOf(m_overlayBase + node.Overlay).paint(&painter, place, Qt::AlignCenter, mode);
    }
    const QIcon icon(picture);
    m_composed.insert(key, icon);
    return icon;
}

} // namespace zaltor
