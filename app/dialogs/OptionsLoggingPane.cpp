/*
 * Builds the Logging pane on a grid: the log bar's boxes, the log-file row with its path field,
 * picker and Open and Clear buttons, the per-file boxes, and the deletion interval with its ask
 * box. Most values live on the SmartLog bar rather than in cSettings, so Read and Write touch the
 * bar only when one is given. Log-to-file and the deletion fields always go through the settings.
 * The deletion interval is one signed number: Read takes the day count from its absolute value and
 * the ask box from its sign. The Open and Clear buttons act on the host's log pane, which is
 * looked up when they are clicked.
 */
#include "app/dialogs/OptionsLoggingPane.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/OptionsRules.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace zaltor {

OptionsLoggingPane::OptionsLoggingPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    // The object name differs from the appearance pane's chkShowLogBar_1, which shows the same
    // bar.
    m_chkShowLogBar = addBox("chkShowLogBar_0", "Show log bar", u'l');
    m_chkLogDebugInfo = addBox("chkLogDebugInfo", "Log debug info", u'd');
    m_chkLogExpandOnErrors = addBox("chkLogExpandOnErrors", "Expand bar on errors", u'x');
    m_chkLogExpandOnErrors->setToolTip(
        text(QStringLiteral("If an error occures, the log bar is automatically expanded")));
    m_chkLogAnimate = addBox("chkLogAnimate", "Animate log bar", u'n');
    m_chkLogToFile = addBox("chkLogToFile", "Log to file", u'f');
    // Ticking Log to file emits EnablingChanged, so the file controls can follow through
    // EnableControls.
    connect(m_chkLogToFile, &QCheckBox::clicked, this, &OptionsPane::EnablingChanged);
    m_txtLogFile = add<QLineEdit>("txtLogFile");
    m_cmdLogFile = add<ImageButton>("cmdLogFile");
    setPictures(m_cmdLogFile, ImageList::themeIcon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
    connect(m_cmdLogFile, &ImageButton::Click, this, &OptionsLoggingPane::pickLogFile);
    m_cmdShowLog = addButton("cmdShowLog", "Open file", u'O');
    connect(m_cmdShowLog, &QPushButton::clicked, this, &OptionsLoggingPane::showLog);
    m_cmdClearLog = addButton("cmdClearLog", "Clear file", u'r');
    connect(m_cmdClearLog, &QPushButton::clicked, this, &OptionsLoggingPane::clearLog);
    m_chkLogFileEvents = addBox("chkLogFileEvents", "Log events", u'e');
    m_chkLogFileDebug = addBox("chkLogFileDebug", "Log debug info", u'g');
    m_chkLogFileAppendDate = addBox("chkLogFileAppendDate", "Append date to file name", u'p');
    m_chkLogDeleteFiles = addBox("chkLogDeleteFiles", "Delete log files older than:", u't');
    // The deletion box updates its own field and ask box directly instead of going through
    // EnablingChanged.
    connect(m_chkLogDeleteFiles, &QCheckBox::clicked, this, &OptionsLoggingPane::logDeleteFilesClicked);
    m_txtLogDeleteDaysInterval = add<QLineEdit>("txtLogDeleteDaysInterval");
    m_txtLogDeleteDaysInterval->setMaximumWidth(50);
    auto *daysLabel = add<QLabel>("Label21");
    daysLabel->setText(text(QStringLiteral("days")));
    m_chkLogDeleteAsk = addBox("chkLogDeleteAsk", "Ask before deletion", u'k');
    auto *note = addNote("Label22", "Log files are checked for deletion only once in a week");

    grid->addWidget(m_chkShowLogBar, 0, 0, 1, 4);
    grid->addWidget(m_chkLogDebugInfo, 1, 0, 1, 4);
    grid->addWidget(m_chkLogExpandOnErrors, 2, 0, 1, 4);
    grid->addWidget(m_chkLogAnimate, 3, 0, 1, 4);
    grid->setRowMinimumHeight(4, 8);
    grid->addWidget(m_chkLogToFile, 5, 0, 1, 4);
    // The file rows are indented 20 pixels so that they sit under Log to file.
    auto *fileRow = new QHBoxLayout;
    fileRow->addSpacing(20);
    fileRow->addWidget(m_txtLogFile, 1);
    fileRow->addWidget(m_cmdLogFile);
    grid->addLayout(fileRow, 6, 0, 1, 4);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addSpacing(20);
    fileButtons->addWidget(m_cmdShowLog);
    fileButtons->addWidget(m_cmdClearLog);
    fileButtons->addStretch();
    grid->addLayout(fileButtons, 7, 0, 1, 4);
    auto *fileBoxes = new QVBoxLayout;
    fileBoxes->setContentsMargins(20, 0, 0, 0);
    fileBoxes->addWidget(m_chkLogFileEvents);
    fileBoxes->addWidget(m_chkLogFileDebug);
    fileBoxes->addWidget(m_chkLogFileAppendDate);
    grid->addLayout(fileBoxes, 8, 0, 1, 4);
    grid->setRowMinimumHeight(9, 8);
    grid->addWidget(m_chkLogDeleteFiles, 10, 0);
    grid->addWidget(m_txtLogDeleteDaysInterval, 10, 1);
    grid->addWidget(daysLabel, 10, 2);
    grid->addWidget(m_chkLogDeleteAsk, 11, 0, 1, 4);
    grid->addWidget(note, 12, 0, 1, 4);
    // Column 3 is empty and takes the spare width, which keeps the days field and its label beside
    // the deletion box.
    grid->setColumnStretch(3, 1);
}

