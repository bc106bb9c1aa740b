/*
 * Presents the editor's jobs as a two-level item model. The top rows are JobRows kept sorted by
 * compareNames, and each one holds TaskRows built on demand from its job's tasks. A task index
 * carries its JobRow as its internal pointer, while a job index carries none; this is how the
 * levels are told apart. m_keys points at the same heap rows, and each JobRow's row field is
 * renumbered after every insert, removal or move, so jobIndex stays right.
 */
#include "app/settings/JobTreeModel.h"

#include "app/controls/ImageList.h"
#include "app/program/TaskPictures.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

#include <QCollator>
#include <QIcon>

#include <algorithm>

namespace zaltor {

namespace {

// The image key of every job row; the editor also uses it to tell job rows from task rows.
const QString JobImage = QStringLiteral("job");

// The length of the run of digits, or else of other characters, that begins at from.
qsizetype runLength(QStringView text, qsizetype from)
{
    // from must lie inside text. In "Job 10", from 0 gives 4 ("Job ") and from 4 gives 2.
    const bool digits = text[from].isDigit();
    qsizetype end = from + 1;
    while (end < text.size() && text[end].isDigit() == digits)
        ++end;
    return end - from;
}

// The order of the system's language, letter case aside.
const QCollator &caseless()
{
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

// The order of job names as people count: runs of digits compare as the numbers they write ("Job
// 2" before "Job 10"), the text between them in the order of the system's language, letter case
// aside ("Nightly 9" before "nightly 10"). Names that tell no difference so compare as a whole,
// case and all, so that "Job 02" and "Job 2", "job 2" and "Job 2" keep an order.
int compareNames(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // Both names are cut into runs side by side, and the first pair that differs decides the
    // order.
    while (i < a.size() && j < b.size()) {
        const QStringView left = a.sliced(i, runLength(a, i));
        const QStringView right = b.sliced(j, runLength(b, j));
        i += left.size();
        j += right.size();
        int order = 0;
        if (left[0].isDigit() && right[0].isDigit()) {
            const auto number = [](QStringView run) {
                // Leading zeros are dropped but one digit always stays, so "007" compares as "7"
                // and "000" as "0".
                while (run.size() > 1 && run[0].digitValue() == 0)
                    run = run.sliced(1);
                return run;
            };
            const QStringView x = number(left);
            const QStringView y = number(right);
            // The longer number is the larger; numbers of equal length compare digit by digit. For
            // "Job 2" against "Job 10", the runs "2" and "10" have 1 digit against 2, so the
            // result is -1.
            order = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : 0;
            for (qsizetype k = 0; order == 0 && k < x.size(); ++k)
                order = x[k].digitValue() - y[k].digitValue();
        } else {
            order = caseless().compare(left, right);
        }
        if (order != 0)
            return order;
    }
    // One name ran out first with all runs equal, so the shorter name goes first: "A1" comes
    // before "A1b".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Only names that are equal run for run, such as "Job 02" and "Job 2", reach this whole-string
    // comparison.
    return QString::localeAwareCompare(a, b);
}

} // namespace

JobTreeModel::JobTreeModel(const ImageList *images, QObject *parent)
    : QAbstractItemModel(parent)
    , m_images(images)
{
}

JobTreeModel::~JobTreeModel() = default;

void JobTreeModel::Reset(const std::vector<std::shared_ptr<cJob>> &jobs)
{
    beginResetModel();
    m_jobs.clear();
    m_keys.clear();
    m_jobs.reserve(jobs.size());
    for (const std::shared_ptr<cJob> &job : jobs) {
        auto row = std::make_unique<JobRow>();
        row->key = job->Key();
        row->text = job->Name;
        row->job = job;
        // The pointers in m_keys stay valid through the sort, because the sort moves only the
        // unique_ptrs, not the rows.
        m_keys.insert(row->key, row.get());
        m_jobs.push_back(std::move(row));
    }
    std::stable_sort(m_jobs.begin(), m_jobs.end(),
                     [](const auto &a, const auto &b) { return compareNames(a->text, b->text) < 0; });
    // Sets each row's row field to its sorted place; with no jobs, the range is empty.
    renumber(0, int(m_jobs.size()) - 1);
    endResetModel();
}

QModelIndex JobTreeModel::AddJob(const std::shared_ptr<cJob> &job)
{
    auto row = std::make_unique<JobRow>();
    row->key = job->Key();
    row->text = job->Name;
    row->job = job;
    // upper_bound needs m_jobs to be sorted, and it puts the new row after every row whose name
    // compares equal or lower.
    const auto place = std::upper_bound(m_jobs.begin(), m_jobs.end(), row->text, [](const QString &text, const auto &other) {
        return compareNames(text, other->text) < 0;
    });
    const int at = int(place - m_jobs.begin());
    beginInsertRows(QModelIndex(), at, at);
    m_keys.insert(row->key, row.get());
    m_jobs.insert(place, std::move(row));
    renumber(at, int(m_jobs.size()) - 1);
    endInsertRows();
    return index(at, 0);
}

QModelIndex JobTreeModel::Find(const QString &key)
{
    // Works for both key forms, because the part before "|" names the job.
    JobRow *job = m_keys.value(key.section(u'|', 0, 0));
    if (!job)
        return QModelIndex();
    if (!key.contains(u'|'))
        return jobIndex(*job);
    // This may insert the job's task rows now, with notifications, before they are searched.
    makeTasks(*job);
    for (int row = 0; row < int(job->tasks.size()); ++row)
        if (job->tasks[row].key == key)
            return createIndex(row, 0, job);
    return QModelIndex();
}

QModelIndex JobTreeModel::SetJobText(const QModelIndex &job, const QString &text)
{
    JobRow *row = isTask(job) ? nullptr : jobRow(job);
    if (!row)
        return QModelIndex();
    row->text = text;
    // The place after the others of its text: the rows before and after it are in order.
    const auto after = [](const QString &name, const auto &other) { return compareNames(name, other->text) < 0; };
    const int from = row->row;
    const auto begin = m_jobs.begin();
    // The new place is the count of rows before the old place not above the text, plus the count
    // after it not above the text. Rows A, C, D, E with C at 1 renamed F give 1 + 2 = 3.
    const int to = int(std::upper_bound(begin, begin + from, text, after) - begin) +
                   int(std::upper_bound(begin + from + 1, m_jobs.end(), text, after) - (begin + from + 1));
    if (to != from) {
        // Qt counts a downward destination before the row leaves, hence to + 1.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        if (to > from)
            std::rotate(begin + from, begin + from + 1, begin + to + 1);
        else
            std::rotate(begin + to, begin + from, begin + from + 1);
        renumber(std::min(from, to), std::max(from, to));
        endMoveRows();
    }
    const QModelIndex moved = jobIndex(*row);
    // Sent even when the row stays in place, so views redraw the new name.
    emit dataChanged(moved, moved, {Qt::DisplayRole});
    return moved;
}

void JobTreeModel::SetTask(const QModelIndex &task, const QString &text, const QString &imageKey)
{
    JobRow *job = isTask(task) ? jobRow(task) : nullptr;
    if (!job)
        return;
    TaskRow &row = job->tasks[task.row()];
    row.text = text;
    row.imageKey = imageKey;
    emit dataChanged(task, task, {Qt::DisplayRole, Qt::DecorationRole, ImageKeyRole});
}

QModelIndex JobTreeModel::InsertTask(const QModelIndex &job, int row, const cJobTask &task, const QString &text)
{
    JobRow *parent = isTask(job) ? nullptr : jobRow(job);
    if (!parent)
        return QModelIndex();
    // Rows made now take the task from the job, which holds it already.
    if (!parent->tasksMade)
        return Find(task.Path());
    // A row past the end goes last, and a negative row goes first.
    row = std::clamp(row, 0, int(parent->tasks.size()));
    beginInsertRows(job, row, row);
    parent->tasks.insert(parent->tasks.begin() + row, taskRow(task, text));
    endInsertRows();
    return createIndex(row, 0, parent);
}

QModelIndex JobTreeModel::MoveTask(const QModelIndex &task, int to)
{
    JobRow *job = isTask(task) ? jobRow(task) : nullptr;
    const int from = task.row();
    // An out-of-range or unchanged target returns the given index and changes nothing.
    if (!job || to < 0 || to >= int(job->tasks.size()) || to == from)
        return task;
    const QModelIndex parent = jobIndex(*job);
    beginMoveRows(parent, from, from, parent, to > from ? to + 1 : to);
    const auto begin = job->tasks.begin();
    if (to > from)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
    endMoveRows();
    return createIndex(to, 0, job);
}

void JobTreeModel::Remove(const QModelIndex &index)
{
    JobRow *job = jobRow(index);
    if (!job)
        return;
    if (isTask(index)) {
        beginRemoveRows(jobIndex(*job), index.row(), index.row());
        job->tasks.erase(job->tasks.begin() + index.row());
        endRemoveRows();
        return;
    }
    const int at = job->row;
    beginRemoveRows(QModelIndex(), at, at);
    // The key map entry is removed before the row it points at is destroyed.
    m_keys.remove(job->key);
    m_jobs.erase(m_jobs.begin() + at);
    renumber(at, int(m_jobs.size()) - 1);
    endRemoveRows();
}

QModelIndex JobTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < int(m_jobs.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    JobRow *job = isTask(parent) ? nullptr : jobRow(parent);
    // There are no rows under a task, and a row past a job's built task rows gives no index.
    return job && row < int(job->tasks.size()) ? createIndex(row, 0, job) : QModelIndex();
}

QModelIndex JobTreeModel::parent(const QModelIndex &child) const
{
    return isTask(child) ? jobIndex(*jobRow(child)) : QModelIndex();
}

int JobTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_jobs.size());
    const JobRow *job = isTask(parent) ? nullptr : jobRow(parent);
    return job ? int(job->tasks.size()) : 0;
}

int JobTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool JobTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_jobs.empty();
    const JobRow *job = isTask(parent) ? nullptr : jobRow(parent);
    if (!job)
        return false;
    // Before the task rows are built, the answer comes from the job's own tasks, so a view shows
    // the expander and then calls fetchMore.
    return job->tasksMade ? !job->tasks.empty() : !job->job->Tasks.isEmpty();
}

QVariant JobTreeModel::data(const QModelIndex &index, int role) const
{
    const JobRow *job = jobRow(index);
    if (!job)
        return QVariant();
    const TaskRow *task = isTask(index) ? &job->tasks[index.row()] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        return task ? task->text : job->text;
    case Qt::DecorationRole:
        // With no image list, no icon is given; otherwise the icon is looked up by the row's image
        // key.
        return m_images ? QVariant(m_images->Icon(task ? task->imageKey : JobImage)) : QVariant();
    case KeyRole:
        return task ? task->key : job->key;
    case ImageKeyRole:
        return task ? task->imageKey : JobImage;
    default:
        return QVariant();
    }
}

Qt::ItemFlags JobTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isTask(index) ? flags | Qt::ItemNeverHasChildren : flags;
}

bool JobTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const JobRow *job = parent.isValid() && !isTask(parent) ? jobRow(parent) : nullptr;
    // True only until a job's task rows are built; task rows and the top level have nothing to
    // fetch.
    return job && !job->tasksMade;
}

