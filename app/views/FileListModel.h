#pragma once

#include "app/controls/DateText.h"
#include "app/views/ListRow.h"
#include "app/views/RowOrder.h"

#include <QAbstractTableModel>
#include <QHash>

#include <memory>
#include <vector>

namespace zaltor {

class cInterface;

// The rows of the file list in display order, one per folder or file, found by key in a hash. The
// list's adapter (cqListView) decides which elements have rows and what their pictures, check
// boxes and dimming are; the model keeps the rows sorted by its order and gives their texts from
// the elements.
//
// Rows come and go in two steps: add and remove change the rows at once (find sees them), and the
// view follows with the next flush, which brings in each run of neighbouring rows with one insert
// or removal. A flush is posted to the event loop when rows change, so a long series of single
// changes costs one pass; a fill flushes itself when it lets the window paint.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns, by column id.
    enum Column {
        ColumnName,
        ColumnSourceSize,
        ColumnSourceDate,
        ColumnTargetDate,
        ColumnTargetSize,
        ColumnPath,
        ColumnExtension,
        ColumnCount
    };

    explicit FileListModel(QObject *parent = nullptr);
    ~FileListModel() override;

    // The engine that formats sizes as the user chose; without one sizes show in bytes.
    void setEngine(const cInterface *engine) { m_engine = engine; }
    const RowOrder &order() const { return m_order; }
    // A column's caption in the header.
    void setCaption(int column, const QString &caption);
    // How a column's caption and cells are aligned.
    void setAlignment(int column, Qt::Alignment alignment);

    // Starts afresh without rows, for the folder of that row key ("?" and its path) in that order:
    // the view is reset.
    void clear(const QString &shownKey, qint32 sortKey, qint32 sortOrder);
    // The row of that key, none when there is none.
    ListRow *find(const QString &key) const { return m_keys.value(key); }
    // Adds a row, which must have a key that has no row, at its place in the order; its sort
    // value is taken now.
    ListRow *add(std::unique_ptr<ListRow> row);
    // Takes the row of that key out; false when there is none.
    bool remove(const QString &key);
    // The row's values changed: the view shows them again.
    void changed(const ListRow &row);
    // The view follows every row added and removed since the last flush.
    void flush();
    // Sorts every row anew by its current values in the new order; rows of equal values keep
    // their order, and the view keeps its selection.
    void resort(qint32 sortKey, qint32 sortOrder);

    // The rows there are, as find sees them.
    qsizetype folderCount() const { return m_folders; }
    qsizetype fileCount() const { return m_files; }
    // The row the view shows at that row number.
    const ListRow *rowAt(int row) const;
    // The view's row number of a row, -1 while it doesn't show it.
    int rowOf(const ListRow &row) const;

    // QAbstractItemModel.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Keys are found through the hash, exactly.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    QString text(const ListRow &row, int column) const;
    QString sizeText(qint64 size) const;
    void postFlush();
    void placeRow(ListRow &row);

    const cInterface *m_engine = nullptr;
    RowOrder m_order;
    DateText m_dates;
    QString m_captions[ColumnCount];
    Qt::Alignment m_alignments[ColumnCount];
    // The rows the view shows, in display order; removed ones stay until the next flush.
    std::vector<std::unique_ptr<ListRow>> m_rows;
    // Rows added since the last flush.
    std::vector<std::unique_ptr<ListRow>> m_added;
    qsizetype m_removed = 0;
    QHash<QString, ListRow *> m_keys;
    qsizetype m_folders = 0;
    qsizetype m_files = 0;
    quint64 m_nextAdded = 1;
    bool m_flushPosted = false;
    // While a flush runs, the view shows the rows merged so far, then the old rows not yet
    // reached.
    bool m_merging = false;
    std::vector<std::unique_ptr<ListRow>> m_merged;
    size_t m_reached = 0;
};

} // namespace zaltor
