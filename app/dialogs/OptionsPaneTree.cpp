/*
 * Builds the tree model of the dialog's pane paths and later finds a pane's node again by the tag
 * each node keeps under Qt::UserRole. Nodes are shared by their text across the whole tree. An
 * element whose text was already used reuses that first node, wherever it stands.
 */
#include "app/dialogs/OptionsPaneTree.h"

#include <QStandardItemModel>

namespace zaltor {

namespace {

constexpr int TagRole = Qt::UserRole;

} // namespace

OptionsPaneTree::OptionsPaneTree(QStandardItemModel *model)
    : m_model(model)
{}

void OptionsPaneTree::AddPaneNode(int index, const QString &tag, const QString &caption)
{
    QStandardItem *parent = nullptr;
    // For example, tag "Current project" with caption "Logging" gives two elements. Empty
    // elements, such as those from an empty tag, are dropped.
    const QStringList elements = (tag + u'\\' + caption).split(u'\\', Qt::SkipEmptyParts);
    for (const QString &element : elements) {
        QStandardItem *node = m_nodes.value(element);
        if (!node) {
            node = new QStandardItem(element);
            node->setEditable(false);
            node->setData(QStringLiteral("o%1").arg(index), TagRole);
            if (parent)
                parent->appendRow(node);
            else
                m_model->appendRow(node);
            // The key is the element text alone, not the whole path.
            m_nodes.insert(element, node);
        }
        parent = node;
    }
}

QModelIndex OptionsPaneTree::node(int pane) const
{
    const QString tag = QStringLiteral("o%1").arg(pane);
    const QModelIndexList found =
        m_model->match(m_model->index(0, 0), TagRole, tag, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QString OptionsPaneTree::tagOf(const QModelIndex &node)
{
    return node.data(TagRole).toString();
}

int OptionsPaneTree::paneOf(const QModelIndex &node)
{
    const QString tag = tagOf(node);
    // For example, tag "o11" gives pane 11.
    return tag.size() < 2 ? 0 : tag.mid(1).toInt();
}

} // namespace zaltor
