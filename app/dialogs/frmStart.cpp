/*
 * Runs the modal start dialog: a list of recent projects from the settings' history, a job list
 * for the selected project, and two location bars over a provisional root for a new project.
 * Project summaries come from m_reads, which returns null while a read is under way and later
 * emits arrived. projectInfoArrived then refreshes the job list and the hover tip, but only while
 * they still belong to that path. UpdateControls derives every enabled state from StartRules, so
 * each handler that changes the new-project box, the rows, the selection or the job list calls it
 * afterwards. Every way out except OK on a new project hands the provisional root back through
 * removeRoot.
 */
#include "app/dialogs/frmStart.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartList.h"
#include "app/controls/frmTooltip.h"
#include "app/dialogs/ProjectInfoReads.h"
#include "app/dialogs/ProvisionalRoot.h"
#include "app/dialogs/StartProjectModel.h"
#include "app/dialogs/StartRules.h"
#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "app/views/ListViewEx.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProjectInfo.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace zaltor {

frmStart::frmStart(QWidget *owner)
    : QDialog(owner)
    , m_lvwMain(DialogLayout::named(new QTreeView, "lvwMain"))
    , m_rows(new StartProjectModel(this))
    , m_wListView(std::make_unique<ListViewEx>())
    , m_cboJobs(DialogLayout::named(new QComboBox, "cboJobs"))
    , m_jobEntries(new QStringListModel(this))
    , m_chkNewProject(DialogLayout::named(new QCheckBox(QStringLiteral("&New project")), "chkNewProject"))
    , m_pbrSource(DialogLayout::named(new PluginBar, "pbrSource"))
    , m_pbrTarget(DialogLayout::named(new PluginBar, "pbrTarget"))
    , m_chkUseLastProject(
          DialogLayout::named(new QCheckBox(QStringLiteral("&Always start with the last used project")), "chkUseLastProject"))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("OK")), "cmdOK"))
    , m_cmdOpen(DialogLayout::named(new QPushButton(QStringLiteral("&Open...")), "cmdOpen"))
    , m_cmdCancel(DialogLayout::named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel"))
    , m_mnuContext(DialogLayout::named(new QMenu(this), "mnuContext"))
    , m_tooltip(new frmTooltip(this))
    , m_reads(new ProjectInfoReads(this))
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Zaltor startup"));

    m_lvwMain->setModel(m_rows);
    // A project may hold tens of thousands of jobs: their names stay one list, without an item
    // each, and their rows are as high as one another.
    m_cboJobs->setModel(m_jobEntries);
    // The uniform row height is set only when the combo's popup is a QListView; otherwise the cast
    // gives null and the setting is skipped.
    if (auto *entries = qobject_cast<QListView *>(m_cboJobs->view()))
        entries->setUniformItemSizes(true);
    m_lvwMain->setMouseTracking(true);
    // Mouse events over a tree arrive at its viewport, not at the view, so the filter goes there.
    // With mouse tracking on, moves come in without a button held, and eventFilter turns them into
    // project tips.
    m_lvwMain->viewport()->installEventFilter(this);
    m_wListView->setListView(m_lvwMain);
    m_wListView->setFullRowSelect(true);
    m_wListView->setLabelTip(true);
    m_lvwMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwMain->header()->setStretchLastSection(false);
    m_lvwMain->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lvwMain->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // ListViewEx reports each click with its button: contextMenuAt opens the menu for a right
    // click and treats any other button as a selection click.
    connect(m_wListView.get(), &ListViewEx::OnClick, this,
            [this](const QModelIndex &item, int button) { contextMenuAt(item, button); });
    // A context menu away from every item clears the remembered row, so a later menu command acts
    // on no row.
    connect(m_wListView.get(), &ListViewEx::OnGeneralContextMenu, this, [this] { m_contextItem = -1; });
    // Only a left double click on a real row confirms, and it still passes through confirm's own
    // checks, including OK's enabled state.
    connect(m_wListView.get(), &ListViewEx::OnDoubleClick, this, [this](const QModelIndex &item, int button) {
        if (item.isValid() && button == Qt::LeftButton)
            confirm();
    });
    // The keyboard moves the selection too.
    connect(m_lvwMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmStart::listClicked);
    // Reads that finish later are routed back by path; projectInfoArrived decides whether the
    // selection or the tip still wants them.
    connect(m_reads, &ProjectInfoReads::arrived, this, &frmStart::projectInfoArrived);

    auto *remove = m_mnuContext->addAction(QStringLiteral("&Remove from list"));
    remove->setObjectName(QStringLiteral("mnuRemoveFromList"));
    // Both commands act on m_contextItem, the row under the last right click, not on the
    // selection.
    connect(remove, &QAction::triggered, this, [this] { RemoveFromList(m_contextItem); });
    auto *erase = m_mnuContext->addAction(QStringLiteral("&Delete project file"));
    erase->setObjectName(QStringLiteral("mnuDeleteProjectFile"));
    connect(erase, &QAction::triggered, this, [this] { DeleteProjectFile(m_contextItem); });

    auto *lblJobs = DialogLayout::named(new QLabel(QStringLiteral("Sta&rtup job:")), "Label3");
    lblJobs->setBuddy(m_cboJobs);
    auto *lblSource = DialogLayout::named(new QLabel(QStringLiteral("&Source")), "Label1");
    lblSource->setBuddy(m_pbrSource->LocationList()->cboMain());
    auto *lblTarget = DialogLayout::named(new QLabel(QStringLiteral("&Target")), "Label2");
    lblTarget->setBuddy(m_pbrTarget->LocationList()->cboMain());
    auto *lblPlaceholders =
        DialogLayout::named(new QLabel(QStringLiteral("<a href=\"#\">Location placeholders</a>")), "lblPlaceholders");
    connect(lblPlaceholders, &QLabel::linkActivated, this, [] {
        if (modMain::gFormHost)
            modMain::gFormHost->ShowPlaceholdersForm();
    });
    // Ticking or clearing the box switches between the list and the location bars, as StartRules
    // decides.
    connect(m_chkNewProject, &QCheckBox::clicked, this, &frmStart::UpdateControls);
    // A typed location gets a connection of the plug-in that serves it.
    m_pbrSource->AutoUpdate = true;
    m_pbrTarget->AutoUpdate = true;

    auto *options = DialogLayout::named(new SmartFrame, "SmartFrame1");
    options->setCaption(QStringLiteral("Options"));
    QGridLayout *optionsGrid = DialogLayout::frameGrid(options);
    optionsGrid->addWidget(m_chkUseLastProject, 0, 0);
    // The box is ticked only when settings exist and ProjectsStartLastUsed is set; confirm writes
    // it back.
    m_chkUseLastProject->setChecked(modMain::gSettings && modMain::gSettings->ProjectsStartLastUsed);

    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_lvwMain, 0, 0, 1, 2);
    auto *jobs = new QHBoxLayout;
    jobs->addWidget(lblJobs);
    jobs->addWidget(m_cboJobs, 1);
    grid->addLayout(jobs, 1, 0, 1, 2);
    grid->addWidget(m_chkNewProject, 2, 0);
    grid->addWidget(lblPlaceholders, 2, 1, Qt::AlignRight);
    grid->addWidget(lblSource, 3, 0, 1, 2);
    grid->addWidget(m_pbrSource, 4, 0, 1, 2);
    grid->addWidget(lblTarget, 5, 0, 1, 2);
    grid->addWidget(m_pbrTarget, 6, 0, 1, 2);
    grid->addWidget(options, 7, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmStart::confirm);
    connect(m_cmdOpen, &QPushButton::clicked, this, &frmStart::openProject);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmStart::reject);
    DialogLayout::build(this, new QLabel, content, {m_cmdOK, m_cmdOpen, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    setTabOrder(m_lvwMain, m_cboJobs);
    setTabOrder(m_cboJobs, m_chkNewProject);
    modMain::PrepareForm(this);
    if (QWidget *main = modMain::gFormHost ? modMain::gFormHost->mainWindow() : nullptr)
        setWindowIcon(main->windowIcon());
    resize(560, 480);
}

frmStart::~frmStart()
{
    // Pending reads are given up before anything else, as in done, since the dialog can be
    // destroyed without passing through done.
    m_reads->abandon();
    // Hidden while the list's wrapper still gives it its delegate.
    hide();
    m_tooltip->HideTooltip();
    // Each bar drops its plug-in connection.
    m_pbrSource->Plugin.reset();
    m_pbrTarget->Plugin.reset();
}

void frmStart::Init()
{
    // Without settings no rows are set, and Init falls through to the new-project route below.
    if (modMain::gSettings)
        m_rows->setRows(StartRules::historyRows(modMain::gSettings->HistoryProjects));
    // A root set by the caller is kept; only a missing one is made provisional. If none can be
    // made, the bars stay unloaded.
    if (!Root)
        Root = ProvisionalRoot::make();
    if (Root) {
        m_pbrSource->LoadPlugin(Root->SourcePlugin);
        m_pbrTarget->LoadPlugin(Root->TargetPlugin);
    }
    // With history, the first row is selected and its job list filled. GetProjectInfo starts that
    // project's read if needed, and FillJobs shows the reading entries until the read arrives.
    if (m_rows->rowCount() > 0) {
        m_lvwMain->setCurrentIndex(m_rows->index(0, 0));
        FillJobs(GetProjectInfo(m_rows->path(0)));
        m_lvwMain->setFocus();
    } else {
        // An empty history leaves only the new-project route.
        m_chkNewProject->setChecked(true);
    }
    // Loading a bar takes the focus; a new project starts with the source.
    if (m_chkNewProject->isChecked())
        m_pbrSource->LocationList()->cboMain()->setFocus();
    UpdateControls();
}

int frmStart::selectedRow() const
{
    // The list is single-selection, so the first selected row is the only one; -1 means none.
    const QModelIndexList selected = m_lvwMain->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void frmStart::UpdateControls()
{
    // StartRules derives all five enabled states from the new-project box, the row count, whether
    // a row is selected and how many job entries the combo holds.
    const StartRules::Controls on = StartRules::controls(m_chkNewProject->isChecked(), m_rows->rowCount(),
                                                         selectedRow() >= 0, m_cboJobs->count());
    m_lvwMain->setEnabled(on.list);
    m_cboJobs->setEnabled(on.jobs);
    m_pbrSource->setEnabled(on.bars);
    m_pbrTarget->setEnabled(on.bars);
    m_cmdOK->setEnabled(on.ok);
}

cProjectInfo *frmStart::GetProjectInfo(const QString &path)
{
    // Each path is read once for the dialog's life; a null result means its read is still running.
    return m_reads->info(path, modMain::gInterface.get());
}

void frmStart::FillJobs(cProjectInfo *info)
{
    // The combo shows either the project's job entries or the reading placeholder. Index 0 is
    // selected either way, and confirm treats index 0 as no job.
    m_jobEntries->setStringList(info ? StartRules::jobEntries(info->JobNames()) : StartRules::readingEntries());
    m_cboJobs->setCurrentIndex(0);
}

void frmStart::projectInfoArrived(const QString &path)
{
    // A summary for a row that is no longer selected leaves the job list alone.
    if (const int row = selectedRow(); row >= 0 && m_rows->path(row) == path) {
        FillJobs(GetProjectInfo(path));
        UpdateControls();
    }
    // The tip says it at the moment it was to come, or at once where it shows.
    if (path != m_tipPath || (!m_tooltip->isVisible() && !m_tooltip->tmrMain()->isActive()))
        return;
    // The row is looked up again by path, since rows may have been removed in the meantime.
    // remainingTime is -1 for an idle timer and is clamped to 0: a visible tip with a stopped
    // timer updates at once, while a pending tip with 400 ms left keeps its 400.
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->path(row) == path)
            return showTip(row, std::max(0, m_tooltip->tmrMain()->remainingTime()));
}

void frmStart::listClicked()
{
    const int row = selectedRow();
    // A keyboard or mouse move to a row refreshes that row's jobs; UpdateControls runs even when
    // nothing is selected.
    if (row >= 0)
        FillJobs(GetProjectInfo(m_rows->path(row)));
    UpdateControls();
}

bool frmStart::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse moves over the viewport are looked at, and every event still goes on to QDialog's
    // filter; none is swallowed.
    if (watched == m_lvwMain->viewport() && event->type() == QEvent::MouseMove)
        ShowProjectInfo(static_cast<QMouseEvent *>(event)->position().toPoint());
    return QDialog::eventFilter(watched, event);
}

