#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QHash>
#include <QIcon>

#include <memory>
#include <vector>

namespace zaltor {

class ImageList;

// One node of a tree control: what the tree shows of it. Plain data; the tree's model owns it, and
// it lives until the node or a node above it is removed.
struct TreeViewNode
{
    QString Key;
    QString Text;
    // An entry of the tree's image list: a 1-based position, or a key.
    QVariant Image;
    // Overlay number, 0 for none.
    qint32 Overlay = 0;
    bool Checked = false;
    bool Bold = false;
    bool Ghosted = false;
    // A free value the tree's owner keeps on the node.
    QVariant Tag;
    // The invisible top above the top-level nodes.
    TreeViewNode *Parent = nullptr;
    // The place among the parent's children, brought up to date when asked for (rowOf).
    mutable qint32 Row = 0;
    // The children from this place on may have an old Row; -1 when none has.
    mutable qint32 StaleFrom = -1;
    std::vector<std::unique_ptr<TreeViewNode>> Children;
};

// The nodes of a tree control, keyed by text (keys compare exactly), one column. Each change
// tells the views just the rows it adds or removes and the one node it changes. A check box's
// state changes only through SetChecked: a click on it is the owner's to answer.
class TreeNodeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TreeNodeModel(QObject *parent = nullptr);
    ~TreeNodeModel() override;

    // While set, children are kept in caption order (without regard to case, then exact);
    // otherwise in the order added.
    bool Sorted = false;

    // Adds a node below parent (at the top for none). A key in use, or a parent not of this tree,
    // fails with Error.
    TreeViewNode *Add(TreeViewNode *parent, const QString &key, const QString &text, const QVariant &image);
    // Takes the node and everything below it out.
    void Remove(TreeViewNode *node);
    void RemoveChildren(TreeViewNode *node);
    TreeViewNode *Node(const QString &key) const { return m_keys.value(key); }
    TreeViewNode *Node(const QModelIndex &index) const;
    QModelIndex IndexOf(const TreeViewNode *node) const;
    // Every node of the tree.
    qsizetype Count() const { return m_keys.size(); }

    void SetImage(TreeViewNode *node, const QVariant &image);
    void SetOverlay(TreeViewNode *node, qint32 overlay);
    void SetChecked(TreeViewNode *node, bool checked);
    void SetBold(TreeViewNode *node, bool bold);
    void SetGhosted(TreeViewNode *node, bool ghosted);

    // Whether the nodes show check boxes.
    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool checkBoxes);
    // The pictures of the nodes; the list must outlive its use here.
    const ImageList *Images() const { return m_images; }
    void SetImages(const ImageList *images);
    // Overlay n (1 to count) shows the image-list entry base + n.
    void SetOverlays(qint32 base, qint32 count);
    qint32 OverlayBase() const { return m_overlayBase; }
    qint32 OverlayCount() const { return m_overlayCount; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TreeViewNode *parentOrTop(TreeViewNode *parent) { return parent ? parent : &m_top; }
    // The node's place among its parent's children. Adding many children renumbers them once,
    // when a place is asked for, not once per child.
    static qint32 rowOf(const TreeViewNode &node);
    static void staleFrom(TreeViewNode &parent, qsizetype row);
    // Where a child with that caption goes among the parent's children.
    qsizetype placeFor(const TreeViewNode &parent, const QString &text) const;
    void forgetKeys(const TreeViewNode &node);
    void changed(TreeViewNode *node, int role);
    QIcon iconOf(const QVariant &image) const;
    QIcon decoration(const TreeViewNode &node) const;

    TreeViewNode m_top;
    QHash<QString, TreeViewNode *> m_keys;
    bool m_checkBoxes = false;
    const ImageList *m_images = nullptr;
    qint32 m_overlayBase = 0;
    qint32 m_overlayCount = 0;
    QFont m_boldFont;
    // Pictures with an overlay or ghosted, made once each.
    mutable QHash<QString, QIcon> m_composed;
};

} // namespace zaltor
