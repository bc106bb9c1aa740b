#pragma once

#include "contract/iUI.h"
#include "engine/model/iUIBase.h"

namespace zaltor {

class HostListView;
class HostTreeView;
class cInterface;

// The program as the engine and the plug-ins reach it. Log lines go to the main window's log pane,
// status lines to panel 2 of its status bar; questions go through the message routing; changes of
// the compare tree reach the views, and the engine's queue of folders to refresh is drained here.
// Every call comes on the window thread, from inside an engine or plug-in call.
class HostCallbacks : public iUI, public iUIBase
{
public:
    // The engine whose queue and lock the callbacks use; none before it is made and after the
    // controller let it go.
    cInterface *Engine = nullptr;
    // The views' adapters; none until the views exist.
    HostListView *List = nullptr;
    HostTreeView *Tree = nullptr;

    // Refreshes every queued folder, then lets waiting window events run once. Each pass takes
    // its folder off the queue, also one whose path changed after it was queued.
    void UpdateFolders();
    // Whether the file list holds a row of the folder: a direct child of the shown folder, or with
    // a recursive display any folder below it.
    static bool listHoldsRow(const cInterface &engine, const cFolder *listFolder, const cFolder &folder);

    // iUI.
    void LogMessage(const QString &message, qint32 logType, const QString &handler) override;
    qint32 MessageBox(const QString &message, qint32 style, const QString &title, const QString &optionText,
                      bool *optionSelected, const QIcon &icon, const QString &userButtons) override;
    QIcon AboutImage() override;
    QString BrowseForFolder(const QString &dialogTitle, const QString &defaultPath, qint32 rootFolder,
                            bool showEditBox, bool includeFiles, QWidget *owner) override;
    QString Localize(const QString &text, const QVariantList &values) override;

    // iUIBase.
    void Update() override;
    void UpdateFile(cFile *file) override;
    void UpdateFolder(cFolder *folder) override;
    // Rebuilds the root's part of the views under the process lock, and makes the first root that
    // shows current. The lock count is as before and the commands are checked again, whatever
    // fails; a failure is logged. While the run is hidden the views take no root, so nothing is
    // listed before the job's own tasks list it: they take the roots when the window comes.
    void UpdateRoot(cRoot *root) override;
    // How many of the process lock's counts UpdateRoot holds now.
    qint32 RootsShowing() const { return m_rootsShowing; }
    // Shows the roots the views did not take while the run was hidden, once the window came up
    // and no task runs.
    void ShowWaitingRoots();
    // The controller runs the pre-load tasks of the job the load is to start.
    void PreloadProject(cProject *project) override;
    // The views follow the loaded lists they show.
    void ChildrenChanging(const ChildChange &change) override;
    void ChildrenChanged(const ChildChange &change) override;

private:
    // A root was not shown while the run was hidden.
    bool m_rootsWaiting = false;
    qint32 m_rootsShowing = 0;
    // The views' steps of UpdateRoot after the root's node is back, each passed over when it
    // fails; the last failure's description, empty when none failed.
    QString showRoot(cRoot &root);
};

} // namespace zaltor
