/*
 * Keeps the file list's rows sorted and gives the view their texts and roles. add and remove
 * update the key hash and the counts at once and post a queued flush. flush then merges the sorted
 * new rows into the old ones in one pass, announcing each run of removed or inserted rows. While
 * that merge runs, rowAt and rowCount show the merged rows followed by the old rows not yet
 * reached, so the view reads a consistent list at every step. resort sorts every row again and
 * carries the persistent indexes along.
 */
#include "app/views/FileListModel.h"

#include "app/views/ListColumns.h"
#include "app/views/ListRoles.h"
#include "contract/ShownPath.h"
#include "engine/model/cInterface.h"

#include <algorithm>

namespace zaltor {

namespace {

const QString blank = QStringLiteral(" ");

} // namespace

FileListModel::FileListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The caption and alignment arrays are sized by ColumnCount, so it must equal the column
    // list's own count.
    static_assert(ColumnCount == ListColumns::Count);
    for (int column = 0; column < ColumnCount; ++column) {
        // Each column's default fields give its caption and alignment until setCaption or
        // setAlignment replaces them.
        const QStringList fields = ListColumns::read(nullptr, column, false);
        m_captions[column] = fields[ListColumns::Caption];
        m_alignments[column] = ListColumns::alignment(fields);
    }
}

FileListModel::~FileListModel() = default;

void FileListModel::setCaption(int column, const QString &caption)
{
    m_captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void FileListModel::setAlignment(int column, Qt::Alignment alignment)
{
    // An unchanged alignment emits nothing. A changed one also refreshes every cell of the column,
    // because data gives the alignment per cell.
    if (m_alignments[column] == alignment)
        return;
    m_alignments[column] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, column), index(rows - 1, column), {Qt::TextAlignmentRole});
}

// ---- Rows ----------------------------------------------------------------------------------

void FileListModel::clear(const QString &shownKey, qint32 sortKey, qint32 sortOrder)
{
    // m_nextAdded is not reset, so rows added after a clear still get higher add numbers.
    beginResetModel();
    m_rows.clear();
    m_added.clear();
    m_keys.clear();
    m_removed = 0;
    m_folders = 0;
    m_files = 0;
    m_order.setShownKey(shownKey);
    m_order.setOrder(sortKey, sortOrder);
    endResetModel();
}

void FileListModel::placeRow(ListRow &row)
{
    // A file passes the parent flag only in the unsorted order (sort key -1), and only when its
    // parent folder has a row in the hash.
    const bool parentHasRow =
        m_order.sortKey() == -1 && row.file && m_keys.contains(RowOrder::parentKey(row.key));
    m_order.place(row, parentHasRow);
}

ListRow *FileListModel::add(std::unique_ptr<ListRow> row)
{
    ListRow *added = row.get();
    // The add number is set before placing, since placeRow hands the whole row to the order.
    added->added = m_nextAdded++;
    placeRow(*added);
    ++(added->isFolder() ? m_folders : m_files);
    m_keys.insert(added->key, added);
    // m_added owns the row until a flush merges it, while find already sees it through the hash.
    m_added.push_back(std::move(row));
    postFlush();
    return added;
}

bool FileListModel::remove(const QString &key)
{
    // The row leaves the hash at once but stays in m_rows or m_added, marked removed, until the
    // next flush drops it.
    ListRow *row = m_keys.take(key);
    if (!row)
        return false;
    row->removed = true;
    ++m_removed;
    --(row->isFolder() ? m_folders : m_files);
    postFlush();
    return true;
}

void FileListModel::changed(const ListRow &row)
{
    // A row not yet flushed, or any row while a merge runs, has no row number, so nothing is
    // emitted for it.
    const int at = rowOf(row);
    if (at >= 0)
        emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
}

void FileListModel::postFlush()
{
    // At most one flush is queued, however many changes come before the event loop runs.
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &FileListModel::flush, Qt::QueuedConnection);
}

