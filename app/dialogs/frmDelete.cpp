/*
 * Runs the delete dialog over a cDeleteInterface it owns. Initialize hands the operation the files
 * and folders with direction 3, and its side counts decide which side boxes are open. start sets
 * the chosen sides and options, initializes the operation again and runs Delete in place.
 * showProgress, connected to the operation's OnUpdate, moves the bar and pumps events between
 * elements. While m_deleting is set, cancel, closeEvent and reject only request a stop, and start
 * decides after Delete returns whether the dialog hides.
 */
#include "app/dialogs/frmDelete.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/ShownPath.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/KeyLetters.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <climits>

namespace zaltor {

namespace {

// Wraps a layout in a named SmartFrame, with a 26-pixel top margin above the content and 10 pixels
// at the sides.
SmartFrame *frame(const char *name, QLayout *content)
{
    auto *result = DialogLayout::named(new SmartFrame, name);
    content->setContentsMargins(10, 26, 10, 8);
    result->setLayout(content);
    return result;
}

} // namespace

frmDelete::frmDelete(QWidget *owner)
    : QDialog(owner)
    , m_delete(std::make_unique<cDeleteInterface>())
    , m_txtInfo(DialogLayout::named(new QLineEdit, "txtInfo"))
    , m_chkSource(DialogLayout::named(new QCheckBox(QStringLiteral("Delete from &source")), "chkSource"))
    , m_chkTarget(DialogLayout::named(new QCheckBox(QStringLiteral("Delete from &target")), "chkTarget"))
    , m_chkDeleteToBin(DialogLayout::named(new QCheckBox(QStringLiteral("Delete to &bin")), "chkDeleteToBin"))
    , m_chkAutoClose(
          DialogLayout::named(new QCheckBox(QStringLiteral("C&lose after delete")), "chkAutoClose"))
    , m_pgbMain(DialogLayout::named(new QProgressBar, "pgbMain"))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("OK")), "cmdOK"))
    , m_cmdCancel(DialogLayout::named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel"))
    , m_cmdHelp(DialogLayout::named(new ImageButton, "cmdHelp"))
    , m_staMain(new QStatusBar)
{
    setObjectName(QStringLiteral("frmDelete"));
    setWindowTitle(QStringLiteral("Delete"));
    m_txtInfo->setReadOnly(true);
    m_chkDeleteToBin->setToolTip(QStringLiteral(
        "With this Option all files and folders from your local drives are deleted to recycle bin"));

    auto *selection = new QVBoxLayout;
    selection->addWidget(m_txtInfo);
    m_frmSelection = frame("SmartFrame1", selection);
    m_frmSelection->setCaption(QStringLiteral("Selection"));
    auto *options = new QGridLayout;
    options->addWidget(m_chkSource, 0, 0);
    options->addWidget(m_chkTarget, 1, 0);
    options->addWidget(m_chkDeleteToBin, 0, 1);
    options->addWidget(m_chkAutoClose, 1, 1);
    m_frmOptions = frame("SmartFrame2", options);
    m_frmOptions->setCaption(QStringLiteral("Options"));
    // The bar starts at 100 and stays hidden until a run; start replaces the maximum with the
    // counted total when that total is above zero.
    m_pgbMain->setMaximum(100);
    m_pgbMain->setTextVisible(false);
    m_pgbMain->hide();
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_pgbMain, 1);
    progress->addWidget(m_cmdHelp, 0, Qt::AlignRight);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frmSelection);
    column->addWidget(m_frmOptions);
    column->addLayout(progress);
    DialogLayout::build(this, new QLabel, content, {m_cmdOK, m_cmdCancel}, m_staMain);
    m_staMain->setSizeGripEnabled(false);

    connect(m_chkSource, &QCheckBox::clicked, this, &frmDelete::UpdateControls);
    connect(m_chkTarget, &QCheckBox::clicked, this, &frmDelete::UpdateControls);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDelete::start);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDelete::cancel);
    // Help sends an F1 key press to the dialog itself, so it goes through the same key handling as
    // pressing F1.
    connect(m_cmdHelp, &ImageButton::Click, this, [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &press);
    });
    connect(m_delete.get(), &cDeleteInterface::OnUpdate, this, &frmDelete::showProgress);

    modMain::PrepareForm(this, QStringLiteral("bin"));
    m_chkAutoClose->setChecked(true);
    resize(440, sizeHint().height());
}

frmDelete::~frmDelete() = default;

