#pragma once

#include "app/dialogs/OptionsPane.h"
#include "app/dialogs/OptionsRules.h"

namespace zaltor {

class FormHost;
class SmartLog;
class cSettings;

// The options pane "Logging": the main window's log bar and its log file, and the deletion of old
// log files.
class OptionsLoggingPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsLoggingPane(QSet<const QWidget *> &controls);

    // The bar's looks and its file come from the bar itself, when there is one. Write leaves the
    // file the check of Apply opened (its path goes into the settings), or closes it when "Log to
    // file" is clear.
    void Read(const cSettings &settings, const SmartLog *logBar);
    void Write(cSettings &settings, SmartLog *logBar) const;
    // The log file and the age of old files as typed, for Apply's checks.
    void AddChecked(OptionsRules::CheckedValues &values) const;
    void EnableControls();
    // The picture buttons in the program's looks.
    void PrepareButtons(const FormHost &host);
    // "Show log bar", which follows the appearance pane's box.
    QCheckBox *LogBarBox() const { return m_chkShowLogBar; }

    // The days field and its ask box follow "Delete log files older than:"; a ticked box shows no 0.
    void logDeleteFilesClicked();
    // The main window's log bar; none without a main window.
    static SmartLog *logBar();

private:
    void pickLogFile();
    void clearLog();
    void showLog();

    QCheckBox *m_chkShowLogBar;
    QCheckBox *m_chkLogDebugInfo;
    QCheckBox *m_chkLogExpandOnErrors;
    QCheckBox *m_chkLogAnimate;
    QCheckBox *m_chkLogToFile;
    QLineEdit *m_txtLogFile;
    ImageButton *m_cmdLogFile;
    QPushButton *m_cmdShowLog;
    QPushButton *m_cmdClearLog;
    QCheckBox *m_chkLogFileEvents;
    QCheckBox *m_chkLogFileDebug;
    QCheckBox *m_chkLogFileAppendDate;
    QCheckBox *m_chkLogDeleteFiles;
    QLineEdit *m_txtLogDeleteDaysInterval;
    QCheckBox *m_chkLogDeleteAsk;
};

} // namespace zaltor
