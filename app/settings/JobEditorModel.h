#pragma once

#include "app/settings/JobTreeModel.h"
#include "contract/Collection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace zaltor {

class ImageList;
class TreeNodeModel;
class cInterface;
class cJob;
class cJobTask;
class cProject;

// What the job editor edits: clones of the project's jobs, the job tree over them and the list of
// roots a task may work on. Nothing reaches the project before HandOver; dropping the model drops
// the edits. The window shows the pages and asks the questions; the rules live here.
class JobEditorModel
{
public:
    // Process priority per item of the priority list: high, above normal, normal, below normal,
    // idle.
    static constexpr std::array<qint32, 5> PriorityValues{128, -32768, 32, 16384, 64};
    // The list item that shows the stored priority; "Normal" for a value that is none of them.
    static qint32 priorityIndex(qint32 priority);

    // Which toolbar buttons apply to the selected node; "jobnew" always does.
    struct Toolbar
    {
        bool Delete = false;
        bool TaskNew = false;
        bool Up = false;
        bool Down = false;
    };

    // What the task page shows and edits.
    struct TaskPage
    {
        QString Name;
        qint32 TaskType = 0;
        bool Enabled = false;
        bool PreLoad = false;
    };

    // Opens the settings dialog named for the task and returns when it closed.
    using SettingsOpener =
        std::function<void(const QString &formName, const std::shared_ptr<cJobTask> &task)>;

    JobEditorModel(cProject *project, cInterface *engine, const ImageList *images = nullptr);
    ~JobEditorModel();

    // Clones the project's jobs and builds the tree and the roots list anew.
    void Initialize();

    Collection<std::shared_ptr<cJob>> Jobs;
    std::shared_ptr<cJob> CurrentJob;
    std::shared_ptr<cJobTask> CurrentTask;

    JobTreeModel *Tree() const { return m_tree.get(); }
    TreeNodeModel *Roots() const { return m_roots.get(); }
    cProject *Project() const { return m_project; }

    static bool isJobNode(const QModelIndex &node);
    static QString keyOf(const QModelIndex &node);
    // The node of the key; a task's job gets its task nodes for it.
    QModelIndex node(const QString &key) const;
    std::shared_ptr<cJob> jobOf(const QModelIndex &node) const;
    std::shared_ptr<cJobTask> taskOf(const QModelIndex &node) const;

    Toolbar toolbar(const QModelIndex &selected) const;

    // A job with the next free ID, "Job " and the ID, added to Jobs and the tree.
    std::shared_ptr<cJob> NewJob();
    // Takes the job or task of the node out of Jobs and the tree; nothing is current afterwards.
    void Remove(const QModelIndex &node);
    // Moves the task of the node one place up or down, in its job and in the tree; the moved
    // node, none when it can't move.
    QModelIndex MoveTask(const QModelIndex &node, bool up);

    // The job page: makes the job current; its priority is stored as the page shows it.
    void ShowJob(const QModelIndex &node);
    void CommitJob(const QString &name);

    // The task page: makes the task current and ticks its roots.
    TaskPage ShowTask(const QModelIndex &node);
    // Stores the page in the current task; a new type drops the settings, the validation and the
    // pre-load choice (page.PreLoad follows). A sync task keeps the first ticked root only.
    void CommitTask(TaskPage &page);
    // A root's check box is about to be ticked: a sync task keeps it alone.
    void TickRoot(const QString &rootKey, bool ticked);
    // A new task of the type after the selected task, or last in the selected job; it gets all
    // roots when it is the job's first task, else the first task's. Its node is returned.
    QModelIndex CreateTask(const QModelIndex &node, qint32 taskType);
    // Opens the current task's settings dialog in its job mode; the text of an alert that stopped
    // it, else "".
    QString TaskSettings(const SettingsOpener &open);

    // The project takes the clones as its jobs.
    void HandOver();

    QString taskNodeText(const cJobTask &task) const;

private:
    cProject *m_project;
    cInterface *m_engine;
    std::unique_ptr<JobTreeModel> m_tree;
    std::unique_ptr<TreeNodeModel> m_roots;
};

} // namespace zaltor
