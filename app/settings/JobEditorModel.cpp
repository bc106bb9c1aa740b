/*
 * Holds the job editor's working state. Initialize clones the project's jobs into Jobs and hands
 * them to a JobTreeModel, and a TreeNodeModel lists the engine's display roots with check boxes.
 * Tree nodes lead back to jobs and tasks through their keys: the job key, then "|" and the task
 * key. Show* makes one job or task current, and Commit* writes the page back into it, doing
 * nothing when none is current.
 */
#include "app/settings/JobEditorModel.h"

#include "app/program/TaskPictures.h"
#include "app/program/modMain.h"
#include "app/views/TreeNodeModel.h"
#include "contract/Enumerations.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"

#include <algorithm>

namespace zaltor {

namespace {

// The behaviour flags exist only while a settings dialog is open, whatever way it ends.
struct SettingsFlags
{
    // Settings dialogs see the task as virtual, and an unvalidated task is also told to use
    // default options.
    explicit SettingsFlags(cJobTask &task)
        : task(task)
    {
        task.AddBehaviour(TaskVirtual);
        if (!task.Validated)
            task.AddBehaviour(TaskUseDefaultOptions);
    }
    ~SettingsFlags()
    {
        // Runs on every way out of TaskSettings, including the early alert return.
        task.RemoveBehaviour(TaskUseDefaultOptions);
        task.RemoveBehaviour(TaskVirtual);
    }
    cJobTask &task;
};

} // namespace

qint32 JobEditorModel::priorityIndex(qint32 priority)
{
    const auto found = std::find(PriorityValues.begin(), PriorityValues.end(), priority);
    // A value not in the list falls to item 2, the "Normal" entry (32): 16384 gives 3, and 0 gives
    // 2.
    return found == PriorityValues.end() ? 2 : qint32(found - PriorityValues.begin());
}

JobEditorModel::JobEditorModel(cProject *project, cInterface *engine, const ImageList *images)
    : m_project(project)
    , m_engine(engine)
    , m_tree(std::make_unique<JobTreeModel>(images))
    , m_roots(std::make_unique<TreeNodeModel>())
{
    m_roots->SetCheckBoxes(true);
    m_roots->SetImages(images);
}

JobEditorModel::~JobEditorModel() = default;

void JobEditorModel::Initialize()
{
    Jobs = Collection<std::shared_ptr<cJob>>();
    CurrentJob.reset();
    CurrentTask.reset();
    std::vector<std::shared_ptr<cJob>> clones;
    if (m_project) {
        clones.reserve(m_project->Jobs.count());
        for (qsizetype i = 1; i <= m_project->Jobs.count(); ++i) {
            clones.push_back(m_project->Jobs.item(i)->Clone());
            Jobs.add(m_project->Jobs.keyAt(i), clones.back());
        }
    }
    m_tree->Reset(clones);
    m_roots->RemoveChildren(nullptr);
    if (m_engine)
        for (const std::shared_ptr<cRoot> &root : m_engine->Roots)
            if (root->RootType() == RootDisplay)
                m_roots->Add(nullptr, root->Key(), root->DisplayName(false), QStringLiteral("root"));
}

bool JobEditorModel::isJobNode(const QModelIndex &node)
{
    return node.data(JobTreeModel::ImageKeyRole).toString() == QLatin1String("job");
}

QString JobEditorModel::keyOf(const QModelIndex &node)
{
    return node.data(JobTreeModel::KeyRole).toString();
}

QModelIndex JobEditorModel::node(const QString &key) const
{
    return m_tree->Find(key);
}

std::shared_ptr<cJob> JobEditorModel::jobOf(const QModelIndex &node) const
{
    const QString key = keyOf(node);
    // The part before "|" is the job key, so a job node and each of its task nodes give the same
    // job.
    return Jobs.value(key.section(u'|', 0, 0));
}

std::shared_ptr<cJobTask> JobEditorModel::taskOf(const QModelIndex &node) const
{
    if (!node.isValid() || isJobNode(node))
        return nullptr;
    const std::shared_ptr<cJob> job = jobOf(node);
    // Everything after the first "|" is the task's key within its job.
    return job ? job->Tasks.value(keyOf(node).section(u'|', 1)) : nullptr;
}

JobEditorModel::Toolbar JobEditorModel::toolbar(const QModelIndex &selected) const
{
    Toolbar bar;
    if (!selected.isValid())
        return bar;
    bar.Delete = true;
    bar.TaskNew = true;
    if (!isJobNode(selected) && selected.parent().isValid()) {
        // Up and down apply only to task rows: in a job of three tasks, row 0 gets only Down and
        // row 2 gets only Up.
        bar.Up = selected.row() > 0;
        bar.Down = selected.row() < m_tree->rowCount(selected.parent()) - 1;
    }
    return bar;
}

std::shared_ptr<cJob> JobEditorModel::NewJob()
{
    qint32 id = 0;
    // The next ID is one past the highest in Jobs: IDs 1 and 4 give job 5, named "Job 5", and an
    // empty editor starts at 1.
    for (const std::shared_ptr<cJob> &job : Jobs)
        id = std::max(id, job->ID);
    auto job = std::make_shared<cJob>();
    job->ID = id + 1;
    job->Name = QStringLiteral("Job ") + QString::number(job->ID);
    job->Project = m_project;
    Jobs.add(job->Key(), job);
    m_tree->AddJob(job);
    return job;
}

void JobEditorModel::Remove(const QModelIndex &node)
{
    if (!node.isValid())
        return;
    if (isJobNode(node)) {
        Jobs.take(keyOf(node));
    } else if (const std::shared_ptr<cJobTask> task = taskOf(node)) {
        if (task->Job)
            task->Job->Tasks.take(task->Key());
    }
    m_tree->Remove(node);
    CurrentJob.reset();
    CurrentTask.reset();
}

QModelIndex JobEditorModel::MoveTask(const QModelIndex &node, bool up)
{
    const std::shared_ptr<cJobTask> task = taskOf(node);
    if (!task || !task->Job || !node.parent().isValid())
        return QModelIndex();
    const int row = node.row();
    const int to = up ? row - 1 : row + 1;
    // Only moves within the job's rows are made: row 0 up, or the last row down, returns no node
    // and changes nothing.
    if (to < 0 || to >= m_tree->rowCount(node.parent()))
        return QModelIndex();
    Collection<std::shared_ptr<cJobTask>> &tasks = task->Job->Tasks;
    // The place is read before the task is taken out, so reinserting one place up or down puts it
    // next to its old neighbour.
    const qsizetype place = task->Index();
    tasks.remove(place);
    tasks.insert(up ? place - 1 : place + 1, task->Key(), task);
    return m_tree->MoveTask(node, to);
}

void JobEditorModel::ShowJob(const QModelIndex &node)
{
    CurrentTask.reset();
    CurrentJob = jobOf(node);
    // The page shows an unknown priority as "Normal", which is what gets stored.
    if (CurrentJob)
        CurrentJob->Priority = PriorityValues[priorityIndex(CurrentJob->Priority)];
}

void JobEditorModel::CommitJob(const QString &name)
{
    if (!CurrentJob)
        return;
    CurrentJob->Name = name;
    m_tree->SetJobText(node(CurrentJob->Key()), name);
}

JobEditorModel::TaskPage JobEditorModel::ShowTask(const QModelIndex &node)
{
    CurrentJob.reset();
    CurrentTask = taskOf(node);
    TaskPage page;
    // All ticks are cleared first, so no tick is left over from the previous task.
    for (int row = 0; row < m_roots->rowCount(); ++row)
        m_roots->SetChecked(m_roots->Node(m_roots->index(row, 0)), false);
    if (!CurrentTask)
        return page;
    page.Name = CurrentTask->Name;
    page.TaskType = CurrentTask->TaskType;
    page.Enabled = CurrentTask->Enabled;
    page.PreLoad = CurrentTask->IsPreLoadTask;
    for (const QString &key : CurrentTask->dcTaskRootKeys.keys())
        if (TreeViewNode *root = m_roots->Node(key))
            m_roots->SetChecked(root, true);
    return page;
}

void JobEditorModel::CommitTask(TaskPage &page)
{
    if (!CurrentTask)
        return;
    cJobTask &task = *CurrentTask;
    task.Name = page.Name;
    if (page.TaskType != task.TaskType) {
        task.TaskType = page.TaskType;
        task.Validated = false;
        task.Settings.clear();
        // The page is written too, so the caller's pre-load control can follow the reset.
        page.PreLoad = false;
    }
    task.Enabled = page.Enabled;
    task.IsPreLoadTask = page.PreLoad;
    m_tree->SetTask(node(task.Path()), taskNodeText(task), TaskPictures::Key(task.TaskType));
    task.dcTaskRootKeys.removeAll();
    for (int row = 0; row < m_roots->rowCount(); ++row) {
        TreeViewNode *root = m_roots->Node(m_roots->index(row, 0));
        // For a sync task, the first ticked root is kept and every row after it is unticked: with
        // A unticked and B and C ticked, the task keeps B and C loses its tick.
        if (task.TaskType == TaskSync && !task.dcTaskRootKeys.isEmpty())
            m_roots->SetChecked(root, false);
        else if (root->Checked)
            task.dcTaskRootKeys.add(root->Key, QString());
    }
}

void JobEditorModel::TickRoot(const QString &rootKey, bool ticked)
{
    TreeViewNode *root = m_roots->Node(rootKey);
    if (!root)
        return;
    // Ticking a root of a sync task clears all ticks first, so that root ends up alone; unticking
    // touches only that root.
    if (ticked && CurrentTask && CurrentTask->TaskType == TaskSync)
        for (int row = 0; row < m_roots->rowCount(); ++row)
            m_roots->SetChecked(m_roots->Node(m_roots->index(row, 0)), false);
    m_roots->SetChecked(root, ticked);
}

QModelIndex JobEditorModel::CreateTask(const QModelIndex &node, qint32 taskType)
{
    const std::shared_ptr<cJob> job = jobOf(node);
    if (!job)
        return QModelIndex();
    const bool onTask = !isJobNode(node);
    // The place in the job: one after the current task when a task node is given, otherwise 0 is
    // passed to AddNewTask.
    const qint32 insertIndex = onTask && CurrentTask ? CurrentTask->Index() + 1 : 0;
    const std::shared_ptr<cJobTask> task = job->AddNewTask(insertIndex);
    task->TaskType = taskType;
    // The count is taken after the add, so 1 means the job had no tasks and the new one gets every
    // listed root; otherwise it copies the root keys of the job's item 1.
    if (job->Tasks.count() == 1) {
        for (int row = 0; row < m_roots->rowCount(); ++row)
            task->dcTaskRootKeys.add(m_roots->Node(m_roots->index(row, 0))->Key, QString());
    } else {
        task->dcTaskRootKeys = *modMain::CloneDictionary(&job->Tasks.item(1)->dcTaskRootKeys);
    }
    const QModelIndex jobNode = onTask ? node.parent() : node;
    // In the tree, the new row goes right after the selected task's row, or after the job's last
    // row.
    return m_tree->InsertTask(jobNode, onTask ? node.row() + 1 : m_tree->rowCount(jobNode), *task,
                              task->DisplayName());
}

QString JobEditorModel::TaskSettings(const SettingsOpener &open)
{
    // This local owner keeps the task alive while the dialog runs, even if CurrentTask changes
    // meanwhile.
    const std::shared_ptr<cJobTask> task = CurrentTask;
    if (!task)
        return QString();
    const SettingsFlags flags(*task);
    switch (task->TaskType) {
    case TaskCompare:
        open(QStringLiteral("frmCompare"), task);
        break;
    case TaskChangeSync:
        open(QStringLiteral("frmCopyDirection"), task);
        break;
    case TaskTagging:
        if (!task->Validated)
            task->TaggingOptions = TagRecursive;
        open(QStringLiteral("frmTagging"), task);
        break;
    case TaskSync:
        // A sync task without roots stops with this alert; otherwise its dialog opens only if its
        // sync settings could be set up, using the project's INI when there is a project.
        if (task->dcTaskRootKeys.isEmpty())
            return QStringLiteral("Please assign a root before changing the sync settings!");
        // The engine reports why it could not.
        if (task->InitializeSyncSettings(m_project ? m_project->INI.get() : nullptr))
            open(QStringLiteral("frmSync"), task);
        break;
    case TaskCommandLine:
        open(QStringLiteral("frmCommandLineTask"), task);
        break;
    default:
        break;
    }
    return QString();
}

void JobEditorModel::HandOver()
{
    // The project's job collection is replaced by the clones; without a project, the edits go
    // nowhere.
    if (m_project)
        m_project->Jobs = Jobs;
}

QString JobEditorModel::taskNodeText(const cJobTask &task) const
{
    // A task named A whose type is named T gives "A (T)"; with no engine, the parentheses stay
    // empty.
    return task.Name + QStringLiteral(" (") +
           (m_engine ? cJobTask::GetTaskName(*m_engine, task.TaskType) : QString()) + u')';
}

} // namespace zaltor
