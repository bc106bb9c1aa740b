/*
 * Builds the "Project management" page and copies its values between cSettings and the controls. A
 * click on the default-folder box only emits EnablingChanged; the folder field and its button
 * follow the box once EnableControls runs. The register box bypasses the settings. Read gets the
 * registration state as a separate argument, and a click emits RegisterClicked with the box's new
 * state.
 */
#include "app/dialogs/OptionsProjectManagementPane.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace zaltor {

OptionsProjectManagementPane::OptionsProjectManagementPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    m_chkDefaultProjectPath = addBox("chkDefaultProjectPath", "Use default project folder:", u'U',
                                     "If not selected, the last used folder is remembered");
    // Nothing is enabled or disabled here; the field and button change only when EnableControls
    // runs.
    connect(m_chkDefaultProjectPath, &QCheckBox::clicked, this, &OptionsPane::EnablingChanged);
    m_txtDefaultProjectPath = add<QLineEdit>("txtDefaultProjectPath");
    m_cmdDefaultProjectPath = add<ImageButton>("cmdDefaultProjectPath");
    setPictures(m_cmdDefaultProjectPath,
                ImageList::themeIcon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
    // The prompt is rooted at the desktop and starts at the field's text.
    connect(m_cmdDefaultProjectPath, &ImageButton::Click, this, [this] {
        browseFolder(m_txtDefaultProjectPath, QStringLiteral(QT_TR_NOOP("Select Default Project Path...")),
                     qeltBrowseForFolder::SpecialFolderDesktop);
    });
    m_chkRegProjectFiles = addBox("chkRegProjectFiles", "Register project files (*.zlp)", u'R');
    // QCheckBox::clicked carries the new checked state, which is passed on as the signal's
    // argument.
    connect(m_chkRegProjectFiles, &QCheckBox::clicked, this, &OptionsProjectManagementPane::RegisterClicked);
    m_chkProjectUseLast = addBox("chkProjectUseLast", "Always start with the last used project", u'l');
    m_chkProjectSaveNoConfirmation =
        addBox("chkProjectSaveNoConfirmation", "Save project without confirmation", u'S');
    m_chkProjectsAskSaveNew = addBox("chkProjectsAskSaveNew", "Ask to save new project", u'k');
    grid->addWidget(m_chkDefaultProjectPath, 0, 0, 1, 2);
    grid->addWidget(m_txtDefaultProjectPath, 1, 0);
    grid->addWidget(m_cmdDefaultProjectPath, 1, 1, Qt::AlignVCenter);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(m_chkRegProjectFiles, 3, 0, 1, 2);
    grid->addWidget(m_chkProjectUseLast, 4, 0, 1, 2);
    grid->addWidget(m_chkProjectSaveNoConfirmation, 5, 0, 1, 2);
    grid->addWidget(m_chkProjectsAskSaveNew, 6, 0, 1, 2);
}

void OptionsProjectManagementPane::Read(const cSettings &settings, bool registered)
{
    m_chkProjectSaveNoConfirmation->setChecked(settings.ProjectsSaveNoConfirmation);
    m_chkProjectUseLast->setChecked(settings.ProjectsStartLastUsed);
    m_chkProjectsAskSaveNew->setChecked(settings.ProjectsAskSaveNew);
    m_chkDefaultProjectPath->setChecked(settings.ProjectsUseDefaultFolder);
    // The folder text is filled even when the box is clear; the field is only disabled.
    m_txtDefaultProjectPath->setText(settings.ProjectsDefaultFolder);
    m_chkRegProjectFiles->setChecked(registered);
}

void OptionsProjectManagementPane::Write(cSettings &settings) const
{
    // The folder is stored whatever the box says, so clearing the box keeps the typed folder for
    // later.
    settings.ProjectsDefaultFolder = m_txtDefaultProjectPath->text();
    settings.ProjectsUseDefaultFolder = m_chkDefaultProjectPath->isChecked();
    settings.ProjectsSaveNoConfirmation = m_chkProjectSaveNoConfirmation->isChecked();
    settings.ProjectsStartLastUsed = m_chkProjectUseLast->isChecked();
    settings.ProjectsAskSaveNew = m_chkProjectsAskSaveNew->isChecked();
}

void OptionsProjectManagementPane::EnableControls()
{
    const bool defaultFolder = m_chkDefaultProjectPath->isChecked();
    m_cmdDefaultProjectPath->setEnabled(defaultFolder);
    m_txtDefaultProjectPath->setEnabled(defaultFolder);
}

void OptionsProjectManagementPane::PrepareButtons(const FormHost &host)
{
    // The button is prepared with an empty picture name. When Images16 exists, its "openfolder"
    // and "openfolder_d" pictures are then set on the button.
    host.PrepareButton(m_cmdDefaultProjectPath, QString(), false);
    if (modMain::Images16)
        m_cmdDefaultProjectPath->setPicturesFrom(*modMain::Images16, QStringLiteral("openfolder"),
                                                 QStringLiteral("openfolder_d"));
}

} // namespace zaltor
