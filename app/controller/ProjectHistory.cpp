/*
 * Keeps the recent projects in the settings dictionary, oldest key first and newest last, and
 * mirrors them into the main window's "projectLast" menu; GetProjectPath picks the folder the open
 * and save dialogs start in.
 */
#include "app/controller/ProjectHistory.h"

#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/storage/cSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zaltor {

void ProjectHistory::BuildProjectHistory(const QString &newProjectPath)
{
    cSettings &settings = *modMain::gSettings;
    if (!newProjectPath.isEmpty()) {
        // Taking the path out first moves a project already listed to the newest place instead of
        // listing it twice.
        settings.HistoryProjects.take(newProjectPath);
        settings.HistoryProjects.add(newProjectPath, DateTime::currentDateTime());
        settings.ProjectsLastUsed = newProjectPath;
    }
    const QStringList paths = settings.HistoryProjects.keys();
    // Only the oldest entry goes, once the count exceeds the maximum by more than one: with a
    // maximum of 10, a twelfth entry drops the first.
    if (paths.size() - 1 > settings.HistoryMaxProjects)
        settings.HistoryProjects.take(paths.constFirst());

    const frmMain *window = modMain::gMainForm;
    MenuItemEx *recent =
        window && window->Menu() ? window->Menu()->Item(QStringLiteral("projectLast")) : nullptr;
    if (!recent)
        return;
    recent->ClearItems();
    if (paths.size() < 2) {
        recent->setVisible(false);
        return;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Reading from the end lists the newest first, under the keys "projectLast0",
        // "projectLast1" and so on.
        const QString &path = paths[paths.size() - 1 - i];
        // The caption shows the path; the tag carries it whole, "&" included.
        recent->AddItem(QStringLiteral("projectLast") + QString::number(i), path)->Tag = path;
    }
    recent->setVisible(true);
}

QString ProjectHistory::GetProjectPath(bool makeDefault)
{
    const cSettings &settings = *modMain::gSettings;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder = documents + QStringLiteral("/Zaltor");
    if (settings.ProjectsUseDefaultFolder) {
        if (QFileInfo(settings.ProjectsDefaultFolder).isDir())
            folder = settings.ProjectsDefaultFolder;
    } else if (!settings.LastProject.isEmpty()) {
        const QString last = QFileInfo(settings.LastProject).absolutePath();
        if (QFileInfo(last).isDir())
            folder = last;
    }
    // The program's own folder for projects comes with the first one saved; until then the
    // dialogs start in a folder that is there.
    if (makeDefault)
        QDir().mkpath(folder);
    // A folder that could not be made, or a setting that points nowhere, falls back to the
    // documents folder and then the home folder.
    if (!QFileInfo(folder).isDir())
        folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return folder + u'/';
}

} // namespace zaltor
