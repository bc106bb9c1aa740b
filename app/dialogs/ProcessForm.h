#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace zaltor {

class cInterface;
class cJobTask;
class cTransactionStatus;

// A window that runs one engine task and shows its progress: the compare, binary-compare, sync
// progress and copy windows. The controller keeps at most one of them running; it watches the
// window's task, mirrors its caption, icon and, where it has one, its progress bar pgbMain in the
// main window, and unloads it once the task is closed.
//
// Escape or the cancel button while the task runs asks the operation to stop, and the close box is
// refused with a word on the status line saying so, which stays there until the run ends; at any
// other time they mark the task closed and hide the window, for the controller to unload. A window
// that transfers files can pause: its run then waits inside the transfer status's Pause, and the
// cancel button resumes it before it cancels. The window is never closed while its run has not
// returned: the close box while paused or while a cancelled run unwinds resumes and cancels, and
// the window closes once the run has ended.
class ProcessForm : public QDialog
{
    Q_OBJECT

public:
    explicit ProcessForm(QWidget *owner);

    // The task the window runs; none before Initialize.
    std::shared_ptr<cJobTask> Task;

    virtual void Initialize(const std::shared_ptr<cJobTask> &task) = 0;
    // Runs the task to its end and returns then.
    virtual void StartProcess() = 0;
    virtual QProgressBar *pgbMain() const { return nullptr; }

    QStatusBar *staMain() const { return m_staMain; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    // Hidden until a run starts; none in a window that can't pause.
    QPushButton *cmdPause() const { return m_cmdPause; }
    // Whether a run of the window has not returned yet: StartProcess, or work before it that lets
    // events in (the copy window's loading of the folders).
    bool running() const { return m_running; }

    // The sound at the end of a run the settings ask for; a test puts a counter in its place.
    static std::function<void()> Beep;

protected:
    // The picture box, the window's own controls, its buttons (the start button first, then
    // cmdCancel) and the status line below them.
    void layOut(QWidget *content, QPushButton *startButton);
    // The same with more buttons before cmdCancel; a pause button among them becomes cmdPause.
    // A help button stands below the picture.
    void layOut(QWidget *content, const QList<QPushButton *> &buttons, QWidget *help = nullptr);
    void setRunning(bool running) { m_running = running; }
    // The status the pause button holds, while a run has one.
    virtual cTransactionStatus *transferStatus() const { return nullptr; }
    // The pause button's click: pauses the run, or resumes it from inside the pause.
    void pauseOrResume();
    // The cancel button, Escape, and the end of a run that closes the window.
    virtual void cancelOrClose();
    // After a run: cmdCancel reads "Close"; in job mode, or when closeAtEnd, the window closes
    // as by that button, so a job goes on without the user.
    void finishRun(bool closeAtEnd);
    // The engine of the task.
    cInterface &engine() const;
    // The operation failed with an exception: it is logged and the task counts as cancelled.
    void failed(const std::exception &error);
    // The status line during a run: the file or folder at work. A refused close said there stays
    // readable over it.
    void showProgress(const QString &text);
    // The run has ended: a refused close's word leaves the status line, unless the end said more.
    void dropRefusal();
    // The end of a run on the status line: its result as the log says it, and how many elements it
    // left out or failed at, which the log names.
    void showResult(const QString &result, qsizetype leftOut);

    void closeEvent(QCloseEvent *event) override;
    // Escape is the cancel button.
    void reject() override;

private:
    void resume();
    void refuse(const QString &text);

    QLabel *m_imgMain;
    QPushButton *m_cmdCancel;
    QPushButton *m_cmdPause = nullptr;
    bool m_running = false;
    // The close box was used while the run had not returned yet.
    bool m_closeAtEnd = false;
    // What the status line says about a refused close while the run goes on.
    QString m_refusal;
    QStatusBar *m_staMain;
};

} // namespace zaltor
