#pragma once

#include "contract/cpFile.h"
#include "contract/cpFolder.h"
#include "contract/iPC.h"
#include "engine/model/ChangeGuard.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/operations/FolderLook.h"
#include "engine/operations/Outcome.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace zaltor {

class cFileStream;
class cInterface;
class cJobTask;
class cRoot;
class cRootSynchronizer;
class cTransactionStatus;
class SyncPlan;

// The engine's transfer operation: copies or moves a selection from one side of the tree into a
// folder of the tree or a location, and synchronises roots, both through the one-file transfer
// CopyFile. Every byte goes through a read stream on the source connection and a write stream on
// the target connection. It runs on the window thread, reports progress through Status and its
// signals, asks before overwriting and stops between blocks when its task is canceled.
//
// Signals whose handler answers through a pointer (OnBeforeOverwrite) must be connected with
// Qt::DirectConnection: the operation reads the answer when the signal returns.
class cSyncInterface : public QObject
{
    Q_OBJECT

public:
    cSyncInterface();
    ~cSyncInterface() override;

    cInterface *Interface = nullptr;
    // Progress of the current run; a new one for every run.
    std::shared_ptr<cTransactionStatus> Status;
    std::shared_ptr<cJobTask> Task;
    // Least number of milliseconds between two progress signals.
    qint32 UpdateInterval = 400;
    // Tick of the last progress signal.
    qint64 LastUpdateTime = 0;
    // The last run's result line, as logged, and how many elements it left out or failed at, each
    // counted once.
    QString LastResult;
    qsizetype LastLeftOut = 0;
    // Why the last InitializeSync refused the run, before it made anything; empty where it did
    // not.
    QString LastRefusal;

    // A new Status with the selection's totals of the side copied from, and the project's speed
    // limit.
    bool InitializeCopy(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection);
    // Copies (with CopyMove in the task's CopyOptions moves) the task's selection from side
    // sourceDirection into targetFolder's side targetDirection or, without a folder, into the
    // location of targetPlugin. True when every folder and file was copied.
    bool CopySelection(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection,
                       const cFolderPtr &targetFolder, qint32 targetDirection, iPCPtr targetPlugin);
    // Copies one folder's listed files (and with CopyRecursive its listed subfolders) to the full
    // path targetFolderPath on targetPlugin; targetParentFolder is the tree folder that receives
    // it, when there is one. targetPFolder, when given, receives the target folder's record.
    bool CopyFolder(const cFolderPtr &folder, qint32 sourceDirection, const cFolderPtr &targetParentFolder,
                    qint32 targetDirection, iPCPtr targetPlugin, const QString &targetFolderPath,
                    cpFolderPtr *targetPFolder, qint32 options);
    // How a copy ended: put in place, failed (the task was told why), dropped unwritten once the
    // run stopped, or left out (logged and counted); never Later.
    using CopyFinished = std::function<void(Outcome)>;
    // Copies one file of the tree. Without sourcePFile the source is the file's side
    // sourceDirection. With targetParentFolder the target is that folder's side targetDirection,
    // else the full path targetFilePath on targetPlugin. True only when the file was transferred
    // completely and its copy was put in place.
    //
    // With finished, the target's location may finish the write on a thread of its own while the
    // run goes on: CopyFile then returns true once the content is handed over, and finished tells
    // how the copy ended when that is known (at once for a copy that ended here); only then does
    // the file count as copied. The run's end waits for every copy handed over.
    bool CopyFile(const cFilePtr &sourceFile, qint32 sourceDirection, iPCPtr sourcePlugin,
                  cpFilePtr sourcePFile, const cFolderPtr &targetParentFolder, qint32 targetDirection,
                  iPCPtr targetPlugin, const QString &targetFilePath, cpFilePtr targetPFile, qint32 options,
                  const CopyFinished &finished = {});

    // A new Status with the task's speed limit and the totals of every root the task synchronises;
    // connects their destinations. False when a root's synchronisers can't be prepared, or when
    // the run is refused (LastRefusal), which is decided before any destination is connected.
    bool InitializeSync(const std::shared_ptr<cJobTask> &task);
    // Synchronises the task's tagged files, folder by folder, as each root's two synchronisers say.
    // A job's task prepares itself. True when every folder and file step succeeded.
    bool SyncSelection(const std::shared_ptr<cJobTask> &task);
    // The sync times of the roots a completed run of the task synchronised: the complete sync's for
    // a selection of whole roots, else the partial sync's.
    static void RecordCompletion(const cJobTask &task);
    // Whether a job's sync works on a root whose folder was never listed (nothing of the run
    // compared it), or one with a location gone from where it was listed: the sync leaves it alone
    // and counts it among what it left out, or refuses it, where a sync with nothing to do would
    // report it done.
    static bool LeavesRootAlone(const cJobTask &task);

