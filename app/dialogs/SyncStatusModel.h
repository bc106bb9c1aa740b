#pragma once

#include "app/dialogs/ColumnCaptions.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

namespace zaltor {

class cJobTask;
class cRoot;

// The sync progress window's status list: per root of the task, one row for each kind of work the
// sync will do there (create, overwrite, delete files and folders, back up, on either side), with
// its total and, once the run has results, what was done. Columns "Action", "Status", "Total".
// A row's key is the root's key followed by its three-letter code.
class SyncStatusModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        QString key;
        QString code;
        // The English action; shown translated.
        QString action;
        // The picture's position among the program's state pictures.
        qint32 picture = 0;
        qint64 totalCount = 0;
        double totalSize = 0;
        QString status;
    };
    // A count and a size.
    struct Amount
    {
        qint64 count = 0;
        double size = 0;
    };

    explicit SyncStatusModel(QObject *parent = nullptr);

    // The size text of the user's format.
    std::function<QString(double)> sizeText;

    // The rows of one root: what its synchronisers are set to do and have files or orphan folders
    // for. A root the task leaves alone or without synchronisers has none.
    static QList<Row> rowsOf(const cRoot &root, const cJobTask &task);
    // Whether a run of the task would do anything: a row on any of its roots.
    static bool hasWork(const cJobTask &task);
    // What the run did for the row's code, from the root's result counters.
    static Amount resultOf(const cRoot &root, const QString &code);

    // The rows of every root of the task.
    void build(const cJobTask &task);
    // The "Status" cells from the roots' result counters.
    void showResults(const cJobTask &task);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    QString amountText(qint64 count, double size) const;

    QList<Row> m_rows;
    ColumnCaptions m_captions{{QStringLiteral(QT_TR_NOOP("Action")), QStringLiteral(QT_TR_NOOP("Status")),
                               QStringLiteral(QT_TR_NOOP("Total"))}};
};

} // namespace zaltor
