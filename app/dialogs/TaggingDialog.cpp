/*
 * A tagging options dialog. The constructor builds the selection frame and the options frame. The
 * options frame holds the date and size filters, with the empty grid m_ownOptions at its top for
 * further controls. finish then places both frames and the buttons in the window, sets the date
 * sample and sizes the window. loadTask fills the controls from a task and a saved Choice.
 * okClicked reads the Choice back and checks the date. It then stores the encoded options in the
 * task and either marks a job's task as validated or calls apply.
 */
#include "app/dialogs/TaggingDialog.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// Ids are given in the order listed, starting at 0. For the size group, these ids are the
// SizeOption values that choice() and loadTask use to index m_optSize.
QButtonGroup *group(QObject *owner, std::initializer_list<QRadioButton *> buttons)
{
    auto *made = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton *button : buttons)
        made->addButton(button, id++);
    return made;
}

} // namespace

TaggingDialog::TaggingDialog(TaggingOptionRules::Kind kind, const char *selectionFrame,
                             const char *optionsFrame, QWidget *owner)
    : QDialog(owner)
    , m_kind(kind)
    , m_txtSelectionInfo(DialogLayout::named(new QLineEdit, QStringLiteral("txtSelectionInfo")))
    , m_selectionFrame(DialogLayout::named(new SmartFrame, QString::fromLatin1(selectionFrame)))
    , m_optionsFrame(DialogLayout::named(new SmartFrame, QString::fromLatin1(optionsFrame)))
    , m_ownOptions(new QGridLayout)
    , m_chkMatchDate(DialogLayout::captioned<QCheckBox>("chkMatchDate", "Only files with &modification date"))
    , m_optDateAbove(DialogLayout::captioned<QRadioButton>("optDateAbove", "a&bove"))
    , m_optDateBelow(DialogLayout::captioned<QRadioButton>("optDateBelow", "be&low"))
    , m_txtDate(DialogLayout::named(new QLineEdit, QStringLiteral("txtDate")))
    , m_optUseSourceDate(DialogLayout::captioned<QRadioButton>("optUseSourceDate", "on s&ource"))
    , m_optUseTargetDate(DialogLayout::captioned<QRadioButton>("optUseTargetDate", "on ta&rget"))
    , m_lblDateSample(DialogLayout::named(new QLabel, QStringLiteral("lblDateSample")))
    , m_chkFilterSize(
          DialogLayout::captioned<QCheckBox>("chkFilterSize", "Only files with si&ze differences"))
    , m_optSize{DialogLayout::captioned<QRadioButton>("optFilterSizeLargerOnSource", "L&arger on source"),
                DialogLayout::captioned<QRadioButton>("optFilterSizeLargerOnTarget", "Larger on tar&get"),
                DialogLayout::captioned<QRadioButton>("optFilterSizeEqual", "E&qual size")}
    , m_sizeGroup(group(this, {m_optSize[0], m_optSize[1], m_optSize[2]}))
    , m_cmdOK(DialogLayout::named(new QPushButton(QStringLiteral("OK")), QStringLiteral("cmdOK")))
    , m_cmdCancel(
          DialogLayout::named(new QPushButton(QStringLiteral("&Cancel")), QStringLiteral("cmdCancel")))
{
    m_txtSelectionInfo->setReadOnly(true);
    m_selectionFrame->setCaption(QStringLiteral("Selection"));
    DialogLayout::frameGrid(m_selectionFrame)->addWidget(m_txtSelectionInfo, 0, 0);
    m_optionsFrame->setCaption(QStringLiteral("Options"));

    // Radio buttons that share a parent would otherwise all exclude one another. These groups keep
    // above/below and source/target as two separate choices.
    group(this, {m_optDateAbove, m_optDateBelow});
    group(this, {m_optUseSourceDate, m_optUseTargetDate});
    m_optDateAbove->setChecked(true);
    m_optUseSourceDate->setChecked(true);
    m_optSize[0]->setChecked(true);
    // The sample is only a hint about the format, so it is shown greyed out.
    m_lblDateSample->setEnabled(false);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    QGridLayout *grid = DialogLayout::frameGrid(m_optionsFrame);
    m_ownOptions->setContentsMargins(0, 0, 0, 0);
    // The grid for further options spans all four columns at the top and has no margins, so it
    // lines up with the options frame.
    grid->addLayout(m_ownOptions, 0, 0, 1, 4);
    grid->addWidget(line, 1, 0, 1, 4);
    grid->addWidget(m_chkMatchDate, 2, 0, 1, 4);
    // Each indented row is pushed 20 pixels right and padded by a stretch, which keeps its
    // controls packed to the left.
    const auto indented = [](std::initializer_list<QWidget *> controls) {
        auto *row = new QHBoxLayout;
        row->addSpacing(20);
        for (QWidget *control : controls)
            row->addWidget(control);
        row->addStretch();
        return row;
    };
    grid->addLayout(indented({m_optDateAbove, m_optDateBelow, m_txtDate}), 3, 0, 1, 4);
    grid->addLayout(indented({m_optUseSourceDate, m_optUseTargetDate, m_lblDateSample}), 4, 0, 1, 4);
    grid->addWidget(m_chkFilterSize, 5, 0, 1, 4);
    grid->addLayout(indented({m_optSize[0], m_optSize[1], m_optSize[2]}), 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    // clicked fires only on user clicks. So the setChecked calls in loadTask don't run
    // UpdateControls on their own.
    connect(m_chkMatchDate, &QCheckBox::clicked, this, &TaggingDialog::UpdateControls);
    connect(m_chkFilterSize, &QCheckBox::clicked, this, &TaggingDialog::UpdateControls);
    connect(m_cmdOK, &QPushButton::clicked, this, &TaggingDialog::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TaggingDialog::finish(const QString &imageKey)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_selectionFrame);
    column->addWidget(m_optionsFrame);
    // Both frames go into one content widget that DialogLayout places with the OK and Cancel
    // buttons and the help button.
    DialogLayout::build(this, new QLabel, content, {m_cmdOK, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    modMain::PrepareForm(this, imageKey);
    // The format txtDate reads.
    m_lblDateSample->setText(
        modMain::Localized(QStringLiteral("Sample: %1"), {m_rules.dateText(DateTime::currentDateTime())}));
    // The date box is made wide enough for about half of the sample text. For example, a sample
    // 180 pixels wide gives a minimum of 114 pixels.
    m_txtDate->setMinimumWidth(m_txtDate->fontMetrics().horizontalAdvance(m_lblDateSample->text()) / 2 + 24);
    // Runs last, after every control and text is in place, so that the size hint includes them.
    resize(sizeHint());
}

TaggingOptionRules::Choice TaggingDialog::choice() const
{
    TaggingOptionRules::Choice choice;
    choice.matchDate = m_chkMatchDate->isChecked();
    choice.dateBelow = m_optDateBelow->isChecked();
    choice.useTargetDate = m_optUseTargetDate->isChecked();
    choice.filterSize = m_chkFilterSize->isChecked();
    choice.size = TaggingOptionRules::SizeOption(m_sizeGroup->checkedId());
    // Fills in whatever parts of the Choice the dialog's own controls add.
    readOwnOptions(choice);
    return choice;
}

// A null button clears every button. Qt's exclusive group won't let its checked button become
// unchecked, so exclusivity is turned off around the clearing.
void TaggingDialog::select(QButtonGroup *group, QRadioButton *button)
{
    if (button) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton *member : group->buttons())
        member->setChecked(false);
    group->setExclusive(true);
}

bool TaggingDialog::jobTask() const
{
    return Task && (Task->Behaviour() & TaskVirtual);
}

void TaggingDialog::loadTask(const std::shared_ptr<cJobTask> &task, const TaggingOptionRules::Choice &choice)
{
    Task = task;
    // A job's task shows a fixed text. Otherwise the summary comes from the task's interface, and
    // with no interface the text stays as it was.
    if (jobTask())
        m_txtSelectionInfo->setText(modMain::Localized(QStringLiteral("Job roots")));
    else if (task->Interface)
        m_txtSelectionInfo->setText(
            task->Interface->GetSelectionSummary(task->Files().get(), task->Folders().get()));
    // Moves to the start, so a long summary shows its beginning.
    m_txtSelectionInfo->setCursorPosition(0);
    DialogLayout::fitTooltip(m_txtSelectionInfo);
    m_chkMatchDate->setChecked(choice.matchDate);
    (choice.useTargetDate ? m_optUseTargetDate : m_optUseSourceDate)->setChecked(true);
    (choice.dateBelow ? m_optDateBelow : m_optDateAbove)->setChecked(true);
    // Only a date later than a default DateTime is written into the box.
    if (task->ContextDate1 > DateTime())
        m_txtDate->setText(m_rules.dateText(task->ContextDate1));
    // Remembers the shown text, so that OK can tell whether the user left the date as it was.
    m_shownDateText = m_txtDate->text();
    m_chkFilterSize->setChecked(choice.filterSize);
    select(m_sizeGroup, choice.size == TaggingOptionRules::SizeNone ? nullptr : m_optSize[choice.size]);
}

void TaggingDialog::UpdateControls()
{
    const bool date = m_chkMatchDate->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_optDateAbove, m_optDateBelow, m_optUseSourceDate, m_optUseTargetDate, m_txtDate})
        control->setEnabled(date);
    for (QRadioButton *button : m_optSize)
        button->setEnabled(m_chkFilterSize->isChecked());
}

void TaggingDialog::okClicked()
{
    // Does nothing without a task or while OK is disabled.
    if (!Task || !m_cmdOK->isEnabled())
        return;
    const TaggingOptionRules::Choice chosen = choice();
    if (chosen.matchDate) {
        const QString text = m_txtDate->text();
        // An untouched, non-empty date keeps the task's exact date, and only edited text is
        // parsed.
        const std::optional<DateTime> date = !text.isEmpty() && text == m_shownDateText
                                                 ? std::optional<DateTime>(Task->ContextDate1)
                                                 : m_rules.parseDate(text);
        // An unreadable date keeps the dialog open and leaves the task unchanged.
        if (!date) {
            modMain::ShowMessageBox(modMain::Localized(QStringLiteral("Please enter a valid date!")),
                                    MessageBoxAlert, windowTitle());
            return;
        }
        Task->ContextDate1 = *date;
    }
    // The options are encoded together with the dialog's kind.
    Task->TaggingOptions = TaggingOptionRules::encode(chosen, m_kind);
    // A job's task is only marked as validated, and apply is not called for it.
    if (jobTask())
        Task->Validated = true;
    else
        apply();
    accept();
}

} // namespace zaltor
