// Shows one of the root, folder, ignore and mapped folder dialogs over the main window on a real
// display, to look at it:
//   zaltor-show-dialogs newroot      the new root dialog with the last connected pair
//   zaltor-show-dialogs newfolder    a new folder in "docs"
//   zaltor-show-dialogs rename       renaming "report.odt", which exists on the source only
//   zaltor-show-dialogs ignore       the ignore list editor with an entry of each kind
//   zaltor-show-dialogs addignore    the add-to-ignore dialog for a typed entry
//   zaltor-show-dialogs attach       attaching a mapped folder to "docs"
//   zaltor-show-dialogs attachsource attaching the root's own source to "docs" (choose the target
//                                    side and Attach to see it refused: --keys "alt+t alt+a")
//   zaltor-show-dialogs mapped       the mapped folder list with two mapped folders
//   zaltor-show-dialogs start        the start dialog with three recent projects, the newest with
//                                    two jobs
//   zaltor-show-dialogs startempty   the start dialog without recent projects
//   zaltor-show-dialogs starttip     the start dialog with three recent projects named "jobs.zlp",
//                                    the newest of 16,000 jobs on 300 roots, and the pointer over
//                                    it, which shows its tip
// SHOW_SIZE=WxH in the environment gives the main window that size.
#include "app/controller/ProgramStart.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmAddIgnore.h"
#include "app/dialogs/frmAttachFolder.h"
#include "app/dialogs/frmIgnore.h"
#include "app/dialogs/frmNewConnection.h"
#include "app/dialogs/frmNewFolder.h"
#include "app/dialogs/frmStart.h"
#include "app/dialogs/frmVirtualFolders.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;

