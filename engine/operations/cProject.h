#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "contract/Enumerations.h"
#include "engine/model/ProjectBase.h"
#include "engine/operations/ProjectWrites.h"
#include "engine/storage/IniFile.h"

#include <QObject>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace zaltor {

class cInterface;
class cJob;

// The project document: options, the four ignore lists (with the other rules the model reads, in
// ProjectBase), the jobs, and the store the project file is read into and written from.
class cProject : public ProjectBase
{
    Q_OBJECT

public:
    cProject();
    ~cProject() override;

    bool SyncAutoApplySettings = false;
    bool SyncStopOnErrors = true;
    bool SyncSystemCopy = false;
    bool SyncCreateEmptyFolders = false;
    bool CopyFileAttributes = false;
    qint32 SpeedLimit = 0; // KB/s as entered
    bool SpeedLimitEnabled = false;
    qint32 CompareOptions = 8;              // QCompareOptions; tag files for a new project
    qint32 CompareFilter = 0;               // QCompareFilter
    qint32 TaggingOptions = TagDefault;     // held for callers, not stored
    DateTime TaggingDate;                   // held for callers, not stored
    IniFilePtr INI;
    cInterface *Interface = nullptr;
    bool Loaded = false;
    static constexpr qint32 MainCompatibleVersion = 800;
    qint32 FileCompatibleVersion = 0;
    Collection<std::shared_ptr<cJob>> Jobs;
    bool ReadOnly = false;

    // Disposes every job and drops them.
    void Dispose();

    // Reads the project file into this new project and makes its roots in the engine under new
    // numbers, every stored reference following them; the roots connect last and show. A file
    // that can't be read, of another version or damaged (cut short inside a line, a key or section
    // given twice, a root folder that isn't a root key or lacks a location or date, a job or task
    // number not written as one, a task number twice, a task without its type, switches or roots,
    // a task naming a root the file lacks, a sync task without the options of both sides)
    // changes nothing, here or in the engine, and gives false with the reason in LastError.
    bool LoadSettings(cInterface *front, const QString &filePath);
    // A load under way stops where it next lets the window work: while its file is read, decoded,
    // looked at or its jobs made, it fails with nothing of the file taken; while its roots connect,
    // those not connected yet are taken unconnected, and nothing is made for them.
    void StopLoading() { m_stopLoading = true; }
    // Reads one job and its tasks from ini, their old root keys mapped to new ones; the task root
    // lists are rewritten there to the new keys. The caller adds the job to Jobs. oldForm is set
    // where a value was read from where earlier versions wrote it, which a save moves.
    std::shared_ptr<cJob> LoadJob(IniFile &ini, qint32 jobID, const Dictionary<QString> &rootMapping,
                                  bool &oldForm);
    // Writes the project into its store and saves it, to filePath when given (which becomes the
    // project's file); false with the reason in LastError when it could not be saved.
    bool WriteSettings(const QString &filePath = QString());
    // Whether saving now would change the file: the options, ignore lists, roots and mapped
    // folders as the store holds them, the jobs as they were last read or written.
    bool IsChanged() const;
    // True marks the store changed; false takes the current state into the store, unchanged.
    void setIsChanged(bool changed);

    // The file's name without folder and extension, ">new project<" (translated) without a file.
    QString DisplayName() const;
    QString LastError() const { return m_lastError; }

    // Why a project file's store can't be loaded whatever its version, empty when the file (its
    // File) ends its lines and itself as the program ends every file it writes and its roots, jobs
    // and tasks are sound: the reason in English with its values, to be put into the user's
    // language where the translation table may be read (damageText). It reads the store and its
    // file and nothing else, so it may run on any thread. An empty text for a sound file. goOn, when given, is asked
    // before each job; where it answers false the look stops, finding nothing.
    struct Damage
    {
        QString text;
        QVariantList values;
        // The text is the whole message, with the file as its one value.
        bool lineFeedEnds = false;
    };
    static Damage structuralDamage(const IniFile &ini, const std::function<bool()> &goOn = {});
    // The words for a damage of the file ("The project file ... is damaged or incomplete: " and the
    // reason); empty for none.
    static QString damageText(const QString &file, const Damage &damage, cInterface *front);

signals:
    void OnBeforeLoad(const QString &filePath);
    void OnBeforeSave(const QString &filePath);

private:
    struct Loading;

    // Writes the options, ignore lists, jobs and the engine's shown roots into ini (or checks or
    // records them there).
    void WriteProject(ProjectWrites &ini) const;
    // Writes one job and its tasks into ini.
    void WriteJob(const cJob &job, ProjectWrites &ini) const;
    // Writes the state into the store, which then holds the jobs as they are now.
    void writeState();
    bool createRoots(Loading &loading);
    void restoreMappedFolders(Loading &loading) const;
    void renumberRootFolders(Loading &loading) const;
    void readOptions(Loading &loading);
    void rollBack(Loading &loading);
    QString text(const QString &message, const QVariantList &values = {}) const;

    QString m_lastError;
    bool m_stopLoading = false;
    // Mapped folders of the loaded file that could not be attached ("s:" or "t:" and the path):
    // saving keeps them for the next load, as the user never detached them.
    QSet<QString> m_unattachedMappedFolders;
    // The fingerprints of the jobs as they were last read or written, in their order; none when
    // unknown (a project never saved).
    std::optional<QList<ProjectWrites::Fingerprint>> m_writtenJobs;
};

using cProjectPtr = std::shared_ptr<cProject>;

} // namespace zaltor
