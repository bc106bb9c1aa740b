// Shows the windows of the localiser, the delete and properties dialogs, the placeholder list, the
// About box and the debug window on a real display, to look at them:
//   zaltor-show-windows delete|properties|placeholders|about|debug [de]
// over a root of two real folders; "de" loads a small German language first. "debug" shows the
// main window with the root in its tree: Ctrl+Down+D on the tree opens the debug window.
#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmDelete.h"
#include "app/dialogs/frmElementProperties.h"
#include "app/mainwindow/frmMain.h"
#include "app/settings/frmAbout.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/storage/cLocalization.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace zaltor;

namespace {

void makeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
}

void german()
{
    const std::pair<const char *, const char *> texts[] = {
        {"Delete", "Löschen"},
        {"Selection", "Auswahl"},
        {"Options", "Optionen"},
        {"Delete from source", "Aus der Quelle löschen"},
        {"Delete from target", "Aus dem Ziel löschen"},
        {"Delete to bin", "In den Papierkorb"},
        {"Close after delete", "Nach dem Löschen schließen"},
        {"Cancel", "Abbrechen"},
        {"Folder properties", "Ordnereigenschaften"},
        {"Compare", "Vergleichen"},
        {"Close", "Schließen"},
        {" General ", " Allgemein "},
        {" Sync Info ", " Abgleich "},
        {"Source", "Quelle"},
        {"Target", "Ziel"},
        {"Files:", "Dateien:"},
        {"Size:", "Größe:"},
        {"Ignored items:", "Ignoriert:"},
        {"Root: %1   (ID: %2)", "Stamm: %1   (Nr. %2)"},
        {"General placeholders", "Allgemeine Platzhalter"},
        {"Year", "Jahr"},
        {"Month", "Monat"},
        {"Source location of the root", "Quellort des Stamms"},
        {"Target location of the root", "Zielort des Stamms"},
        {"* Available only for the Command Line Task", "* Nur für Befehlszeilen-Aufgaben"},
    };
    for (const auto &[english, translation] : texts)
        modMain::gLocalization->setItemA(QString::fromUtf8(english), QString::fromUtf8(translation));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString what = app.arguments().value(1);
    int result = 0;
    {
        cBase base;
        modMain::gInterface = base.Interface;
        const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
        base.Interface->LoadPlugins(
            (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
            QStringLiteral("/plugins"));
        if (app.arguments().value(2) == QStringLiteral("de"))
            german();
        auto *window = new frmMain;
        modMain::gMainForm = window;
        window->smlMain()->setLogType(-1);

        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("Photos"));
        const QString target = folder.filePath(QStringLiteral("Backup"));
        makeFile(source + QStringLiteral("/holidays/Rome/forum.jpg"), 2400000);
        makeFile(source + QStringLiteral("/holidays/Rome/colosseum.jpg"), 3100000);
        makeFile(target + QStringLiteral("/holidays/Rome/forum.jpg"), 2400000);
        makeFile(source + QStringLiteral("/holidays/list.txt"), 900);
        base.InitializeTreeView(*window);
        const cRootPtr root = base.Interface->GetNewRoot(source, target, true, RootDisplay);
        const cFolderPtr holidays = root->RootFolder->Folder(QStringLiteral("holidays"));
        holidays->GetFiles();
        holidays->GetFolders();
        base.UpdateFolders();

        std::unique_ptr<QWidget> shown;
        if (what == QStringLiteral("delete")) {
            auto *dialog = new frmDelete(window);
            auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
            auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
            files->add(holidays->File(QStringLiteral("list.txt")));
            folders->add(holidays->Folder(QStringLiteral("Rome")));
            dialog->Initialize(files, folders);
            shown.reset(dialog);
        } else if (what == QStringLiteral("properties")) {
            auto *dialog = new frmElementProperties(window);
            auto selection = std::make_shared<cSelection>();
            auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
            folders->add(holidays);
            selection->Initialize(base.Interface.get(), folders, std::make_shared<cFolder::FileList>());
            dialog->Init(selection);
            shown.reset(dialog);
        } else if (what == QStringLiteral("placeholders")) {
            // A dialog with the link, which keeps the focus while the list shows.
            auto *dialog = new QWidget;
            dialog->setWindowTitle(QStringLiteral("New Root Connection"));
            auto *layout = new QVBoxLayout(dialog);
            auto *link = new QPushButton(QStringLiteral("Location placeholders"));
            layout->addWidget(link);
            QObject::connect(link, &QPushButton::clicked, link, [&base] { base.ShowPlaceholdersForm(); });
            dialog->resize(300, 120);
            dialog->show();
            base.ShowPlaceholdersForm();
            shown.reset(dialog);
        } else if (what == QStringLiteral("about")) {
            shown = std::make_unique<frmAbout>(window->imgSplash()->pixmap(), window);
        } else {
            window->show();
            window->trvMain()->setFocus();
        }
        if (shown)
            shown->show();
        result = app.exec();
        shown.reset();
        modMain::gMainForm = nullptr;
        delete window;
    }
    modMain::gInterface->Dispose();
    modMain::gInterface.reset();
    return result;
}
