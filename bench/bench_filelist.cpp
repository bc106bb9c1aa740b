// Fills the main window's file list with one compared folder as the program does (its controller,
// its window, shown on the offscreen platform or a display, and the file-system plug-in of the
// program folder), then sorts it by other columns and refreshes it under a view filter that hides
// nearly every row. Prints the time of each step, and for the fill the longest stretch in which
// the window got no turn of its event loop; checks that every file got its row, in order.
//
// The folder is compared before anything is timed, so the fill measures the list alone.

#include "BenchHost.h"

#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/FileListModel.h"
#include "app/views/ListRoles.h"
#include "app/views/cqListView.h"
#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>

using namespace zaltor;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-filelist --source FOLDER --target FOLDER [--folder RELATIVE]\n"
                         "                             [--recursive] [--plugins FOLDER] [--times FILE]\n"
                         "Shows RELATIVE (names separated by \"/\", default the root) of the compared pair,\n"
                         "with --recursive everything below it in tree order.\n"
                         "--times appends one line a run to FILE: the seconds of the fill, the longest\n"
                         "stretch without a turn of the event loop during it, the sort by source size, the\n"
                         "sort by name descending and the refresh under the filter, then the bytes the\n"
                         "fill took a row.\n");
    return 2;
}

// The times at which the event loop took a turn.
class Pumps
{
public:
    Pumps()
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &m_context,
                         [this] { m_turns.push_back(m_clock.nsecsElapsed()); });
        m_clock.start();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // The longest time between from, each turn since, and to.
    qint64 longestStretch(qint64 from, qint64 to) const
    {
        qint64 longest = 0;
        qint64 last = from;
        for (const qint64 turn : m_turns) {
            if (turn < from || turn > to)
                continue;
            longest = std::max(longest, turn - last);
            last = turn;
        }
        return std::max(longest, to - last);
    }
    qsizetype turns(qint64 from, qint64 to) const
    {
        return std::count_if(m_turns.begin(), m_turns.end(), [&](qint64 turn) { return turn >= from && turn <= to; });
    }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    std::vector<qint64> m_turns;
};

// Lists the folder and everything below it on both sides.
void compare(cFolder &folder, bool recursive)
{
    folder.GetFolders();
    folder.GetFiles();
    if (recursive)
        for (const cFolderPtr &child : folder.Folders())
            compare(*child, true);
}

// The rows the list shows of the folder.
qsizetype rowsOf(const cFolder &folder, bool recursive)
{
    qsizetype rows = folder.CountFiles() + folder.CountFolders();
    if (recursive)
        for (qsizetype row = 0; row < folder.CountFolders(); ++row)
            rows += rowsOf(*folder.folderAt(row), true);
    return rows;
}

// Whether the view's rows stand in the order the list claims: folders first, then files, each by
// the values they show.
bool inOrder(const FileListModel &model, int column, bool descending)
{
    for (int row = 1; row < model.rowCount(); ++row) {
        const ListRow &before = *model.rowAt(row - 1);
        const ListRow &after = *model.rowAt(row);
        if (before.isFolder() != after.isFolder()) {
            if (after.isFolder())
                return false;
            continue;
        }
        int order = QString::compare(before.name(), after.name(), Qt::CaseInsensitive);
        if (column == FileListModel::ColumnSourceSize && !before.isFolder())
            order = before.file->SourceSize < after.file->SourceSize ? -1 : before.file->SourceSize > after.file->SourceSize;
        if (descending ? order < 0 : order > 0)
            return false;
    }
    return true;
}

