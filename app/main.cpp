/*
 * Starts the program. It turns argv into command-line tokens, refuses a visible run without a
 * display, and picks the platform before QApplication is made. It then sets the name, version and
 * Fusion style and runs ProgramStart::Main. The event loop runs only when Main asks for it and a
 * main form exists, and the run ends when that form is destroyed.
 */
#include "app/controller/CommandLine.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/RunReport.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"

#include <QApplication>
#include <QStyleFactory>

using namespace zaltor;

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is the program itself, so the tokens start at index 1.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QStringList tokens = CommandLine::GetCommandLineArguments(arguments);
    const bool hidden = CommandLine::HasHiddenSwitch(tokens);
    RunReport::beginRun(hidden);
    if (!hidden && !RunReport::displayAvailable()) {
        RunReport::print(RunReport::noDisplayText());
        return ProgramStart::ExitStartFailed;
    }
    // Must come before QApplication, which settles its platform when it is constructed.
    ProgramStart::selectPlatform(hidden);
    QApplication app(argc, argv);
    RunReport::applicationMade();
    QCoreApplication::setApplicationName(QStringLiteral("Zaltor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZALTOR_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int status = ProgramStart::Main(tokens);
    // Any status other than RunEventLoop is returned as it is. RunEventLoop without a main form
    // ends with ExitDone.
    if (status != ProgramStart::RunEventLoop || !modMain::gMainForm)
        return status == ProgramStart::RunEventLoop ? ProgramStart::ExitDone : status;
    // The run ends with the main window's unload, which follows its closing checks; a closed
    // window alone (the checks passed, the unload still to come) does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(modMain::gMainForm, &QObject::destroyed, &app, &QCoreApplication::quit);
    const int loop = app.exec();
    // A loop that exits with 0 reports VisibleRunStatus instead.
    return loop != 0 ? loop : ProgramStart::VisibleRunStatus;
}
