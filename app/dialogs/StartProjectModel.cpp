/*
 * Table model over a list of StartRules rows: column 0 shows the name, column 1 shows the date as
 * DateText puts it, and ListRoles::Key gives the path. The captions come from ColumnCaptions.
 */
#include "app/dialogs/StartProjectModel.h"

#include "app/views/ListRoles.h"

namespace zaltor {

StartProjectModel::StartProjectModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions({QStringLiteral("Project"), QStringLiteral("Last access")})
{
}

void StartProjectModel::setRows(QList<StartRules::Row> rows)
{
    // A full reset, since the whole list is replaced.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void StartProjectModel::remove(int row)
{
    // An out-of-range row is ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int StartProjectModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StartProjectModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant StartProjectModel::data(const QModelIndex &index, int role) const
{
    // A row beyond the list, as after a removal, gives an empty value.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StartRules::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Any column other than 0 shows the date.
        return index.column() == 0 ? row.name : m_dates.text(row.date);
    case ListRoles::Key:
        return row.path;
    default:
        return {};
    }
}

QVariant StartProjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_captions.header(section, orientation, role);
}

bool StartProjectModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return m_captions.set(*this, section, orientation, value, role);
}

} // namespace zaltor