void JobTreeModel::fetchMore(const QModelIndex &parent)
{
    if (JobRow *job = parent.isValid() && !isTask(parent) ? jobRow(parent) : nullptr)
        makeTasks(*job);
}

JobTreeModel::JobRow *JobTreeModel::jobRow(const QModelIndex &index) const
{
    // An index of another model gives no row, even if its row number is in range.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (isTask(index))
        return static_cast<JobRow *>(index.internalPointer());
    return index.row() < int(m_jobs.size()) ? m_jobs[index.row()].get() : nullptr;
}

JobTreeModel::TaskRow JobTreeModel::taskRow(const cJobTask &task, const QString &text)
{
    // A task row's key is the task's path, which is the form Find searches for.
    return TaskRow{task.Path(), text, TaskPictures::Key(task.TaskType)};
}

void JobTreeModel::makeTasks(JobRow &job)
{
    if (job.tasksMade)
        return;
    // Made once: a view told of the rows coming asks for none again.
    job.tasksMade = true;
    const int count = int(job.job->Tasks.count());
    // An empty job inserts nothing, since a range from 0 to -1 holds no row.
    if (count == 0)
        return;
    beginInsertRows(jobIndex(job), 0, count - 1);
    job.tasks.reserve(count);
    for (const std::shared_ptr<cJobTask> &task : job.job->Tasks)
        job.tasks.push_back(taskRow(*task, task->DisplayName()));
    endInsertRows();
}

void JobTreeModel::renumber(int from, int to)
{
    // The range is clipped to the rows that exist, so renumber(0, -1) with no jobs does nothing.
    for (int row = std::max(from, 0); row <= to && row < int(m_jobs.size()); ++row)
        m_jobs[row]->row = row;
}

} // namespace zaltor