void OptionsLoggingPane::Read(const cSettings &settings, const SmartLog *logBar)
{
    // Without a bar, these boxes and the path keep their previous state.
    if (logBar) {
        // The bar's boxes test the LogDebug bit of its log type. The two file boxes test separate
        // bits of the file log type.
        m_chkLogDebugInfo->setChecked(logBar->LogType() & LogDebug);
        m_chkShowLogBar->setChecked(!logBar->isHidden());
        m_chkLogExpandOnErrors->setChecked(logBar->ExpandOnError());
        m_chkLogAnimate->setChecked(logBar->Animated());
        m_chkLogFileDebug->setChecked(logBar->FileLogType() & LogDebug);
        m_chkLogFileEvents->setChecked(logBar->FileLogType() & LogEvents);
        m_chkLogFileAppendDate->setChecked(logBar->AppendDate());
        m_txtLogFile->setText(logBar->DefaultFilePath());
    }
    m_chkLogToFile->setChecked(settings.LogEnabled);
    // For example, a stored -30 shows 30 days with Ask ticked, and a stored 30 shows 30 days with
    // Ask cleared.
    m_txtLogDeleteDaysInterval->setText(QString::number(std::abs(settings.LogDeleteDaysInterval)));
    m_chkLogDeleteFiles->setChecked(settings.LogDeleteEnabled);
    m_chkLogDeleteAsk->setChecked(settings.LogDeleteDaysInterval < 0);
    // Called directly because setChecked does not emit clicked. It matches the field's and the ask
    // box's enabled state to the box and passes the days text through LogDeleteDaysShown.
    logDeleteFilesClicked();
}

void OptionsLoggingPane::Write(cSettings &settings, SmartLog *logBar) const
{
    if (logBar) {
        logBar->setVisible(m_chkShowLogBar->isChecked());
        logBar->setAnimated(m_chkLogAnimate->isChecked());
        // BarLogType and FileLogType build the bar's flag values from the boxes.
        logBar->setLogType(OptionsRules::BarLogType(m_chkLogDebugInfo->isChecked()));
        logBar->setExpandOnError(m_chkLogExpandOnErrors->isChecked());
        // A ticked "Log to file" keeps the file the check opened, and the next start opens it again;
        // a cleared one ends the file.
        if (m_chkLogToFile->isChecked()) {
            settings.LogFilePath = logBar->DefaultFilePath();
        } else {
            logBar->CloseFile();
        }
        logBar->setAppendDate(m_chkLogFileAppendDate->isChecked());
        logBar->setFileLogType(
            OptionsRules::FileLogType(m_chkLogFileEvents->isChecked(), m_chkLogFileDebug->isChecked()));
    }
    // The settings' switch is written whether or not a bar exists.
    settings.LogEnabled = m_chkLogToFile->isChecked();
    settings.LogDeleteEnabled = m_chkLogDeleteFiles->isChecked();
    // With deletion off, the stored interval keeps its old value, sign included, and Read shows it
    // again next time.
    if (settings.LogDeleteEnabled)
        settings.LogDeleteDaysInterval = OptionsRules::LogDeleteInterval(m_txtLogDeleteDaysInterval->text(),
                                                                         m_chkLogDeleteAsk->isChecked());
}

void OptionsLoggingPane::AddChecked(OptionsRules::CheckedValues &values) const
{
    values.LogDeleteEnabled = m_chkLogDeleteFiles->isChecked();
    values.LogDeleteDays = m_txtLogDeleteDaysInterval->text();
    values.LogToFile = m_chkLogToFile->isChecked();
    // The path is checked as typed. Write stores the bar's DefaultFilePath rather than this text.
    values.LogFile = m_txtLogFile->text();
}

void OptionsLoggingPane::EnableControls()
{
    // Only the path and its three buttons follow the box; the per-file boxes stay enabled.
    const bool toFile = m_chkLogToFile->isChecked();
    m_txtLogFile->setEnabled(toFile);
    m_cmdLogFile->setEnabled(toFile);
    m_cmdShowLog->setEnabled(toFile);
    m_cmdClearLog->setEnabled(toFile);
}

void OptionsLoggingPane::PrepareButtons(const FormHost &host)
{
    host.PrepareButton(m_cmdLogFile, QStringLiteral("open"), false);
}

void OptionsLoggingPane::logDeleteFilesClicked()
{
    const bool enabled = m_chkLogDeleteFiles->isChecked();
    m_txtLogDeleteDaysInterval->setEnabled(enabled);
    m_chkLogDeleteAsk->setEnabled(enabled);
    // The days text is rewritten through LogDeleteDaysShown each time the box changes.
    m_txtLogDeleteDaysInterval->setText(OptionsRules::LogDeleteDaysShown(m_txtLogDeleteDaysInterval->text()));
}

void OptionsLoggingPane::pickLogFile()
{
    if (!modMain::gCommonDialogs)
        return;
    // The dialog starts from the current path. An empty result leaves the field unchanged.
    const QString path = modMain::gCommonDialogs->GetSaveFile(
        m_txtLogFile->text(), modMain::Localized(QStringLiteral("Save Log File")),
        modMain::Localized(QStringLiteral("Log File (*.txt;*.log)|*.txt;*.log|All Files (*.*)|*.*")), false);
    if (!path.isEmpty())
        m_txtLogFile->setText(path);
}

void OptionsLoggingPane::clearLog()
{
    // Any result other than 0, the value taken as Yes, returns before the file is touched.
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

// Returns the host's log pane, or null when there is no host; in that case both callers do
// nothing.
SmartLog *OptionsLoggingPane::logBar()
{
    return modMain::gFormHost ? modMain::gFormHost->logPane() : nullptr;
}

} // namespace zaltor
