#pragma once

#include "contract/Collection.h"
#include "contract/Enumerations.h"
#include "contract/cCommand.h"
#include "contract/cPluginProperties.h"
#include "contract/cpFile.h"
#include "contract/cpFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zaltor {

class cFileStream;
class cPluginInterface;

using cpFiles = Collection<cpFilePtr>;
using cpFolders = Collection<cpFolderPtr>;
using cpFilesPtr = std::shared_ptr<cpFiles>;
using cpFoldersPtr = std::shared_ptr<cpFolders>;

// A write that a location finished on a thread of its own (see cFileStream::MayFinishLater).
struct FinishedWrite
{
    // The stream's record, as the host gave it.
    cpFilePtr File;
    // The written file's record; none when the write failed or was dropped.
    cpFilePtr Written;
    // Why it failed, as the location logged it and keeps it as its last error.
    QString Failure;
    // Dropped before it started (the host said so after a failure): nothing of it was written.
    bool Dropped = false;
    // Left out rather than failed (see cPluginProperties::LastErrorLeftOut): nothing was written.
    bool LeftOut = false;
    // Failed because the location is gone (see cPluginProperties::LastErrorLocationGone).
    bool LocationGone = false;
};

// A location connection. Paths are absolute in the plug-in's own syntax: the connection's Location,
// then "\" and one name per level. Once connected, every operation catches its own failures, logs
// them and answers none, false or a Deleted record, keeping the text in Properties().LastErrorMessage.
class iPC
{
public:
    virtual ~iPC();

    virtual QString InitialLocation() const;
    virtual QString Location() const;
    virtual QString LocationName() const;
    // The descriptor, the same object for the connection's whole life.
    virtual cPluginProperties &Properties() = 0;
    virtual qint32 Settings() const;
    virtual bool Connected() const;
    virtual cPluginInterface *PluginInterface() const;
    virtual void setPluginInterface(cPluginInterface *pluginInterface);

