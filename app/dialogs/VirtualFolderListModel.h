#pragma once

#include "app/dialogs/ColumnCaptions.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

#include <memory>

namespace zaltor {

class ImageList;
class cInterface;
class cVirtualFolder;

// The mapped folder list's rows: every mapped folder of every root of the engine, roots and
// mapped folders in their collections' order, with its relative path, its root's name and
// whether it is attached to the tree. The rows are read once; only remove changes them.
class VirtualFolderListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnPath = 0, ColumnRoot = 1, ColumnStatus = 2 };

    // pictures: the folder tree's list (a folder at 1, the overlays of the sides at 23 and 24).
    VirtualFolderListModel(cInterface &engine, std::shared_ptr<ImageList> pictures,
                           QObject *parent = nullptr);

    // The mapped folder's key in its root: "s:" or "t:" and its relative path.
    QString key(int row) const { return m_rows.at(row).key; }
    // The mapped folder of a row, none when its root no longer holds it.
    std::shared_ptr<cVirtualFolder> virtualFolder(int row) const;
    // Detaches the row's mapped folder (or only forgets it when it has no node in the tree) and
    // drops the row. False when the root refused; the row stays and the engine's log says why.
    bool remove(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    struct Row
    {
        QString key;
        QString rootKey;
        QString path;
        QString rootName;
        bool connected = false;
        bool source = false;
    };
    QIcon sideIcon(bool source) const;

    cInterface &m_engine;
    std::shared_ptr<ImageList> m_pictures;
    QList<Row> m_rows;
    mutable QIcon m_icons[2];
    ColumnCaptions m_captions{{QStringLiteral(QT_TR_NOOP("Relative path")),
                               QStringLiteral(QT_TR_NOOP("Root")), QStringLiteral(QT_TR_NOOP("Status"))}};
};

} // namespace zaltor