void frmDelete::Initialize(const std::shared_ptr<cFolder::FileList> &files,
                           const std::shared_ptr<cFolder::FolderList> &folders)
{
    cDeleteInterface &operation = *m_delete;
    // With the engine a failed deletion reaches the log.
    operation.Interface = modMain::gInterface.get();
    operation.Files = files;
    operation.Folders = folders;
    // Direction 3 sets both side bits, source 1 and target 2, the same bits start builds. With
    // both set, the counts cover both sides.
    operation.Direction = 3;
    operation.Initialize();
    // A side box is enabled only when that side holds an element. It is checked only when it is
    // the only enabled side. For example, counts 4 and 0 check source; counts 4 and 2 check
    // neither, and OK stays off until the user picks a side.
    m_chkSource->setEnabled(operation.SourceCount >= 1);
    m_chkTarget->setEnabled(operation.TargetCount >= 1);
    m_chkSource->setChecked(m_chkSource->isEnabled() && !m_chkTarget->isEnabled());
    m_chkTarget->setChecked(m_chkTarget->isEnabled() && !m_chkSource->isEnabled());
    // The bin box follows the stored setting and is off when there are no settings.
    m_chkDeleteToBin->setChecked(modMain::gSettings && modMain::gSettings->DeleteToBin);
    if (cInterface *front = operation.Interface)
        m_txtInfo->setText(front->GetSelectionSummary(files.get(), folders.get()));
    m_txtInfo->setCursorPosition(0);
    DialogLayout::fitTooltip(m_txtInfo);
    UpdateControls();
}

void frmDelete::UpdateControls()
{
    // OK is enabled exactly while a side box is checked; start checks this again before running.
    m_cmdOK->setEnabled(m_chkSource->isChecked() || m_chkTarget->isChecked());
}

void frmDelete::start()
{
    // Delete pumps events through showProgress, so a second start during a run, or a start with no
    // side checked, must return here.
    if (m_deleting || !m_cmdOK->isEnabled())
        return;
    cDeleteInterface &operation = *m_delete;
    operation.Canceled = false;
    // The bin choice is stored before the run, so it is kept even when the run is cancelled.
    if (modMain::gSettings)
        modMain::gSettings->DeleteToBin = m_chkDeleteToBin->isChecked();
    // The choices are locked for the run. They stay disabled afterwards, since from here on the
    // dialog only offers Close.
    for (QWidget *control : {static_cast<QWidget *>(m_cmdOK), static_cast<QWidget *>(m_chkDeleteToBin),
                             static_cast<QWidget *>(m_chkSource), static_cast<QWidget *>(m_chkTarget)})
        control->setEnabled(false);
    operation.Options = m_chkDeleteToBin->isChecked() ? DeleteToBin : DeleteDefault;
    // Source gives bit 1 and target bit 2, so both checked gives 3. Initialize runs again after
    // Direction and Options are set, so the counts below are taken with them.
    operation.Direction = (m_chkSource->isChecked() ? 1 : 0) | (m_chkTarget->isChecked() ? 2 : 0);
    operation.Initialize();
    // The sum is clamped to INT_MAX for the bar. With nothing counted the bar keeps its maximum of
    // 100.
    const qint64 counted = operation.SourceCount + operation.TargetCount;
    m_pgbMain->show();
    if (counted > 0)
        m_pgbMain->setMaximum(int(std::min<qint64>(counted, INT_MAX)));

    // Delete runs on this thread. Cancel and close requests arrive through the event pump in
    // showProgress while m_deleting is still true.
    m_deleting = true;
    operation.Delete();
    m_deleting = false;

    // Cancel becomes Close, and the key letters are placed again for the new caption.
    m_cmdCancel->setText(u'&' + modMain::Localized(QStringLiteral("Close")));
    KeyLetters::place(this);
    m_cmdCancel->setEnabled(true);
    // Incomplete means not cancelled and fewer deleted than counted; 10 counted and 8 deleted
    // keeps the dialog open with the message. Otherwise a cancelled run hides the dialog, and a
    // complete run hides it only with auto close checked.
    const bool incomplete = !operation.Canceled && operation.ItemsDeleted < counted;
    if (incomplete)
        m_staMain->showMessage(
            modMain::Localized(QStringLiteral("Not every element was deleted; the log holds the reasons.")));
    else if (operation.Canceled || m_chkAutoClose->isChecked())
        hide();
}

void frmDelete::cancel()
{
    // Canceled is set in both cases, so a running Delete sees it once the current element is done.
    m_delete->Canceled = true;
    if (m_deleting) {
        // The run stops after the current element; the dialog closes when it has returned.
        m_cmdCancel->setEnabled(false);
        return;
    }
    hide();
}

void frmDelete::showProgress()
{
    // The value is clamped to the bar's maximum, so deleting more items than were counted leaves
    // the bar full.
    m_pgbMain->setValue(int(std::min<qint64>(m_delete->ItemsDeleted, m_pgbMain->maximum())));
    // The status line names the element being deleted now.
    m_staMain->showMessage(ShownPath::of(m_delete->CurrentItem));
    // Lets Cancel and the close box through between elements.
    EventPump::pump();
}

void frmDelete::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    DialogLayout::fitTooltip(m_txtInfo);
}

void frmDelete::closeEvent(QCloseEvent *event)
{
    // A close during a run is refused and becomes a cancel, unless a cancel was already asked for;
    // a disabled Cancel button shows that.
    if (m_deleting) {
        event->ignore();
        if (m_cmdCancel->isEnabled())
            cancel();
        return;
    }
    QDialog::closeEvent(event);
}

void frmDelete::reject()
{
    // Escape during a run is handled like the close box. Outside a run it marks the operation
    // cancelled before the dialog is rejected.
    if (m_deleting) {
        if (m_cmdCancel->isEnabled())
            cancel();
        return;
    }
    m_delete->Canceled = true;
    QDialog::reject();
}

} // namespace zaltor
