#include "app/dialogs/OptionsGeneralPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zaltor {

OptionsGeneralPane::OptionsGeneralPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    auto *beep = addBox("chkBehaviourProcessBeep", "Notification sound on completed actions", u'N');
    auto *test = addButton("cmdBehaviourBeepTest", "Test", u'T');
    connect(test, &QPushButton::clicked, this, [] { QApplication::beep(); });
    auto *silent = addBox("chkBehaviourSilentMessages", "Silent message boxes (no sounds)", u'S');
    auto *tag = addBox("chkCheckFiles", "Tag files on load", u'g',
                       "Files that require synchronization are automatically tagged");
    auto *folders = add<QLineEdit>("txtHistoryFolders");
    auto *projects = add<QLineEdit>("txtHistoryProjects");
    auto *foldersLabel = addLabel("lblFolderHistory", "Max items in folder history:", u'f', folders);
    auto *projectsLabel = addLabel("lblMaxProjectHistory", "Max files in project history:", u'p', projects);
    for (QLineEdit *field : {folders, projects})
        field->setMaximumWidth(60);
    grid->addWidget(beep, 0, 0, 1, 2);
    grid->addWidget(test, 0, 2, Qt::AlignLeft);
    grid->addWidget(silent, 1, 0, 1, 3);
    grid->addWidget(tag, 2, 0, 1, 3);
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(foldersLabel, 4, 0);
    grid->addWidget(folders, 4, 1);
    grid->addWidget(projectsLabel, 5, 0);
    grid->addWidget(projects, 5, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace zaltor