void frmStart::ShowProjectInfo(QPoint at)
{
    const QModelIndex item = m_lvwMain->indexAt(at);
    const QString path = item.isValid() ? m_rows->path(item.row()) : QString();
    // Outside every row, or on a row whose path is empty, the tip is hidden.
    if (path.isEmpty()) {
        m_tooltip->HideTooltip();
        return;
    }
    // The path is remembered so a summary arriving later updates this tip and no other.
    m_tipPath = path;
    // A tip for a newly hovered row waits 1000 ms.
    showTip(item.row(), 1000);
}

void frmStart::showTip(int row, int delay)
{
    const QString path = m_rows->path(row);
    cProjectInfo *info = GetProjectInfo(path);
    // The tip breaks lines at LF alone.
    const QString text = (info ? info->Informations() : StartRules::readingDescription(path))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // While the mouse moves within one row, the visible tip with identical text isn't shown again.
    if (m_tooltip->isVisible() && m_tooltip->txtTooltip()->toPlainText() == text)
        return;
    // visualRect is in viewport coordinates; mapping it to m_lvwMain puts the corner just below
    // the row's left edge, in the coordinates of the widget ShowToolTip is given.
    const QRect rect = m_lvwMain->visualRect(m_rows->index(row, 0));
    const QPoint corner = m_lvwMain->viewport()->mapTo(m_lvwMain, QPoint(rect.left(), rect.bottom() + 1));
    m_tooltip->ShowToolTip(m_lvwMain, corner.x(), corner.y(), text, delay, 500);
}