// The runs over the pair, with the controller and the window alive; the exit code.
int measure(const QHash<QString, QString> &options)
{
    const QString source = options.value(QStringLiteral("--source"));
    const QString target = options.value(QStringLiteral("--target"));
    const QString times = options.value(QStringLiteral("--times"));
    cBase base;
    modMain::gInterface = base.Interface;
    cInterface &front = *base.Interface;
    if (!front.LoadPlugins(zaltor::bench::pluginsFolder(options))) {
        std::fprintf(stderr, "No plug-ins\n");
        return 1;
    }
    frmMain window;
    ProgramStart::ConnectMainWindow(window);
    modMain::gMainForm = &window;
    window.resize(1000, 700);
    window.show();
    base.InitializeListView(window);
    cqListView &list = *base.ListView;

    const cRootPtr root = front.GetNewRoot(source, target, true, RootDisplay);
    QString path = root->Key();
    for (const QString &name : options.value(QStringLiteral("--folder")).split(u'/', Qt::SkipEmptyParts))
        path += u'\\' + name;
    const cFolderPtr folder = front.GetFolder(path);
    if (!root->Connected() || !folder) {
        std::fprintf(stderr, "No folder %s in the pair\n", qPrintable(path));
        return 1;
    }
    const bool recursive = options.contains(QStringLiteral("--recursive"));
    compare(*folder, recursive);
    const qsizetype rows = rowsOf(*folder, recursive);
    QCoreApplication::processEvents();

    Pumps pumps;
    const qint64 probe = pumps.now();
    QCoreApplication::processEvents();
    if (pumps.turns(probe, pumps.now()) == 0) {
        std::fprintf(stderr, "The event loop's turns can't be seen\n");
        return 1;
    }
    long long before = 0, peak = 0;
    zaltor::bench::memory(before, peak);
    const qint64 fillStart = pumps.now();
    list.BuildList(folder, true, recursive);
    const qint64 fillEnd = pumps.now();
    // The view lays out its rows when it next paints.
    QCoreApplication::processEvents();
    long long after = 0;
    zaltor::bench::memory(after, peak);
    const qint64 bytesPerRow = (after - before) * 1024 / std::max<qsizetype>(rows, 1);
    const FileListModel &model = *list.model();
    if (model.rowCount() != rows || (!recursive && !inOrder(model, FileListModel::ColumnName, false))) {
        std::fprintf(stderr, "The list holds %d rows, not %lld, or not in order\n", model.rowCount(),
                     (long long)rows);
        return 1;
    }

    list.SortKey = FileListModel::ColumnSourceSize;
    list.SortOrder = 0;
    const qint64 sizeStart = pumps.now();
    list.Resort();
    const qint64 sizeEnd = pumps.now();
    const bool bySize = inOrder(model, FileListModel::ColumnSourceSize, false);
    list.SortKey = FileListModel::ColumnName;
    list.SortOrder = 1;
    const qint64 nameStart = pumps.now();
    list.Resort();
    const qint64 nameEnd = pumps.now();
    if (!bySize || !inOrder(model, FileListModel::ColumnName, true)) {
        std::fprintf(stderr, "The list is not sorted by source size, or by name descending\n");
        return 1;
    }

    // Only what goes to the source: nearly every row leaves.
    base.CopyFilter = SyncFilterToSource;
    const qint64 filterStart = pumps.now();
    list.UpdateList();
    const qint64 filterEnd = pumps.now();

    const qint64 longest = pumps.longestStretch(fillStart, fillEnd);
    const auto seconds = [](qint64 nanoseconds) { return double(nanoseconds) / 1e9; };
    std::printf("%lld rows: fill %.3f s (longest without the event loop %.3f s, %lld turns, %lld bytes a "
                "row), sort by source size %.3f s, by name descending %.3f s, refresh to %d rows under a filter "
                "%.3f s\n",
                (long long)rows, seconds(fillEnd - fillStart), seconds(longest),
                (long long)pumps.turns(fillStart, fillEnd), (long long)bytesPerRow, seconds(sizeEnd - sizeStart),
                seconds(nameEnd - nameStart), model.rowCount(), seconds(filterEnd - filterStart));
    // The bytes a row go in as nanoseconds: appendTimes writes them divided by 10^9.
    if (!times.isEmpty() &&
        !zaltor::bench::appendTimes(times, {fillEnd - fillStart, longest, sizeEnd - sizeStart, nameEnd - nameStart,
                                            filterEnd - filterStart, bytesPerRow * 1000000000}))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto options =
        zaltor::bench::readOptions({"--source", "--target", "--folder", "--plugins", "--times"}, {"--recursive"});
    if (!options || options->value(QStringLiteral("--source")).isEmpty() ||
        options->value(QStringLiteral("--target")).isEmpty())
        return usage();
    const int result = measure(*options);
    // The engine outlives the controller and the window, as in the program.
    if (modMain::gInterface)
        modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
