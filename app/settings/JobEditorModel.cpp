#include "app/settings/JobEditorModel.h"

#include "app/controls/ImageList.h"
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

#include <QStandardItemModel>

#include <algorithm>

namespace zaltor {

namespace {

// The behaviour flags exist only while a settings dialog is open, whatever way it ends.
struct SettingsFlags
{
    explicit SettingsFlags(cJobTask &task)
        : task(task)
    {
        task.AddBehaviour(TaskVirtual);
        if (!task.Validated)
            task.AddBehaviour(TaskUseDefaultOptions);
    }
    ~SettingsFlags()
    {
        task.RemoveBehaviour(TaskUseDefaultOptions);
        task.RemoveBehaviour(TaskVirtual);
    }
    cJobTask &task;
};

} // namespace

qint32 JobEditorModel::priorityIndex(qint32 priority)
{
    const auto found = std::find(PriorityValues.begin(), PriorityValues.end(), priority);
    return found == PriorityValues.end() ? 2 : qint32(found - PriorityValues.begin());
}

JobEditorModel::JobEditorModel(cProject *project, cInterface *engine, const ImageList *images)
    : m_project(project)
    , m_engine(engine)
    , m_images(images)
    , m_tree(std::make_unique<QStandardItemModel>())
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
    m_tree->clear();
    if (m_project)
        for (qsizetype i = 1; i <= m_project->Jobs.count(); ++i)
            Jobs.add(m_project->Jobs.keyAt(i), m_project->Jobs.item(i)->Clone());
    for (const std::shared_ptr<cJob> &job : Jobs) {
        QStandardItem *jobNode = addJobNode(job);
        for (const std::shared_ptr<cJobTask> &task : job->Tasks)
            jobNode->appendRow(makeTaskNode(*task, task->DisplayName()));
    }
    m_roots->RemoveChildren(nullptr);
    if (m_engine)
        for (const std::shared_ptr<cRoot> &root : m_engine->Roots)
            if (root->RootType() == RootDisplay)
                m_roots->Add(nullptr, root->Key(), root->DisplayName(false), QStringLiteral("root"));
}

bool JobEditorModel::isJobNode(const QStandardItem *node)
{
    return node && node->data(ImageKeyRole).toString() == QLatin1String("job");
}

QString JobEditorModel::keyOf(const QStandardItem *node)
{
    return node ? node->data(KeyRole).toString() : QString();
}

QStandardItem *JobEditorModel::node(const QString &key) const
{
    const QModelIndexList found =
        m_tree->match(m_tree->index(0, 0), KeyRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : m_tree->itemFromIndex(found.first());
}

std::shared_ptr<cJob> JobEditorModel::jobOf(const QStandardItem *node) const
{
    const QString key = keyOf(node);
    return Jobs.value(key.section(u'|', 0, 0));
}

std::shared_ptr<cJobTask> JobEditorModel::taskOf(const QStandardItem *node) const
{
    if (!node || isJobNode(node))
        return nullptr;
    const std::shared_ptr<cJob> job = jobOf(node);
    return job ? job->Tasks.value(keyOf(node).section(u'|', 1)) : nullptr;
}

JobEditorModel::Toolbar JobEditorModel::toolbar(const QStandardItem *selected) const
{
    Toolbar bar;
    if (!selected)
        return bar;
    bar.Delete = true;
    bar.TaskNew = true;
    if (!isJobNode(selected) && selected->parent()) {
        bar.Up = selected->row() > 0;
        bar.Down = selected->row() < selected->parent()->rowCount() - 1;
    }
    return bar;
}

std::shared_ptr<cJob> JobEditorModel::NewJob()
{
    qint32 id = 0;
    for (const std::shared_ptr<cJob> &job : Jobs)
        id = std::max(id, job->ID);
    auto job = std::make_shared<cJob>();
    job->ID = id + 1;
    job->Name = QStringLiteral("Job ") + QString::number(job->ID);
    job->Project = m_project;
    Jobs.add(job->Key(), job);
    addJobNode(job);
    return job;
}

void JobEditorModel::Remove(QStandardItem *node)
{
    if (!node)
        return;
    if (isJobNode(node)) {
        Jobs.take(keyOf(node));
    } else if (const std::shared_ptr<cJobTask> task = taskOf(node)) {
        if (task->Job)
            task->Job->Tasks.take(task->Key());
    }
    m_tree->removeRow(node->row(), node->parent() ? node->parent()->index() : QModelIndex());
    CurrentJob.reset();
    CurrentTask.reset();
}

QStandardItem *JobEditorModel::MoveTask(QStandardItem *node, bool up)
{
    const std::shared_ptr<cJobTask> task = taskOf(node);
    QStandardItem *jobNode = node ? node->parent() : nullptr;
    if (!task || !task->Job || !jobNode)
        return nullptr;
    const int row = node->row();
    const int to = up ? row - 1 : row + 1;
    if (to < 0 || to >= jobNode->rowCount())
        return nullptr;
    Collection<std::shared_ptr<cJobTask>> &tasks = task->Job->Tasks;
    const qsizetype place = task->Index();
    tasks.remove(place);
    tasks.insert(up ? place - 1 : place + 1, task->Key(), task);
    const QList<QStandardItem *> moved = jobNode->takeRow(row);
    jobNode->insertRow(to, moved);
    return moved.first();
}

void JobEditorModel::ShowJob(const QStandardItem *node)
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
    if (QStandardItem *jobNode = node(CurrentJob->Key())) {
        jobNode->setText(name);
        placeJobNode(jobNode);
    }
}