void frmStart::contextMenuAt(const QModelIndex &item, int button)
{
    // Any button other than right counts as a plain click and is handled as a selection change.
    if (button != Qt::RightButton) {
        listClicked();
        return;
    }
    // A right click on empty space records -1 and opens no menu.
    m_contextItem = item.isValid() ? item.row() : -1;
    if (m_contextItem >= 0)
        m_mnuContext->popup(QCursor::pos());
}

void frmStart::RemoveFromList(int row)
{
    // Out-of-range rows do nothing, including the -1 of a cleared context item.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    if (modMain::gSettings)
        modMain::gSettings->HistoryProjects.take(m_rows->path(row));
    m_rows->remove(row);
    m_contextItem = -1;
    UpdateControls();
}

void frmStart::DeleteProjectFile(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    const QString path = m_rows->path(row);
    const QString question =
        modMain::Localized(QStringLiteral("Do you really want to delete the project file?%b%b%1"), {path});
    // Only answer 0 goes on to deletion; any other answer leaves both the file and the row.
    if (modMain::ShowMessageBox(question, MessageBoxQuestion | MessageBoxYes | MessageBoxNo, windowTitle()) != 0)
        return;
    QFile file(path);
    // A file that is already gone counts as deleted, and the row is removed all the same.
    if (file.exists() && !file.remove()) {
        // The row and the history entry stay, as the file does.
        if (modMain::gInterface)
            modMain::gInterface->LogMessage(
                modMain::Localized(QStringLiteral("Failed to delete project file '%1': %2"), {path, file.errorString()}),
                LogEvents);
        return;
    }
    RemoveFromList(row);
}

