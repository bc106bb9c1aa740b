/*
 * Builds the main window's caption and writes it. compose is a pure function of progress, project
 * file, version and loading flag. Update gathers those values from the window's progress bar, the
 * project and the controller, then sets the caption only when it differs.
 */
#include "app/controller/MainTitle.h"

#include "app/controller/cBase.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/operations/cProject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProgressBar>
#include <QVersionNumber>

#include <cmath>

namespace zaltor {

QString MainTitle::compose(bool progressShown, qint64 progressValue, qint64 progressMaximum,
                           const QString &projectFile, const QString &version, bool loading)
{
    const QString title = QStringLiteral("Zaltor ");
    if (progressShown) {
        // A maximum of 0 would divide by zero, so just "Zaltor " is returned.
        if (progressMaximum == 0)
            return title;
        // The percentage is rounded to a whole number and written in the system locale: value 37
        // of 120 is 30.83 %, which shows as "Zaltor 31 %".
        const double percent = double(progressValue) / double(progressMaximum) * 100.0;
        return title + QLocale::system().toString(qint64(std::lround(percent))) + QStringLiteral(" %");
    }
    if (loading)
        return title + QStringLiteral(" - ") +
               modMain::Localized(QStringLiteral("Loading %1 …"), {QFileInfo(projectFile).completeBaseName()});
    if (!projectFile.isEmpty())
        return title + QStringLiteral(" - ") + QFileInfo(projectFile).completeBaseName();
    // Parts missing from the version read as 0, so a two-part version ends in ".0".
    const QVersionNumber number = QVersionNumber::fromString(version);
    return title + QStringLiteral("%1.%2.%3")
                       .arg(number.majorVersion())
                       .arg(number.minorVersion())
                       .arg(number.microVersion());
}

void MainTitle::Update()
{
    frmMain *window = modMain::gMainForm;
    if (!window)
        return;
    const QProgressBar *progress = window->pgbProcess();
    const cProject *project = modMain::gProject.get();
    const cBase *base = modMain::gBase;
    const bool loading = base && base->LoadingProject;
    const QString title =
        compose(!progress->isHidden(), progress->value(), progress->maximum(),
                loading ? base->LoadingFile : project && project->INI ? project->INI->File : QString(),
                QCoreApplication::applicationVersion(), loading);
    if (window->windowTitle() != title)
        window->setWindowTitle(title);
}

} // namespace zaltor
