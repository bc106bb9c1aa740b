#pragma once

#include "contract/DateTime.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace zaltor::test {

// A project of many jobs, written as the program writes one (its first save), so that it loads
// unchanged: roots r1000 on over the folders "source N" and "target N" made below folder, and
// jobs 1 to jobs, job n on root (n - 1) % roots, each a compare and a sync task as bench/ makes
// them. Written as text: the engine's first save of tens of thousands of jobs takes a while, and
// 64,000 jobs make a file of a hundred megabytes.
inline bool writeBigProject(const QString &path, const QString &folder, int jobs, int roots = 1)
{
    const QString never = DateTime().toStoredText();
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text.reserve(qsizetype(jobs) * 800 + roots * 200 + 1000);
    const auto header = [&](const QString &name) { text += crlf + u'[' + name + u']' + crlf; };
    const auto value = [&](const char *name, const QString &written) {
        text += QLatin1String(name) + u'=' + written + crlf;
    };
    value("SpeedLimit", QStringLiteral("0"));
    value("SpeedLimitEnabled", QStringLiteral("0"));
    value("CompatibleVersion", QStringLiteral("800"));
    header(QStringLiteral("Ignore"));
    value("Enabled", QStringLiteral("0"));
    for (const char *list : {"AbsolutePaths", "RelativePaths", "Names", "Patterns"})
        value(list, QString());
    header(QStringLiteral("Compare"));
    value("Filter", QStringLiteral("0"));
    value("Options", QStringLiteral("8"));
    header(QStringLiteral("Sync"));
    for (const char *option : {"AutoApplySettings", "StopOnErrors", "SystemCopy", "CreateEmptyFolders"})
        value(option, QString::number(QLatin1String(option) == QLatin1String("StopOnErrors")));
    header(QStringLiteral("Copy"));
    value("FileAttributes", QStringLiteral("0"));
    header(QStringLiteral("TimeShifting"));
    value("Seconds", QStringLiteral("0"));
    value("Type", QStringLiteral("0"));
    header(QStringLiteral("Behaviour"));
    value("DisablePlaceHolders", QStringLiteral("0"));
    for (int id = 1; id <= jobs; ++id) {
        const QString job = QStringLiteral("Jobs\\") + QString::number(id);
        const QString root = u'r' + QString::number(1000 + (id - 1) % roots);
        header(job);
        value("ID", QString::number(id));
        value("Name", QStringLiteral("Job ") + QString::number(id));
        value("LastCompleted", never);
        value("LastStarted", never);
        value("Hidden", QStringLiteral("0"));
        value("Priority", QStringLiteral("0"));
        value("ErrorHandlingMode", QStringLiteral("0"));
        // A compare, then a sync of the job's root.
        for (int task = 1; task <= 2; ++task) {
            const QString folder = job + QStringLiteral("\\Tasks\\") + QString::number(task);
            header(folder);
            value("Behaviour", QStringLiteral("32"));
            value("ID", QString::number(task));
            value("Name", QStringLiteral("Task ") + QString::number(task));
            value("CompareFilter", QStringLiteral("0"));
            value("CompareOptions", task == 1 ? QStringLiteral("1") : QStringLiteral("0"));
            value("CopyOptions", QStringLiteral("0"));
            value("TaggingOptions", QStringLiteral("0"));
            value("ContextDate1", never);
            value("Type", task == 1 ? QStringLiteral("1") : QStringLiteral("4"));
            value("Validated", QStringLiteral("1"));
            value("Enabled", QStringLiteral("1"));
            value("IsPreTask", QStringLiteral("0"));
            value("Settings", QString());
            value("Asynchronous", QStringLiteral("0"));
            value("Roots", root);
            if (task == 1)
                continue;
            for (const char *side : {"SourceSync", "TargetSync"}) {
                header(folder + u'\\' + QLatin1String(side));
                value("Options", QLatin1String(side) == QLatin1String("SourceSync") ? QStringLiteral("3")
                                                                                    : QStringLiteral("4"));
                value("AltDestination", QString());
                value("BackupDestination", QString());
            }
        }
    }
    for (int root = 0; root < roots; ++root) {
        const QString source = folder + QStringLiteral("/source ") + QString::number(root);
        const QString target = folder + QStringLiteral("/target ") + QString::number(root);
        if (!QDir().mkpath(source) || !QDir().mkpath(target))
            return false;
        header(QStringLiteral("Roots\\r") + QString::number(1000 + root));
        value("SourcePath", source);
        value("TargetPath", target);
        value("LastCompleteSync", never);
        value("LastPartialSync", never);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("\xFF\xFE", 2) == 2 &&
           file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) == text.size() * 2;
}

} // namespace zaltor::test
