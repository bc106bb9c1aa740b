// Shows the main window's first form on a real display, to look at it:
//   zaltor-show-mainwindow           the form with a few lines from the plug-ins and a status line
//   zaltor-show-mainwindow hidden    a hidden start whose plug-in asks a question: the window
//                                    comes up first, then the box over it
//   zaltor-show-mainwindow about     the About picture the plug-ins get
// SHOW_SIZE=WxH in the environment gives the window that size.
#include "app/controller/HostCallbacks.h"
#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace zaltor;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const QString what = app.arguments().value(1);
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
        modMain::gMainForm = window;
        // As a user's settings give them.
        window->smlMain()->setLogType(-1);
        window->smlMain()->setMaxHeight(140);
        const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
        if (size.size() == 2)
            window->resize(size[0].toInt(), size[1].toInt());
        QTemporaryDir folder;
        iUI &host = base.Host();

        QLabel about;
        if (what == QStringLiteral("about")) {
            about.setPixmap(host.AboutImage().pixmap(window->imgSplash()->pixmap().size()));
            about.setWindowTitle(QStringLiteral("About picture"));
            about.show();
        } else if (what == QStringLiteral("hidden")) {
            modMain::gSettings->StartupHidden = true;
            // A plug-in's question, through the host every plug-in holds.
            QTimer::singleShot(300, [&base] {
                const qint32 answer = base.Interface->PluginInterface->UI->MessageBox(
                    QStringLiteral("The target file is newer than the source file.\n\nOverwrite it?"),
                    MessageBoxYes | MessageBoxNo | MessageBoxQuestion, QStringLiteral("Copy"), QString(),
                    nullptr, QIcon(), QString());
                QTextStream(stdout) << "answer " << answer << ", still hidden "
                                    << modMain::gSettings->StartupHidden << '\n';
            });
        } else {
            QDir(folder.path()).mkdir(QStringLiteral("data"));
            QFile file(folder.filePath(QStringLiteral("file")));
            file.open(QIODevice::WriteOnly);
            file.close();
            host.LogMessage(QStringLiteral("Project loaded: Photos.zlp"), LogEvents, QString());
            const iPCPtr plugin = base.Interface->GetNewPlugin(
                QString(), file.fileName(), QStringLiteral("s1000"), QStringLiteral("Root source"));
            base.Interface->ConnectPlugin(plugin, BoolTrue);
            host.LogMessage(QStringLiteral("24 folders, 311 files compared"), LogStatus, QString());
            window->show();
        }
        result = app.exec();
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
