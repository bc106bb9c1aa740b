#include "app/controller/CommandLine.h"
#include "app/controller/ProgramStart.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTextStream>

using namespace zaltor;

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QStringList tokens = CommandLine::GetCommandLineArguments(arguments);
    const bool hidden = CommandLine::HasHiddenSwitch(tokens);
    if (!hidden) {
        // The window comes with its commands; until then a visible start says what it is.
        QCoreApplication app(argc, argv);
        QTextStream(stdout) << "Zaltor " << ZALTOR_VERSION << ": file and folder synchroniser\n";
        return 0;
    }
    ProgramStart::selectPlatform(hidden);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zaltor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZALTOR_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int status = ProgramStart::Main(tokens);
    return status == ProgramStart::RunEventLoop ? app.exec() : status;
}
