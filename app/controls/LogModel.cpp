/*
 * Serves the log pane's rows to views as a flat list model. append adds one row at the end inside
 * insert notifications, and clear resets the model. data answers each role from the stored row,
 * fetching the picture from the shared image list by its key.
 */
#include "app/controls/LogModel.h"

#include "app/controls/ImageList.h"

#include <QColor>

namespace zaltor {

LogModel::LogModel(const ImageList &images, QObject *parent)
    : QAbstractListModel(parent)
    , m_images(images)
{}

int LogModel::rowCount(const QModelIndex &parent) const
{
    // Rows hang only off the invisible root, so any valid parent reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::DecorationRole:
        return m_images.Icon(row.iconKey);
    case Qt::ForegroundRole:
        return row.tag.isEmpty() ? QVariant() : QVariant(QColor(0, 0, 128));
    default:
        return QVariant();
    }
}

void LogModel::append(Row row)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    endInsertRows();
}

void LogModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace zaltor
