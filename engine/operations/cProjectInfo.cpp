#include "engine/operations/cProjectInfo.h"

#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "platform/FtpLocation.h"

namespace zaltor {

namespace {

const QString Paragraph = QStringLiteral("\r\n\r\n");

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
        QStringList names;
        for (const std::shared_ptr<cJob> &job : jobs)
            names.append(job->Name);
        description += Paragraph + text(QStringLiteral("Jobs: %1"), {names.join(QStringLiteral(", "))});
    }
    qint32 number = 0;
    for (const QString &key : INI->SubFolders(QStringLiteral("Roots"))) {
        const QString folder = QStringLiteral("Roots\\") + key + u'\\';
        description +=
            Paragraph +
            text(QStringLiteral("Root %1:%b Source: %2%b Target: %3"),
                 {++number, FtpLocation::withoutCredentials(INI->Item(folder + QStringLiteral("SourcePath"))),
                  FtpLocation::withoutCredentials(INI->Item(folder + QStringLiteral("TargetPath")))});
    }
    m_informations = description;
    return m_informations;
}

} // namespace zaltor
