#include "app/dialogs/ProcessForm.h"

#include "app/controller/modMain.h"
#include "app/dialogs/DialogLayout.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace zaltor {

ProcessForm::ProcessForm(QWidget *owner)
    : QDialog(owner)
    , m_imgMain(new QLabel)
    , m_cmdCancel(new QPushButton)
    , m_staMain(new QStatusBar)
{
    setModal(false);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Cancel")));
    connect(m_cmdCancel, &QPushButton::clicked, this, &ProcessForm::cancelOrClose);
}

void ProcessForm::layOut(QWidget *content, QPushButton *startButton)
{
    DialogLayout::build(this, m_imgMain, content, {startButton, m_cmdCancel}, m_staMain);
}

cInterface &ProcessForm::engine() const
{
    if (!Task || !Task->Interface)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    return *Task->Interface;
}

void ProcessForm::failed(const std::exception &error)
{
    if (Task) {
        Task->State = TaskCanceled;
        if (Task->Interface)
            Task->Interface->LogMessage(Error::describe(error), LogErrors);
    }
}

void ProcessForm::finishRun(bool closeAtEnd)
{
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Close")));
    m_cmdCancel->setEnabled(true);
    if (closeAtEnd || (Task && (Task->Behaviour() & TaskJobMode)))
        cancelOrClose();
}

void ProcessForm::cancelOrClose()
{
    if (Task && Task->State == TaskStarted) {
        Task->State = TaskCanceled;
        m_cmdCancel->setEnabled(false);
        return;
    }
    if (Task)
        Task->Closed = true;
    hide();
}

void ProcessForm::closeEvent(QCloseEvent *event)
{
    if (Task && Task->State == TaskStarted) {
        event->ignore();
        return;
    }
    if (Task)
        Task->Closed = true;
    QDialog::closeEvent(event);
}

void ProcessForm::reject()
{
    cancelOrClose();
}

} // namespace zaltor
