#include "app/dialogs/OptionsLoggingPane.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/OptionsRules.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zaltor {

OptionsLoggingPane::OptionsLoggingPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    auto *showBar = addBox("chkShowLogBar_0", "Show log bar", u'l');
    auto *debug = addBox("chkLogDebugInfo", "Log debug info", u'd');
    auto *expand = addBox("chkLogExpandOnErrors", "Expand bar on errors", u'x');
    expand->setToolTip(text(QStringLiteral("If an error occures, the log bar is automatically expanded")));
    auto *animate = addBox("chkLogAnimate", "Animate log bar", u'n');
    auto *toFile = addBox("chkLogToFile", "Log to file", u'f');
    connect(toFile, &QCheckBox::clicked, this, &OptionsPane::EnablingChanged);
    auto *file = add<QLineEdit>("txtLogFile");
    auto *pick = add<ImageButton>("cmdLogFile");
    setPictures(pick, ImageList::themeIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    connect(pick, &ImageButton::Click, this, &OptionsLoggingPane::pickLogFile);
    auto *show = addButton("cmdShowLog", "Open file", u'O');
    connect(show, &QPushButton::clicked, this, &OptionsLoggingPane::showLog);
    auto *clear = addButton("cmdClearLog", "Clear file", u'r');
    connect(clear, &QPushButton::clicked, this, &OptionsLoggingPane::clearLog);
    auto *events = addBox("chkLogFileEvents", "Log events", u'e');
    auto *fileDebug = addBox("chkLogFileDebug", "Log debug info", u'g');
    auto *appendDate = addBox("chkLogFileAppendDate", "Append date to file name", u'p');
    auto *deleteFiles = addBox("chkLogDeleteFiles", "Delete log files older than:", u't');
    connect(deleteFiles, &QCheckBox::clicked, this, &OptionsLoggingPane::logDeleteFilesClicked);
    auto *days = add<QLineEdit>("txtLogDeleteDaysInterval");
    days->setMaximumWidth(50);
    auto *daysLabel = add<QLabel>("Label21");
    daysLabel->setText(text(QStringLiteral("days")));
    auto *ask = addBox("chkLogDeleteAsk", "Ask before deletion", u'k');
    auto *note = addNote("Label22", "Log files are checked for deletion only once in a week");

    grid->addWidget(showBar, 0, 0, 1, 4);
    grid->addWidget(debug, 1, 0, 1, 4);
    grid->addWidget(expand, 2, 0, 1, 4);
    grid->addWidget(animate, 3, 0, 1, 4);
    grid->setRowMinimumHeight(4, 8);
    grid->addWidget(toFile, 5, 0, 1, 4);
    auto *fileRow = new QHBoxLayout;
    fileRow->addSpacing(20);
    fileRow->addWidget(file, 1);
    fileRow->addWidget(pick);
    grid->addLayout(fileRow, 6, 0, 1, 4);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addSpacing(20);
    fileButtons->addWidget(show);
    fileButtons->addWidget(clear);
    fileButtons->addStretch();
    grid->addLayout(fileButtons, 7, 0, 1, 4);
    auto *fileBoxes = new QVBoxLayout;
    fileBoxes->setContentsMargins(20, 0, 0, 0);
    fileBoxes->addWidget(events);
    fileBoxes->addWidget(fileDebug);
    fileBoxes->addWidget(appendDate);
    grid->addLayout(fileBoxes, 8, 0, 1, 4);
    grid->setRowMinimumHeight(9, 8);
    grid->addWidget(deleteFiles, 10, 0);
    grid->addWidget(days, 10, 1);
    grid->addWidget(daysLabel, 10, 2);
    grid->addWidget(ask, 11, 0, 1, 4);
    grid->addWidget(note, 12, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

void OptionsLoggingPane::logDeleteFilesClicked()
{
    const bool enabled = box("chkLogDeleteFiles")->isChecked();
    edit("txtLogDeleteDaysInterval")->setEnabled(enabled);
    box("chkLogDeleteAsk")->setEnabled(enabled);
    QLineEdit *days = edit("txtLogDeleteDaysInterval");
    days->setText(OptionsRules::LogDeleteDaysShown(days->text()));
}

void OptionsLoggingPane::pickLogFile()
{
    if (!modMain::gCommonDialogs)
        return;
    const QString path = modMain::gCommonDialogs->GetSaveFile(
        edit("txtLogFile")->text(), modMain::Localized(QStringLiteral("Save Log File")),
        modMain::Localized(QStringLiteral("Log File (*.txt;*.log)|*.txt;*.log|All Files (*.*)|*.*")), false);
    if (!path.isEmpty())
        edit("txtLogFile")->setText(path);
}

void OptionsLoggingPane::clearLog()
{
    if (modMain::ShowMessageBox(
            modMain::Localized(QStringLiteral("Do you really want to clear the log file?")),
            MessageBoxQuestion | MessageBoxYes | MessageBoxNo, window()->windowTitle()) != 0)
        return;
    if (SmartLog *bar = logBar())
        bar->ClearFile();
}

void OptionsLoggingPane::showLog()
{
    if (SmartLog *bar = logBar())
        bar->ShowLog();
}

SmartLog *OptionsLoggingPane::logBar()
{
    return modMain::gFormHost ? modMain::gFormHost->logPane() : nullptr;
}

} // namespace zaltor