void FileListModel::flush()
{
    m_flushPosted = false;
    // A flush reached while a merge is running returns at once.
    if (m_merging || (m_added.empty() && m_removed == 0))
        return;
    // A row that was added and then removed before any flush is dropped here, and the view never
    // sees it.
    std::erase_if(m_added, [](const std::unique_ptr<ListRow> &row) { return row->removed; });
    // With the new rows sorted, the merge walks both lists forward only once.
    std::sort(m_added.begin(), m_added.end(),
              [this](const auto &a, const auto &b) { return m_order.before(*a, *b); });
    // One pass over the old rows: runs of removed ones leave, runs of new ones come in, each with
    // one step of the view. The view meanwhile reads the merged rows, then the old ones not yet
    // reached.
    m_merging = true;
    m_merged.clear();
    m_merged.reserve(m_rows.size() + m_added.size());
    m_reached = 0;
    const size_t count = m_rows.size();
    size_t next = 0;
    const auto comesBefore = [&](size_t added) {
        // Once the old rows are used up, every remaining new row comes before.
        return m_reached == count || m_order.before(*m_added[added], *m_rows[m_reached]);
    };
    while (m_reached < count || next < m_added.size()) {
        const int first = int(m_merged.size());
        // With old rows A, B (removed) and C, and a new row X sorting between A and C: A moves
        // over, B is removed at view row 1, X is inserted at row 1, then C moves over.
        if (m_reached < count && m_rows[m_reached]->removed) {
            size_t end = m_reached + 1;
            while (end < count && m_rows[end]->removed)
                ++end;
            // The removed run follows the merged rows, so its first view row is the merged size.
            beginRemoveRows(QModelIndex(), first, first + int(end - m_reached) - 1);
            for (; m_reached < end; ++m_reached)
                m_rows[m_reached].reset();
            endRemoveRows();
        } else if (next < m_added.size() && comesBefore(next)) {
            size_t end = next + 1;
            // A run grows while each further new row still comes before the current old row.
            while (end < m_added.size() && comesBefore(end))
                ++end;
            beginInsertRows(QModelIndex(), first, first + int(end - next) - 1);
            for (; next < end; ++next)
                m_merged.push_back(std::move(m_added[next]));
            endInsertRows();
        } else {
            m_merged.push_back(std::move(m_rows[m_reached++]));
        }
    }
    // m_merged now holds every surviving row in order; the old vector holds only emptied pointers.
    m_rows = std::move(m_merged);
    m_merged.clear();
    m_added.clear();
    m_removed = 0;
    m_merging = false;
}

void FileListModel::resort(qint32 sortKey, qint32 sortOrder)
{
    // Pending rows are merged first, so every row is in m_rows before the persistent indexes are
    // read.
    flush();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = persistentIndexList();
    std::vector<const ListRow *> heldRows;
    heldRows.reserve(size_t(held.size()));
    for (const QModelIndex &index : held)
        heldRows.push_back(m_rows[size_t(index.row())].get());
    m_order.setOrder(sortKey, sortOrder);
    for (const auto &row : m_rows)
        placeRow(*row);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const auto &a, const auto &b) { return m_order.compareValues(*a, *b) < 0; });
    // Equal rows stay as they stood: the earlier row counts as the later added.
    const size_t count = m_rows.size();
    // With three rows, rows 0, 1 and 2 get m_nextAdded+2, +1 and +0, and m_nextAdded then grows by
    // 3, so rows added later number higher still.
    for (size_t i = 0; i < count; ++i)
        m_rows[i]->added = m_nextAdded + (count - 1 - i);
    m_nextAdded += count;
    QModelIndexList moved;
    moved.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i)
        moved.append(index(rowOf(*heldRows[size_t(i)]), held[i].column()));
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const ListRow *FileListModel::rowAt(int row) const
{
    const size_t at = size_t(row);
    if (!m_merging)
        return m_rows[at].get();
    // During a merge, rows past the merged ones map onto the unreached old rows: with 3 merged
    // rows and m_reached at 2, view row 4 is old row 3.
    return at < m_merged.size() ? m_merged[at].get() : m_rows[m_reached + at - m_merged.size()].get();
}

