#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace zaltor {

class ImageList;

// The rows of the log pane, one plain record each: the text, the key of its picture, and for a row
// that carries a tag the tag and the row's tooltip. Tagged rows show in navy.
class LogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row
    {
        QString text;
        QString iconKey;
        QString tag;
        QString toolTip;
    };

    // images gives the pictures by key and must outlive the model.
    explicit LogModel(const ImageList &images, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const Row &row(int index) const { return m_rows[index]; }
    void append(Row row);
    void clear();

private:
    const ImageList &m_images;
    QList<Row> m_rows;
};

} // namespace zaltor
