#include "app/dialogs/frmCompare.h"

#include "app/controller/modMain.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace zaltor {

namespace {

// The options a new project starts with: it has none of its own yet.
constexpr qint32 NewProjectOptions = CompareTagFiles;

} // namespace

frmCompare::frmCompare(QWidget *owner)
    : ProcessForm(owner)
    , m_txtInfo(new QLineEdit)
    , m_cmdOK(new QPushButton)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(modMain::Localized(QStringLiteral("Compare")));
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setReadOnly(true);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(u'&' + modMain::Localized(QStringLiteral("Start")));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCompare::StartProcess);
    layOut(m_txtInfo, m_cmdOK);
    modMain::PrepareForm(this, QStringLiteral("compare"));
    resize(420, sizeHint().height());
}

qint32 frmCompare::defaultOptions(qint32 projectOptions, qint32 programOptions)
{
    return projectOptions == NewProjectOptions ? programOptions : projectOptions;
}

qint32 frmCompare::runOptions(qint32 options)
{
    const qint32 both = CompareRecompare | CompareUpdate;
    return (options & both) == both ? options & ~both : options;
}

void frmCompare::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    cInterface &front = engine();
    m_txtInfo->setText(front.GetSelectionSummary(task->Files().get(), task->Folders().get()));
    m_txtInfo->setToolTip(m_txtInfo->text());
    m_txtInfo->setCursorPosition(0);
    if ((task->Behaviour() & TaskUseDefaultOptions) && front.Project && front.Settings) {
        m_filter = front.Project->CompareFilter;
        m_options = defaultOptions(front.Project->CompareOptions, front.Settings->CompareOptions);
    } else {
        m_options = task->CompareOptions;
        m_filter = task->CompareFilter;
    }
    // The engine's one compare operation reports the folder it is in.
    if (front.CompareInterface)
        connect(front.CompareInterface.get(), &cCompareInterface::OnUpdate, this, &frmCompare::showProgress,
                Qt::UniqueConnection);
}

void frmCompare::showProgress()
{
    if (!running() || !Task || !Task->Interface || !Task->Interface->CompareInterface)
        return;
    if (const cFolderPtr folder = Task->Interface->CompareInterface->CurrentFolder.get())
        staMain()->showMessage(folder->DisplayPath());
}

void frmCompare::StartProcess()
{
    if (running() || !Task)
        return;
    setRunning(true);
    bool closeAtEnd = false;
    try {
        cInterface &front = engine();
        cCompareInterface &compare = *front.CompareInterface;
        compare.FilesCount = 0;
        m_cmdOK->hide();
        QCoreApplication::processEvents();

        Task->CompareOptions = runOptions(m_options);
        Task->CompareFilter = m_filter;
        // What a run used is what the next one offers.
        if (front.Project) {
            front.Project->CompareFilter = Task->CompareFilter;
            front.Project->CompareOptions = Task->CompareOptions;
        }
        if (front.Settings) {
            front.Settings->CompareFilter = Task->CompareFilter;
            front.Settings->CompareOptions = Task->CompareOptions;
            closeAtEnd = front.Settings->CompareAutoClose;
        }
        compare.CompareSelection(Task);
    } catch (const std::exception &error) {
        failed(error);
    }
    setRunning(false);
    staMain()->clearMessage();
    if (Task->State == TaskCanceled)
        staMain()->showMessage(modMain::Localized(QStringLiteral("Compare canceled")));
    finishRun(closeAtEnd);
}

} // namespace zaltor
