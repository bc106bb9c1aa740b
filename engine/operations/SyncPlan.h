#pragma once

#include "engine/model/ChangeGuard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace zaltor {

class cInterface;
class cJobTask;
class cRoot;
class iPC;

// What the syncs of one run write and read, decided once before the run's first change: a job's
// run, by its first sync that gets to work, or one sync alone (a window's, a job's task run by
// itself). Each
// root's locations, backup folders and alternate destinations are resolved once. The run is
// refused where something would be lost:
// - a backup folder or an alternate destination lies inside a location of its own root, and the
//   ignore list doesn't keep it out of that location's listing;
// - what one root's sync writes (the side it copies into, both sides of a two-way sync, its
//   backup folders and alternate destinations) is, holds or lies inside what another root's sync
//   writes, in whatever order they run; but roots may copy into one side where none of them
//   deletes there or copies from there, and may share a backup folder, where no backup replaces
//   one that the run made (backedUpAt);
// - a sync would act on a listing that another root's sync changed: a root that reads a place
//   another one's sync writes, and whose sync comes in the same task or later, is listed anew
//   between them (by a compare of it that lists it fresh, or with Recompare or Update).
// Places that roots only read are no reason. What a sync of the plan may change while it runs,
// where a link or a mount may have moved meanwhile, its ChangeGuard tells by the same rules.
class SyncPlan
{
public:
    // The plan of the run the sync task belongs to: its job's, made by the run's first sync, when
    // it is a task of its job; else its own.
    static std::shared_ptr<const SyncPlan> of(cJobTask &task);
    // Why the run may not change anything; empty when it may.
    const QString &refusal() const { return m_refusal; }
    // Begins the guard of the task's sync, one of the plan's.
    void guard(ChangeGuard &guard, const cJobTask &task) const;
    // The file (as shown) whose backup the run made at path already, through the backup folder of
    // connection, whatever root's it was; empty where none.
    QString backedUpAt(iPC &connection, const QString &path) const;
    // The run made a backup of the file shown at path.
    void backedUp(iPC &connection, const QString &path, const QString &file) const;

private:
    // A task of the run that lists or syncs roots.
    struct Step
    {
        const cJobTask *task = nullptr;
        QString name;
        QList<cRoot *> roots;
        bool sync = false;
        // A compare that lists its roots anew where they were listed already.
        bool relists = false;
        // A sync's: what it writes, in m_written.
        QList<qsizetype> writes;
    };
    // A place a sync of the run writes, once for each root.
    struct Written
    {
        ChangeGuard::Write write;
        // A backup folder or an alternate destination.
        bool destination = false;
    };
    // Where the files of a backup folder lie: below the outermost backup folder of the run that
    // is or holds it by its names (written), by the names between them (below, each after "\").
    struct BackupHome
    {
        qsizetype written = -1;
        QString below;
    };

    SyncPlan(cJobTask &first, bool ofJob);
    // The task as a step; running: the sync that begins now.
    void addStep(cJobTask &task, bool running);
    void addWrites(qsizetype step, cRoot &root);
    // The step of the task's sync, from the plan's first on; -1 where none.
    qsizetype stepOf(const cJobTask &task) const;
    // Whether the root has a listing when the step runs.
    bool listedAt(const cRoot *root, qsizetype step) const;
    // The roots whose sync at or after step goes by their listing as it stands at step, each
    // with the step of that sync.
    QHash<const cRoot *, qsizetype> listedFor(qsizetype step) const;
    void findBackupHomes();
    // Whether the roots of two places written one inside the other may both write them.
    bool shared(qsizetype a, qsizetype b) const;
    QString backupKey(iPC &connection, const QString &path) const;
    QString decide();

    cInterface *m_engine = nullptr;
    QList<Step> m_steps;
    QList<Written> m_written;
    QHash<const cRoot *, QList<ChangeGuard::Read>> m_reads;
    // The sync that made the plan.
    qsizetype m_first = 0;
    // The roots listed when the plan was made, and the step of each root's first compare after.
    QSet<const cRoot *> m_listed;
    QHash<const cRoot *, qsizetype> m_firstCompare;
    // Places of backup folders and alternate destinations by location, and the places each
    // root's syncs write.
    QHash<QString, Place> m_places;
    QHash<QPair<const cRoot *, QString>, qsizetype> m_writtenAt;
    // The backup folders: each one's home by its place in m_written, and its place in m_written
    // by its connection's location.
    QHash<qsizetype, BackupHome> m_backupHomes;
    QHash<QString, qsizetype> m_backupAt;
    // The backups the run made so far, by their places, each with the file it was made of.
    mutable QHash<QString, QString> m_backups;
    QString m_refusal;
};

} // namespace zaltor
