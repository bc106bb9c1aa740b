/*
 * Lists the engine's mapped folders as a flat three-column table: relative path, root name and
 * connection status. The constructor copies keys and display text into rows once. virtualFolder
 * and remove look the live objects up again through the root and mapped folder keys, so a row can
 * outlive its folder. The path column's icon is built from the shared picture list on first use
 * and kept.
 */
#include "app/dialogs/VirtualFolderListModel.h"

#include "app/controls/ImageList.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

#include <QGuiApplication>
#include <QPainter>

namespace zaltor {

namespace {

// Positions in the folder tree's picture list: the folder picture and the source and target
// overlays drawn over it.
constexpr qsizetype FolderPicture = 1;
constexpr qsizetype SourceOverlay = 23;
constexpr qsizetype TargetOverlay = 24;

} // namespace

VirtualFolderListModel::VirtualFolderListModel(cInterface &engine, std::shared_ptr<ImageList> pictures,
                                               QObject *parent)
    : QAbstractTableModel(parent)
    , m_engine(engine)
    , m_pictures(std::move(pictures))
{
    for (const std::shared_ptr<cRoot> &root : engine.Roots) {
        // Roots without a mapped folder collection give no rows.
        if (!root->VirtualFolders)
            continue;
        const QString rootName = root->DisplayName(false);
        for (const cVirtualFolderPtr &mapped : *root->VirtualFolders)
            m_rows.append({mapped->Key(), root->Key(), mapped->Path, rootName, mapped->Folder != nullptr,
                           mapped->Direction == StateSource});
    }
}

std::shared_ptr<cVirtualFolder> VirtualFolderListModel::virtualFolder(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const std::shared_ptr<cRoot> root = m_engine.Roots.value(m_rows[row].rootKey);
    return root && root->VirtualFolders ? root->VirtualFolders->value(m_rows[row].key) : nullptr;
}

bool VirtualFolderListModel::remove(int row)
{
    const cVirtualFolderPtr mapped = virtualFolder(row);
    // The root is only looked up when its mapped folder still exists; otherwise there is nothing
    // to remove.
    const std::shared_ptr<cRoot> root = mapped ? m_engine.Roots.value(m_rows[row].rootKey) : nullptr;
    if (!root)
        return false;
    try {
        // An attached folder is removed through its node and side; one without a node is removed
        // by its key alone.
        if (mapped->Folder)
            root->RemoveVirtualFolder(mapped->Folder, mapped->Direction);
        else
            root->RemoveVirtualFolder(nullptr, 0, m_rows[row].key);
    } catch (const std::exception &error) {
        m_engine.LogMessage(Error::describe(error), LogErrors);
        return false;
    }
    // The row is dropped only after the root accepted the removal, and inside the begin and end
    // calls so attached views stay in step.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

int VirtualFolderListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VirtualFolderListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant VirtualFolderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[index.row()];
    // The tooltip repeats the cell's text, which helps when a long path is cut off.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case ColumnPath:
            return ShownPath::inRoot(row.path);
        case ColumnRoot:
            return row.rootName;
        // Any other column is the status column.
        default:
            return modMain::Localized(row.connected ? QStringLiteral("Connected")
                                                    : QStringLiteral("Disconnected"));
        }
    }
    if (role == Qt::DecorationRole && index.column() == ColumnPath)
        return sideIcon(row.source);
    return QVariant();
}

QVariant VirtualFolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_captions.header(section, orientation, role);
}

bool VirtualFolderListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                           int role)
{
    return m_captions.set(*this, section, orientation, value, role);
}

QIcon VirtualFolderListModel::sideIcon(bool source) const
{
    // Slot 0 caches the source icon and slot 1 the target icon. Without a picture list an empty
    // icon is returned and nothing is cached.
    QIcon &icon = m_icons[source ? 0 : 1];
    if (!icon.isNull() || !m_pictures)
        return icon;
    // The folder with the overlay of its side, as the folder tree draws a mapped folder.
    const QSize size = m_pictures->ImageSize();
    const qreal ratio = qGuiApp->devicePixelRatio();
    // The pixmap is scaled by the screen's pixel ratio so the icon stays sharp: a 16×16 list at
    // ratio 2 paints onto 32×32 pixels.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The painter is scoped so that painting is finished before the pixmap is turned into an
        // icon.
        QPainter painter(&picture);
        const QRect place(QPoint(0, 0), size);
        m_pictures->IconAt(FolderPicture).paint(&painter, place);
        m_pictures->IconAt(source ? SourceOverlay : TargetOverlay).paint(&painter, place);
    }
    icon = QIcon(picture);
    return icon;
}

} // namespace zaltor
