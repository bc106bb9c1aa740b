#pragma once

#include "app/views/ListRow.h"

#include <QCollator>
#include <QHash>
#include <QString>

namespace zaltor {

// The order of the file list's rows. By a column (the column ids: 0 name, 1 source size, 2 source
// date, 3 target date, 4 target size, 5 path, 6 extension), ascending (0) or descending (1), folder
// rows before file rows, each row placed before the rows of an equal sort value; or, with sort key
// -1, in tree order: below the shown folder its own files, then each folder followed by its own
// files and folders, depth first.
//
// Names, extensions and paths compare without regard to case through one collator of the system
// locale; each row's collation key is made once, when the row is placed. Tree order compares paths
// name by name, so a folder's rows stay together whatever its siblings are called.
class RowOrder
{
public:
    RowOrder();

    qint32 sortKey() const { return m_sortKey; }
    qint32 sortOrder() const { return m_sortOrder; }
    // Rows placed afterwards follow this order.
    void setOrder(qint32 sortKey, qint32 sortOrder);
    // A new list of the folder with that row key: tree places start again.
    void setShownKey(const QString &key);

    // Gives the row its sort value. In tree order a file whose folder has no row (parentHasRow
    // false) goes among the shown folder's own files, by its path below the shown folder.
    void place(ListRow &row, bool parentHasRow);
    // The order of two rows by their sort values alone: below 0 when a comes first, 0 when equal.
    int compareValues(const ListRow &a, const ListRow &b) const;
    // Whether a comes before b: by sort value, then the row added later first.
    bool before(const ListRow &a, const ListRow &b) const
    {
        const int order = compareValues(a, b);
        return order != 0 ? order < 0 : a.added > b.added;
    }

    // The row key of the folder holding the element of that key.
    static QString parentKey(const QString &key) { return key.left(key.lastIndexOf(u'\\')); }
    // The extension of a name: the text after its last ".", empty when there is none.
    static QString extension(const QString &name);

private:
    QCollatorSortKey collationKey(const QString &text) const;
    std::shared_ptr<const TreePlace> folderPlace(const QString &key);
    static int compareTree(const ListRow &a, const ListRow &b);

    QCollator m_collator;
    bool m_foldCase;
    qint32 m_sortKey = 0;
    qint32 m_sortOrder = 0;
    QString m_shownKey;
    std::shared_ptr<const TreePlace> m_top;
    // The places of the folders below the shown one, by row key.
    QHash<QString, std::shared_ptr<const TreePlace>> m_places;
};

} // namespace zaltor
