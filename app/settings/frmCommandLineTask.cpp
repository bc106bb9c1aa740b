/*
 * Lays out the command-line task editor and copies values between its widgets and a cJobTask.
 * Initialize keeps the task and fills the command box and the wait box from it. confirm writes
 * them back before accepting, and Cancel goes straight to reject. The Placeholders link only
 * raises PlaceholdersRequested and leaves its handling to whoever listens.
 */
#include "app/settings/frmCommandLineTask.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "engine/operations/cJobTask.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zaltor {

frmCommandLineTask::frmCommandLineTask(QWidget *owner)
    : QDialog(owner)
    , m_txtCommandLine(DialogLayout::named(new QPlainTextEdit, QStringLiteral("txtCommandLine")))
    , m_chkSynchronous(DialogLayout::named(new QCheckBox(QStringLiteral("&Wait for process to end")),
                                           QStringLiteral("chkSynchronous")))
    , m_lblPlaceholders(
          DialogLayout::named(new QLabel(QStringLiteral("<a href=\"#\">Placeholders</a>")),
                              QStringLiteral("lblPlaceholders")))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("OK")), QStringLiteral("cmdOK")))
    , m_cmdCancel(DialogLayout::named(new QPushButton(QStringLiteral("Cancel")), QStringLiteral("cmdCancel")))
{
    setObjectName(QStringLiteral("frmCommandLineTask"));
    setWindowTitle(QStringLiteral("Command Line Task"));
    auto *frame = DialogLayout::named(new SmartFrame, QStringLiteral("fraMain"));
    frame->setCaption(QString());
    QGridLayout *grid = DialogLayout::frameGrid(frame);
    m_txtCommandLine->setTabChangesFocus(true);
    // The box is four text lines plus 12 pixels high: with a line spacing of 16 it is 76 high.
    m_txtCommandLine->setFixedHeight(m_txtCommandLine->fontMetrics().lineSpacing() * 4 + 12);
    grid->addWidget(m_txtCommandLine, 0, 0, 1, 2);
    grid->addWidget(m_chkSynchronous, 1, 0);
    grid->addWidget(m_lblPlaceholders, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    connect(m_lblPlaceholders, &QLabel::linkActivated, this, &frmCommandLineTask::PlaceholdersRequested);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCommandLineTask::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCommandLineTask::reject);

    DialogLayout::build(this, new QLabel, frame, {m_cmdOK, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    setTabOrder(m_txtCommandLine, m_chkSynchronous);
    setTabOrder(m_chkSynchronous, m_cmdOK);
    m_txtCommandLine->setFocus();
    // The localiser keeps the link a link.
    modMain::PrepareForm(this, QStringLiteral("cmd"));
    // The width is set to 480, and the height is taken from the finished layout's size hint.
    resize(480, sizeHint().height());
}

void frmCommandLineTask::Initialize(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    m_txtCommandLine->setPlainText(task ? task->Settings : QString());
    // The box is ticked when the task is synchronous. With no task the box stays unticked and the
    // command stays empty.
    m_chkSynchronous->setChecked(task && !task->Asynchronous);
}

void frmCommandLineTask::confirm()
{
    if (Task) {
        Task->Settings = m_txtCommandLine->toPlainText();
        // A task counts as validated only with a non-empty command. The wait box is inverted into
        // Asynchronous, so a ticked box stores false.
        Task->Validated = !Task->Settings.isEmpty();
        Task->Asynchronous = !m_chkSynchronous->isChecked();
    }
    // With no task kept, OK only closes the dialog.
    accept();
}

} // namespace zaltor
