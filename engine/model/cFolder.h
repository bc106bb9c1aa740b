#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/iPC.h"
#include "engine/model/CaseTwins.h"
#include "engine/model/ChildChange.h"
#include "engine/model/cFile.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zaltor {

class CFolderState;
class cInterface;
class cRoot;
class cVirtualFolder;

// One folder path below a root, holding both sides at once: where the folder exists, each side's
// date and attributes, the child folders and files, and the counters its State follows from. It
// lists its folder through the connections of its two sides and merges the records they return
// into its children by name. Names compare exactly, as they do on Linux.
//
// A folder owns its children; each child points back through ParentFolder. A child that leaves
// its folder (present on neither side, disposed, or dropped with a cleared list) gets no
// ParentFolder, so a view or selection that still holds it never reaches a folder that is gone.
class cFolder : public std::enable_shared_from_this<cFolder>
{
public:
    using FileList = Collection<std::shared_ptr<cFile>>;
    using FolderList = Collection<std::shared_ptr<cFolder>>;

    cFolder();
    ~cFolder();

    QString Name;
    // Bit 1: something here or below is to be copied from the source, bit 2 from the target.
    qint32 State = 0;
    // The sides on which the folder exists.
    qint32 Exists = 0;
    // True while the folder is being listed; single records are not merged meanwhile.
    bool InProcess = false;
    DateTime SourceDate;
    qint32 SourceAttributes = 0;
    DateTime TargetDate;
    qint32 TargetAttributes = 0;
    qint32 FilesFromSource = 0;
    qint32 FilesFromTarget = 0;
    qint32 FoldersFromSource = 0;
    qint32 FoldersFromTarget = 0;
    qint32 FilesToCopy = 0;
    cFolder *ParentFolder = nullptr;
    // A free mark: the folder tree keeps one here, and an update listing of the parent uses it as
    // its seen mark and leaves it empty.
    QVariant Tag;
    // The sides on which this folder is a mapped folder.
    qint32 VirtualFolderState = 0;
    cInterface *Interface = nullptr;
    iPCPtr Source;
    iPCPtr Target;
    cRoot *Root = nullptr;
    // The folder tree's own node and whether it loaded the subfolders.
    QVariant TreeNode;
    bool TreeSubFoldersLoaded = false;

    // Takes the tree below apart and leaves the folder on neither side, without lists.
    void Dispose();
    void Build(const QString &name, cInterface *front, cRoot *root, const iPCPtr &source,
               const iPCPtr &target, cFolder *parentFolder);

    // The child of that name, listing the files first when they are not loaded.
    std::shared_ptr<cFile> File(const QString &name);
    // A copy of the file list, listed first when not loaded: safe to walk while the tree changes.
    FileList Files();
    // -1 while the files are not loaded; never lists.
    qint32 CountFiles() const;
    std::shared_ptr<cFolder> Folder(const QString &name);
    FolderList Folders();
    qint32 CountFolders() const;
    // The loaded children by 0-based row, without copying the lists: none for a row out of range
    // or a list not loaded; the row of a name, -1 where there is none.
    std::shared_ptr<cFile> fileAt(qsizetype row) const;
    std::shared_ptr<cFolder> folderAt(qsizetype row) const;
    qsizetype rowOfFile(const QString &name) const;
    qsizetype rowOfFolder(const QString &name) const;

    qint32 IconIndex();
    qint32 SubIconIndex();

    // Asks the locations of both sides to read the folder's files on threads of their own for the
    // next listing of them, so that a window can work while they are read; ready is called on
    // such a thread once for each reading started, when it is made. The number of readings
    // started: none once the files are loaded, for an ignored folder, or where no side reads ahead.
    qint32 ReadFilesAhead(const std::function<void()> &ready);
    // The readings asked for are no longer wanted: the next listing reads the disk.
    void ForgetFilesAhead();
    // Lists the files of both sides (QCompareOptions: CompareRecompare reloads, CompareUpdate reads
    // again into the existing nodes).
    void GetFiles(qint32 compareOptions = 0);
    void GetFolders(qint32 compareOptions = 0, bool recompare = false);
    // Lists the loaded files, the loaded subfolders or both again into their nodes, after
    // something outside the tree may have changed the folder: as an update does, but a node whose
    // records are as they were stays as it is, with the direction and tag it has. A list not
    // loaded stays so.
    void ListChanges(bool files, bool folders);
    // Reads the folder's own record again on both sides; false when a side could not be read.
    bool Recompare();
    // Merge one record of a child after an operation; the child made or changed, or none. skipLoad
    // (QBool) decides what happens when the list is not loaded: list it, stop, or start it empty.
    std::shared_ptr<cFile> UpdateFile(cpFile &file, qint32 direction, qint32 skipLoad, bool updateFriends);
    std::shared_ptr<cFolder> UpdateFolder(cpFolder &folder, qint32 direction, qint32 skipLoad,
                                          bool updateFriends, bool reload = false);
    // Applies one side's record of this folder.
    void MergeFolder(const cpFolder &folder, qint32 direction, bool updateFriends = true);

