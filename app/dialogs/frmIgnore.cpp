/*
 * Builds the modal editor for the project's ignore lists: a tree view over an IgnoreListModel, an
 * Enable box, and Add, Remove, Clear, OK and Cancel buttons. Init fills the model from the
 * engine's project and selects the rows the model marks for the given folders and files. Add,
 * Remove and Clear change only the model. confirm writes the model back to the project and then
 * either switches the ignore object's enabled state or has it update what it ignores. The window
 * size goes to the settings on OK, and when a visible window gets a close event.
 */
#include "app/dialogs/frmIgnore.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/IgnoreListModel.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// The size the settings keep for the editor, and the least it opens at.
constexpr int LeastWidth = 500;
constexpr int LeastHeight = 400;
// The type column's width.
constexpr int TypeColumnWidth = 90;

} // namespace

// The children are made here without a parent; the layouts below give them to the dialog.
frmIgnore::frmIgnore(QWidget *owner)
    : QDialog(owner)
    , m_rows(new IgnoreListModel(this))
    , m_lvwMain(new QTreeView)
    , m_chkEnabled(new QCheckBox(QStringLiteral("&Enable")))
    , m_cmdAdd(new QPushButton(QStringLiteral("&Add...")))
    , m_cmdRemove(new QPushButton(QStringLiteral("&Remove")))
    , m_cmdClear(new QPushButton(QStringLiteral("C&lear")))
    , m_cmdOK(new QPushButton(QStringLiteral("OK")))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmIgnore"));
    setWindowTitle(QStringLiteral("Ignore lists"));
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setModel(m_rows);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setUniformRowHeights(true);
    // Extended selection lets one Remove take several rows at once.
    m_lvwMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwMain->header()->setSectionsClickable(true);
    m_lvwMain->header()->setStretchLastSection(false);
    // The name takes what the type leaves.
    m_lvwMain->header()->setSectionResizeMode(IgnoreListModel::ColumnName, QHeaderView::Stretch);
    m_lvwMain->header()->setSectionResizeMode(IgnoreListModel::ColumnType, QHeaderView::Fixed);
    // The type column stays 90 pixels wide, and the stretched name column takes the rest.
    m_lvwMain->header()->resizeSection(IgnoreListModel::ColumnType, TypeColumnWidth);
    // Each click on a header sorts by that column, ascending.
    connect(m_lvwMain->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_rows->sort(column, Qt::AscendingOrder); });
    // The view has a selection model only after setModel, so this connection must follow it.
    connect(m_lvwMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmIgnore::updateButtons);

    auto *fraList = new SmartFrame;
    fraList->setObjectName(QStringLiteral("fraList"));
    fraList->setCaption(QString());
    m_chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    QGridLayout *listGrid = DialogLayout::frameGrid(fraList);
    listGrid->setContentsMargins(10, 10, 10, 10);
    listGrid->addWidget(m_chkEnabled, 0, 0);
    auto *picListCommands = new SmartFrame;
    picListCommands->setObjectName(QStringLiteral("picListCommands"));
    picListCommands->setCaption(QString());
    QGridLayout *commandGrid = DialogLayout::frameGrid(picListCommands);
    commandGrid->setContentsMargins(10, 10, 10, 10);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    commandGrid->addWidget(m_cmdAdd, 0, 0);
    commandGrid->addWidget(m_cmdRemove, 1, 0);
    commandGrid->addWidget(m_cmdClear, 2, 0);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmIgnore::add);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmIgnore::remove);
    connect(m_cmdClear, &QPushButton::clicked, m_rows, &IgnoreListModel::clear);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter confirms, as OK does.
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmIgnore::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmIgnore::reject);

    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgMain"));
    picture->setFixedSize(32, 32);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(picture);
    pictureRow->addStretch();
    pictureRow->addWidget(DialogLayout::helpButton(this), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->addLayout(pictureRow);
    column->addWidget(fraList);
    column->addWidget(picListCommands);
    column->addStretch();
    column->addWidget(m_cmdOK);
    column->addWidget(m_cmdCancel);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(11, 11, 11, 4);
    // Stretch factor 1 gives the list all extra width; the button column keeps its own.
    body->addWidget(m_lvwMain, 1);
    body->addLayout(column);
    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("staMain"));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(body);
    frame->addWidget(status);

    setTabOrder(m_lvwMain, m_chkEnabled);
    setTabOrder(m_chkEnabled, m_cmdAdd);
    setTabOrder(m_cmdAdd, m_cmdRemove);
    setTabOrder(m_cmdRemove, m_cmdClear);
    setTabOrder(m_cmdClear, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    modMain::PrepareForm(this, QStringLiteral("folderinfo"));
    // The window can shrink to half the opening size, 250 by 200. If the settings hold a width of
    // 300, it still opens at 500 wide and can then be made narrower.
    setMinimumSize(LeastWidth / 2, LeastHeight / 2);
    const cSettings *settings = modMain::gSettings.get();
    // Without settings both values count as 0, so the window opens at the least size.
    resize(std::max(settings ? settings->IgnoreWidth : 0, LeastWidth),
           std::max(settings ? settings->IgnoreHeight : 0, LeastHeight));
    // No row is selected yet, so Remove starts disabled.
    updateButtons();
}

