#include "engine/operations/cProjectInfo.h"

#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "platform/FtpLocation.h"

#include <algorithm>

namespace zaltor {

namespace {

const QString Paragraph = QStringLiteral("\r\n\r\n");
// A description names a few jobs (as many as a short line holds) and roots, and counts the rest:
// it shows as a tip, which a project of thousands of jobs would make wider and taller than any
// screen.
constexpr qsizetype ShownJobs = 8;
constexpr qsizetype JobsLineLength = 80;
constexpr qsizetype ShownRoots = 4;

} // namespace

cProjectInfo::cProjectInfo()
    : INI(std::make_shared<IniFile>())
{}

void cProjectInfo::Load(cInterface *front, const QString &filePath)
{
    INI->Load(filePath);
    Interface = front;
}

const Collection<std::shared_ptr<cJob>> &cProjectInfo::Jobs()
{
    if (m_jobs)
        return *m_jobs;
    m_jobs.emplace();
    m_damage = cProject::damageOf(*INI, Interface);
    if (!m_damage.isEmpty()) {
        // The start dialog goes on with the other projects.
        if (Interface)
            Interface->LogMessage(m_damage, LogErrors);
        return *m_jobs;
    }
    const QString jobs = QStringLiteral("Jobs");
    for (const QString &name : INI->SubFolders(jobs)) {
        auto job = std::make_shared<cJob>();
        cJob::idFromText(name, job->ID);
        job->Name = INI->Item(jobs + u'\\' + name + QStringLiteral("\\Name"));
        m_jobs->add(job->Key(), job);
    }
    return *m_jobs;
}

QString cProjectInfo::Informations()
{
    if (!m_informations.isEmpty())
        return m_informations;
    if (!Interface)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    const auto text = [this](const QString &message, const QVariantList &values) {
        return Interface->Localize(message, values);
    };
    QString description = FilePath();
    const Collection<std::shared_ptr<cJob>> &jobs = Jobs();
    if (!m_damage.isEmpty()) {
        m_informations = description + Paragraph + m_damage;
        return m_informations;
    }
    if (!jobs.isEmpty()) {
        QString shown;
        qsizetype named = 0;
        for (const std::shared_ptr<cJob> &job : jobs) {
            if (named > 0 && (named == ShownJobs || shown.size() + 2 + job->Name.size() > JobsLineLength))
                break;
            shown += (named++ > 0 ? QStringLiteral(", ") : QString()) + job->Name;
        }
        description += Paragraph + (named < jobs.count()
                                        ? text(QStringLiteral("Jobs: %1 and %2 more"), {shown, jobs.count() - named})
                                        : text(QStringLiteral("Jobs: %1"), {shown}));
    }
    const QStringList roots = INI->SubFolders(QStringLiteral("Roots"));
    for (qsizetype number = 1; number <= std::min(roots.size(), ShownRoots); ++number) {
        const QString folder = QStringLiteral("Roots\\") + roots[number - 1] + u'\\';
        description +=
            Paragraph +
            text(QStringLiteral("Root %1:%b Source: %2%b Target: %3"),
                 {number, FtpLocation::withoutCredentials(INI->Item(folder + QStringLiteral("SourcePath"))),
                  FtpLocation::withoutCredentials(INI->Item(folder + QStringLiteral("TargetPath")))});
    }
    if (roots.size() > ShownRoots)
        description += Paragraph + text(QStringLiteral("%1 more roots"), {roots.size() - ShownRoots});
    m_informations = description;
    return m_informations;
}

} // namespace zaltor
