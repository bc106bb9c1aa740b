#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace zaltor {

class ImageList;
class cJob;
class cJobTask;

// The job editor's tree: a row per job in the order of the jobs' names (numbers in them by their
// values, as people count: "Job 2" before "Job 10"), and below each job its tasks in the job's
// order. A job's task rows are made when they are first asked for (a view expanding the job, a
// lookup of one of them), so that a project of many jobs opens with one row a job. Rows carry their
// key and image key; a row's text is set by the editor, a task's first one is its display name.
class JobTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, ImageKeyRole };

    explicit JobTreeModel(const ImageList *images, QObject *parent = nullptr);
    ~JobTreeModel() override;

    // A row for each job, in the order of their names; jobs of one name keep the order given.
    void Reset(const std::vector<std::shared_ptr<cJob>> &jobs);
    // A row for the job among the others, after those of its name.
    QModelIndex AddJob(const std::shared_ptr<cJob> &job);
    // The row of a job's key ("j" and the ID) or a task's ("j" and the ID, "|", "t" and the ID),
    // none when there is no such row. The task's job gets its task rows for it.
    QModelIndex Find(const QString &key);

    // A job's row takes the text and its place among the others.
    QModelIndex SetJobText(const QModelIndex &job, const QString &text);
    void SetTask(const QModelIndex &task, const QString &text, const QString &imageKey);
    // A row for the task at row of the job, which already holds it; the task's row.
    QModelIndex InsertTask(const QModelIndex &job, int row, const cJobTask &task, const QString &text);
    // The task row goes to place to among its job's; the row at its new place.
    QModelIndex MoveTask(const QModelIndex &task, int to);
    // Takes a job's row (with its tasks) or a task's out.
    void Remove(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct TaskRow
    {
        QString key;
        QString text;
        QString imageKey;
    };
    struct JobRow
    {
        QString key;
        QString text;
        std::shared_ptr<cJob> job;
        // Its place among the jobs, kept up as rows come, go and move.
        int row = 0;
        bool tasksMade = false;
        std::vector<TaskRow> tasks;
    };

    // The job of a job's row or of a task's row; none for the top.
    JobRow *jobRow(const QModelIndex &index) const;
    static bool isTask(const QModelIndex &index) { return index.internalPointer() != nullptr; }
    QModelIndex jobIndex(const JobRow &job) const { return createIndex(job.row, 0, nullptr); }
    static TaskRow taskRow(const cJobTask &task, const QString &text);
    void makeTasks(JobRow &job);
    void renumber(int from, int to);

    const ImageList *m_images;
    std::vector<std::unique_ptr<JobRow>> m_jobs;
    QHash<QString, JobRow *> m_keys;
};

} // namespace zaltor
