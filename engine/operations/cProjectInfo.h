#pragma once

#include "contract/Collection.h"
#include "engine/operations/cProject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zaltor {

class cInterface;
class cJob;

// A project file read for the start dialog without opening the project: its jobs, by name and
// number, and a short description. Nothing is created or connected; any version is read.
class cProjectInfo
{
public:
    // What the description is made of, read from the file without the store being kept (a
    // project of many jobs takes hundreds of megabytes in it). Read makes it on any thread: it
    // reads the file and touches nothing else of the program, neither its translations nor its
    // settings nor its log.
    struct Summary
    {
        // The file read; empty when it could not be read.
        QString filePath;
        // The jobs' numbers and names, in file order; none for a damaged project.
        QList<qint32> jobIDs;
        QStringList jobNames;
        // The first roots' locations (source, target), without credentials, and how many roots
        // there are.
        QList<std::pair<QString, QString>> shownRoots;
        qsizetype roots = 0;
        cProject::Damage damage;
    };
    // Reads the file's summary. goOn, when given, is asked as the read goes; where it answers
    // false the read stops and gives none.
    static std::shared_ptr<const Summary> Read(const QString &filePath, const std::function<bool()> &goOn = {});

    // For the texts and the log.
    cInterface *Interface = nullptr;

    // Reads the file now; one that can't be read leaves FilePath empty.
    void Load(cInterface *front, const QString &filePath);
    // Takes a summary read elsewhere. A damaged project's reason is logged here, once.
    void Load(cInterface *front, std::shared_ptr<const Summary> summary);
    QString FilePath() const { return m_summary ? m_summary->filePath : QString(); }
    // The jobs' names in file order.
    QStringList JobNames() const { return m_summary ? m_summary->jobNames : QStringList(); }
    // Built on the first read. A damaged project has none (it would not load either).
    const Collection<std::shared_ptr<cJob>> &Jobs();
    // The path, the first jobs' names and the first roots' locations, with how many more there
    // are; for a damaged project the path and the reason. Kept once built.
    QString Informations();

private:
    std::shared_ptr<const Summary> m_summary;
    std::optional<Collection<std::shared_ptr<cJob>>> m_jobs;
    QString m_informations;
};

} // namespace zaltor
