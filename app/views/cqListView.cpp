/*
 * Keeps a Qt tree view's file list in step with the engine's folder tree. It fills a FileListModel
 * with one row per folder and file, each keyed by "?" and a path, and applies the engine's
 * child-change notices to those rows. BuildList and UpdateList wrap a fill in StartLoading and
 * EndLoading, which set and clear InProcess. LoadItems walks the folder, recursively when asked;
 * once more than 50 ms have passed it flushes the model and pumps events, and it stops as soon as
 * InProcess turns false. Header, mouse, check and key events come through a ListViewEx wrapper and
 * a key filter and lead to the view host's menus and dialogs or to a new fill, while column
 * visibility, widths and order go to and from the settings store through ListColumns.
 */
#include "app/views/cqListView.h"

#include "app/controls/DateText.h"
#include "app/program/ViewHost.h"
#include "app/program/modMain.h"
#include "app/views/FileListModel.h"
#include "app/views/FileListRules.h"
#include "app/views/ListColumns.h"
#include "app/views/ListRoles.h"
#include "app/views/ListViewEx.h"
#include "engine/model/ChildChange.h"
#include "engine/model/EventPump.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/TickClock.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <memory>

namespace zaltor {

namespace {

// The list lets the window work when more than this many milliseconds have passed: it answers and
// paints while a large folder fills in.
constexpr qint64 yieldInterval = 50;
// The overlay entry that stands for none.
constexpr int noOverlay = 21;

// Uses the global localization object when there is one; otherwise it fills the text's
// placeholders with the values itself, so captions and status texts still come out before
// localization exists.
template <typename... Values> QString translated(const QString &text, const Values &...values)
{
    if (modMain::gLocalization)
        return modMain::gLocalization->Item(text, values...);
    return cLocalization::fill(text, QVariantList{QVariant::fromValue(values)...});
}

// A row's key is "?" followed by the path; GetSelection and openFolder drop the first character to
// get the path back. For example, path "Docs" gives "?Docs".
QString rowKey(const QString &path)
{
    return u'?' + path;
}

// Keys made while filling and by the child notices are built here from the parent's key and the
// child's name, not from the child's own Path. For example, parent key "?Docs" and name "a.txt"
// give "?Docs\a.txt".
QString childKey(const QString &parentKey, const QString &name)
{
    return parentKey + u'\\' + name;
}

// The node of a file as its folder holds it; none for a file that left its folder.
cFilePtr sharedFile(cFile &file)
{
    if (!file.ParentFolder)
        return nullptr;
    // Looks the name up in the parent and accepts the hit only if it is this very object, so
    // another node that holds the same name yields null.
    cFilePtr found = file.ParentFolder->fileAt(file.ParentFolder->rowOfFile(file.Name));
    return found.get() == &file ? found : nullptr;
}

// Copies icon, overlay, check and dimmed state from the row's element into the row; a row without
// a folder is read as a file, so one of the two must be set. Icon and overlay indexes are narrowed
// to qint8.
void setValues(ListRow &row)
{
    if (row.folder) {
        cFolder &folder = *row.folder;
        row.image = qint8(folder.IconIndex());
        const qint32 overlay = folder.SubIconIndex();
        // Overlay indexes up to noOverlay are stored as 0: for example, 21 becomes 0 and 22 stays
        // 22.
        row.overlay = qint8(overlay > noOverlay ? overlay : 0);
        row.checked = folder.Tagged(false);
        row.dimmed = folder.Ignored();
    } else {
        cFile &file = *row.file;
        row.image = qint8(file.IconIndex());
        row.overlay = 0;
        row.checked = file.Tagged();
        row.dimmed = file.Ignored();
    }
}

// Reads the application's modifier state at the moment of the call, not the modifiers of any
// event.
bool controlHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

// Event filter on the tree view that passes each key press to keyDown; when keyDown returns true,
// the press is consumed and the view never sees it, and all other events pass through.
class cqListView::KeyFilter : public QObject
{
public:
    explicit KeyFilter(cqListView &list)
        : m_list(list)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        return m_list.keyDown(key->key(), key->modifiers());
    }

private:
    cqListView &m_list;
};

// Starts with the system tick clock and an empty model; nothing is shown until Initialize attaches
// a view.
cqListView::cqListView()
    : Clock(&TickClock::system())
    , m_model(std::make_unique<FileListModel>())
{}

// Detaches the model from the view before the model, owned by this object through a unique_ptr, is
// destroyed with it.
cqListView::~cqListView()
{
    if (mListView)
        mListView->setModel(nullptr);
}

// Must run before the list is used: keyDown, columnClick and showColumn use mListView or wListView
// directly. It wires the model, the wrapper, the key filter and the header signals, then shows the
// default columns.
void cqListView::Initialize(QTreeView *listView)
{
    mListView = listView;
    m_model->setEngine(modMain::gInterface.get());
    // Each caption is the model's own header text passed through translation.
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        m_model->setCaption(column, translated(m_model->headerData(column, Qt::Horizontal).toString()));
    listView->setModel(m_model.get());
    wListView = std::make_unique<ListViewEx>();
    wListView->setListView(listView);
    m_keyFilter = std::make_unique<KeyFilter>(*this);
    listView->installEventFilter(m_keyFilter.get());
    QHeaderView *header = listView->header();
    header->setSectionsClickable(true);
    // The wrapper lives as long as this adapter: it is the context of the connections.
    ListViewEx *wrapper = wListView.get();
    // Records the sort mark as it stands when a section is pressed, before the click, so
    // columnClick can put it back when the click must not sort.
    QObject::connect(header, &QHeaderView::sectionPressed, wrapper, [this, header] {
        m_markedSection = header->sortIndicatorSection();
        m_markedOrder = header->sortIndicatorOrder();
    });
    QObject::connect(header, &QHeaderView::sectionClicked, wrapper, [this](int column) { columnClick(column); });
    QObject::connect(wrapper, &ListViewEx::OnClick, wrapper,
                     [this](const QModelIndex &item, int button, QPoint) { itemClick(item, button); });
    QObject::connect(wrapper, &ListViewEx::OnDoubleClick, wrapper,
                     [this](const QModelIndex &item, int button, QPoint) { itemDoubleClick(item, button); });
    QObject::connect(wrapper, &ListViewEx::OnGeneralContextMenu, wrapper, [this] { generalContextMenu(); });
    QObject::connect(wrapper, &ListViewEx::OnItemCheck, wrapper,
                     [this](const QModelIndex &item) { itemCheck(item); });
    // Rows that come and go outside a fill (a new folder, a rename, a delete) change the counts;
    // a fill shows them at its end.
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(m_model.get(), rowsChanged, wrapper, [this] {
            if (!InProcess)
                showCounts();
        });
    // Widths are the stored ones; the header leaves them as they are.
    header->setStretchLastSection(false);
    // The columns as the settings have them by default, until BuildColumns reads them.
    m_shownColumns.clear();
    // Every column starts hidden, and showColumn moves each one it shows to the right end, so the
    // visual order follows the column numbers until BuildColumns applies a stored order.
    for (int column = 0; column < FileListModel::ColumnCount; ++column) {
        const QStringList fields = ListColumns::read(nullptr, column, false);
        header->setSectionHidden(column, true);
        if (ListColumns::visible(fields))
            showColumn(column, fields);
    }
}

// Built anew on each call from the view host's existence and copy filters and from the settings;
// when either global is absent, ViewFilter's own defaults stay for those fields.
ViewFilter cqListView::filter() const
{
    ViewFilter filter;
    if (const ViewHost *host = modMain::gViewHost) {
        filter.ExistFilter = host->ViewExistFilter();
        filter.CopyFilter = host->ViewCopyFilter();
    }
    if (modMain::gSettings) {
        filter.FilterFolders = modMain::gSettings->ViewFilterFolders;
        filter.IgnoreHide = modMain::gSettings->IgnoreHide;
    }
    return filter;
}

bool cqListView::IsFiltered(qint32 exists, qint32 direction) const
{
    return filter().IsFiltered(exists, direction);
}

// ---- Rows ------------------------------------------------------------------------------------

void cqListView::AddFolder(const cFolderPtr &folder)
{
    // The public adders key the row by its full path; a fill uses the private form with a child
    // key.
    addFolder(folder, rowKey(folder->Path()), filter());
}

void cqListView::AddFile(const cFilePtr &file)
{
    addFile(file, rowKey(file->Path()), filter());
}

// Does nothing for a folder the filter hides or for a key already in the model, so adding twice
// still leaves one row.
void cqListView::addFolder(const cFolderPtr &folder, const QString &key, const ViewFilter &filter)
{
    if (filter.hidesFolder(*folder) || m_model->find(key))
        return;
    auto row = std::make_unique<ListRow>();
    row->folder = folder;
    row->key = key;
    setValues(*row);
    m_model->add(std::move(row));
}

// Passes true to hidesFile, while updateFile passes false, so a file row already shown is not
// taken out for the reason the comment in updateFile gives.
void cqListView::addFile(const cFilePtr &file, const QString &key, const ViewFilter &filter)
{
    if (filter.hidesFile(*file, true) || m_model->find(key))
        return;
    auto row = std::make_unique<ListRow>();
    row->file = file;
    row->key = key;
    setValues(*row);
    m_model->add(std::move(row));
}

void cqListView::UpdateFolder(cFolder *folder)
{
    if (folder)
        updateFolder(*folder, rowKey(folder->Path()), filter());
}

void cqListView::UpdateFile(cFile *file)
{
    if (file)
        updateFile(*file, rowKey(file->Path()), filter());
}

// Removes the row when the folder no longer exists (Exists is 0) or the filter now hides it;
// otherwise it refreshes the row or adds a missing one. A row can be added only when a shared
// owner of the folder can still be obtained, because rows hold a cFolderPtr.
void cqListView::updateFolder(cFolder &folder, const QString &key, const ViewFilter &filter)
{
    if (folder.Exists == 0 || filter.hidesFolder(folder)) {
        m_model->remove(key);
        return;
    }
    // weak_from_this yields null when no shared_ptr owns the folder; an existing row then keeps
    // its old node.
    const cFolderPtr node = folder.weak_from_this().lock();
    if (ListRow *row = m_model->find(key)) {
        // Another node of the same path (a tree built again) takes the row over.
        if (node)
            row->folder = node;
        refresh(*row);
    } else if (node) {
        addFolder(node, key, filter);
    }
}

void cqListView::updateFile(cFile &file, const QString &key, const ViewFilter &filter)
{
    // A shown file that became ignored stays, dimmed, until the list is built again.
    if (file.Exists() == 0 || filter.hidesFile(file, false)) {
        m_model->remove(key);
        return;
    }
    // A file's shared node is found again through its parent folder; see sharedFile.
    const cFilePtr node = sharedFile(file);
    if (ListRow *row = m_model->find(key)) {
        if (node)
            row->file = node;
        refresh(*row);
    } else if (node) {
        addFile(node, key, filter);
    }
}

// Reads the element's current state into the row, then tells the model that the row changed so
// that the view repaints it.
void cqListView::refresh(ListRow &row)
{
    setValues(row);
    m_model->changed(row);
}

void cqListView::RemoveFolder(cFolder *folder)
{
    if (folder)
        m_model->remove(rowKey(folder->Path()));
}

void cqListView::RemoveFile(cFile *file)
{
    if (file)
        m_model->remove(rowKey(file->Path()));
}

// Flushes the model before the lookup, as every reader of view rows here does; returns an invalid
// index when there is no wrapper or the path is not listed.
QModelIndex cqListView::Item(const QString &path) const
{
    m_model->flush();
    return wListView ? wListView->Item(rowKey(path)) : QModelIndex();
}

// Makes the row current, selects that whole row alone and scrolls it into view; an unknown path
// changes nothing.
void cqListView::SelectItem(const QString &path)
{
    const QModelIndex row = Item(path);
    if (!row.isValid() || !mListView)
        return;
    mListView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    mListView->scrollTo(row);
}

// Looks the row up by rowKey of the element's path.
bool cqListView::Exists(const cFolder &folder) const
{
    return m_model->find(rowKey(folder.Path())) != nullptr;
}

bool cqListView::Exists(const cFile &file) const
{
    return m_model->find(rowKey(file.Path())) != nullptr;
}

// ---- Building --------------------------------------------------------------------------------

void cqListView::BuildList(const cFolderPtr &folder, bool refresh, bool recursive)
{
    // A running fill is never re-entered. Asking for the same folder in the same mode without
    // refresh also does nothing.
    if (!folder || InProcess)
        return;
    if (folder == Folder && !refresh && recursive == Recursive)
        return;
    // The fill lets the window work, which may let the controller go.
    const std::shared_ptr<cqListView> keep = shared_from_this();
    // A recursive list is unsorted (SortKey -1), and the key it had is kept for the next plain
    // list. For example, SortKey 2 and a recursive build save 2 and set -1; a later non-recursive
    // build sets 2 again.
    if (recursive) {
        // Saving only a real key keeps two recursive builds in a row from losing the saved one.
        if (SortKey != -1)
            m_savedSortKey = SortKey;
        SortKey = -1;
    } else if (SortKey == -1) {
        SortKey = m_savedSortKey;
    }
    const QString key = rowKey(folder->Path());
    // The rows are cleared and given the new root key and sort before Folder and Recursive change,
    // and StartLoading then reports the new Recursive to the engine.
    m_model->clear(key, SortKey, SortOrder);
    Folder = folder;
    Recursive = recursive;
    StartLoading();
    LoadItems(folder, key, Recursive, false);
    EndLoading();
    // Also after a cancel: the list shows the folder, if not all of it.
    if (modMain::gViewHost)
        modMain::gViewHost->SetNavigationFolder(folder);
}

// Walks the shown folder again with refresh on, so rows are updated, added or removed in place
// instead of being cleared; nothing happens without a folder or when the folder has no Root.
void cqListView::UpdateList()
{
    if (!Folder || !Folder->Root)
        return;
    const std::shared_ptr<cqListView> keep = shared_from_this();
    StartLoading();
    LoadItems(Folder, rowKey(Folder->Path()), Recursive, true);
    EndLoading();
}

// Wrapped in StartLoading and EndLoading, so InProcess holds off clicks during the sort and the
// location and counts are sent again.
void cqListView::Resort()
{
    StartLoading();
    m_model->resort(SortKey, SortOrder);
    EndLoading();
}

// An empty key clears the model with no root row key.
void cqListView::FreeItems()
{
    m_model->clear(QString(), SortKey, SortOrder);
    Folder.reset();
}

// Sets InProcess, which the fill checks after each pump; an event handled during a pump that
// clears it cancels the fill. The engine's displayed folder stays empty while the fill runs.
void cqListView::StartLoading()
{
    InProcess = true;
    emit StatusChanged(1, translated(QStringLiteral("loading...")));
    emit BusyChanged(true);
    // Starts the first 50 ms yield window now.
    m_lastYield = Clock->ticks();
    if (cInterface *engine = modMain::gInterface.get()) {
        engine->DisplayedFolder.reset();
        engine->DisplayIsRecursive = Recursive;
    }
}

// Flushes the rows still pending, gives the shown folder back to the engine, and reports the
// location, with " (recursive)" added in recursive mode, followed by the counts.
void cqListView::EndLoading()
{
    InProcess = false;
    m_model->flush();
    if (cInterface *engine = modMain::gInterface.get()) {
        engine->DisplayedFolder = Folder;
        engine->DisplayLoadingFolder.reset();
    }
    emit BusyChanged(false);
    QString location = Folder ? Folder->DisplayPath() : QString();
    if (Recursive)
        location += QStringLiteral(" (") + translated(QStringLiteral("recursive")) + u')';
    emit LocationChanged(location);
    UpdateStatusText();
}

// Adds the direct subfolders, or updates them when refresh is set, then the files, then recurses
// into each subfolder in recursive mode, so a folder's rows come before those of its subfolders.
// Returns false once the fill is cancelled, and that false passes up through every level.
bool cqListView::LoadItems(const cFolderPtr &folder, const QString &key, bool recursive, bool refresh)
{
    if (cInterface *engine = modMain::gInterface.get())
        engine->DisplayLoadingFolder = folder;
    emit LocationChanged(translated(QStringLiteral("Loading: %1"), folder->DisplayPath()));
    // Copies of the lists: a look at the window may change the tree, and a node that left it
    // meanwhile is passed over. A list the engine reads here is told to the list as a whole; its
    // rows come below, in steps between which the window works.
    m_listing = folder.get();
    // m_listing names the folder only while its list is copied; child notices for that folder are
    // ignored for that time.
    const cFolder::FolderList folders = folder->Folders();
    m_listing = nullptr;
    for (const cFolderPtr &child : folders) {
        // A child moved away or removed during a yield no longer names this folder as its parent
        // and is skipped.
        if (child->ParentFolder != folder.get())
            continue;
        const QString childRow = childKey(key, child->Name);
        if (refresh)
            updateFolder(*child, childRow, filter());
        else
            addFolder(child, childRow, filter());
        if (cancelledAtYield())
            return false;
    }
    // When CountFiles reports -1, awaitFiles waits for the files before they are listed; a cancel
    // during the wait ends the fill.
    if (folder->CountFiles() == -1 && !awaitFiles(*folder))
        return false;
    m_listing = folder.get();
    const cFolder::FileList files = folder->Files();
    m_listing = nullptr;
    for (const cFilePtr &file : files) {
        if (file->ParentFolder != folder.get())
            continue;
        const QString fileRow = childKey(key, file->Name);
        if (refresh)
            updateFile(*file, fileRow, filter());
        else
            addFile(file, fileRow, filter());
        if (cancelledAtYield())
            return false;
    }
    // Recursion uses the same copied folder list and skips children that have left. A cleared
    // InProcess also stops the fill here, after a child's walk.
    if (recursive)
        for (const cFolderPtr &child : folders)
            if (child->ParentFolder == folder.get() &&
                (!LoadItems(child, childKey(key, child->Name), true, refresh) || !InProcess))
                return false;
    return true;
}

// Asks the folder to read its files ahead, then pumps events, blocking for new ones, until as many
// readings as were asked have reported or the fill is cancelled. The counter is atomic and shared
// by pointer so the callback can count wherever it runs, and the empty queued call exists only to
// wake the waiting loop.
bool cqListView::awaitFiles(cFolder &folder)
{
    // A reading made wakes the window's loop with an event of its own.
    const auto made = std::make_shared<std::atomic<qint32>>(0);
    const qint32 asked = folder.ReadFilesAhead([made] {
        made->fetch_add(1);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    // The rows added so far reach the view before the wait.
    m_model->flush();
    // The window gets a turn at least once; each reading made wakes it.
    if (asked > 0)
        do
            EventPump::pump(QEventLoop::WaitForMoreEvents);
        while (made->load() < asked && InProcess);
    // The wait counts as a yield, so the next row does not pump again at once.
    m_lastYield = Clock->ticks();
    // A list stopped meanwhile reads the disk again when it is opened again.
    if (!InProcess)
        folder.ForgetFilesAhead();
    // True means the files can now be listed; false means the fill was cancelled.
    return InProcess;
}

// Returns false at once inside the window. After more than 50 ms it flushes the model, pumps
// pending events once, and reports a cancel if InProcess went false. For example, with the last
// yield at tick 1000, tick 1050 does not yield but tick 1051 does.
bool cqListView::cancelledAtYield()
{
    // Differences of a monotonic clock: no wrap to mind.
    if (Clock->ticks() - m_lastYield <= yieldInterval)
        return false;
    m_model->flush();
    EventPump::pump();
    if (!InProcess)
        return true;
    m_lastYield = Clock->ticks();
    return false;
}

// Status panel 1 gets the counts and panel 2 is cleared.
void cqListView::UpdateStatusText()
{
    showCounts();
    emit StatusChanged(2, QString());
}

// The counts come from the model, so they cover only rows the filter let through.
void cqListView::showCounts()
{
    emit StatusChanged(
        1, translated(QStringLiteral("%1 folders, %2 files"), m_model->folderCount(), m_model->fileCount()));
}

// ---- The user -------------------------------------------------------------------------------

cFolderPtr cqListView::shownFolder() const
{
    // Until the list shows a folder of the engine's it has a bare one.
    return Folder && Folder->Root ? Folder : nullptr;
}

// Builds a new selection from the view's selected rows and hands it to the host whether it is
// empty or not; returns whether it holds any folder or file. Without a host, an engine or a new
// selection, nothing changes and false is returned.
bool cqListView::GetSelection()
{
    ViewHost *host = modMain::gViewHost;
    const std::shared_ptr<cSelection> selection =
        host && modMain::gInterface ? host->NewSelection() : nullptr;
    if (!selection)
        return false;
    if (mListView) {
        m_model->flush();
        QList<int> rows;
        // Selection ranges can overlap or arrive out of order, so the rows are gathered, sorted
        // and made unique, and each element is added once, in row order.
        for (const QItemSelectionRange &range : mListView->selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (const int at : std::as_const(rows)) {
            const ListRow *row = m_model->rowAt(at);
            // A row number the model does not hold yields null and is skipped.
            if (!row)
                continue;
            // The key is "?" and the path.
            if (row->folder)
                selection->Folders->add(row->key.mid(1), row->folder);
            else
                selection->Files->add(row->key.mid(1), row->file);
        }
    }
    host->SetSelection(selection);
    return !selection->Folders->isEmpty() || !selection->Files->isEmpty();
}

// Clears the folder's cache, reads its folders and files again with CompareUpdate, then updates
// the rows in place; status panel 2 reports the start and the end. The pump before the work lets
// the "Updating list..." text paint.
void cqListView::RefreshFromLocations()
{
    const cFolderPtr folder = shownFolder();
    if (!folder)
        return;
    // Letting the window work may let the controller go.
    const std::shared_ptr<cqListView> keep = shared_from_this();
    emit StatusChanged(2, translated(QStringLiteral("Updating list...")));
    EventPump::pump();
    folder->ClearCache(false, false);
    folder->GetFolders(CompareUpdate, false);
    folder->GetFiles(CompareUpdate);
    UpdateList();
    emit StatusChanged(2, translated(QStringLiteral("Update complete")));
}

// FileListRules maps the key, the modifiers and the engine's process lock to a single command.
// Every command returns true, so its key press is consumed even when no host is there; only
// NoCommand lets the view handle the key.
bool cqListView::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const cInterface *engine = modMain::gInterface.get();
    ViewHost *host = modMain::gViewHost;
    switch (FileListRules::keyCommand(key, modifiers, engine && engine->ProcessLocked())) {
    case FileListRules::Delete:
        // The dialogs act on the host's selection, so it is set from the selected rows first.
        GetSelection();
        if (host)
            host->ShowDelete();
        return true;
    case FileListRules::Rename:
        GetSelection();
        if (host)
            host->ShowRename();
        return true;
    case FileListRules::AddIgnore:
        GetSelection();
        if (host)
            host->ShowAddIgnore();
        return true;
    case FileListRules::Refresh:
        RefreshFromLocations();
        return true;
    case FileListRules::SelectAll:
        wListView->SelectAll();
        return true;
    case FileListRules::OpenFolder:
        openFolder(mListView->currentIndex());
        return true;
    case FileListRules::ParentFolder:
        if (host)
            host->NavigateUp();
        return true;
    case FileListRules::NoCommand:
        break;
    }
    return false;
}

// With no engine folder shown or a fill running, the click does not sort. Otherwise FileListRules
// picks the new key and order from the column, the folder's Exists value and the current sort, and
// the rows are sorted again.
void cqListView::columnClick(int column)
{
    const cFolderPtr folder = shownFolder();
    if (!folder || InProcess) {
        // The header turned its mark round by itself.
        mListView->header()->setSortIndicator(m_markedSection, m_markedOrder);
        return;
    }
    const FileListRules::Sort sort = FileListRules::columnClick(column, folder->Exists, SortKey, SortOrder);
    SortKey = sort.key;
    SortOrder = sort.order;
    Resort();
    RefreshSortArrow();
}

// Only a right click on a valid row does anything, and FileListRules can rule out right clicks
// altogether from the process lock and InProcess.
void cqListView::itemClick(const QModelIndex &item, int button)
{
    const cInterface *engine = modMain::gInterface.get();
    if (!engine || FileListRules::ignoresRightClick(engine->ProcessLocked(), InProcess))
        return;
    if (!item.isValid() || button != Qt::RightButton)
        return;
    // Under the process lock the selection is made, but no menu shows.
    if (GetSelection() && !engine->ProcessLocked())
        modMain::gViewHost->PopupFileMenu();
}

// Opens the row's folder only when FileListRules accepts the row kind, the button and the
// modifiers held at that moment.
void cqListView::itemDoubleClick(const QModelIndex &item, int button)
{
    const ListRow *row = item.isValid() ? m_model->rowAt(item.row()) : nullptr;
    if (row && FileListRules::opensFolder(row->isFolder(), button, QGuiApplication::keyboardModifiers()))
        openFolder(item);
}

// The path is the key without its leading "?". The folder found in the engine is listed
// non-recursively with refresh, so it is built again even when it is already shown.
void cqListView::openFolder(const QModelIndex &item)
{
    cInterface *engine = modMain::gInterface.get();
    const ListRow *row = item.isValid() ? m_model->rowAt(item.row()) : nullptr;
    if (!engine || !row || !row->isFolder())
        return;
    // Found by its exact path: "Docs" and "docs" are two folders.
    if (const cFolderPtr folder = engine->GetFolder(row->key.mid(1)))
        BuildList(folder, true, false);
}

// The menu for the empty area acts on the shown folder, which becomes the host's selected folder
// before the menu pops up.
void cqListView::generalContextMenu()
{
    cInterface *engine = modMain::gInterface.get();
    const cFolderPtr folder = shownFolder();
    if (!engine || FileListRules::ignoresRightClick(engine->ProcessLocked(), InProcess) || !folder ||
        !modMain::gViewHost)
        return;
    modMain::gViewHost->SelectFolder(folder);
    modMain::gViewHost->PopupFileMenu();
}

// The key comes from the item's data, not its row number. The row is looked up again after tagging
// because the engine's notices may remove or replace it. FileListRules turns the lock, the new box
// state and whether Control is held into an optional tagging; its recursive flag is used for
// folders only.
void cqListView::itemCheck(const QModelIndex &item)
{
    const cInterface *engine = modMain::gInterface.get();
    const QString key = item.data(ListRoles::Key).toString();
    ListRow *row = m_model->find(key);
    if (!engine || !row)
        return;
    const auto tagging = FileListRules::itemCheck(
        engine->ProcessLocked(), item.data(Qt::CheckStateRole).toInt() == Qt::Checked, controlHeld());
    if (tagging) {
        // The engine's reports of the change may take the row away.
        if (const cFilePtr file = row->file)
            file->setTagged(tagging->tagged);
        else if (const cFolderPtr folder = row->folder)
            folder->setTagged(tagging->tagged, tagging->recursive);
    }
    // The box shows what the element says, also when nothing was tagged.
    if ((row = m_model->find(key)))
        refresh(*row);
}

// ---- The engine's child notices --------------------------------------------------------------

bool cqListView::showsChildrenOf(const cFolder *folder) const
{
    if (!folder || !Folder)
        return false;
    return folder == Folder.get() || (Recursive && folder->IsSubFolderOf(Folder.get()));
}

// Handles removals before they happen. It ignores root lists, insertions, the folder LoadItems is
// copying, and folders the list does not show. Rows first to last of the given list are looked up
// while their nodes still exist, and in recursive mode a removed subfolder takes every row beneath
// it too.
void cqListView::listChildrenChanging(const ChildChange &change)
{
    if (change.list == ChildChange::Roots || change.action == ChildChange::Insert ||
        change.folder == m_listing || !showsChildrenOf(change.folder))
        return;
    // The nodes about to go are still in their lists: their rows go now.
    const cFolder &folder = *change.folder;
    const QString key = rowKey(folder.Path());
    for (qsizetype row = change.first; row <= change.last; ++row) {
        if (change.list == ChildChange::Files) {
            if (const cFilePtr file = folder.fileAt(row))
                m_model->remove(childKey(key, file->Name));
        } else if (const cFolderPtr child = folder.folderAt(row)) {
            const QString childRow = childKey(key, child->Name);
            m_model->remove(childRow);
            if (Recursive)
                removeBelow(*child, childRow);
        }
    }
}

// After insertions or changes, each affected child is updated, which adds, refreshes or removes
// its row under one filter taken once; in recursive mode everything beneath a subfolder is updated
// too. Removals are left to listChildrenChanging.
void cqListView::listChildrenChanged(const ChildChange &change)
{
    if (change.list == ChildChange::Roots || change.action == ChildChange::Remove ||
        change.folder == m_listing || !showsChildrenOf(change.folder))
        return;
    const cFolder &folder = *change.folder;
    const QString key = rowKey(folder.Path());
    const ViewFilter current = filter();
    for (qsizetype row = change.first; row <= change.last; ++row) {
        if (change.list == ChildChange::Files) {
            if (const cFilePtr file = folder.fileAt(row))
                updateFile(*file, childKey(key, file->Name), current);
        } else if (const cFolderPtr child = folder.folderAt(row)) {
            const QString childRow = childKey(key, child->Name);
            updateFolder(*child, childRow, current);
            if (Recursive)
                updateBelow(*child, childRow, current);
        }
    }
}

// Depth first: the folder's file rows, then each subfolder's row and its contents, with keys built
// the same way LoadItems builds them.
void cqListView::removeBelow(const cFolder &folder, const QString &key)
{
    for (qsizetype row = 0; row < folder.CountFiles(); ++row)
        m_model->remove(childKey(key, folder.fileAt(row)->Name));
    for (qsizetype row = 0; row < folder.CountFolders(); ++row) {
        const cFolderPtr child = folder.folderAt(row);
        const QString childRow = childKey(key, child->Name);
        m_model->remove(childRow);
        removeBelow(*child, childRow);
    }
}

// Visits subfolders, with their contents, before files, and passes the same filter all the way
// down.
void cqListView::updateBelow(const cFolder &folder, const QString &key, const ViewFilter &filter)
{
    for (qsizetype row = 0; row < folder.CountFolders(); ++row) {
        const cFolderPtr child = folder.folderAt(row);
        const QString childRow = childKey(key, child->Name);
        updateFolder(*child, childRow, filter);
        updateBelow(*child, childRow, filter);
    }
    for (qsizetype row = 0; row < folder.CountFiles(); ++row) {
        const cFilePtr file = folder.fileAt(row);
        updateFile(*file, childKey(key, file->Name), filter);
    }
}

// ---- Columns ---------------------------------------------------------------------------------

void cqListView::showColumn(int column, const QStringList &fields)
{
    // Needs fields with Caption and Width entries. Shows the column at the right end of the
    // visible ones and appends it to m_shownColumns, so that list holds the columns in the order
    // they were shown.
    QHeaderView *header = mListView->header();
    m_model->setCaption(column, translated(fields[ListColumns::Caption]));
    m_model->setAlignment(column, ListColumns::alignment(fields));
    header->setSectionHidden(column, false);
    // A width that is not a number becomes 0 through toInt.
    header->resizeSection(column, fields[ListColumns::Width].toInt());
    // At the right end of the shown columns.
    header->moveSection(header->visualIndex(column), header->count() - 1);
    m_shownColumns.append(column);
}

// Hides every column, then shows in index order those the store marks visible, widens the
// defaulted ones and reports each column through ColumnShown. Last, it applies the stored order
// when ListColumns accepts it for the shown set, and sets the sort arrow.
void cqListView::BuildColumns()
{
    if (!mListView)
        return;
    IniFile *store = modMain::gSettings ? modMain::gSettings->INI.get() : nullptr;
    QHeaderView *header = mListView->header();
    m_shownColumns.clear();
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        header->setSectionHidden(column, true);
    // A column the user never sized is as wide as its caption with the sort mark beside it (the
    // header's measure; it always shows the mark), a date column also as its dates need.
    const int dateWidth =
        mListView->fontMetrics().horizontalAdvance(
            DateText().text(DateTime::fromParts(2024, 12, 31, 23, 59, 59))) +
        3 * mListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mListView) + 6;
    for (int column = 0; column < FileListModel::ColumnCount; ++column) {
        bool defaulted = false;
        const QStringList fields = ListColumns::read(store, column, true, &defaulted);
        const bool shown = ListColumns::visible(fields);
        if (shown)
            showColumn(column, fields);
        const bool dates =
            column == FileListModel::ColumnSourceDate || column == FileListModel::ColumnTargetDate;
        // Only widths taken from defaults are changed, and never made smaller: the largest of the
        // current size, the size hint and, for the two date columns, dateWidth wins. For example,
        // size 80, hint 95 and dateWidth 120 give 120.
        if (shown && defaulted)
            header->resizeSection(column, std::max({header->sectionSize(column),
                                                    header->sectionSizeHint(column), dates ? dateWidth : 0}));
        emit ColumnShown(column, shown);
    }
    if (store && store->Exists(ListColumns::OrderKey))
        if (const auto order = ListColumns::shownOrder(store->Item(ListColumns::OrderKey), m_shownColumns))
            wListView->setColumnOrder(*order);
    RefreshSortArrow();
}

// Writes an entry for every column: a hidden entry when ColumnPosition gives -1, otherwise a shown
// entry with the header's current width. Then it writes the order of the shown columns.
void cqListView::SaveColumnSettings()
{
    IniFile *store = modMain::gSettings ? modMain::gSettings->INI.get() : nullptr;
    if (!mListView || !store)
        return;
    for (int column = 0; column < FileListModel::ColumnCount; ++column) {
        const QStringList fields = ListColumns::read(store, column, false);
        store->setItem(ListColumns::entryKey(column),
                       ColumnPosition(column) == -1
                           ? ListColumns::hiddenEntry(fields)
                           : ListColumns::shownEntry(fields, mListView->header()->sectionSize(column)));
    }
    store->setItem(ListColumns::OrderKey, ListColumns::storedOrder(wListView->ColumnOrder(), m_shownColumns));
}

void cqListView::SetColumnVisibility(const QString &key, bool visible)
{
    const int column = ListColumns::column(key);
    // An unknown key (column -1), or a column already in the state asked for, changes nothing.
    if (!mListView || column == -1 || visible == (ColumnPosition(column) != -1))
        return;
    const QStringList fields =
        ListColumns::read(modMain::gSettings ? modMain::gSettings->INI.get() : nullptr, column, false);
    if (visible) {
        showColumn(column, fields);
    } else {
        mListView->header()->setSectionHidden(column, true);
        m_shownColumns.removeOne(column);
    }
    emit ColumnShown(column, visible);
    RefreshSortArrow();
    // The rows are refreshed in place after the column change.
    UpdateList();
}

// Translates the captions of the shown columns only; hidden columns keep their earlier captions
// until showColumn sets them.
void cqListView::UpdateColumHeaderText()
{
    IniFile *store = modMain::gSettings ? modMain::gSettings->INI.get() : nullptr;
    for (const int column : std::as_const(m_shownColumns))
        m_model->setCaption(column,
                            translated(ListColumns::read(store, column, false)[ListColumns::Caption]));
}

void cqListView::RefreshSortArrow()
{
    // No arrow is set while SortKey is -1, the unsorted state that recursive lists use.
    if (wListView && SortKey != -1)
        wListView->SetSortArrow(SortKey, SortOrder);
}

} // namespace zaltor