    // Whether the folder at targetFolderPath on targetPlugin is the folder's side sourceDirection
    // or lies below it, as the file systems tell (the paths, where they can't).
    static bool copiesIntoItself(const cFolder &folder, qint32 sourceDirection, iPC &targetPlugin,
                                 const QString &targetFolderPath);

signals:
    void OnCopySelectionStart();
    void OnCopySelectionEnd();
    // The target exists. The handler may set *cancel (end the run) or *skip (leave this file).
    void OnBeforeOverwrite(const zaltor::cpFile *sourceFile, const zaltor::cpFile *targetFile, bool *cancel,
                           bool *skip);
    // Progress of a file, at most once per UpdateInterval.
    void OnCopyFile(zaltor::cFileStream *sourceFileStream, zaltor::cFileStream *targetFileStream);
    void OnUpdate();
    void OnSyncStart();
    void OnSyncEnd();

private:
    // Which folders a run of files of one folder has made already, so each is made once.
    struct FolderFlags
    {
        bool source = false;
        bool target = false;
        bool sourceBackup = false;
        bool targetBackup = false;
    };

    // A copy whose write its target's location finishes on a thread of its own.
    struct PendingCopy
    {
        iPCPtr plugin;
        // The write stream's record, by which the location hands the write back.
        cpFilePtr record;
        cFolderPtr targetFolder;
        qint32 targetDirection = 0;
        qint64 size = 0;
        CopyFinished finished;
    };
    // One file's copy under way: its two ends and their streams (see the .cpp).
    struct FileCopy;
    // What a step done adds to the figures of a side's synchroniser; {} adds nothing.
    struct Count
    {
        cRootSynchronizer *by;
        void (cRootSynchronizer::*add)(qint64);
        qint64 size;
    };

