/*
 * Stands in for the form host in tests. The constructor names it in modMain::gFormHost and the
 * destructor names again the host it found there. Requests that matter to a test append a text to
 * calls, and the getters hand back the fields the test set, or null.
 */
#pragma once

#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

namespace zaltor::test {

// A form host without a controller or main window: it notes what the forms ask, one text a
// request, and hands them what the test gave it. modMain's gFormHost names it while it lives.
struct FakeFormHost : FormHost
{
    // previous is read before the global is replaced, so that fakes made one inside another must
    // end in reverse order; otherwise a destroyed one stays named.
    FakeFormHost()
        : previous(modMain::gFormHost)
    {
        modMain::gFormHost = this;
    }
    ~FakeFormHost() override { modMain::gFormHost = previous; }

    // calls is mutable so that const overrides such as this one can note what they were asked.
    void PrepareButton(ImageButton *, const QString &imageKey, bool) const override
    {
        calls.append(QStringLiteral("PrepareButton ") + imageKey);
    }
    void prepareToolBar(SmartBar *) const override { calls.append(QStringLiteral("prepareToolBar")); }
    void ShowPlaceholdersForm() override { calls.append(QStringLiteral("ShowPlaceholdersForm")); }
    void ClosePlaceholdersForm(bool) override { calls.append(QStringLiteral("ClosePlaceholdersForm")); }
    QWidget *placeholdersForm() const override { return nullptr; }
    // Always reports success, so the caller goes on as if the project had been cleared.
    bool ProjectClear() override
    {
        calls.append(QStringLiteral("ProjectClear"));
        return true;
    }
    // Only the path is noted; the other arguments are dropped, and the load always counts as done.
    bool ProjectLoad(bool, const QString &path, const QString &) override
    {
        calls.append(QStringLiteral("ProjectLoad ") + path);
        return true;
    }
    cProject *project() const override { return currentProject; }
    cInterface *engine() const override { return front; }
    ProcessForm *compareForm() const override { return nullptr; }
    ProcessForm *binaryCompareForm() const override { return nullptr; }
    void setBinaryCompareForm(ProcessForm *) override {}
    QDialog *jobControlForm() const override { return jobControl; }
    // jobControl is a QPointer: once the dialog given here is deleted, jobControlForm returns
    // null.
    void setJobControlForm(QDialog *form) override { jobControl = form; }
    void processFormClosed() override { ++closedForms; }
    // Notes only the task's name, so task must not be null.
    void ShowSyncSettings(const std::shared_ptr<cSelection> &, std::shared_ptr<cJobTask> &task) override
    {
        calls.append(QStringLiteral("ShowSyncSettings ") + task->Name);
    }
    bool ExecuteJob(const QString &, std::shared_ptr<cJob> &job, qint32) override
    {
        calls.append(QStringLiteral("ExecuteJob ") + job->Name);
        return true;
    }
    bool ExecuteTask(const std::shared_ptr<cJobTask> &task) override
    {
        calls.append(QStringLiteral("ExecuteTask ") + task->Name);
        return true;
    }
    void ProjectUpdateJobMenu() override { calls.append(QStringLiteral("ProjectUpdateJobMenu")); }
    // The text tells which owner the dialog was asked over; for example form "frmTask" for task
    // "Copy" over window gives "makeTaskDialog frmTask Copy over the main window". While window is
    // unset, a null owner also counts as the main window. The job editor is matched only for an
    // owner that is not null. Returning null means no dialog is shown.
    QDialog *makeTaskDialog(const QString &formName, QWidget *owner,
                            const std::shared_ptr<cJobTask> &task) override
    {
        calls.append(QStringLiteral("makeTaskDialog ") + formName + u' ' + task->Name +
                     (owner == window               ? QStringLiteral(" over the main window")
                      : owner && owner == jobControl ? QStringLiteral(" over the job editor")
                                                     : QString()));
        return nullptr;
    }
    TreeViewEx *folderTree() const override { return nullptr; }
    ListViewEx *fileList() const override { return nullptr; }
    HostListView *listHost() const override { return nullptr; }
    void registerProjectFiles(bool registered) override
    {
        // The bool goes through arg as a number, giving "registerProjectFiles 1" or
        // "registerProjectFiles 0".
        calls.append(QStringLiteral("registerProjectFiles %1").arg(registered));
    }
    QMainWindow *mainWindow() const override { return window; }
    SmartLog *logPane() const override { return log; }
    MainMenuEx *mainMenu() const override { return nullptr; }
    QStatusBar *mainStatusBar() const override { return nullptr; }
    QLabel *statusPanel(int) const override { return nullptr; }
    void arrangeMainWindow() override { calls.append(QStringLiteral("arrangeMainWindow")); }

    mutable QStringList calls;
    cProject *currentProject = nullptr;
    cInterface *front = nullptr;
    QMainWindow *window = nullptr;
    SmartLog *log = nullptr;
    // The dialog given through setJobControlForm; it reads as null once that dialog is gone.
    QPointer<QDialog> jobControl;
    // How many times a process window told it was closed.
    int closedForms = 0;
    // The host gFormHost named before this one, put back by the destructor.
    FormHost *previous;
};

} // namespace zaltor::test
