#include "app/dialogs/frmSync.h"

#include "app/controller/modMain.h"
#include "app/dialogs/DialogLayout.h"
#include "app/dialogs/frmSyncProcess.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace zaltor {

frmSync::frmSync(QWidget *owner)
    : QDialog(owner)
    , m_txtInfo(new QLineEdit)
    , m_cmdOK(new QPushButton)
    , m_cmdCancel(new QPushButton)
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(modMain::Localized(QStringLiteral("Sync settings")));
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setReadOnly(true);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(u'&' + modMain::Localized(QStringLiteral("Start  »")));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Cancel")));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSync::start);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSync::reject);

    DialogLayout::build(this, new QLabel, m_txtInfo, {m_cmdOK, m_cmdCancel}, new QStatusBar);
    modMain::PrepareForm(this, QStringLiteral("sync"));
    resize(420, sizeHint().height());
}

bool frmSync::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    if (task->Interface)
        m_txtInfo->setText(task->Interface->GetSelectionSummary(task->Files().get(), task->Folders().get()));
    m_txtInfo->setToolTip(m_txtInfo->text());
    m_txtInfo->setCursorPosition(0);
    const bool roots = !task->Roots().isEmpty();
    m_cmdOK->setEnabled(roots);
    return roots;
}

void frmSync::start()
{
    if (!Task || !Task->Interface)
        return;
    Task->AddBehaviour(TaskStart);
    // The synchronisers of every root are prepared now; one that can't be keeps the dialog open.
    bool prepared = false;
    try {
        prepared = frmSyncProcess::syncInterface(*Task->Interface).InitializeSync(Task);
    } catch (const std::exception &error) {
        Task->Interface->LogMessage(Error::describe(error), LogErrors);
    }
    if (!prepared) {
        Task->RemoveBehaviour(TaskStart);
        return;
    }
    Canceled = false;
    accept();
}

void frmSync::reject()
{
    Canceled = true;
    QDialog::reject();
}

} // namespace zaltor