    // Left out of everything a run does, listing included: by the ignore list, or held because a
    // listing left out the name on a side or could not read the folder.
    bool Ignored() const { return m_ignored || m_held; }
    // The ignore list's verdict.
    void setIgnored(bool ignored);
    // The hold the listing sets; only a listing lifts it.
    bool Held() const { return m_held; }
    void setHeld(bool held);
    // Whether the folder holds, at any depth, a name a listing left out or a folder held: it is
    // not empty, whatever its lists show.
    bool HoldsLeftOut() const;
    void UpdateState();
    void ClearChildren();

    // The path as shown: "Root: " and the root's name for a root folder, "../a/b" below it.
    QString DisplayPath() const;
    // A path below this folder's top as shown ("../a/b"), for this folder's own elements too.
    QString belowTop(const QString &path) const;
    QString AbsolutePath(qint32 direction) const;
    // The absolute path of the element of that name in this folder, made at its size in one step;
    // empty where the folder has none (no connection on that side, or dropped from the tree).
    QString AbsolutePath(qint32 direction, QStringView name) const;
    // The relative path: the root key, then "\" and the name of each level.
    QString Path() const;
    // Whether loaded files are tagged; with recursive also in loaded subfolders.
    bool Tagged(bool recursive = false) const;
    void setTagged(bool tagged, bool recursive = false);
    // Tagging and copy-direction requests over the loaded files (and with TagRecursive the loaded
    // subfolders); the number of files changed.
    qint32 TagFiles(bool tagged, qint32 options, DateTime fileDate = DateTime());
    // Files listed while tagging was off get the tags a listing with tagging gives them: each
    // whose direction goes from one side to the other is tagged, its direction kept. Files listed
    // with tagging keep their tags as they are.
    void TagUntaggedListing();
    qint32 SetCopyDirection(qint32 options, DateTime fileDate = DateTime());
    // Proper ancestry within one root; false for the folder itself.
    bool IsSubFolderOf(const cFolder *folder) const;
    bool IsParentFolderOf(const cFolder *folder) const;
    iPCPtr Plugin(qint32 direction) const;
    // Adds this folder's subtree to the two statistics.
    void GetStateInfo(CFolderState &sourceFolderState, CFolderState &targetFolderState, bool recursive,
                      bool forceLoad, bool taggedOnly);
    // Grafts a mapped folder as the child of its name; none when the subfolders are not loaded. A
    // mapped connection that is not connected leaves the child out (ignored), as a failed listing
    // does, so nothing on the other side looks like an orphan.
    std::shared_ptr<cFolder> AddVirtualFolder(cVirtualFolder &virtualFolder, qint32 direction);
    // Called on the mapped node: puts the root's own connection back on that side.
    void RemoveVirtualFolder(qint32 direction);
    // New folder and renames through the connections of the sides in direction. A name that is not a
    // valid file name is refused with a logged message before any connection is called. False when
    // any side refused (its connection's LastErrorMessage says why); the tree shows what each side
    // did.
    bool CreateFolder(const QString &folderName, qint32 direction);
    bool RenameFolder(const std::shared_ptr<cFolder> &folder, const QString &newName, qint32 direction);
    bool RenameFile(const std::shared_ptr<cFile> &file, const QString &newName, qint32 direction);
    // A new record of one side; Deleted where the folder does not exist.
    cpFolderPtr PluginFolder(qint32 direction) const;
    bool IsRootFolder() const;
    void ClearCache(bool recursive, bool virtualLocationOnly);

    // The folder's name and a name on the other side of its parent (or of a folder above) differ
    // only in case: nothing below it gets a direction from the compare, and a sync must neither
    // create nor delete it.
    bool CaseTwin() const;

    // Whether a name typed by the user is a valid file name; a refused one is logged.
    static bool acceptsName(cInterface *front, const QString &name);

    // For child nodes only: a child's direction, tag, state or presence changed.
    void FileStateChanged(cFile *file, qint32 oldDirection, qint32 newDirection, bool oldTagged,
                          bool newTagged);
    void FolderStateChanged(cFolder *folder, qint32 oldState, qint32 newState);

private:
    friend class cFile;
    friend class CaseTwins;

    void ClearFiles();
    void ClearFolders();

    // What the work on the children does differently for the files (FileKind) and for the
    // folders (FolderKind); each piece of it is written once, over the kind.
    struct FileKind;
    struct FolderKind;
    template <typename Kind> using ChildPtr = std::shared_ptr<typename Kind::Child>;

    // Runs change, telling the program before and after it (ChildChange); inside a reset of the
    // same list nothing more is told, the reset says it all.
    template <typename Kind, typename Change>
    void tellChildren(ChildChange::Action action, qsizetype first, qsizetype last, Change &&change);
    // A reset of a whole list: the rows it holds before, and after.
    template <typename Kind, typename Change> void reset(Change &&change);
    // Whether a change of that list is told now.
    template <typename Kind> bool tellsChildren() const;

