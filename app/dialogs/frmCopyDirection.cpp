/*
 * Builds the copy direction dialog on the TaggingDialog base. The constructor places three
 * direction buttons, a recursive box and three status boxes in the base's own options grid.
 * Initialize fills these boxes from the task's decoded tagging options, and readOwnOptions reads
 * them back into a choice for the base. UpdateControls enables OK only when there is a task and at
 * least one status is chosen. apply hands the work to the task's ChangeCopyDirection when the task
 * has an interface.
 */
#include "app/dialogs/frmCopyDirection.h"

#include "app/controls/ImageList.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zaltor {

// The base gets the option kind and the names of its two frames; every widget made here is then
// placed in the grid the base hands out through ownOptions.
frmCopyDirection::frmCopyDirection(QWidget *owner)
    : TaggingDialog(TaggingOptionRules::CopyDirection, "SmartFrame1", "SmartFrame2", owner)
    , m_optDirection{DialogLayout::captioned<QRadioButton>("optDirection_0", "From &source to target"),
                     DialogLayout::captioned<QRadioButton>("optDirection_1", "From &target to source"),
                     DialogLayout::captioned<QRadioButton>("optDirection_2", "R&estore")}
    , m_chkRecursive(DialogLayout::captioned<QCheckBox>("chkRecursive", "Rec&ursive"))
    , m_chkFilesDifferent(DialogLayout::captioned<QCheckBox>("chkFilesDifferent", "s&ync status"))
    , m_chkFilesIdentic(DialogLayout::captioned<QCheckBox>("chkFilesIdentic", "&identical status"))
    , m_chkFilesUndefined(DialogLayout::captioned<QCheckBox>("chkFilesUndefined", "u&ndefined status"))
{
    setObjectName(QStringLiteral("frmCopyDirection"));
    setWindowTitle(QStringLiteral("Change sync direction..."));
    m_chkRecursive->setToolTip(QStringLiteral("Subfolders are processed"));
    m_chkFilesIdentic->setToolTip(QStringLiteral("Only files with a copy status are processed"));
    m_chkFilesUndefined->setToolTip(
        QStringLiteral("Only files with size only or binary differencies are processed"));
    // The exclusive group keeps one direction checked at a time, with ids 0 to 2 matching the
    // array index that Initialize and readOwnOptions use.
    auto *directions = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        directions->addButton(m_optDirection[i], i);
    // Defaults before any task is loaded: source to target, recursive, sync status and undefined
    // status; identical status starts unchecked.
    m_optDirection[0]->setChecked(true);
    m_chkRecursive->setChecked(true);
    m_chkFilesDifferent->setChecked(true);
    m_chkFilesUndefined->setChecked(true);

    // Column 0 holds the direction pictures and column 1 the direction buttons. Column 2 is a gap
    // of at least 16 pixels. Columns 3 and 4 hold the status pictures and boxes, and column 4
    // takes the spare width.
    QGridLayout *grid = ownOptions();
    const char *const directionPictures[3][2] = {
        {"imgSource", "fileright"}, {"imgTarget", "fileleft"}, {"imgReset", ""}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(DialogLayout::smallPicture(directionPictures[i][0], directionPictures[i][1]), i, 0);
        grid->addWidget(m_optDirection[i], i, 1);
    }
    grid->addWidget(m_chkRecursive, 3, 1);
    grid->addWidget(DialogLayout::captioned<QLabel>("Label1", "Files with:"), 0, 3, 1, 2);
    grid->addWidget(DialogLayout::smallPicture("imgSync", "fileboth"), 1, 3);
    grid->addWidget(m_chkFilesDifferent, 1, 4);
    grid->addWidget(DialogLayout::smallPicture("imgIdentical", "fileequal"), 2, 3);
    grid->addWidget(m_chkFilesIdentic, 2, 4);
    grid->addWidget(DialogLayout::smallPicture("imgUndefined", "filequestion"), 3, 3);
    grid->addWidget(m_chkFilesUndefined, 3, 4);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(4, 1);
    // Each status click re-runs UpdateControls, so OK follows the status boxes while the dialog is
    // open.
    for (QCheckBox *status : {m_chkFilesDifferent, m_chkFilesIdentic, m_chkFilesUndefined})
        connect(status, &QCheckBox::clicked, this, &frmCopyDirection::UpdateControls);

    finish(QStringLiteral("folderboth_capt"));
    // The main picture is looked up only after finish; if the label or the folderboth image is
    // missing, the label keeps what it had.
    auto *picture = findChild<QLabel *>(QStringLiteral("imgMain"));
    if (picture && modMain::Images32 && modMain::Images32->Exists(QStringLiteral("folderboth")))
        picture->setPixmap(modMain::Images32->Picture(QStringLiteral("folderboth")));
    // Nothing to confirm before a task is there.
    cmdOK()->setEnabled(false);
}

void frmCopyDirection::Initialize(const std::shared_ptr<cJobTask> &task)
{
    // A new task holds the defaults at once, whatever the user answers.
    if (task->TaggingOptions == 0)
        task->TaggingOptions = TaggingOptionRules::DefaultCopyDirection;
    // The decoded direction indexes m_optDirection directly, so it has to be 0, 1 or 2.
    const TaggingOptionRules::Choice choice = TaggingOptionRules::decode(task->TaggingOptions);
    m_optDirection[choice.direction]->setChecked(true);
    m_chkRecursive->setChecked(choice.recursive);
    m_chkFilesUndefined->setChecked(choice.filesUndefined);
    m_chkFilesIdentic->setChecked(choice.filesIdentical);
    m_chkFilesDifferent->setChecked(choice.filesDifferent);
    // The base loads the task only after the own boxes hold the decoded choice; UpdateControls
    // then judges OK against the boxes as loaded.
    loadTask(task, choice);
    UpdateControls();
}

void frmCopyDirection::UpdateControls()
{
    TaggingDialog::UpdateControls();
    // The base's controls are updated first. OK stays off with no task, or when the choice read
    // from the boxes has no status, e.g. all three status boxes cleared.
    cmdOK()->setEnabled(Task && TaggingOptionRules::hasStatus(choice()));
}

void frmCopyDirection::readOwnOptions(TaggingOptionRules::Choice &choice) const
{
    // The last checked button sets the direction; if none were checked, the direction already in
    // choice would stay.
    for (int i = 0; i < 3; ++i)
        if (m_optDirection[i]->isChecked())
            choice.direction = i;
    choice.recursive = m_chkRecursive->isChecked();
    choice.filesDifferent = m_chkFilesDifferent->isChecked();
    choice.filesIdentical = m_chkFilesIdentic->isChecked();
    choice.filesUndefined = m_chkFilesUndefined->isChecked();
}

void frmCopyDirection::apply()
{
    // A task without an interface is left unchanged.
    if (Task->Interface)
        Task->ChangeCopyDirection();
}

} // namespace zaltor