    cInterface &front() const;
    bool canceled() const;
    // CopyFile's work, step by step below; a copy handed over to finish later is left to
    // takeFinishedCopies.
    Outcome copyFile(const cFilePtr &sourceFile, qint32 sourceDirection, iPCPtr sourcePlugin, cpFilePtr sourcePFile,
                     const cFolderPtr &targetParentFolder, qint32 targetDirection, iPCPtr targetPlugin,
                     const QString &targetFilePath, cpFilePtr targetPFile, qint32 options,
                     const CopyFinished *finished);
    // The copy's target record and connection, and its tree node where it goes into the tree.
    void findTarget(FileCopy &copy, const QString &targetFilePath, cpFilePtr targetPFile);
    // Throws where the copy must not be made at all: an end that left the tree, a target that is
    // its source, a place the run reads, a name that differs from another only in case.
    void refuseCopy(const FileCopy &copy, const cFile *sourceFile, qint32 options);
    // Whether an existing target may be written: the user's answer, and the target still as listed.
    Outcome mayOverwrite(FileCopy &copy);
    Outcome openStreams(FileCopy &copy, qint32 blockSize, bool mayFinishLater);
    // Moves the content block by block; a source changed meanwhile leaves the file out.
    Outcome transfer(FileCopy &copy, qint32 blockSize);
    // Dates the copy and has its location put it in place, now or later.
    Outcome putInPlace(FileCopy &copy, const CopyFinished *finished);
    // A move's source goes once its copy is in place, while it is what the copy read.
    Outcome removeMoved(FileCopy &copy, const cFilePtr &sourceFile);
    // A copy in place: the tree's folder learns of it and the figures count it.
    void copied(const cFolderPtr &targetFolder, qint32 targetDirection, cpFile &written, qint64 size);
    // Ends the copies whose writes their locations finished meanwhile (with wait, each location
    // first waits for one): a failure is the task's error, and the location goes on with its other
    // writes unless the run stops.
    void takeFinishedCopies(bool wait);
    // Waits, letting the window work, until every copy handed over has ended; once the run has
    // stopped, the writes not started yet are dropped.
    void finishCopies();
    // The target record of a copy into the tree folder, asking the connection where the tree can't
    // say whether the file exists.
    cpFilePtr treeTarget(const cpFile &source, const cFolderPtr &targetParentFolder, qint32 targetDirection,
                         cFilePtr &targetNode);
    // The run's last log line: completed or canceled, and whether errors were met or elements left
    // out; the line and the count stay for the window.
    void logResult(qsizetype leftOut);
    // Syncs what the folder's loaded lists hold; a folder whose lists were never read holds
    // nothing for the run, which counts it left out.
    bool syncFolder(const cFolderPtr &folder);
    bool syncFiles(const cFolder::FileList &files, bool multiselect);
    bool syncFile(const cFilePtr &file, FolderFlags &flags);
    // Deletes one side's copy of a tree file and updates the tree; a file no longer as listed is
    // left out.
    Outcome DeleteFile(const cFilePtr &file, qint32 direction);
    // Creates a folder, with the folders above it, by its full path on a connection, as a write of
    // side (see ChangeGuard).
    Outcome CreatePluginFolder(const QString &folderPath, const iPCPtr &plugin, qint32 side);
    // Creates a tree folder on one side (with any of its parents missing there) and merges it.
    Outcome CreateFolder(const cFolderPtr &folder, qint32 direction);
    // Carries how a step of a file's sync ended to the run's counts, the one place that does: a
    // step done counts with count, a failed one is logged with the file's name and the step's text
    // (the step has told the task already), one left out was counted where it was met. Gives the
    // outcome back.
    Outcome tally(Outcome outcome, const cFile &file, const char *failure, const Count &count = {});
    // What a sync does with the file along its direction: from the side it comes from (0: no copy),
    // creating its copy on the other side or overwriting it, as that side's synchroniser says.
    struct CopyStep
    {
        qint32 from = 0;
        bool create = false;
    };
    static CopyStep copyStep(const cFile &file, const cRootSynchronizer &S, const cRootSynchronizer &T);
    // Whether a sync deletes the file as an orphan of the one side it is on.
    static bool deletesOrphan(const cFile &file, const cRootSynchronizer &S, const cRootSynchronizer &T);
    // Whether a sync of the file's root changes the file: copies it, or deletes it as an orphan.
    static bool changes(const cFile &file);
    // Counts the file among what its kept root left undone, for the run's count of what it left
    // out; nothing for a root that runs on.
    void leaveUndone(const cFile &file);
    // Deletes an orphan folder of one side once everything in it was handled, only when empty.
    void deleteOrphanFolder(const cFolderPtr &folder, qint32 side);
    // The synchronizer of side where the sync deletes the folder as an orphan of that side; none
    // otherwise.
    cRootSynchronizer *orphanOf(const cFolder &folder, qint32 side) const;
    QString orphanFailure(const QString &path, qint32 side);
    // Before a folder the sync deletes as an orphan is emptied: askFirst.
    bool askOrphanFolder(const cFolderPtr &folder, bool &removed);
    // Before the folder is emptied on side to be removed (an orphan, a folder moved away): its
    // location is asked whether it is a link shown as a folder, which goes by its own name
    // (removed), so that nothing it leads to is emptied. False where that can't be told (the task
    // told why, with context): nothing in it is deleted then.
    bool askFirst(const cFolderPtr &folder, qint32 side, const QString &context, bool &removed);
    // Whether the run may touch root: where one side lists empty while the other holds elements
    // that the run would delete as orphans (an unmounted disk looks like that), the user must say
    // so first. A refusal, or nobody to ask, is a task error and the root is left alone.
    bool confirmEmptySide(cRoot &root);
    // Whether both sides of root are connected; a task error names a location that isn't.
    bool reachable(cRoot &root);
    bool keeps(const cRoot *root) const;
    // A location of the run is gone from where it was connected: nothing more of root is done, and
    // the task is told why, once and critically (see Outcome::LocationGone). The run's walk goes
    // on over the root, counting what it leaves undone, as it does over a root kept from the start.
    void stopRoot(cRoot *root);
    // Whether a copy goes on: not cancelled, and no location of it gone.
    bool copyGoesOn() const;
    // A copy over the task's roots begins for the guard, reading the sides given (1, 2, 3); it
    // ends when the returned object goes.
    auto guardRun(const cJobTask &task, qint32 sides);
    // Why the run may not change the folder or file at path through plugin on side (see
    // ChangeGuard); empty when it may.
    QString refusal(const iPCPtr &plugin, const QString &path, qint32 side, bool folder);
    // Whether the file of the record listed is still as listed, looked at now: done where it is;
    // one that is not, or that the location would not reach, is left out (logged and counted).
    // A file of a folder the run empties to remove it is looked at in its folder's listing
    // (FolderLook).
    Outcome looked(iPC &plugin, const cpFile &listed, bool emptying = false);

    // The task InitializeSync prepared; cleared when its run ends, so a job's next run and its
    // other sync tasks prepare themselves.
    const cJobTask *m_preparedFor = nullptr;
    // The task whose InitializeSync failed other than by a refusal: its run fails at once, without
    // connecting its locations, or asking about a missing folder, a second time.
    const cJobTask *m_unprepared = nullptr;
    // What the current run reads, so that nothing of it is deleted, overwritten or moved.
    ChangeGuard m_guard;
    // The plan of the current sync's run.
    std::shared_ptr<const SyncPlan> m_plan;
    // Roots of the current run that stay untouched, or that are touched no more, in the order they
    // were kept, with the number of files each left undone.
    std::vector<std::pair<cRoot *, qint64>> m_keptRoots;
    // Copies handed over and not ended yet, and the locations that finish them.
    std::vector<PendingCopy> m_pending;
    std::vector<iPCPtr> m_finishing;
    // A copy of the run failed after it was handed over.
    bool m_failedCopies = false;
    // Folders of the run whose lists were never read.
    qint64 m_unlisted = 0;
    // The look at the files of the folder being emptied, and the folder a move empties now.
    FolderLook m_folderLook;
    const cFolder *m_movedFolder = nullptr;
    // Bytes the run has read so far, of files whose writes finish later too: what the speed limit
    // and the progress count, before the writes are done.
    double m_moved = 0;
};

} // namespace zaltor