JobEditorModel::TaskPage JobEditorModel::ShowTask(const QStandardItem *node)
{
    CurrentJob.reset();
    CurrentTask = taskOf(node);
    TaskPage page;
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
        page.PreLoad = false;
    }
    task.Enabled = page.Enabled;
    task.IsPreLoadTask = page.PreLoad;
    if (QStandardItem *taskNode = node(task.Path())) {
        taskNode->setText(taskNodeText(task));
        setImage(taskNode, TaskPictures::Key(task.TaskType));
    }
    task.dcTaskRootKeys.removeAll();
    for (int row = 0; row < m_roots->rowCount(); ++row) {
        TreeViewNode *root = m_roots->Node(m_roots->index(row, 0));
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
    if (ticked && CurrentTask && CurrentTask->TaskType == TaskSync)
        for (int row = 0; row < m_roots->rowCount(); ++row)
            m_roots->SetChecked(m_roots->Node(m_roots->index(row, 0)), false);
    m_roots->SetChecked(root, ticked);
}

QStandardItem *JobEditorModel::CreateTask(QStandardItem *node, qint32 taskType)
{
    const std::shared_ptr<cJob> job = jobOf(node);
    if (!job)
        return nullptr;
    const bool onTask = !isJobNode(node);
    const qint32 insertIndex = onTask && CurrentTask ? CurrentTask->Index() + 1 : 0;
    const std::shared_ptr<cJobTask> task = job->AddNewTask(insertIndex);
    task->TaskType = taskType;
    if (job->Tasks.count() == 1) {
        for (int row = 0; row < m_roots->rowCount(); ++row)
            task->dcTaskRootKeys.add(m_roots->Node(m_roots->index(row, 0))->Key, QString());
    } else {
        task->dcTaskRootKeys = *modMain::CloneDictionary(&job->Tasks.item(1)->dcTaskRootKeys);
    }
    QStandardItem *taskNode = makeTaskNode(*task, task->DisplayName());
    if (onTask)
        node->parent()->insertRow(node->row() + 1, taskNode);
    else
        node->appendRow(taskNode);
    return taskNode;
}

QString JobEditorModel::TaskSettings(const SettingsOpener &open)
{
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
    if (m_project)
        m_project->Jobs = Jobs;
}

QString JobEditorModel::taskNodeText(const cJobTask &task) const
{
    return task.Name + QStringLiteral(" (") +
           (m_engine ? cJobTask::GetTaskName(*m_engine, task.TaskType) : QString()) + u')';
}

QStandardItem *JobEditorModel::addJobNode(const std::shared_ptr<cJob> &job)
{
    auto *jobNode = new QStandardItem(job->Name);
    jobNode->setData(job->Key(), KeyRole);
    jobNode->setEditable(false);
    setImage(jobNode, QStringLiteral("job"));
    m_tree->appendRow(jobNode);
    placeJobNode(jobNode);
    return jobNode;
}

QStandardItem *JobEditorModel::makeTaskNode(const cJobTask &task, const QString &text) const
{
    auto *taskNode = new QStandardItem(text);
    taskNode->setData(task.Path(), KeyRole);
    taskNode->setEditable(false);
    setImage(taskNode, TaskPictures::Key(task.TaskType));
    return taskNode;
}

void JobEditorModel::placeJobNode(QStandardItem *jobNode)
{
    // Jobs stand in the order of their names; the tasks below them keep theirs.
    const int from = jobNode->row();
    int to = 0;
    for (int row = 0; row < m_tree->rowCount(); ++row) {
        if (row == from)
            continue;
        if (QString::localeAwareCompare(m_tree->item(row)->text(), jobNode->text()) <= 0)
            ++to;
    }
    if (to == from)
        return;
    const QList<QStandardItem *> taken = m_tree->takeRow(from);
    m_tree->insertRow(to, taken);
}

void JobEditorModel::setImage(QStandardItem *node, const QString &imageKey) const
{
    node->setData(imageKey, ImageKeyRole);
    if (m_images)
        node->setIcon(m_images->Icon(imageKey));
}

} // namespace zaltor
