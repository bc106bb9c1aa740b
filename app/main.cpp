#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zaltor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZALTOR_VERSION));
    // The window comes with the program's own steps; until then it says what it is.
    QTextStream(stdout) << "Zaltor " << QCoreApplication::applicationVersion()
                        << ": file and folder synchroniser\n";
    return 0;
}
