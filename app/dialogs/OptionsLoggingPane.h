#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

class SmartLog;

// The options pane "Logging": the main window's log bar and its log file, and the deletion of old
// log files.
class OptionsLoggingPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsLoggingPane(QSet<const QWidget *> &controls);

    // The days field and its ask box follow "Delete log files older than:"; a ticked box shows no 0.
    void logDeleteFilesClicked();
    // The main window's log bar; none without a main window.
    static SmartLog *logBar();

private:
    void pickLogFile();
    void clearLog();
    void showLog();
};

} // namespace zaltor
