#include "app/dialogs/OptionsProjectManagementPane.h"

#include "app/controls/ImageButton.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace zaltor {

OptionsProjectManagementPane::OptionsProjectManagementPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    auto *useDefault = addBox("chkDefaultProjectPath", "Use default project folder:", u'U',
                              "If not selected, the last used folder is remembered");
    connect(useDefault, &QCheckBox::clicked, this, &OptionsPane::EnablingChanged);
    auto *path = add<QLineEdit>("txtDefaultProjectPath");
    auto *browse = add<ImageButton>("cmdDefaultProjectPath");
    connect(browse, &ImageButton::Click, this, [this, path] {
        browseFolder(path, QStringLiteral(QT_TR_NOOP("Select Default Project Path...")),
                     qeltBrowseForFolder::SpecialFolderDesktop);
    });
    auto *registerBox = addBox("chkRegProjectFiles", "Register project files (*.zlp)", u'R');
    auto *useLast = addBox("chkProjectUseLast", "Always start with the last used project", u'l');
    auto *noConfirm = addBox("chkProjectSaveNoConfirmation", "Save project without confirmation", u'S');
    auto *askNew = addBox("chkProjectsAskSaveNew", "Ask to save new project", u'k');
    grid->addWidget(useDefault, 0, 0, 1, 2);
    grid->addWidget(path, 1, 0);
    grid->addWidget(browse, 1, 1, Qt::AlignVCenter);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(registerBox, 3, 0, 1, 2);
    grid->addWidget(useLast, 4, 0, 1, 2);
    grid->addWidget(noConfirm, 5, 0, 1, 2);
    grid->addWidget(askNew, 6, 0, 1, 2);
}

} // namespace zaltor
