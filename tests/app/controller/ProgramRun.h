#pragma once

#include "contract/Enumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/IniFile.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/JobProject.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace zaltor::test {

// A run of the program as a scheduler starts it: its own home and XDG folders, no display.
struct ProgramRun
{
    TreeFixture home;
    QProcess process;
    int status = -1;
    bool finished = false;
    // What the run printed on standard error.
    QString errors;

    ProgramRun()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.absolute(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.absolute(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.absolute(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.absolute(QStringLiteral("run")));
        home.createDir(QStringLiteral("run"));
        QFile::setPermissions(home.absolute(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        process.setProcessEnvironment(environment);
        // Settings of an earlier run that write the job's events to the log file too.
        QDir().mkpath(userFolder() + QStringLiteral("/settings"));
        IniFile ini;
        ini.UseUnicode = true;
        ini.File = userFolder() + QStringLiteral("/settings/Zaltor.ini");
        ini.setItem(QStringLiteral("Log\\File\\Type"), QString::number(LogEvents | LogErrors | LogAlerts));
        ini.Save();
    }

    // Runs a shell line, as a scheduler does, and waits for the end, up to timeout milliseconds;
    // a hang fails.
    void run(const QString &line, int timeout = 120000)
    {
        start(line);
        wait(timeout);
    }
    // The same in two steps, for a test that acts while the run goes on.
    void start(const QString &line)
    {
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    }
    void wait(int timeout = 120000)
    {
        finished = process.waitForFinished(timeout);
        if (!finished)
            process.kill();
        status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        errors = QString::fromUtf8(process.readAllStandardError());
    }

    QString userFolder() const { return home.absolute(QStringLiteral(".local/share/Zaltor")); }
    // The log files the run wrote.
    QStringList logFiles() const
    {
        QStringList files;
        QDirIterator found(userFolder() + QStringLiteral("/logs"), QDir::Files);
        while (found.hasNext())
            files.append(found.next());
        return files;
    }
    // The text of every log file the run wrote.
    QString log() const
    {
        QString text;
        for (const QString &path : logFiles()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
    // Sets settings (key, value) in the run's store before it runs; false when they can't be written.
    bool setSettings(const QList<std::pair<QString, QString>> &values) const
    {
        IniFile ini;
        ini.UseUnicode = true;
        if (!ini.Load(userFolder() + QStringLiteral("/settings/Zaltor.ini")))
            return false;
        for (const auto &[key, value] : values)
            ini.setItem(key, value);
        return ini.Save();
    }
    QString setting(const QString &key) const
    {
        IniFile ini;
        ini.UseUnicode = true;
        return ini.Load(userFolder() + QStringLiteral("/settings/Zaltor.ini")) ? ini.Item(key)
                                                                               : QStringLiteral("?");
    }
};

// The start of the command line the engine writes for job 1 of the project: the program and the
// project; empty when the project could not be written or loaded.
inline QString programAndProject(JobProject &fixture)
{
    ControllerFixture f;
    if (!f.loaded || !fixture.write(*f.engine) ||
        !modMain::gProject->LoadSettings(f.engine.get(), fixture.file))
        return QString();
    f.engine->ExePath = programFolder();
    const QString jobLine = modMain::gProject->Jobs.value(QStringLiteral("j1"))->GetCommandLine();
    const QString project = JobProject::quoted(fixture.file);
    const qsizetype at = jobLine.indexOf(project);
    return at < 0 ? QString() : jobLine.left(at + project.size());
}

} // namespace zaltor::test
