#pragma once

#include "app/controls/DateText.h"
#include "app/dialogs/ColumnCaptions.h"
#include "app/dialogs/StartRules.h"

#include <QAbstractTableModel>

namespace zaltor {

// The start dialog's recent projects: the file's name and when it was last used, the row's key
// (ListRoles::Key) its full path.
class StartProjectModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StartProjectModel(QObject *parent = nullptr);

    void setRows(QList<StartRules::Row> rows);
    QString path(int row) const { return m_rows.value(row).path; }
    void remove(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    QList<StartRules::Row> m_rows;
    DateText m_dates;
    ColumnCaptions m_captions;
};

} // namespace zaltor