void frmIgnore::Init(const cFolder::FolderList *folders, const cFolder::FileList *files)
{
    const cInterface *engine = modMain::gInterface.get();
    // Without an engine, project or ignore object the list stays empty and Enable stays unchecked.
    if (!engine || !engine->Project || !engine->Ignore)
        return;
    // With neither folders nor files, the dictionary is empty and no row is marked.
    const Dictionary<QString> ignoring = (folders || files)
                                             ? engine->Ignore->GetIgnoredElementsFromSelection(folders, files)
                                             : Dictionary<QString>();
    m_chkEnabled->setChecked(engine->Ignore->Enabled());
    m_rows->fill(*engine->Project, ignoring);
    QItemSelection selection;
    // Each marked row is selected from column 0 to column 1. ClearAndSelect then drops any earlier
    // selection.
    for (const int row : m_rows->markedRows())
        selection.select(m_rows->index(row, 0), m_rows->index(row, 1));
    m_lvwMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    updateButtons();
}

void frmIgnore::add()
{
    frmAddIgnore dialog(this);
    dialog.ListMode = true;
    dialog.exec();
    // A canceled dialog adds nothing.
    if (!dialog.Canceled)
        m_rows->addRow(dialog.Element, dialog.IgnoreType);
}

void frmIgnore::remove()
{
    QList<int> rows;
    // selectedRows gives one index per fully selected row, so every row number appears once.
    for (const QModelIndex &index : m_lvwMain->selectionModel()->selectedRows())
        rows.append(index.row());
    m_rows->removeRowsAt(rows);
}

void frmIgnore::updateButtons()
{
    // Remove is enabled only while at least one row is selected.
    m_cmdRemove->setEnabled(m_lvwMain->selectionModel()->hasSelection());
}

void frmIgnore::confirm()
{
    cInterface *engine = modMain::gInterface.get();
    // Without an engine the edited lists are dropped, but the size is still stored and the dialog
    // is accepted.
    if (engine && engine->Project && engine->Ignore) {
        // The project notices by itself that its lists changed.
        m_rows->writeTo(*engine->Project);
        // Only one of the two calls is made: a changed Enable box goes through setEnabled,
        // otherwise UpdateIgnored is called.
        if (m_chkEnabled->isChecked() != engine->Ignore->Enabled())
            engine->Ignore->setEnabled(m_chkEnabled->isChecked());
        else
            engine->Ignore->UpdateIgnored();
    }
    // The size is taken before accept hides the window.
    storeSize();
    accept();
}

void frmIgnore::closeEvent(QCloseEvent *event)
{
    // The close box keeps the size, and nothing else.
    if (isVisible())
        storeSize();
    QDialog::closeEvent(event);
}

void frmIgnore::storeSize()
{
    // Without settings nothing is stored.
    if (!modMain::gSettings)
        return;
    modMain::gSettings->IgnoreWidth = width();
    modMain::gSettings->IgnoreHeight = height();
}

} // namespace zaltor
