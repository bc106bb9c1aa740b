/*
 * Reads a project file into a Summary: its job numbers and names, the first roots' locations
 * without credentials, how many roots it has and any structural damage. It then builds the start
 * dialog's job list and tip text from that summary. Read needs no Interface. Load takes a summary,
 * logs a damaged file's reason and drops what was built from the previous summary. Jobs and
 * Informations are built on first use and kept until the next Load, and Informations needs
 * Interface for its translated texts.
 */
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

std::shared_ptr<const cProjectInfo::Summary> cProjectInfo::Read(const QString &filePath,
                                                                const std::function<bool()> &goOn)
{
    // A goOn that answers false counts as a stop. Without goOn nothing stops, so a failed load
    // gives an empty summary, never null.
    const auto stopped = [&goOn] { return goOn && !goOn(); };
    auto summary = std::make_shared<Summary>();
    IniFile ini;
    // A file that can't be loaded gives a summary with an empty filePath, unless the load was
    // stopped, which gives null.
    if (!ini.Load(filePath, goOn))
        return stopped() ? nullptr : summary;
    summary->filePath = ini.File;
    // The damage check asks goOn too, and a stop there finds no damage, so only the check below
    // tells a stop from a sound file.
    summary->damage = cProject::structuralDamage(ini, goOn);
    if (stopped())
        return nullptr;
    // Jobs are listed only for a sound file, while the roots below are counted and shown even for
    // a damaged one.
    if (summary->damage.text.isEmpty()) {
        const QString jobs = QStringLiteral("Jobs");
        for (const QString &name : ini.SubFolders(jobs)) {
            qint32 id = 0;
            cJob::idFromText(name, id);
            summary->jobIDs.append(id);
            summary->jobNames.append(ini.FolderValues(jobs + u'\\' + name).Item(u"Name"));
        }
    }
    const QStringList roots = ini.SubFolders(QStringLiteral("Roots"));
    summary->roots = roots.size();
    // For example, with 10 roots, roots becomes 10 and shownRoots holds only the first 4.
    for (qsizetype i = 0; i < std::min(roots.size(), ShownRoots); ++i) {
        const IniFile::Values values = ini.FolderValues(QStringLiteral("Roots\\") + roots[i]);
        summary->shownRoots.append({FtpLocation::withoutCredentials(values.Item(u"SourcePath")),
                                    FtpLocation::withoutCredentials(values.Item(u"TargetPath"))});
    }
    return summary;
}

void cProjectInfo::Load(cInterface *front, const QString &filePath)
{
    Load(front, Read(filePath));
}

void cProjectInfo::Load(cInterface *front, std::shared_ptr<const Summary> summary)
{
    Interface = front;
    // A null summary becomes an empty one, so the other members see no file and no jobs.
    m_summary = summary ? std::move(summary) : std::make_shared<const Summary>();
    m_jobs.reset();
    m_informations.clear();
    // The start dialog goes on with the other projects.
    if (Interface && !m_summary->damage.text.isEmpty())
        Interface->LogMessage(cProject::damageText(FilePath(), m_summary->damage, Interface), LogErrors);
}

const Collection<std::shared_ptr<cJob>> &cProjectInfo::Jobs()
{
    if (m_jobs)
        return *m_jobs;
    // The list is emplaced before it is filled, so later calls return it even when it stays empty,
    // as it does before any Load.
    m_jobs.emplace();
    if (!m_summary)
        return *m_jobs;
    for (qsizetype i = 0; i < m_summary->jobIDs.size(); ++i) {
        auto job = std::make_shared<cJob>();
        job->ID = m_summary->jobIDs[i];
        job->Name = m_summary->jobNames[i];
        m_jobs->add(job->Key(), job);
    }
    return *m_jobs;
}

QString cProjectInfo::Informations()
{
    // A text that came out empty is built again on the next call.
    if (!m_informations.isEmpty())
        return m_informations;
    if (!Interface)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    const auto text = [this](const QString &message, const QVariantList &values) {
        return Interface->Localize(message, values);
    };
    // Called before any Load, it describes an empty summary.
    static const Summary none;
    const Summary &summary = m_summary ? *m_summary : none;
    QString description = summary.filePath;
    if (!summary.damage.text.isEmpty()) {
        m_informations =
            description + Paragraph + cProject::damageText(summary.filePath, summary.damage, Interface);
        return m_informations;
    }
    const QStringList &jobs = summary.jobNames;
    if (!jobs.isEmpty()) {
        QString shown;
        qsizetype named = 0;
        for (const QString &job : jobs) {
            // The first name is always shown. For example, with ten names of 12 characters, five
            // names make 68 characters; a sixth would make 82, past 80, so the text reads "and 5
            // more".
            if (named > 0 && (named == ShownJobs || shown.size() + 2 + job.size() > JobsLineLength))
                break;
            shown += (named++ > 0 ? QStringLiteral(", ") : QString()) + job;
        }
        description += Paragraph + (named < jobs.size()
                                        ? text(QStringLiteral("Jobs: %1 and %2 more"), {shown, jobs.size() - named})
                                        : text(QStringLiteral("Jobs: %1"), {shown}));
    }
    for (qsizetype number = 1; number <= summary.shownRoots.size(); ++number)
        description += Paragraph + text(QStringLiteral("Root %1:%b Source: %2%b Target: %3"),
                                        {number, summary.shownRoots[number - 1].first,
                                         summary.shownRoots[number - 1].second});
    // For example, 6 roots show 4 locations and then "2 more roots".
    if (summary.roots > ShownRoots)
        description += Paragraph + text(QStringLiteral("%1 more roots"), {summary.roots - ShownRoots});
    m_informations = description;
    return m_informations;
}

} // namespace zaltor
