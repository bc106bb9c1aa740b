#pragma once

#include "app/dialogs/ColumnCaptions.h"
#include "contract/Dictionary.h"

#include <QAbstractTableModel>
#include <QList>

namespace zaltor {

class cProject;

// The ignore list editor's rows: one per entry of the project's four lists, with the entry's
// text as the lists keep it (a pattern in its display form) and its kind (QIgnoreType); paths are
// shown as a person reads them. Nothing reaches the project until writeTo.
class IgnoreListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnName = 0, ColumnType = 1 };

    explicit IgnoreListModel(QObject *parent = nullptr);

    // The label of a kind in the second column: "Absolute", "Relative", "Name", "Pattern".
    static QString typeLabel(qint32 kind);

    // The project's entries, sorted by kind; those among the entries that ignore elements
    // (cIgnore's GetIgnoredElementsFromSelection) are marked to be selected.
    void fill(const cProject &project, const Dictionary<QString> &ignoring);
    // The rows marked by fill, in their present order.
    QList<int> markedRows() const;
    // A row for an entry as the lists keep it.
    void addRow(const QString &text, qint32 kind);
    // The first column of a row: paths with "/", a relative path below its root as "../a/b".
    static QString shownText(const QString &text, qint32 kind);
    // Rows by index, in any order.
    void removeRowsAt(QList<int> rows);
    void clear();
    // Empties the project's four lists and stores every row in the list of its kind; the lists'
    // own key rules make duplicates one entry.
    void writeTo(cProject &project) const;

    QString text(int row) const { return m_rows.at(row).text; }
    qint32 kind(int row) const { return m_rows.at(row).kind; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row
    {
        QString text;
        qint32 kind = 0;
        bool marked = false;
    };
    void append(const QString &text, qint32 kind, bool marked);

    QList<Row> m_rows;
    ColumnCaptions m_captions{{QStringLiteral("Name"), QStringLiteral("Type")}};
};

} // namespace zaltor