    virtual void Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation);
    virtual bool Connect(qint32 create = BoolNotSet);
    virtual void Disconnect();

    // A collection keyed by name (compared exactly); none on failure.
    virtual cpFilesPtr GetFiles(const QString &folderPath);
    // A missing file gives a record with Deleted set; none on failure.
    virtual cpFilePtr GetFile(const QString &filePath);
    // The same, asked of the location at this moment, never answered from a listing kept
    // earlier: what a run looks at just before it changes the file. By default GetFile.
    virtual cpFilePtr GetFileNow(const QString &filePath);
    // The files of the folder, asked of the location at this moment as GetFileNow asks for one:
    // what a run looks at before it deletes the files of a folder it empties, where one listing
    // costs less than a look at each file. False where the location gives no such listing, and the
    // run looks at each file: by default. Otherwise true, with none in files on failure (kept as
    // for GetFiles).
    virtual bool GetFilesNow(const QString &folderPath, cpFilesPtr &files);
    virtual cpFoldersPtr GetFolders(const QString &folderPath);
    virtual cpFolderPtr GetFolder(const QString &folderPath);
    // Records of files this location listed to the minute (cpFile::TimeToMinute) whose time the
    // host can't tell from the other side's, which lies in that minute: before the compare decides,
    // each one the location can give the time of to the second gets it, with TimeToMinute false;
    // the others stay as they are. By default nothing changes.
    virtual void ExactTimes(const QList<cpFile *> &files);

    virtual bool DeleteFile(cpFile &file, qint32 options);
    virtual bool DeleteFolder(cpFolder &folder, qint32 options);
    // The host is about to empty the folder to delete it (an orphan folder of a sync, a folder moved
    // away): a location whose listings may show a link to a folder as a folder asks now whether it
    // is one, and removes such a link by its own name, never what it leads to; the record is then
    // Deleted, and the host leaves what the folder showed alone. A folder stays as it is. False,
    // with the failure kept as for DeleteFolder, where that can't be told: nothing in the folder is
    // deleted then. By default a folder listed is a folder.
    virtual bool RemoveIfLink(cpFolder &folder);
    virtual cpFilePtr RenameFile(cpFile &file, const QString &newName);
    virtual cpFolderPtr RenameFolder(cpFolder &folder, const QString &newName);

    virtual bool OpenFile(cFileStream &fileStream);
    // Writes exactly fileStream.BufferSize() bytes from buffer.
    virtual bool WriteFile(cFileStream &fileStream, const char *buffer);
    // Reads exactly fileStream.BufferSize() bytes into buffer.
    virtual bool ReadFile(cFileStream &fileStream, char *buffer);
    virtual bool SeekFile(cFileStream &fileStream, qint64 position);
    virtual bool CloseFile(cFileStream &fileStream);

    // The host is about to read the file at filePath, listed with size bytes, after those it named
    // before: a location may read it ahead on a thread of its own, so that the file's read stream
    // finds it read. A file the host passes by (it opens a later one) is dropped, and so is every
    // reading at EndFileReadAhead.
    virtual void ReadFileAhead(const QString &filePath, qint64 size);
    virtual void EndFileReadAhead();

    // The writes the location finished on its own threads since the last call (streams it closed
    // with FinishesLater), in any order; with wait, once one has ended, unless none is waiting or
    // under way. After a failure it starts no more until ContinueWrites.
    virtual QList<FinishedWrite> FinishedWrites(bool wait);
    // After a failure: the writes waiting go on, or with proceed false are dropped and handed back
    // by FinishedWrites as Dropped.
    virtual void ContinueWrites(bool proceed);

    virtual cpFolderPtr CreateFolder(const QString &folderPath);
    // Why the location can no longer be reached where it was connected, or last listed anew: its
    // folder is missing, or lies on another device (its disk unmounted, moved, or another mounted
    // there); empty while it can, and where the location can't tell. Nothing is done through a
    // location that is gone.
    virtual QString LocationGone();
    // The host lists the whole location anew from here on (the first listing since connecting, or
    // one that reads again all it had listed): the location lies where its folder lies now, as at
    // connecting, so that a disk mounted on its way since is the one listed. Where the folder is
    // missing, or its disk is gone with nothing mounted in its place (it lies on the disk of a
    // folder above the mount point it lay below), nothing changes: the location counts as gone.
    virtual void ListingAnew();
    // While held, a listing takes no place anew: a folder below the location that lies on another
    // device than when it was listed (a disk mounted over it, or taken from under it, since) fails
    // left out (see cPluginProperties::LastErrorLeftOut), as a change there does. For a listing of
    // what a command may have changed since the compare the run goes by.
    virtual void HoldPlaces(bool hold);
    virtual void ClearFolderCache(const QString &folderPath, bool recursive);

    // The identities of the folder at folderPath and of each folder that holds it on the file
    // system, the folder first, up to the system's root (a path not made yet starts at its nearest
    // existing folder; a folder that a bind mount also shows elsewhere is held by the folders
    // above either place); empty where the location can't tell, and the host compares paths
    // instead. The host refuses to copy a folder into a place whose chain holds that folder, and a
    // run's change of an element whose folder's chain holds a location the run reads.
    virtual QList<ElementIdentity> FolderIdentities(const QString &folderPath);
    // For each mount that shows something below the folder at folderPath (another file system, or
    // a folder of one shown again by a bind mount), the identities of the folder it shows and of
    // each folder that holds it, as FolderIdentities gives them; none where there is no such mount
    // or the location can't tell. Whatever is read through the folder reads what they show: the
    // host holds them inside it when it compares places.
    virtual QList<QList<ElementIdentity>> MountIdentities(const QString &folderPath);

    // The host is about to walk the folders it lists through this connection: each folder's files,
    // then its subfolders, then each subfolder the same way, until EndWalk. A location may read
    // ahead of the walk meanwhile; nothing it read ahead is handed out after EndWalk. Walks may
    // nest; the outermost EndWalk ends them.
    virtual void BeginWalk();
    virtual void EndWalk();
    // Starts reading the files of folderPath on a thread of the location's own, so that the host's
    // next listing of them takes that reading instead of waiting for the disk while its window
    // stands still; ready is called on that thread once the reading is made (or given up). False,
    // and ready never called, where the location reads only on demand. The reading is for the
    // host's next listing on the connection: a listing of another folder, another request or a
    // walk drops it.
    virtual bool ReadFilesAhead(const QString &folderPath, std::function<void()> ready);
    // The host no longer wants the reading it asked for: its next listing of the folder reads it.
    virtual void ForgetFilesAhead(const QString &folderPath);
    // During a walk, the host goes into these subfolders of folderPath (in this order) without
    // asking GetFolders again, because it listed them before the walk began: a location may read
    // them ahead as it does the subfolders GetFolders hands out while the walk lasts.
    virtual void WalkKnown(const QString &folderPath, const QStringList &subfolderPaths);

    // A context command of the connection, or with no command a host word in options[0]
    // ("ShowAbout", "ShowOptions", "OnOptionsChange", "InitNew", any case) and the calling
    // window in options[1].
    virtual QVariant ExecuteCommand(const cCommand *contextCommand, const QVariant &folders = QVariant(),
                                    const QVariant &files = QVariant(), const QVariant &options = QVariant());
};

using iPCPtr = std::shared_ptr<iPC>;

} // namespace zaltor