    template <typename Kind> ChildPtr<Kind> childNamed(const QString &name);
    template <typename Kind> typename Kind::List children();
    template <typename Kind> qint32 count() const;
    template <typename Kind> ChildPtr<Kind> childAt(qsizetype row) const;
    template <typename Kind> qsizetype rowOf(const QString &name) const;
    template <typename Kind> void add(const ChildPtr<Kind> &child);
    // A child present on neither side leaves the list.
    template <typename Kind> void drop(typename Kind::Child *child);
    template <typename Kind> void detach(const typename Kind::List &list);
    // The list let go, or started empty.
    template <typename Kind> void unload();
    template <typename Kind> void startEmpty();
    // After the counts of a list were cleared: the state follows them, and the list goes.
    template <typename Kind> void cleared();

    enum class SideAccess { Skip, Read, Fail };
    // Skip a side on which the folder does not exist; a side on which it exists but whose
    // connection is not connected fails like a listing that returned none.
    SideAccess sideAccess(qint32 side) const;
    // How many characters at the start of Path() the plug-in's location stands for.
    qsizetype locationPartOfPath(iPC &plugin) const;
    bool sidesReadable();
    void failUnconnected(qint32 side);
    // Leaves the folder out after a failure to list it, counted among what the run left out.
    void leaveOut();
    // The same after a listing of its own failed (not a side left unconnected).
    void failListing();
    // Lifts the hold of a folder held by a failed listing of its own, for an update that lists it
    // again: a listing that works now keeps it lifted, one that fails holds it again.
    void readFailedAgain();
    // Holds the child files and folders named as a listing left out on either side: neither is
    // an orphan nor written over, and the run counts them left out, unless the location counted
    // the name already. A source's link that leads nowhere, where no side holds an element of its
    // name, is counted itself unless ignored.
    void holdLeftOut();
    // Counts the link at path, named as a child of this folder, left out: it leads nowhere.
    void countNowhere(const QString &name, const QString &path);
    // Lifts the holds of the names that the last listing of the files no longer left out.
    void releaseHeld();
    // A name a listing left out; nowhere is the path of the source's link there when it leads
    // nowhere; counted, whether the location counted it.
    void noteLeftOut(const QString &name, const QString &nowhere, bool counted);
    // Takes both marks at once; the parent counts the folder as long as neither is set.
    void exclude(bool ignored, bool held);
    // How a list is read: fresh into an empty list that becomes the loaded one; again over the
    // loaded list, each side's names merged into it and those a side no longer lists taken from
    // that side; or again, merging only the names whose records changed.
    enum class Listing { Fresh, Again, Changes };
    // The two-sided listing of the files or the folders.
    template <typename Kind> void listSides(Listing how);
    // An ignored folder lists nothing: its list starts empty.
    template <typename Kind> bool listsNothing();
    // Hands the records of each side that is read to use(side, records); false once a side
    // could not be listed, which leaves the folder out.
    template <typename Kind, typename Use> bool readSides(SideAccess source, SideAccess target, Use &&use);
    template <typename Kind>
    void fillList(std::shared_ptr<typename Kind::List> list, SideAccess source, SideAccess target);
    template <typename Kind>
    void listAgain(const std::shared_ptr<typename Kind::List> &list, SideAccess source, SideAccess target,
                   Listing how);
    void attachVirtualFolders();
    std::shared_ptr<cFolder> newChildFolder(const QString &name);

    // A single merge: whether it goes on, with the list loaded as skipLoad says and the record
    // named; then a child made for a name the list does not hold, which joins it if it is kept.
    template <typename Kind> bool readyToMerge(typename Kind::Record &record, qint32 skipLoad);
    template <typename Kind>
    ChildPtr<Kind> mergeNew(const typename Kind::Record &record, qint32 direction, bool updateFriends);

    // The files below decide again whether they are twins, after this folder changed.
    void refreshCaseTwinScope();

    std::shared_ptr<FileList> m_files;     // none while not loaded
    std::shared_ptr<FolderList> m_folders; // none while not loaded
    CaseTwins m_caseTwins;
    // A name the last listing left out on a side: the path of the source's link of that name when
    // it leads nowhere, else empty; whether the location counted it itself.
    struct LeftOutName
    {
        QString nowhere;
        bool counted = false;
    };
    // The names the last listing of the files left out, and the names whose children are held for
    // it; none in nearly every folder.
    std::unique_ptr<QHash<QString, LeftOutName>> m_leftOutNames;
    std::unique_ptr<QSet<QString>> m_heldNames;
    bool m_ignored = false;
    bool m_held = false;
    // Held because a listing of its own failed, which an update tries again.
    bool m_listingFailed = false;
    bool m_caseTwin = false;
    bool m_caseGroup = false;
    // The files were listed while tagging was off: none got a tag from the listing.
    bool m_filesUntagged = false;
    // A reset of that list is under way.
    bool m_quietFiles = false;
    bool m_quietFolders = false;
    qint32 m_iconIndex = -1;
    qint32 m_subIconIndex = -1;
};

using cFolderPtr = std::shared_ptr<cFolder>;

} // namespace zaltor
