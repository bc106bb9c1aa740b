/*
 * Keeps a table model's horizontal header texts: each section shows its localized design text
 * until set stores one, and set then tells the model's views.
 */
#include "app/dialogs/ColumnCaptions.h"

#include "app/program/modMain.h"

#include <QAbstractItemModel>

#include <utility>

namespace zaltor {

// m_set starts with one null string per design text; a null entry is what header reads as not set
// yet.
ColumnCaptions::ColumnCaptions(QStringList design)
    : m_design(std::move(design))
    , m_set(m_design.size())
{}

QVariant ColumnCaptions::header(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_design.size())
        return {};
    return m_set[section].isNull() ? modMain::Localized(m_design[section]) : m_set[section];
}

bool ColumnCaptions::set(QAbstractItemModel &model, int section, Qt::Orientation orientation,
                         const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= m_design.size())
        return false;
    // Display and edit role store the same text, while header answers only the display role.
    m_set[section] = value.toString();
    emit model.headerDataChanged(orientation, section, section);
    return true;
}

} // namespace zaltor