int FileListModel::rowOf(const ListRow &row) const
{
    // Row numbers shift while a merge runs, so none is given then.
    if (m_merging)
        return -1;
    const auto found =
        std::lower_bound(m_rows.begin(), m_rows.end(), &row,
                         [this](const auto &a, const ListRow *b) { return m_order.before(*a, *b); });
    // The binary search relies on m_rows being sorted by the order. The pointer check then
    // confirms the found row is this one, so a row waiting in m_added gives -1.
    return found != m_rows.end() && found->get() == &row ? int(found - m_rows.begin()) : -1;
}

// ---- Model ---------------------------------------------------------------------------------

int FileListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // During a merge: the merged rows plus the old rows still to be reached.
    return int(m_merging ? m_merged.size() + (m_rows.size() - m_reached) : m_rows.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FileListModel::sizeText(qint64 size) const
{
    return m_engine ? m_engine->GetDisplaySize(double(size), -1) : QString::number(size);
}

QString FileListModel::text(const ListRow &row, int column) const
{
    if (column == ColumnPath)
        return ShownPath::of(row.key.mid(7)); // without "?" and the root part ("r", four digits and "\")
    if (column == ColumnName)
        return row.name();
    // Folder rows show only their dates, empty when zero; their other columns show a blank.
    if (row.folder) {
        const cFolder &folder = *row.folder;
        switch (column) {
        case ColumnSourceDate:
            return folder.SourceDate.isZero() ? QString() : m_dates.text(folder.SourceDate);
        case ColumnTargetDate:
            return folder.TargetDate.isZero() ? QString() : m_dates.text(folder.TargetDate);
        default:
            return blank;
        }
    }
    const cFile &file = *row.file;
    // Exists is read as bits: 1 for the source side, 2 for the target side.
    const bool source = file.Exists() & 1;
    const bool target = file.Exists() & 2;
    switch (column) {
    case ColumnSourceSize:
        return source ? sizeText(file.SourceSize) : blank;
    case ColumnSourceDate:
        return source ? m_dates.text(file.SourceDate) : blank;
    case ColumnTargetDate:
        return target ? m_dates.text(file.TargetDate) : blank;
    case ColumnTargetSize:
        return target ? sizeText(file.TargetSize) : blank;
    // The column left here is the extension column, which shows the name's extension.
    default:
        return RowOrder::extension(file.Name);
    }
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Only valid top-level indexes are served.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const ListRow &row = *rowAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments[column]);
    case Qt::CheckStateRole:
        // Only the name column carries the check box, image and overlay.
        return column == ColumnName ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case ListRoles::Key:
        return row.key;
    case ListRoles::Image:
        return column == ColumnName ? QVariant(int(row.image)) : QVariant();
    case ListRoles::Overlay:
        return column == ColumnName ? QVariant(int(row.overlay)) : QVariant();
    case ListRoles::Dimmed:
        return row.dimmed;
    default:
        return QVariant();
    }
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() != ColumnName)
        return false;
    // rowAt gives a const view of a row that the model owns and may change.
    ListRow &row = *const_cast<ListRow *>(rowAt(index.row()));
    if (role == Qt::CheckStateRole)
        row.checked = value.toInt() == Qt::Checked;
    else if (role == ListRoles::Overlay)
        row.overlay = qint8(value.toInt());
    else
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Only the name column's check box can be toggled by the user.
    if (index.column() == ColumnName)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_captions[section];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments[section]);
    case ListRoles::Key:
        return ListColumns::key(section);
    default:
        return QVariant();
    }
}

QModelIndexList FileListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                     Qt::MatchFlags flags) const
{
    // Key lookups skip the linear scan: the hash finds the row, hits and flags are ignored, and at
    // most one index in the start column is returned.
    if (role != ListRoles::Key)
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const ListRow *row = find(value.toString());
    const int at = row ? rowOf(*row) : -1;
    // A row still waiting for a flush has no row number, so it gives no match.
    return at < 0 ? QModelIndexList() : QModelIndexList{index(at, start.column())};
}

} // namespace zaltor
