// Shows the main window's file list over two compared folders with every state, to look at it:
//   zaltor-show-filelist              the root folder, sorted by name
//   zaltor-show-filelist recursive    everything below it, in tree order
//   zaltor-show-filelist descending   the root folder by target date, newest first
//   zaltor-show-filelist filter       only what goes to the target, with grid lines
//   zaltor-show-filelist loading      a slow recursive fill under way: "loading..." and Cancel
//   zaltor-show-filelist columns      the path and extension columns shown, source date and size
//                                     swapped
//   zaltor-show-filelist context      the root folder with the context menu of its third row open
// The list has the focus, so keys sent to the window (F5, ctrl+a, Delete) reach it.
// SHOW_SIZE=WxH in the environment gives the window that size.
#include "app/controller/ProgramStart.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/FileListModel.h"
#include "app/views/ListViewEx.h"
#include "app/views/cqListView.h"
#include "engine/model/TickClock.h"
#include "engine/storage/cSettings.h"
#include "tests/app/views/ComparedPair.h"
#include "tests/support/ProgramFolder.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A folder that reads slowly: every look at the clock takes a while and finds the window due.
class SlowClock : public TickClock
{
public:
    qint64 ticks() const override
    {
        QThread::msleep(100);
        return m_now += 501;
    }

private:
    mutable qint64 m_now = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const QString what = app.arguments().value(1);
    int result = 0;
    SlowClock slow;
    {
        cBase base;
        modMain::gInterface = base.Interface;
        base.Interface->LoadPlugins(programPluginFolder());
        auto *window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        window->smlMain()->setLogType(-1);
        const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
        if (size.size() == 2)
            window->resize(size[0].toInt(), size[1].toInt());
        base.InitializeTreeView(*window);
        base.InitializeListView(*window);
        cqListView &list = *base.ListView;
        list.wListView->setFullRowSelect(true);
        ComparedPair pair;
        const cRootPtr root = pair.compare(*base.Interface);
        // What the main window's timer does with the folders the engine queued.
        base.UpdateFolders();
        window->show();
        if (what.isEmpty()) {
            list.BuildList(root->RootFolder, true, false);
        } else if (what == QStringLiteral("recursive")) {
            list.BuildList(root->RootFolder, true, true);
        } else if (what == QStringLiteral("descending")) {
            list.SortKey = 3;
            list.SortOrder = 1;
            list.BuildList(root->RootFolder, true, false);
            list.wListView->SetSortArrow(3, 1);
        } else if (what == QStringLiteral("filter")) {
            base.CopyFilter = SyncFilterToTarget;
            list.wListView->setGridLines(true);
            list.UpdateList();
        } else if (what == QStringLiteral("columns")) {
            list.SetColumnVisibility(QStringLiteral("path"), true);
            list.SetColumnVisibility(QStringLiteral("ext"), true);
            QHeaderView *header = window->lvwMain()->header();
            header->moveSection(header->visualIndex(FileListModel::ColumnSourceDate),
                                header->visualIndex(FileListModel::ColumnSourceSize));
            list.BuildList(root->RootFolder, true, false);
        } else if (what == QStringLiteral("context")) {
            list.BuildList(root->RootFolder, true, false);
            QTimer::singleShot(500, window, [window] {
                // A right click on the row, as the mouse gives it.
                QTreeView *view = window->lvwMain();
                const QPoint at = view->visualRect(view->model()->index(2, 0)).center();
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                                      Qt::NoModifier);
                    QCoreApplication::sendEvent(view->viewport(), &event);
                }
            });
        } else if (what == QStringLiteral("loading")) {
            list.Clock = &slow;
            QTimer::singleShot(0, [&list, &root] { list.BuildList(root->RootFolder, true, true); });
        }
        if (what != QStringLiteral("loading"))
            list.wListView->SetSortArrow(list.SortKey, list.SortOrder);
        window->lvwMain()->setFocus();
        result = app.exec();
        list.InProcess = false;
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