void frmStart::removeRoot()
{
    m_tooltip->HideTooltip();
    ProvisionalRoot::remove(Root);
}

void frmStart::confirm()
{
    // Enter or a double click can reach here while OK is disabled, so its enabled state is the
    // gate. If ProjectClear returns false, the dialog stays open.
    if (!m_cmdOK->isEnabled() || !modMain::gFormHost)
        return;
    if (!modMain::gFormHost->ProjectClear())
        return;
    if (m_chkNewProject->isChecked()) {
        if (!Root)
            return;
        // If the locations can't be connected, the dialog stays open with the root kept, so the
        // user can change them.
        if (!ProvisionalRoot::connect(*Root, *m_pbrSource, *m_pbrTarget, windowTitle()))
            return;
        m_tooltip->HideTooltip();
        accept();
        // The first root of the new, empty project.
        Root->setRootType(RootDisplay);
    } else {
        const int row = selectedRow();
        if (row < 0)
            return;
        const QString path = m_rows->path(row);
        QString jobKey;
        // The combo's entries map to job items from 1 up. For example, with 3 jobs, entries 1 to 3
        // pick Jobs().item(1) to item(3), while entry 0 or -1 leaves the key empty.
        const int entry = m_cboJobs->currentIndex();
        // While the project is read, its job list offers no job: it opens without one.
        if (cProjectInfo *info = GetProjectInfo(path); info && entry >= 1 && entry <= info->Jobs().count())
            jobKey = info->Jobs().item(entry)->Key();
        // The provisional root is handed back and EventPump::pump runs before the dialog is
        // accepted, so ProjectLoad starts with that root already gone.
        removeRoot();
        EventPump::pump();
        accept();
        modMain::gFormHost->ProjectLoad(false, path, jobKey);
    }
    // This is reached only when a branch accepted the dialog; every early return leaves the
    // setting unchanged.
    if (modMain::gSettings)
        modMain::gSettings->ProjectsStartLastUsed = m_chkUseLastProject->isChecked();
}

void frmStart::openProject()
{
    // Same order as opening a listed project; the empty path and job key go with ProjectLoad's
    // true flag.
    removeRoot();
    EventPump::pump();
    accept();
    if (modMain::gFormHost)
        modMain::gFormHost->ProjectLoad(true, QString(), QString());
}

void frmStart::reject()
{
    // The close box and Escape give the provisional root up as Cancel does: nothing else would
    // remove it from the engine's roots.
    removeRoot();
    QDialog::reject();
}

void frmStart::done(int result)
{
    // Whatever the dialog leaves for, a read still under way would only slow down what follows
    // (a project's load, a new project).
    m_reads->abandon();
    QDialog::done(result);
}

} // namespace zaltor
