/*
 * The file-tagging dialog, built on TaggingDialog. The constructor adds Tag and Untag radio
 * buttons and a Recursive box to the base's own-options grid. Initialize decodes the task's
 * TaggingOptions into those controls, then hands the task and choice to loadTask. readOwnOptions
 * reads the controls back into a Choice, and apply marks the task validated and tags its
 * selection.
 */
#include "app/dialogs/frmTagging.h"

#include "app/program/DialogLayout.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>

namespace zaltor {

frmTagging::frmTagging(QWidget *owner)
    : TaggingDialog(TaggingOptionRules::Tagging, "SmartFrame2", "SmartFrame1", owner)
    , m_optTag(DialogLayout::named(new QRadioButton(QStringLiteral("&Tag")), QStringLiteral("optTag")))
    , m_optUntag(DialogLayout::named(new QRadioButton(QStringLiteral("U&ntag")), QStringLiteral("optUntag")))
    , m_chkRecursive(
          DialogLayout::named(new QCheckBox(QStringLiteral("Rec&ursive")), QStringLiteral("chkRecursive")))
{
    setObjectName(QStringLiteral("frmTagging"));
    setWindowTitle(QStringLiteral("File tagging"));
    // The group makes Tag and Untag exclusive, so checking one unchecks the other.
    auto *tagging = new QButtonGroup(this);
    tagging->addButton(m_optTag);
    tagging->addButton(m_optUntag);
    // Tag and Recursive are the defaults until Initialize loads a task.
    m_optTag->setChecked(true);
    m_chkRecursive->setChecked(true);
    QGridLayout *grid = ownOptions();
    grid->addWidget(m_optTag, 0, 0);
    grid->addWidget(m_optUntag, 0, 1);
    grid->addWidget(m_chkRecursive, 1, 0);
    // The empty third column takes the spare width, which keeps the options packed to the left.
    grid->setColumnStretch(2, 1);
    finish(QStringLiteral("foldertagging"));
}

void frmTagging::Initialize(const std::shared_ptr<cJobTask> &task)
{
    const TaggingOptionRules::Choice choice = TaggingOptionRules::decode(task->TaggingOptions);
    // A virtual task restores Recursive from its stored choice. Any other task leaves the box's
    // check alone and only enables it when the task has a non-null folder list with at least one
    // folder.
    if (task->Behaviour() & TaskVirtual) {
        m_chkRecursive->setChecked(choice.recursive);
    } else {
        // Recursion means something only for folders; the box keeps its check.
        const std::shared_ptr<cFolder::FolderList> folders = task->Folders();
        m_chkRecursive->setEnabled(folders && folders->count() >= 1);
    }
    (choice.untag ? m_optUntag : m_optTag)->setChecked(true);
    loadTask(task, choice);
    UpdateControls();
}

void frmTagging::readOwnOptions(TaggingOptionRules::Choice &choice) const
{
    choice.untag = m_optUntag->isChecked();
    choice.recursive = m_chkRecursive->isChecked();
}

void frmTagging::apply()
{
    // The task counts as validated even when it has no interface to tag through.
    Task->Validated = true;
    if (Task->Interface)
        Task->TagSelection();
}

} // namespace zaltor
