/*
 * Base of the windows that run one engine task. It owns the picture, the cancel button, an
 * optional pause button and the status line, and keeps the task's State in step with them. A run
 * is flagged through setRunning, reports progress with showProgress, and ends with showResult and
 * finishRun. cancelOrClose, closeEvent and reject share one path that cancels a started task and
 * closes only a finished one. Pausing blocks inside the transfer status until a later click,
 * arriving through the event loop, resumes it.
 */
#include "app/dialogs/ProcessForm.h"

#include "app/program/DialogLayout.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/windows/KeyLetters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace zaltor {

// Replaceable, so the end-of-run sound can be swapped; by default it is the platform beep.
std::function<void()> ProcessForm::Beep = [] { QApplication::beep(); };

ProcessForm::ProcessForm(QWidget *owner)
    : QDialog(owner)
    , m_imgMain(new QLabel)
    , m_cmdCancel(new QPushButton)
    , m_staMain(new QStatusBar)
{
    setModal(false);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The leading ampersand makes the caption's first letter the button's key letter.
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Cancel")));
    connect(m_cmdCancel, &QPushButton::clicked, this, &ProcessForm::cancelOrClose);
}

void ProcessForm::layOut(QWidget *content, QPushButton *startButton)
{
    layOut(content, QList<QPushButton *>{startButton});
}

void ProcessForm::layOut(QWidget *content, const QList<QPushButton *> &buttons, QWidget *help)
{
    // A pause button is recognised only by the object name "cmdPause"; it is hidden here and wired
    // to pauseOrResume.
    for (QPushButton *button : buttons)
        if (button->objectName() == u"cmdPause") {
            m_cmdPause = button;
            m_cmdPause->hide();
            connect(m_cmdPause, &QPushButton::clicked, this, &ProcessForm::pauseOrResume);
        }
    DialogLayout::build(this, m_imgMain, content, QList<QPushButton *>(buttons) << m_cmdCancel, m_staMain,
                        help);
}

void ProcessForm::pauseOrResume()
{
    cTransactionStatus *status = transferStatus();
    if (!Task || !status)
        return;
    if (Task->State == TaskPaused) {
        resume();
        return;
    }
    // Only a started task pauses; a cancelled or finished one ignores the click.
    if (Task->State != TaskStarted)
        return;
    if (m_cmdPause) {
        m_cmdPause->setText(u'&' + modMain::Localized(QStringLiteral("Resume")));
        KeyLetters::place(this);
    }
    // The state must be set before Pause, which does not return until resumed: the next click then
    // sees TaskPaused and resumes instead of pausing again.
    Task->State = TaskPaused;
    // Returns only once resumed: the run below on the stack stands still meanwhile.
    status->Pause();
}

void ProcessForm::resume()
{
    if (cTransactionStatus *status = transferStatus())
        status->ResumePause();
    if (m_cmdPause) {
        m_cmdPause->setText(u'&' + modMain::Localized(QStringLiteral("Pause")));
        KeyLetters::place(this);
    }
    Task->State = TaskStarted;
}

cInterface &ProcessForm::engine() const
{
    // Without a task or its engine this throws Error 91 instead of returning a reference.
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

void ProcessForm::showProgress(const QString &text)
{
    // While a refused close is shown, progress text does not overwrite it.
    if (m_refusal.isEmpty())
        m_staMain->showMessage(text);
}

void ProcessForm::refuse(const QString &text)
{
    m_refusal = text;
    m_staMain->showMessage(text);
}

void ProcessForm::dropRefusal()
{
    // Only the refusal itself is cleared: if showResult has already replaced it, the result stays.
    if (!m_refusal.isEmpty() && m_staMain->currentMessage() == m_refusal)
        m_staMain->clearMessage();
    m_refusal.clear();
}

void ProcessForm::showResult(const QString &result, qsizetype leftOut)
{
    QString text = result;
    // For example, "Done" with 3 left out reads "Done. Items left out or failed: 3.", while
    // "Done." gets only a space before the count.
    if (leftOut > 0)
        text += (text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) +
                modMain::Localized(QStringLiteral("Items left out or failed: %1."), {leftOut});
    m_staMain->showMessage(text);
}

void ProcessForm::finishRun(bool closeAtEnd)
{
    dropRefusal();
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Close")));
    KeyLetters::place(this);
    m_cmdCancel->setEnabled(true);
    if (m_cmdPause)
        m_cmdPause->setEnabled(false);
    // A job-mode task, a close asked for during the run, or the caller's closeAtEnd closes the
    // window as the cancel button would.
    if (closeAtEnd || m_closeAtEnd || (Task && (Task->Behaviour() & TaskJobMode)))
        cancelOrClose();
}

void ProcessForm::cancelOrClose()
{
    // A paused run is first resumed so that its Pause returns; it then counts as started and is
    // cancelled below.
    if (Task && Task->State == TaskPaused)
        resume();
    // A running task is only marked cancelled and the button disabled; the window stays until the
    // run notices and ends.
    if (Task && Task->State == TaskStarted) {
        Task->State = TaskCanceled;
        m_cmdCancel->setEnabled(false);
        return;
    }
    if (Task)
        Task->Closed = true;
    hide();
    if (FormHost *host = modMain::gFormHost)
        host->processFormClosed();
}

void ProcessForm::closeEvent(QCloseEvent *event)
{
    if (Task && Task->State == TaskStarted) {
        refuse(modMain::Localized(QStringLiteral("Can't close while the process runs: Cancel stops it.")));
        event->ignore();
        return;
    }
    if (m_running) {
        // Paused, or cancelled and still unwinding: the run ends first, then the window closes.
        if (Task && Task->State == TaskPaused) {
            resume();
            Task->State = TaskCanceled;
            m_cmdCancel->setEnabled(false);
        }
        refuse(modMain::Localized(QStringLiteral("The run stops; the window closes once it has ended.")));
        // m_closeAtEnd makes finishRun close the window once the run has returned.
        m_closeAtEnd = true;
        event->ignore();
        return;
    }
    // Nothing runs any more: the task is marked closed before the default close hides the window.
    if (Task)
        Task->Closed = true;
    QDialog::closeEvent(event);
}

void ProcessForm::reject()
{
    // Escape takes the cancel button's path instead of the dialog's plain hide.
    cancelOrClose();
}

} // namespace zaltor
