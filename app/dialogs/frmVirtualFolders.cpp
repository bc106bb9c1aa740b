/*
 * Lists the mapped folders through a VirtualFolderListModel built on the global interface, shows
 * the selected folder's plugin in a disabled PluginBar, and offers Remove on a context menu. The
 * view's selection signal drives selectionChanged, which loads the bar or hides it. An event
 * filter on the view's viewport selects the right-clicked row, remembers it in a persistent index
 * and pops up the menu. removeContextItem asks for confirmation, removes that row and selects the
 * first remaining one. Without gInterface no model is made, and every method checks for that.
 */
#include "app/dialogs/frmVirtualFolders.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/VirtualFolderListModel.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "app/views/ViewPictures.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cVirtualFolder.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

frmVirtualFolders::frmVirtualFolders(QWidget *owner)
    : QDialog(owner)
    , m_lvwMain(new QTreeView)
    , m_pbrMain(new PluginBar)
    , m_cmdClose(new QPushButton(QStringLiteral("&Close")))
    , m_mnuContext(new QMenu(this))
{
    setObjectName(QStringLiteral("frmVirtualFolders"));
    setWindowTitle(QStringLiteral("Mapped Folders"));
    auto *frame = new SmartFrame;
    frame->setObjectName(QStringLiteral("SmartFrame1"));
    frame->setCaption(QString());
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setUniformRowHeights(true);
    m_lvwMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events arrive at the viewport, not the view itself, so the filter is installed there.
    m_lvwMain->viewport()->installEventFilter(this);
    if (modMain::gInterface) {
        m_rows = new VirtualFolderListModel(*modMain::gInterface, ViewPictures::MakeViewPictures(), this);
        m_lvwMain->setModel(m_rows);
        // The view creates its selection model in setModel, so this connection only exists when a
        // model was set.
        connect(m_lvwMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &frmVirtualFolders::selectionChanged);
    }
    m_lvwMain->header()->resizeSection(VirtualFolderListModel::ColumnPath, 260);
    m_lvwMain->header()->resizeSection(VirtualFolderListModel::ColumnRoot, 180);
    m_pbrMain->setObjectName(QStringLiteral("pbrMain"));
    // It only shows where the selected mapped folder leads.
    m_pbrMain->setEnabled(false);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_lvwMain);
    column->addWidget(m_pbrMain);

    m_mnuContext->setObjectName(QStringLiteral("mnuContext"));
    m_mnuRemove = m_mnuContext->addAction(QStringLiteral("&Remove"));
    m_mnuRemove->setObjectName(QStringLiteral("mnuRemove"));
    connect(m_mnuRemove, &QAction::triggered, this, &frmVirtualFolders::removeContextItem);

    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(m_cmdClose, &QPushButton::clicked, this, &frmVirtualFolders::accept);
    DialogLayout::build(this, new QLabel, frame, {m_cmdClose}, nullptr, DialogLayout::helpButton(this));
    modMain::PrepareForm(this, QStringLiteral("virtualfolder"));
    // The width is fixed at 640 while the height follows the laid-out contents.
    resize(640, sizeHint().height());
    // Called even for an empty list, so the location bar starts hidden.
    selectFirst();
}

frmVirtualFolders::~frmVirtualFolders()
{
    m_pbrMain->Plugin.reset();
}

void frmVirtualFolders::selectFirst()
{
    // ClearAndSelect with Rows selects the whole first row and makes it current, replacing any
    // earlier selection.
    if (m_rows && m_rows->rowCount() > 0)
        m_lvwMain->selectionModel()->select(m_rows->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows |
                                                                     QItemSelectionModel::Current);
    // Called directly because no signal fires when there is no model or the selection did not
    // change.
    selectionChanged();
}

void frmVirtualFolders::selectionChanged()
{
    // Only the first selected row counts. With no model or no selection, mapped stays null and the
    // bar is hidden.
    const QModelIndexList selected = m_rows ? m_lvwMain->selectionModel()->selectedRows() : QModelIndexList();
    const cVirtualFolderPtr mapped =
        selected.isEmpty() ? nullptr : m_rows->virtualFolder(selected.first().row());
    m_pbrMain->setVisible(mapped != nullptr);
    if (mapped)
        m_pbrMain->LoadPlugin(mapped->Plugin);
}

bool frmVirtualFolders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lvwMain->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the viewport, the object the filter watches.
        const QModelIndex index = m_lvwMain->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton && index.isValid()) {
            // The row the menu acts on is the one the user sees selected.
            m_contextItem = index.siblingAtColumn(0);
            m_lvwMain->selectionModel()->select(m_contextItem, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows |
                                                                   QItemSelectionModel::Current);
            m_mnuContext->popup(mouse->globalPosition().toPoint());
        }
    }
    // The event is never consumed, so the view still handles the release normally.
    return QDialog::eventFilter(watched, event);
}

void frmVirtualFolders::removeContextItem()
{
    if (!m_contextItem.isValid() || !m_rows)
        return;
    // Only an answer of 0 goes on to remove the row.
    const qint32 answer = modMain::ShowMessageBox(
        modMain::Localized(QStringLiteral("Do you really want to remove the selected folder?")),
        MessageBoxQuestion | MessageBoxYes | MessageBoxNo, windowTitle());
    // The persistent index is checked again because the row may have gone while the box was open.
    if (answer != 0 || !m_contextItem.isValid())
        return;
    // A failed removal keeps the remembered row and the current selection.
    if (!m_rows->remove(m_contextItem.row()))
        return;
    m_contextItem = QPersistentModelIndex();
    if (m_rows->rowCount() > 0)
        selectFirst();
}

} // namespace zaltor
