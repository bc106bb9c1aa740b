#pragma once

#include "app/program/HostViews.h"
#include "app/views/ViewFilter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <memory>

class QModelIndex;

namespace zaltor {

class FileListModel;
class ListViewEx;
class TickClock;
struct ListRow;

// The file list's adapter: shows the children of one folder of the engine's compare tree (or,
// recursive, everything below it) as the rows of its model, one per element the view filters let
// through, kept sorted by the list's order. It fills the list in runs, letting the window work
// when more than half a second has passed since it last did, with a cancel button; follows the
// engine's changes through the host callbacks and the child notices; and keeps the engine told
// which folder it shows.
//
// What the main window shows of it (the status bar's first two panels, the location box, the
// cancel button, the column menu's check marks) it tells by its signals; the filters come from
// the controller (gViewHost) and the settings, each left alone while it isn't there.
class cqListView : public QObject, public HostListView, public std::enable_shared_from_this<cqListView>
{
    Q_OBJECT

public:
    cqListView();
    ~cqListView() override;
    cqListView(const cqListView &) = delete;
    cqListView &operator=(const cqListView &) = delete;

    // The folder shown: rows are its children, and with Recursive everything below it.
    std::shared_ptr<cFolder> Folder;
    // The column sorted by (column ids of FileListModel), -1 for tree order; 0 ascending, 1
    // descending. Resort applies a change.
    qint32 SortKey = 0;
    qint32 SortOrder = 0;
    bool Recursive = false;
    // True while a fill or re-sort runs; set to false from outside, it stops a fill at its next
    // look at the window.
    bool InProcess = false;
    // The clock of the looks at the window; the system's unless a test gives its own, which must
    // outlive the adapter.
    const TickClock *Clock;

    QPointer<QTreeView> mListView;
    std::unique_ptr<ListViewEx> wListView;
    FileListModel *model() const { return m_model.get(); }

    // Takes the list control: the model and the wrapper go on it.
    void Initialize(QTreeView *listView);

    // Rows. Add needs an element without a row (one that has a row keeps it); Update removes, adds
    // or refreshes the row as the element and the filters say; Remove takes it out.
    void AddFolder(const std::shared_ptr<cFolder> &folder);
    void AddFile(const std::shared_ptr<cFile> &file);
    void UpdateFolder(cFolder *folder);
    void UpdateFile(cFile *file);
    void RemoveFolder(cFolder *folder);
    void RemoveFile(cFile *file);
    // The row of the element with that engine path; an invalid index when there is none.
    QModelIndex Item(const QString &path) const;
    bool Exists(const cFolder &folder) const;
    bool Exists(const cFile &file) const;
    // Whether the controller's view filters hide an element with these sides and direction.
    bool IsFiltered(qint32 exists, qint32 direction) const;

    // Shows the folder, unless a fill runs or it is shown already in the same way and refresh is
    // false. Recursive shows it in tree order; back from recursive, the earlier order returns.
    void BuildList(const std::shared_ptr<cFolder> &folder, bool refresh, bool recursive);
    // Refreshes the rows of the shown folder in place: rows that the filters now hide go, elements
    // they now let through come at their places.
    void UpdateList();
    // Sorts the rows by SortKey and SortOrder.
    void Resort();
    // Empties the list; no folder is shown.
    void FreeItems();
    // Makes the element's row the current and only selected one, scrolled into view; nothing
    // when the list has no row of it.
    void SelectItem(const QString &path);
    // "%1 folders, %2 files" of the rows in the first panel of the status bar.
    void UpdateStatusText();

    // The controller's Selection anew: the elements of the selected rows in row order, folders
    // and files apart; true when it holds any.
    bool GetSelection();
    // Lists the shown folder again on both sides and refreshes its rows, saying so in the status
    // bar's second panel.
    void RefreshFromLocations();

