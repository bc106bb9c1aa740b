#pragma once

#include "engine/model/cInterface.h"
#include "engine/model/iUIBase.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <optional>

namespace zaltor::bench {

// The program's side of the engine with no window: errors go to the standard error.
class BenchHost : public iUI, public iUIBase
{
public:
    void LogMessage(const QString &message, qint32 logType, const QString &) override
    {
        if (logType & (LogErrors | LogAlerts)) {
            ++problems;
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    }
    void Update() override {}
    void UpdateFile(cFile *) override {}
    void UpdateFolder(cFolder *) override {}
    void UpdateRoot(cRoot *) override {}
    void PreloadProject(cProject *) override {}

    int problems = 0;
};

// A front object as the program makes it, with the plug-ins of the folder loaded; none, with the
// reason on the standard error, when the file-system plug-in isn't there.
inline std::unique_ptr<cInterface> startEngine(BenchHost &host, const QString &plugins)
{
    auto front = std::make_unique<cInterface>();
    front->Initialize(&host, QCoreApplication::applicationFilePath(), std::make_shared<cLocalization>(),
                      std::make_shared<cSettings>(), std::make_shared<cProject>());
    if (!front->LoadPlugins(plugins) || !front->TemplatePlugins.contains(QStringLiteral("File System"))) {
        std::fprintf(stderr, "No file-system plug-in in %s\n", qPrintable(plugins));
        return nullptr;
    }
    return front;
}

// The server part of an FTP location ("ftp://host:port"), under which the plug-in keeps its settings.
inline QString serverOf(const QString &location)
{
    return location.left(location.indexOf(u'/', 6));
}

// The settings of the location's FTP server as the plug-in keeps them: no user, an anonymous
// login.
inline void useAnonymousLogin(cInterface &front, const QString &location)
{
    front.Settings->INI->setItem(
        QStringLiteral("Plugins\\File Transfer Protocol\\%1\\Anonymous").arg(serverOf(location)),
        QStringLiteral("1"));
}

// The command line's "--name value" options and "--name" switches (a switch maps to an empty
// value); none when an option is unknown or lacks its value.
inline std::optional<QHash<QString, QString>> readOptions(const QStringList &valued, const QStringList &switches = {})
{
    QHash<QString, QString> options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (switches.contains(option))
            options.insert(option, QString());
        else if (valued.contains(option) && i + 1 < arguments.size())
            options.insert(option, arguments[++i]);
        else
            return std::nullopt;
    }
    return options;
}

// The plug-ins' folder: the option's, else the one beside the program.
inline QString pluginsFolder(const QHash<QString, QString> &options)
{
    return options.value(QStringLiteral("--plugins"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
}

// Appends one line of seconds to the --times file; false, said on the standard error, when it
// can't be written.
inline bool appendTimes(const QString &path, std::initializer_list<qint64> nanoseconds)
{
    QByteArray line;
    for (const qint64 elapsed : nanoseconds)
        line += (line.isEmpty() ? "" : " ") + QByteArray::number(double(elapsed) / 1e9, 'f', 3);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text) || file.write(line + '\n') < 0) {
        std::fprintf(stderr, "Can't write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The processor time the calling thread has used, in nanoseconds: on a loaded machine it tells the
// work of the engine's thread apart from its waits.
inline qint64 threadCpu()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1000000000 + used.tv_nsec;
}

// The resident set now and at its peak, in KiB.
inline void memory(long long &current, long long &peak)
{
    current = peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            current = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
}

} // namespace zaltor::bench
