#pragma once

#include <QHash>
#include <QModelIndex>
#include <QString>

class QStandardItem;
class QStandardItemModel;

namespace zaltor {

// The options dialog's tree of panes. A pane's path is its group ("Current project"), "\" and its
// caption; each element is one node, keyed by its text. A node is made for the first pane whose
// path reaches it and carries "o" and that pane's number, so a group node shows its own pane.
class OptionsPaneTree
{
public:
    explicit OptionsPaneTree(QStandardItemModel *model);

    // Adds the nodes of the pane's path that are missing, each below the one before; all expanded
    // by the view.
    void AddPaneNode(int index, const QString &tag, const QString &caption);
    // The first node made for the pane; invalid when there is none.
    QModelIndex node(int pane) const;
    // The pane a node shows: the number after the first character of its tag; 0 for a tag shorter
    // than two characters.
    static int paneOf(const QModelIndex &node);
    static QString tagOf(const QModelIndex &node);

private:
    QStandardItemModel *m_model;
    QHash<QString, QStandardItem *> m_nodes;
};

} // namespace zaltor
