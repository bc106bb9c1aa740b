#pragma once

#include "contract/DateTime.h"
#include "contract/iPC.h"

#include <QString>

#include <memory>

namespace zaltor {

class CFolderState;
class cFolder;
class cInterface;
class cRoot;

// One file name of one folder of the compare tree, seen on both sides at once: each side's size,
// date and attributes, where it is present, its copy direction, tag and ignore flag. Made only by
// its folder, which owns it and counts it. A node keeps values only; records and paths are built
// when asked for, so a tree of a million files stays small.
//
// A node that left its folder (present on neither side, or dropped with its folder's list) has no
// ParentFolder any more: it keeps its own values, and whatever it would take from its folder is
// empty.
class cFile
{
public:
    // The fields lie so that a node of a million takes no room for padding.
    QString Name;
    // -1 where the file is absent.
    qint64 SourceSize = -1;
    // Zero where the file is absent.
    DateTime SourceDate;
    qint64 TargetSize = -1;
    DateTime TargetDate;
    cFolder *ParentFolder = nullptr;
    qint32 SourceAttributes = 0;
    qint32 TargetAttributes = 0;

    void Build(const QString &name, cFolder *parentFolder);
    // Applies one side's record: side 1 for direction 1, side 2 for any other value.
    void MergeFile(const cpFile &file, qint32 direction, bool updateFriends);
    // Applies the compare rule and tells the folder and the views.
    void UpdateState();
    // The order of the two sides' times by the compare's rule (cInterface::CompareTimeStamps): 1
    // the source's is newer, -1 the target's, 0 the rule takes them for equal. Where the sizes
    // agree, a time listed to the minute stands for any time of its minute.
    qint32 CompareTimes() const;
    // The sides whose time was listed to the minute (bit 1 source, bit 2 target).
    qint32 ListedToMinute() const { return m_toMinute; }

    // The relative path: the folder's, "\" and Name.
    QString Path() const;
    // The path as shown, below the root: "../a/f.txt".
    QString DisplayPath() const;
    QString AbsolutePath(qint32 direction) const;
    iPCPtr Source() const;
    iPCPtr Target() const;
    iPCPtr Plugin(qint32 direction) const;
    cInterface *Interface() const;
    cRoot *Root() const;

    // A new record of one side; Deleted where the file is absent.
    cpFilePtr PluginFile(qint32 direction) const;
    // The same values into an existing record, all but its path.
    void fillPluginFile(qint32 direction, cpFile &record) const;
    void setPluginFile(qint32 direction, const cpFile &file);

    bool Tagged() const { return m_tagged; }
    // Tagging a file without a copy direction is refused.
    void setTagged(bool tagged);
    // Tags or untags when the filters of options hold; says whether the tag changed.
    bool TagFile(bool tagged, qint32 options, DateTime fileDate = DateTime());
    // Left out of everything a run does: by the ignore list, or held because a listing left out
    // the name on a side.
    bool Ignored() const { return m_ignored || m_held; }
    // The ignore list's verdict.
    void setIgnored(bool ignored);
    // The hold the listing sets; only a listing that no longer leaves the name out lifts it.
    bool Held() const { return m_held; }
    void setHeld(bool held);
    qint32 CopyDirection() const { return m_direction; }
    // The direction given by hand.
    void setCopyDirection(qint32 direction);
    // Changes the direction by a request with tagging options; says whether it changed.
    bool SetCopyDirection(qint32 options, DateTime fileDate = DateTime());
    bool IsIncludedInFilter(qint32 filter, DateTime fileDate) const;
    // Where the file is present: bit 1 source, bit 2 target.
    qint32 Exists() const { return m_presence; }
    // Present nowhere, telling nobody: the folder drops its whole file list after it.
    void Reset() { m_presence = 0; }
    qint32 IconIndex();
    void GetStateInfo(CFolderState &sourceFolderState, CFolderState &targetFolderState,
                      bool taggedOnly) const;
    // Reads the file again on both sides; false when a side could not be read.
    bool Recompare();

    // The file's name and a name on the other side of its folder (or of a folder above) differ
    // only in case. On a case-insensitive target one would replace the other, so the compare gives
    // it no direction; only a direction given by hand lets a sync touch it.
    bool CaseTwin() const;

private:
    friend class cFolder;
    friend class CaseTwins;

    // Takes both marks at once; the folder counts the file as long as neither is set.
    void exclude(bool ignored, bool held);

    // Presence 0..3, direction 0, 1, 2 or 4, the listing's seen mark (bit 1 source, bit 2 target).
    quint16 m_presence : 2 = 0;
    quint16 m_direction : 3 = 0;
    quint16 m_tagged : 1 = 0;
    quint16 m_ignored : 1 = 0;
    quint16 m_held : 1 = 0;
    quint16 m_seen : 2 = 0;
    quint16 m_caseTwin : 1 = 0;
    // Another name of the folder equals this one ignoring case.
    quint16 m_caseGroup : 1 = 0;
    // The state was last derived from a record merged outside a listing while tagging was off (an
    // operation's or a friend connection's): neither a listing nor a hand chose its tag.
    quint16 m_mergedUntagged : 1 = 0;
    // The sides whose time was listed without its seconds (bit 1 source, bit 2 target).
    quint16 m_toMinute : 2 = 0;
    qint8 m_iconIndex = -1;
};

using cFilePtr = std::shared_ptr<cFile>;

} // namespace zaltor
