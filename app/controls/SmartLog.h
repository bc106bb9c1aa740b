#pragma once

#include "app/controls/ImageList.h"
#include "app/controls/LogFile.h"
#include "app/controls/cButtonStyle.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTimer;
class QTreeView;

namespace zaltor {

class ImageButton;
class LogModel;

// The program's log pane: time-stamped messages with a picture per type, a column of buttons
// (expand or collapse, lock, copy, clear, open the log file), a splitter along its top edge and
// an optional log file that receives the same lines.
//
// The pane has two heights, collapsed (the expand button and the splitter) and expanded
// (MaxHeight); it moves between them upwards, keeping its bottom edge, animated in steps of
// 15 pixels on tmrMain. Sizes are pixels.
class SmartLog : public QWidget
{
    Q_OBJECT

public:
    explicit SmartLog(QWidget *parent = nullptr);
    ~SmartLog() override;

    // The expanded height; heights of 26 pixels or less are ignored.
    int MaxHeight() const { return m_maxHeight; }
    void setMaxHeight(int pixels);
    // The height of the expand button.
    int OriginalHeight() const;
    ImageButton *ExpandButton() const { return m_cmdAction[0]; }
    // The path last given to OpenFile, and the file actually opened (with its date and counter).
    QString DefaultFilePath() const { return m_defaultFilePath; }
    QString CurrentFilePath() const { return m_file.CurrentFilePath(); }
    // Whether lines go to a log file now.
    bool FileOpen() const { return m_file.IsOpen(); }
    // QLogType flags of the messages shown, and of those also written to the file.
    qint32 LogType() const { return m_logType; }
    void setLogType(qint32 value) { m_logType = value; }
    qint32 FileLogType() const { return m_fileLogType; }
    void setFileLogType(qint32 value) { m_fileLogType = value; }
    // The pressed state of the lock button.
    bool Locked() const;
    void setLocked(bool value);
    bool ExpandOnError() const { return m_expandOnError; }
    void setExpandOnError(bool value) { m_expandOnError = value; }
    // The pane is expanded or on its way there.
    bool Expanded() const { return m_expanded; }
    bool Animated() const { return m_animated; }
    void setAnimated(bool value) { m_animated = value; }
    // Puts today's date into the log file's name.
    bool AppendDate() const { return m_appendDate; }
    void setAppendDate(bool value) { m_appendDate = value; }

    // The tooltips of the five buttons, translated by the host.
    void SetButtonToolTips(const QString &expandText, const QString &lockText, const QString &copyText,
                           const QString &clearText, const QString &viewLogText);
    void Expand();
    void Collapse();
    // Shows the message as a row when its type is in LogType, and writes the line to the open file
    // when the type is in FileLogType too. A row with a tag shows in navy with toolTipText as its
    // tooltip, and a double click on it raises OnContext.
    void Log(const QString &message, qint32 logType, const QString &toolTipText = QString(),
             const QString &tag = QString());
    // Gives the buttons the three looks and a square size.
    void UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                           const cButtonStylePtr &stylePressed, int pixelSize);

    // Opens the log file for appending (see LogFile); a failure shows as an error row.
    bool OpenFile(const QString &filePath);
    // Closes the file; one that received no line is deleted.
    void CloseFile();
    // Deletes the open file and opens the log file anew.
    void ClearFile();
    // Opens the current log file in the desktop's viewer.
    void ShowLog();

    QTreeView *lvwMain() const { return m_lvwMain; }
    LogModel *rows() const { return m_model; }
    ImageButton *cmdAction(int index) const { return m_cmdAction.value(index); }
    QTimer *tmrMain() const { return m_tmrMain; }
    QLabel *lblSplitter() const { return m_lblSplitter; }
    QLabel *lblFooter() const { return m_lblFooter; }
    const ImageList &Images16() const { return m_images; }
    // What the list shows as tooltip over a row: a tagged row's own tooltip, else the row's text
    // when it is too wide for the list, else nothing.
    QString toolTipOf(int row) const;

signals:
    void OnLock(bool locked);
    void OnExpand();
    void OnCollapse();
    void OnContext(const QString &tag);
    void OnResize();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One step of the animation towards direction (1 expand, -1 collapse).
    void animate(int direction);
    void startAnimation(int direction);
    void layoutControls();
    void copyRows();
    void splitterMoved(int y);

    ImageList m_images{16};
    LogModel *m_model;
    QTreeView *m_lvwMain;
    QList<ImageButton *> m_cmdAction;
    QTimer *m_tmrMain;
    QLabel *m_lblSplitter;
    QLabel *m_lblFooter;
    LogFile m_file;
    QString m_defaultFilePath;
    int m_maxHeight = 100;
    qint32 m_logType = 0;
    qint32 m_fileLogType = 0;
    bool m_expandOnError = false;
    bool m_expanded = false;
    bool m_animated = true;
    bool m_appendDate = false;
    int m_direction = 1;
    bool m_dragging = false;
    // The row under the pointer at the last press, -1 for none.
    int m_pressedRow = -1;
};

} // namespace zaltor
