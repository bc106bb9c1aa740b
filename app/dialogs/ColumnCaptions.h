#pragma once

#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

namespace zaltor {

// The header texts of a dialog's table model: the English design texts, read in the user's
// language, until the form localiser sets its own through setHeaderData.
class ColumnCaptions
{
public:
    explicit ColumnCaptions(QStringList design);

    QVariant header(int section, Qt::Orientation orientation, int role) const;
    // True when the section exists and took the text (as display or edit text); the model then
    // tells its views that the header changed.
    bool set(QAbstractItemModel &model, int section, Qt::Orientation orientation, const QVariant &value, int role);

private:
    QStringList m_design;
    QStringList m_set;
};

} // namespace zaltor