    // Columns (ids of FileListModel). BuildColumns shows them as the settings file has them,
    // writing a default entry for one missing there; SaveColumnSettings writes them back with their
    // widths and order. SetColumnVisibility shows a column at the right end or hides it now.
    void BuildColumns();
    void SaveColumnSettings();
    void SetColumnVisibility(const QString &key, bool visible);
    // The shown columns' captions in the current language.
    void UpdateColumHeaderText();
    // Marks the sort column in the header; in tree order the mark stays as it is.
    void RefreshSortArrow();
    // The column's index among the shown columns in the order they were shown; -1 while hidden.
    int ColumnPosition(int column) const { return int(m_shownColumns.indexOf(column)); }

    // HostListView.
    std::shared_ptr<cFolder> listFolder() const override { return Folder; }
    void listUpdateFile(cFile *file) override { UpdateFile(file); }
    void listUpdateFolder(cFolder *folder) override { UpdateFolder(folder); }
    void listBuild(const std::shared_ptr<cFolder> &folder) override { BuildList(folder, true, false); }
    void listChildrenChanging(const ChildChange &change) override;
    void listChildrenChanged(const ChildChange &change) override;

signals:
    // The status bar's panel is to show the text: 1 the row counts (or "loading..."), 2 what
    // the list did last (empty for nothing).
    void StatusChanged(int panel, const QString &text);
    // The location box is to show the text: the folder shown, or the one being loaded.
    void LocationChanged(const QString &text);
    // A fill or re-sort began or ended: while busy the list's cancel button shows.
    void BusyChanged(bool busy);
    // The column (ids of FileListModel) is shown or hidden now: its menu item's check mark.
    void ColumnShown(int column, bool shown);

private:
    class KeyFilter;

    // The user's keys, clicks and check boxes. A key that does something is taken: the view
    // doesn't see it.
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    void columnClick(int column);
    void itemClick(const QModelIndex &item, int button);
    void itemDoubleClick(const QModelIndex &item, int button);
    // Shows the folder of a folder row.
    void openFolder(const QModelIndex &item);
    void generalContextMenu();
    void itemCheck(const QModelIndex &item);
    // The folder shown, none before the list showed one of the engine's.
    std::shared_ptr<cFolder> shownFolder() const;

    ViewFilter filter() const;
    void addFolder(const std::shared_ptr<cFolder> &folder, const QString &key, const ViewFilter &filter);
    void addFile(const std::shared_ptr<cFile> &file, const QString &key, const ViewFilter &filter);
    void updateFolder(cFolder &folder, const QString &key, const ViewFilter &filter);
    void updateFile(cFile &file, const QString &key, const ViewFilter &filter);
    void refresh(ListRow &row);

    void StartLoading();
    void EndLoading();
    // The row counts in the status bar's first panel.
    void showCounts();
    // Adds (or with refresh updates) the rows of the folder's children, then with recursive those
    // below each child folder; false when the user cancelled.
    bool LoadItems(const std::shared_ptr<cFolder> &folder, const QString &key, bool recursive, bool refresh);
    // Lets the locations read the folder's files on their own threads while the window works and
    // paints; false when the user stopped the run meanwhile.
    bool awaitFiles(cFolder &folder);
    // Lets the window work when more than a twentieth of a second has passed since it last did;
    // true when the run was cancelled meanwhile.
    bool cancelledAtYield();

    // Whether the list holds rows of the folder's children.
    bool showsChildrenOf(const cFolder *folder) const;
    // The rows of a loaded folder's subtree, taken out or brought in.
    void removeBelow(const cFolder &folder, const QString &key);
    void updateBelow(const cFolder &folder, const QString &key, const ViewFilter &filter);

    void showColumn(int column, const QStringList &fields);

    std::unique_ptr<FileListModel> m_model;
    std::unique_ptr<KeyFilter> m_keyFilter;
    // The header's sort mark at the press on a header, put back when the click sorts nothing.
    int m_markedSection = -1;
    Qt::SortOrder m_markedOrder = Qt::AscendingOrder;
    // The shown columns in the order they were shown.
    QList<int> m_shownColumns;
    qint64 m_lastYield = 0;
    // The folder whose list the fill has the engine read right now: the fill makes its rows.
    const cFolder *m_listing = nullptr;
    // The sort key before the list became recursive.
    qint32 m_savedSortKey = 0;
};

} // namespace zaltor
