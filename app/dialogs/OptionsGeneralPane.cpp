/*
 * Builds the General pane on a grid: the sound and message boxes, a Test button that plays the
 * beep, the tag-on-load box, and two history-size fields with their labels. Read and Write tie the
 * tag box to the CompareTagFiles flag of CompareOptions and convert the history sizes from numbers
 * to text and back. AddChecked passes the raw history text on for Apply's checks.
 */
#include "app/dialogs/OptionsGeneralPane.h"

#include "app/program/qeltGlobal.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/storage/cSettings.h"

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
    m_chkBehaviourProcessBeep =
        addBox("chkBehaviourProcessBeep", "Notification sound on completed actions", u'N');
    auto *test = addButton("cmdBehaviourBeepTest", "Test", u'T');
    // QApplication::beep plays the platform's bell, so the sound can be heard without running an
    // action.
    connect(test, &QPushButton::clicked, this, [] { QApplication::beep(); });
    m_chkBehaviourSilentMessages =
        addBox("chkBehaviourSilentMessages", "Silent message boxes (no sounds)", u'S');
    m_chkCheckFiles = addBox("chkCheckFiles", "Tag files on load", u'g',
                             "Files that require synchronization are automatically tagged");
    m_txtHistoryFolders = add<QLineEdit>("txtHistoryFolders");
    m_txtHistoryProjects = add<QLineEdit>("txtHistoryProjects");
    auto *foldersLabel =
        addLabel("lblFolderHistory", "Max items in folder history:", u'f', m_txtHistoryFolders);
    auto *projectsLabel =
        addLabel("lblMaxProjectHistory", "Max files in project history:", u'p', m_txtHistoryProjects);
    // Both history fields are capped at 60 pixels. Column 1 takes the spare width, but the fields
    // stay narrow inside it.
    for (QLineEdit *field : {m_txtHistoryFolders, m_txtHistoryProjects})
        field->setMaximumWidth(60);
    grid->addWidget(m_chkBehaviourProcessBeep, 0, 0, 1, 2);
    grid->addWidget(test, 0, 2, Qt::AlignLeft);
    grid->addWidget(m_chkBehaviourSilentMessages, 1, 0, 1, 3);
    grid->addWidget(m_chkCheckFiles, 2, 0, 1, 3);
    // The empty row 3 only adds a 10-pixel gap between the boxes and the history fields.
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(foldersLabel, 4, 0);
    grid->addWidget(m_txtHistoryFolders, 4, 1);
    grid->addWidget(projectsLabel, 5, 0);
    grid->addWidget(m_txtHistoryProjects, 5, 1);
    grid->setColumnStretch(1, 1);
}

void OptionsGeneralPane::Read(const cSettings &settings)
{
    // The masked value converts to bool, so any set CompareTagFiles bit ticks the box.
    m_chkCheckFiles->setChecked(settings.CompareOptions & CompareTagFiles);
    m_txtHistoryFolders->setText(QString::number(settings.HistoryMaxLocations));
    m_txtHistoryProjects->setText(QString::number(settings.HistoryMaxProjects));
    m_chkBehaviourProcessBeep->setChecked(settings.BehaviourProcessBeep);
    m_chkBehaviourSilentMessages->setChecked(settings.BehaviourSilentMessages);
}

void OptionsGeneralPane::Write(cSettings &settings) const
{
    // The whole of CompareOptions is passed in, and the result replaces it, with CompareTagFiles
    // following the box.
    settings.CompareOptions =
        qeltGlobal::SetFlag(settings.CompareOptions, CompareTagFiles, m_chkCheckFiles->isChecked());
    settings.BehaviourProcessBeep = m_chkBehaviourProcessBeep->isChecked();
    settings.BehaviourSilentMessages = m_chkBehaviourSilentMessages->isChecked();
    // HistorySize parses the text typed in the field; AddChecked hands the same text to Apply's
    // checks.
    settings.HistoryMaxLocations = OptionsRules::HistorySize(m_txtHistoryFolders->text());
    settings.HistoryMaxProjects = OptionsRules::HistorySize(m_txtHistoryProjects->text());
}

void OptionsGeneralPane::AddChecked(OptionsRules::CheckedValues &values) const
{
    values.HistoryFolders = m_txtHistoryFolders->text();
    values.HistoryProjects = m_txtHistoryProjects->text();
}

} // namespace zaltor
