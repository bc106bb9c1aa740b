// Shows the options dialog over the main window on a real display, to look at it:
//   zaltor-show-options [PANE]    the dialog opened on pane PANE (1 to 11; none: as never opened)
// SHOW_SIZE=WxH in the environment gives the dialog that size.
#include "app/controller/ProgramStart.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmOptions.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"
#include "platform/UserFolder.h"

#include <QApplication>
#include <QStyleFactory>

using namespace zaltor;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    int result = 0;
    {
        cBase base;
        modMain::gInterface = base.Interface;
        const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
        base.Interface->LoadPlugins(
            (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
            QStringLiteral("/plugins"));
        base.AddPluginPictures(*base.Interface);
        auto *window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        window->smlMain()->setLogType(LogEvents | LogErrors | LogAlerts);
        window->smlMain()->setFileLogType(LogErrors | LogEvents);
        window->smlMain()->setAnimated(true);
        // As a user's settings may have them.
        cSettings &settings = *modMain::gSettings;
        settings.LastOptionPane = app.arguments().value(1).toInt();
        settings.HistoryMaxLocations = 15;
        settings.HistoryMaxProjects = 8;
        settings.ViewMainStatusBar = true;
        settings.ViewGridLines = true;
        settings.LogDeleteEnabled = true;
        settings.LogDeleteDaysInterval = -14;
        settings.TemporaryFolder = UserFolder::temporaryFolder();
        settings.CustomCommands->Add(1, QStringLiteral("Viewer"), QStringLiteral("/usr/bin/less"),
                                     QStringLiteral("txt,log"), QStringLiteral("\"%1\""),
                                     CommandTypeOpen | CommandTypeFiles | CommandTypeCustom);
        settings.CustomCommands->Add(2, QStringLiteral("Diff"), QStringLiteral("/usr/bin/meld"), QString(),
                                     QStringLiteral("\"%1\" \"%2\""),
                                     CommandTypeCompare | CommandTypeFiles | CommandTypeCustom);
        window->show();
        // Not from a timer: a window first shown inside a timer's handler gets no paint while that
        // handler runs the dialog's loop.
        QMetaObject::invokeMethod(
            window,
            [window] {
                frmOptions dialog(window);
                const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
                if (size.size() == 2)
                    dialog.resize(size[0].toInt(), size[1].toInt());
                dialog.exec();
                QApplication::quit();
            },
            Qt::QueuedConnection);
        result = app.exec();
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
