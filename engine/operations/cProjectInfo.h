#pragma once

#include "contract/Collection.h"
#include "engine/storage/IniFile.h"

#include <QString>

#include <memory>
#include <optional>

namespace zaltor {

class cInterface;
class cJob;

// A project file read for the start dialog without opening the project: its jobs, by name and
// number, and a short description. Nothing is created or connected; any version is read.
class cProjectInfo
{
public:
    cProjectInfo();

    IniFilePtr INI;
    // For the texts.
    cInterface *Interface = nullptr;

    // Reads the file; one that can't be read leaves FilePath empty.
    void Load(cInterface *front, const QString &filePath);
    QString FilePath() const { return INI->File; }
    // Built on the first read. A damaged project has none (it would not load either); the reason
    // is logged once.
    const Collection<std::shared_ptr<cJob>> &Jobs();
    // The path, the first jobs' names and the first roots' locations, with how many more there
    // are; for a damaged project the path and the reason. Kept once built.
    QString Informations();

private:
    std::optional<Collection<std::shared_ptr<cJob>>> m_jobs;
    QString m_damage;
    QString m_informations;
};

} // namespace zaltor
