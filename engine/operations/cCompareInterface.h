#pragma once

#include "engine/model/CompareProgress.h"
#include "engine/model/cFolder.h"
#include "engine/operations/RunChanges.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

namespace zaltor {

class CFolderState;
class cFileStream;
class cInterface;
class cJobTask;
class cRoot;
class cTransactionStatus;

// The compare and binary-compare operation: lists both sides of the selected folders into the
// tree, gathers the totals of each side and, on request, compares candidate pairs byte by byte
// and corrects their copy directions. Runs on the window thread; the windows cancel through the
// task's State.
class cCompareInterface : public QObject
{
    Q_OBJECT

public:
    cCompareInterface();
    ~cCompareInterface() override;

    // The engine's one compare operation (its CompareInterface), made when first asked for.
    static cCompareInterface &of(cInterface &front);

    // Least number of milliseconds between two progress signals.
    qint32 UpdateInterval = 400;
    // Tick of the last progress signal, shared by both operations.
    qint64 LastUpdateTime = 0;
    // Progress of the binary compare; a new one for every run.
    std::shared_ptr<cTransactionStatus> Status;
    // Totals of each side of the last compare.
    std::shared_ptr<CFolderState> SourceFolderState;
    std::shared_ptr<CFolderState> TargetFolderState;
    // Pairs byte-compared by the last binary compare, failed ones included, a canceled one not.
    qint64 BinaryFilesCount = 0;
    qint64 BinaryDifferenciesCount = 0;
    // Source bytes of the pairs compared to their end or to a difference.
    double FilesSize = 0;
    // The engine's progress record: the files listed and the folder the compare is in.
    CompareProgress *Progress = nullptr;
    std::shared_ptr<cJobTask> Task;
    cInterface *Interface = nullptr;

    void CompareSelection(const std::shared_ptr<cJobTask> &task);
    // Before a job's sync: each root it syncs that a command task of the run may have changed
    // since the root's last compare (see RunChanges::commandSince) has its loaded lists read anew,
    // as a compare reads them, the nodes and their choices kept where nothing changed. No place is
    // taken anew: a location gone since that compare is left to the sync, which refuses its root,
    // and a folder below it that lies on another device since is left out. An element whose kind
    // changed since that compare (a file that became a link or a folder, a folder that became a
    // file) is left out until the root's next compare, logged and counted: nothing it leads to is
    // copied, backed up or deleted.
    void ListBeforeSync(const std::shared_ptr<cJobTask> &sync);
    // With getSettingsOnly it only counts the candidates into Status's totals.
    void CompareSelectionBinary(const std::shared_ptr<cJobTask> &task, bool getSettingsOnly = false);

signals:
    void OnUpdate();
    void OnCompareFileBinary(zaltor::cFileStream *sourceFileStream);
    void OnCompareBinaryInitialize(const std::shared_ptr<zaltor::cJobTask> &task);
    void OnCompareBinaryStart();
    void OnCompareBinaryEnd(const std::shared_ptr<zaltor::cJobTask> &task);

private:
    bool canceled() const;
    void log(const QString &text, const QVariantList &values, qint32 logType);
    void CompareFolder(const cFolderPtr &folder, bool recompare);
    // Whether a compare with options reads all of the folder anew: nothing of it was listed yet,
    // or it lists it and every folder below it again.
    static bool readsWhole(const cFolder &folder, qint32 options);
    // Lists anew the loaded lists of the part of the folder's tree that an earlier task of the
    // job's run may have changed (top: the part begins at this folder); what is not loaded the
    // walk lists as it comes to it. With kinds, before a sync: a child whose kind changed is held
    // and noted there (see ListBeforeSync).
    void listChanges(cFolder &folder, const RunChanges::Part &part, bool top, RunChanges *kinds = nullptr);
    // Whether both lists of the folder are loaded.
    static bool listed(const cFolder &folder);
    // Lists the folder's lists that are not loaded, and those of every folder below it.
    void listWhole(cFolder &folder);
    // Holds the folder's children of the names changed, noted in changes: their kind changed on the
    // side given since the last compare.
    void holdChangedKinds(cFolder &folder, const QHash<QString, qint32> &changed, RunChanges &changes);
    // Tells the locations of the folder's sides which of its subfolders, listed before the walk,
    // the walk goes into next, so that they may read them ahead.
    void walkKnown(cFolder &folder);
    bool IsBinaryCandidate(const cFile &file) const;
    // The folder's loaded files that the binary compare reads, and with CompareRecursive those of
    // its loaded subfolders, in the order they are compared.
    void collectCandidates(cFolder &folder, std::vector<cFilePtr> &pairs) const;
    // Compares the pairs in turn, their locations reading the next ones ahead meanwhile.
    void compareCandidates(const std::vector<cFilePtr> &pairs);
    // -1 identical, 0 different, -2 canceled or failed.
    qint32 CompareFilePair(const cpFilePtr &sourceFile, const iPCPtr &sourcePlugin,
                           const cpFilePtr &targetFile, const iPCPtr &targetPlugin);
    // The plug-in's record of the file's side, for a file in the folder whose location path
    // (with the separator) is folderPath. A record from the last pair is refilled when nobody
    // else holds it.
    cpFilePtr pluginFile(const cFile &file, qint32 side, const QString &folderPath, cpFilePtr &spare);

    // Signals raised by the binary compare; a handler may pump events, which can rename or free
    // folders, so paths made before one are made again.
    quint64 m_signalsRaised = 0;
    // Roots the running compare leaves alone (their sides nest); the binary compare reads none of
    // their files.
    QSet<const cRoot *> m_leftAlone;
    // The blocks of both sides, kept from pair to pair.
    QByteArray m_sourceBuffer;
    QByteArray m_targetBuffer;
};

} // namespace zaltor
