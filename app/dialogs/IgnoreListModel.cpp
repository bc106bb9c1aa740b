/*
 * Holds the ignore editor's rows in memory: fill loads them from the project's four lists and
 * marks the entries the engine reports as ignoring, the dialog adds and removes rows, and writeTo
 * replaces the project's lists with them. Rows keep the text as stored, while shownText and
 * typeLabel make the shown cells and the sort keys, so sorting follows what the user sees. Column
 * headers come from ColumnCaptions.
 */
#include "app/dialogs/IgnoreListModel.h"

#include "app/program/modMain.h"
#include "contract/ShownPath.h"
#include "engine/model/cIgnore.h"
#include "engine/operations/cProject.h"

#include <algorithm>

namespace zaltor {

IgnoreListModel::IgnoreListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

QString IgnoreListModel::typeLabel(qint32 kind)
{
    // Any other kind has an empty label.
    switch (kind) {
    case IgnoreRelativePath:
        return modMain::Localized(QStringLiteral("Relative"));
    case IgnoreName:
        return modMain::Localized(QStringLiteral("Name"));
    case IgnorePattern:
        return modMain::Localized(QStringLiteral("Pattern"));
    case IgnoreAbsolutePath:
        return modMain::Localized(QStringLiteral("Absolute"));
    default:
        return QString();
    }
}

void IgnoreListModel::fill(const cProject &project, const Dictionary<QString> &ignoring)
{
    beginResetModel();
    m_rows.clear();
    // The entries come back as the engine matched them: a name or pattern as the element spelt
    // it, so those compare as the lists do, without regard to case.
    const auto marked = [&ignoring](const QString &key, qint32 kind) {
        if (ignoring.exists(key))
            return true;
        if (kind != IgnoreName && kind != IgnorePattern)
            return false;
        const QStringList keys = ignoring.keys();
        return std::any_of(keys.begin(), keys.end(), [&](const QString &entry) {
            return ignoring.item(entry) == QString::number(kind) &&
                   entry.compare(key, Qt::CaseInsensitive) == 0;
        });
    };
    // Rows are appended absolute, relative, name, pattern, then reordered by the sort below.
    for (const QString &key : project.IgnoreAbsolutePaths.keys())
        m_rows.append({key, IgnoreAbsolutePath, marked(key, IgnoreAbsolutePath)});
    for (const QString &key : project.IgnoreRelativePaths.keys())
        m_rows.append({key, IgnoreRelativePath, marked(key, IgnoreRelativePath)});
    for (const QString &key : project.IgnoreNames.keys())
        m_rows.append({key, IgnoreName, marked(key, IgnoreName)});
    for (const QString &key : project.IgnorePatterns.keys()) {
        QString stored = key;
        m_rows.append({cIgnore::GetDisplayPattern(stored), IgnorePattern, marked(key, IgnorePattern)});
    }
    endResetModel();
    // Sorted by the localized type label, stably, so in English the order is Absolute, Name,
    // Pattern, Relative, and entries of one kind keep their list order.
    sort(ColumnType);
}

QString IgnoreListModel::shownText(const QString &text, qint32 kind)
{
    switch (kind) {
    case IgnoreRelativePath:
        return ShownPath::inRoot(text);
    case IgnoreAbsolutePath:
        return ShownPath::of(text);
    default:
        return text;
    }
}

QList<int> IgnoreListModel::markedRows() const
{
    // Indices are those after fill's sort, as the view shows them.
    QList<int> rows;
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].marked)
            rows.append(row);
    return rows;
}

void IgnoreListModel::addRow(const QString &text, qint32 kind)
{
    append(text, kind, false);
}

void IgnoreListModel::append(const QString &text, qint32 kind, bool marked)
{
    // The new row goes to the end, not to its sorted place.
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append({text, kind, marked});
    endInsertRows();
}

void IgnoreListModel::removeRowsAt(QList<int> rows)
{
    // Descending and without repeats, so each removal leaves the rows still to remove at their
    // indices: {1, 3, 3} removes 3, then 1. Indices out of range are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= m_rows.size())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

void IgnoreListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void IgnoreListModel::writeTo(cProject &project) const
{
    // Emptying first makes rows removed in the dialog disappear from the project; each entry's
    // value is its kind's number as text.
    project.IgnoreAbsolutePaths.removeAll();
    project.IgnoreRelativePaths.removeAll();
    project.IgnoreNames.removeAll();
    project.IgnorePatterns.removeAll();
    for (const Row &row : m_rows) {
        const QString kind = QString::number(row.kind);
        switch (row.kind) {
        case IgnoreRelativePath:
            project.IgnoreRelativePaths.setItem(row.text, kind);
            break;
        case IgnoreName:
            project.IgnoreNames.setItem(row.text, kind);
            break;
        case IgnorePattern: {
            QString display = row.text;
            // Pattern rows hold the display form, turned back here into the stored pattern.
            project.IgnorePatterns.setItem(cIgnore::GetPattern(display), kind);
            break;
        }
        case IgnoreAbsolutePath:
            project.IgnoreAbsolutePaths.setItem(row.text, kind);
            break;
        default:
            break;
        }
    }
}

int IgnoreListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int IgnoreListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant IgnoreListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[index.row()];
    // The tooltip repeats the cell so a cut-off text can be read whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return index.column() == ColumnName ? shownText(row.text, row.kind) : typeLabel(row.kind);
    // Qt::UserRole gives the row's kind for the dialog.
    if (role == Qt::UserRole)
        return row.kind;
    return QVariant();
}

QVariant IgnoreListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_captions.header(section, orientation, role);
}

bool IgnoreListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return m_captions.set(*this, section, orientation, value, role);
}

void IgnoreListModel::sort(int column, Qt::SortOrder order)
{
    // The persistent indexes are taken before the rows move so selections can follow their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> oldRows(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        oldRows[row] = row;
    const auto key = [this, column](int row) {
        return column == ColumnName ? shownText(m_rows[row].text, m_rows[row].kind)
                                    : typeLabel(m_rows[row].kind);
    };
    // A permutation of row numbers is sorted; with keys "b", "a", oldRows becomes [1, 0] and
    // newRowOf maps row 0 to 1 and row 1 to 0.
    std::stable_sort(oldRows.begin(), oldRows.end(), [&](int a, int b) {
        const int compared = QString::localeAwareCompare(key(a), key(b));
        // Descending tests for greater rather than negating, so equal keys keep their order under
        // the stable sort.
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newRowOf(m_rows.size());
    for (int position = 0; position < oldRows.size(); ++position) {
        sorted.append(m_rows[oldRows[position]]);
        newRowOf[oldRows[position]] = position;
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[index.row()], index.column()));
    // Each old index is moved to its row's new position before layoutChanged tells the views.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace zaltor