namespace {

void makeTree(const QString &folder)
{
    for (const char *path :
         {"Photos/docs/letters", "Photos/music", "Backup/docs", "Backup/music", "Elsewhere/x"})
        QDir(folder).mkpath(QLatin1String(path));
    QFile file(folder + QStringLiteral("/Photos/docs/report.odt"));
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

void show(const QString &what, cInterface &engine, const QString &folder)
{
    const cRootPtr root = engine.GetNewRoot(folder + QStringLiteral("/Photos"),
                                            folder + QStringLiteral("/Backup"), true, RootDisplay);
    const cFolderPtr docs = root->RootFolder->Folder(QStringLiteral("docs"));
    QWidget *owner = modMain::gMainForm;
    if (what == QStringLiteral("newroot")) {
        modMain::gSettings->HistoryLastSourcePath = folder + QStringLiteral("/Photos");
        modMain::gSettings->HistoryLastTargetPath = folder + QStringLiteral("/Backup");
        frmNewConnection dialog(owner);
        dialog.Initialize();
        dialog.exec();
    } else if (what == QStringLiteral("newfolder") || what == QStringLiteral("rename")) {
        frmNewFolder dialog(owner);
        if (what == QStringLiteral("rename"))
            dialog.InitRenameItem(nullptr, docs->File(QStringLiteral("report.odt")));
        else
            dialog.Initialize(docs);
        dialog.exec();
    } else if (what == QStringLiteral("ignore")) {
        cProject &project = *engine.Project;
        project.IgnoreAbsolutePaths.setItem(folder + QStringLiteral("/Photos/music"), QStringLiteral("8"));
        project.IgnoreRelativePaths.setItem(root->Key() + QStringLiteral("\\docs\\letters"),
                                            QStringLiteral("1"));
        project.IgnoreNames.setItem(QStringLiteral("Thumbs.db"), QStringLiteral("2"));
        project.IgnorePatterns.setItem(QStringLiteral(".tmp>"), QStringLiteral("4"));
        project.IgnorePatterns.setItem(QStringLiteral("~lock"), QStringLiteral("4"));
        frmIgnore dialog(owner);
        dialog.Init(nullptr, nullptr);
        dialog.exec();
    } else if (what == QStringLiteral("addignore")) {
        frmAddIgnore dialog(owner);
        dialog.exec();
    } else if (what == QStringLiteral("attach") || what == QStringLiteral("attachsource")) {
        modMain::gSettings->HistoryLastVirtualFolderPath =
            folder + (what == QStringLiteral("attach") ? QStringLiteral("/Elsewhere") : QStringLiteral("/Photos"));
        frmAttachFolder dialog(owner);
        dialog.Init(docs);
        dialog.exec();
    } else if (what == QStringLiteral("mapped")) {
        for (const qint32 side : {1, 2}) {
            const iPCPtr plugin =
                engine.GetNewPlugin(QString(), folder + QStringLiteral("/Elsewhere"),
                                    QStringLiteral("v%1-%2").arg(root->ID).arg(root->NextVirtualPluginID),
                                    QStringLiteral("Mapped folder"));
            engine.ConnectPlugin(plugin);
            root->AddVirtualFolder(side == 1 ? docs : root->RootFolder, QString(),
                                   side == 1 ? QStringLiteral("elsewhere") : QStringLiteral("mirror"), plugin,
                                   side);
        }
        frmVirtualFolders dialog(owner);
        dialog.exec();
    } else if (what == QStringLiteral("starttip")) {
        modMain::gSettings->HistoryProjects.removeAll();
        for (const char *place : {"Laptop", "Server/Nightly", "Photos"}) {
            const QString path = folder + u'/' + QLatin1String(place) + QStringLiteral("/jobs.zlp");
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            QString text = QStringLiteral("\uFEFFCompatibleVersion=800\r\n");
            if (QLatin1String(place) == QLatin1String("Photos")) {
                for (int number = 0; number < 300; ++number)
                    text += QStringLiteral("[Roots\\r%1]\r\nSourcePath=%2/Photos/album %3\r\nTargetPath=%2/Backup/album "
                                           "%3\r\nLastCompleteSync=1899/12/30 0:0:0\r\nLastPartialSync=1899/12/30 "
                                           "0:0:0\r\n")
                                .arg(1000 + number)
                                .arg(folder)
                                .arg(number);
                for (int job = 1; job <= 16000; ++job)
                    text += QStringLiteral("[Jobs\\%1]\r\nName=Mirror of album %1\r\n").arg(job);
            }
            file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            modMain::gSettings->HistoryProjects.setItem(path, DateTime::fromParts(2026, 11, 3, 9, 30));
        }
        frmStart dialog(owner);
        dialog.Init();
        dialog.show();
        // The pointer rests on the newest project.
        QTimer::singleShot(500, &dialog, [&dialog] {
            auto *list = dialog.findChild<QTreeView *>(QStringLiteral("lvwMain"));
            const QRect row = list->visualRect(list->model()->index(0, 0));
            QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
        });
        dialog.exec();
    } else if (what == QStringLiteral("start") || what == QStringLiteral("startempty")) {
        modMain::gSettings->HistoryLastSourcePath = folder + QStringLiteral("/Photos");
        modMain::gSettings->HistoryLastTargetPath = folder + QStringLiteral("/Backup");
        modMain::gSettings->HistoryProjects.removeAll();
        if (what == QStringLiteral("start")) {
            cProject &project = *engine.Project;
            const auto remember = [&](const QString &name, int day) {
                project.WriteSettings(folder + u'/' + name);
                modMain::gSettings->HistoryProjects.setItem(folder + u'/' + name,
                                                            DateTime::fromParts(2026, 11, day, 9, 30));
            };
            remember(QStringLiteral("Old laptop.zlp"), 3);
            remember(QStringLiteral("Music.zlp"), 4);
            for (const char *name : {"Nightly mirror", "Photos to the backup disk"}) {
                auto job = std::make_shared<cJob>();
                job->Project = &project;
                job->ID = qint32(project.Jobs.count()) + 1;
                job->Name = QString::fromUtf8(name);
                project.Jobs.add(job->Key(), job);
            }
            remember(QStringLiteral("Photos and documents.zlp"), 5);
        }
        frmStart dialog(owner);
        dialog.Init();
        dialog.exec();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    WindowPlacement::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    const QString what = app.arguments().value(1);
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
        window->smlMain()->setLogType(-1);
        const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
        if (size.size() == 2)
            window->resize(size[0].toInt(), size[1].toInt());
        window->show();
        QTemporaryDir folder;
        makeTree(folder.path());
        QTimer::singleShot(0, [&] {
            show(what, *base.Interface, folder.path());
            app.quit();
        });
        app.exec();
        delete window;
    }
    modMain::gInterface.reset();
    return 0;
}
