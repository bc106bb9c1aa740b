// Reads a command line of N distinct arguments, each given twice (a scheduler's line repeated by a
// script), into its tokens. Prints the seconds and fails unless each argument is kept once, in
// order:
//   zaltor-bench-commandline [--count N] [--times FILE]

#include "BenchHost.h"

#include "app/controller/CommandLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace zaltor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions({"--count", "--times"});
    bool ok = false;
    const int count = options ? options->value(QStringLiteral("--count"), QStringLiteral("100000")).toInt(&ok) : 0;
    if (!ok || count < 1) {
        std::fprintf(stderr, "usage: zaltor-bench-commandline [--count N] [--times FILE]\n");
        return 2;
    }
    QStringList arguments;
    arguments.reserve(2 * qsizetype(count));
    for (int i = 0; i < count; ++i)
        arguments.append(QStringLiteral("/data/project%1.zlp").arg(i));
    arguments += arguments;

    QElapsedTimer clock;
    clock.start();
    const QStringList tokens = CommandLine::GetCommandLineArguments(arguments);
    const qint64 elapsed = clock.nsecsElapsed();
    if (tokens != arguments.mid(0, count)) {
        std::fprintf(stderr, "The tokens are not the arguments once each, in order\n");
        return 1;
    }
    std::printf("%d arguments, each twice: %.3f s\n", count, double(elapsed) / 1e9);
    const QString times = options->value(QStringLiteral("--times"));
    return times.isEmpty() || zaltor::bench::appendTimes(times, {elapsed}) ? 0 : 1;
}
