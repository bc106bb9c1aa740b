/*
 * Keeps one compared file as a node under a parent folder, with a size, date, attributes and
 * presence bit for each side: 1 source, 2 target. MergeFile writes a plug-in record into one side,
 * and UpdateState then derives a copy direction and tag from presence and time comparison. Every
 * change of direction, tag or exclusion is reported to the parent through FileStateChanged with
 * the old and new values, so the folder's counts follow the file, and the front object is told
 * through UpdateFile. GetStateInfo turns the node into per-side totals, and Recompare reads both
 * sides again and merges them.
 */
#include "engine/model/cFile.h"

#include "engine/model/CFolderState.h"
#include "engine/model/MinuteTimes.h"
#include "engine/model/cFolder.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"

namespace zaltor {

// Name and parent are set first because Path() is built from the parent chain; without an
// interface or with ignoring off, the ignored flag is left untouched.
void cFile::Build(const QString &name, cFolder *parentFolder)
{
    Name = name;
    ParentFolder = parentFolder;
    cInterface *front = Interface();
    // Stored directly: the new node counts nowhere yet.
    if (front && front->Ignore->Enabled())
        m_ignored = front->Ignore->IsIgnored(Name, Path());
}

cInterface *cFile::Interface() const
{
    return ParentFolder ? ParentFolder->Interface : nullptr;
}

cRoot *cFile::Root() const
{
    return ParentFolder ? ParentFolder->Root : nullptr;
}

iPCPtr cFile::Source() const
{
    return ParentFolder ? ParentFolder->Source : iPCPtr();
}

iPCPtr cFile::Target() const
{
    return ParentFolder ? ParentFolder->Target : iPCPtr();
}

iPCPtr cFile::Plugin(qint32 direction) const
{
    return direction == 1 ? Source() : Target();
}

QString cFile::Path() const
{
    // Example: parent path "a\b" and name "x.txt" give "a\b\x.txt"; a node whose parent was
    // dropped answers only its name.
    return ParentFolder ? ParentFolder->Path() + u'\\' + Name : Name;
}

QString cFile::DisplayPath() const
{
    if (!ParentFolder)
        return Name;
    return ParentFolder->belowTop(Path());
}

QString cFile::AbsolutePath(qint32 direction) const
{
    if (!ParentFolder)
        return QString();
    // Any direction other than 1 is treated as the target side, 2.
    return ParentFolder->AbsolutePath(direction == 1 ? 1 : 2, Name);
}

bool cFile::CaseTwin() const
{
    // A file counts as a case twin when it is one itself or when its parent folder is, so a twin
    // folder makes each of its files a twin.
    return m_caseTwin || (ParentFolder && ParentFolder->CaseTwin());
}

void cFile::MergeFile(const cpFile &file, qint32 direction, bool updateFriends)
{
    cInterface *front = Interface();
    const bool source = direction == 1;
    // A front object means a folder; its connections are passed without copying them.
    if (updateFriends && front)
        front->UpdateFriendFile(source ? ParentFolder->Source : ParentFolder->Target, file);
    if (front && front->Ignore->Enabled() && front->Ignore->IsIgnoredAbsolutePath(file.Path))
        setIgnored(true);
    // Presence 3 means both sides; a Deleted source record clears bit 1 and leaves 2.
    const quint16 side = source ? 1 : 2;
    const quint16 oldPresence = m_presence;
    if (file.Deleted) {
        // A deletion for a side that lacks the file changes nothing and skips the state update and
        // front notice.
        if (!(m_presence & side))
            return;
        m_presence &= ~side;
        m_toMinute &= ~side;
        (source ? SourceDate : TargetDate) = DateTime();
        (source ? SourceSize : TargetSize) = -1;
    } else {
        m_presence |= side;
        // Only this side's minute bit is set or cleared; the other side's stays.
        m_toMinute = file.TimeToMinute ? m_toMinute | side : m_toMinute & ~side;
        (source ? SourceDate : TargetDate) = file.DateModified;
        (source ? SourceSize : TargetSize) = file.Size;
        (source ? SourceAttributes : TargetAttributes) = file.Attributes;
    }
    // Only a presence change is reported to the case-twin grouping; a new date or size alone is
    // not.
    if (m_caseGroup && ParentFolder && m_presence != oldPresence)
        ParentFolder->m_caseTwins.fileChanged(*ParentFolder, this);
    // True when the merge, not a user action, left the tag; setTagged and both direction setters
    // clear it.
    m_mergedUntagged = !(front && front->TagFiles) && ParentFolder && !ParentFolder->InProcess;
    // UpdateState runs while the parent is still set, so a file gone from both sides still sends
    // its final FileStateChanged before the parent is dropped.
    UpdateState();
    if (front)
        front->UpdateFile(this);
    // Present nowhere: the folder has let go of the node.
    if (m_presence == 0)
        ParentFolder = nullptr;
}

void cFile::setPluginFile(qint32 direction, const cpFile &file)
{
    MergeFile(file, direction, true);
}

void cFile::UpdateState()
{
    cInterface *front = Interface();
    // Clearing the cached icon makes IconIndex recompute it from the new presence and direction.
    m_iconIndex = -1;
    const qint32 oldDirection = m_direction;
    const bool oldTagged = m_tagged;
    const bool tagFiles = front && front->TagFiles;
    qint32 direction = oldDirection;
    bool tagged = oldTagged;
    if (m_presence != 0 && CaseTwin()) {
        direction = DirectionNone;
        tagged = false;
    } else {
        switch (m_presence) {
        case 1:
            direction = DirectionSourceToTarget;
            tagged = tagFiles;
            break;
        case 2:
            direction = DirectionTargetToSource;
            tagged = tagFiles;
            break;
        case 3:
            // The newer side wins: 1 copies source to target, -1 target to source. Equal times
            // give None for equal sizes and Undefined otherwise, both untagged, and any other
            // result keeps the old direction and tag.
            switch (CompareTimes()) {
            case 1:
                direction = DirectionSourceToTarget;
                tagged = tagFiles;
                break;
            case -1:
                direction = DirectionTargetToSource;
                tagged = tagFiles;
                break;
            case 0:
                direction = SourceSize == TargetSize ? DirectionNone : DirectionUndefined;
                tagged = false;
                break;
            }
            break;
        default:
            direction = DirectionNone;
            tagged = false;
            break;
        }
    }
    m_direction = direction;
    m_tagged = tagged;
    // The parent always gets the old and new pair; the front is told only when direction or tag
    // actually changed.
    if (ParentFolder)
        ParentFolder->FileStateChanged(this, oldDirection, direction, oldTagged, tagged);
    if ((direction != oldDirection || tagged != oldTagged) && front)
        front->UpdateFile(this);
}

qint32 cFile::CompareTimes() const
{
    const cInterface *front = Interface();
    // Without a front object, times count as equal, so UpdateState decides by size alone.
    if (!front)
        return 0;
    // Another size is another file, whenever within the minute it was written.
    if (!m_toMinute || SourceSize != TargetSize)
        return front->CompareTimeStamps(SourceDate, TargetDate);
    // With equal sizes and a minute-only time on either side, spans are compared, passing which
    // side lacks seconds.
    return front->CompareTimeSpans(SourceDate, m_toMinute & 1, TargetDate, m_toMinute & 2);
}

cpFilePtr cFile::PluginFile(qint32 direction) const
{
    auto file = std::make_shared<cpFile>();
    file->Path = AbsolutePath(direction);
    fillPluginFile(direction, *file);
    return file;
}

void cFile::fillPluginFile(qint32 direction, cpFile &record) const
{
    const bool source = direction == 1;
    record.Name = Name;
    record.Size = source ? SourceSize : TargetSize;
    record.DateModified = source ? SourceDate : TargetDate;
    record.Attributes = source ? SourceAttributes : TargetAttributes;
    // Deleted marks a side without the file; TimeToMinute copies that side's minute bit.
    record.Deleted = !(m_presence & (source ? 1 : 2));
    record.TimeToMinute = m_toMinute & (source ? 1 : 2);
}

void cFile::setTagged(bool tagged)
{
    // The parent is told while the old tag is still stored; an unchanged tag, tagging a None file
    // or a node without parent does nothing.
    if (tagged == bool(m_tagged) || (tagged && m_direction == DirectionNone) || !ParentFolder)
        return;
    ParentFolder->FileStateChanged(this, m_direction, m_direction, m_tagged, tagged);
    m_tagged = tagged;
    m_mergedUntagged = false;
    if (cInterface *front = Interface())
        front->UpdateFile(this);
}

bool cFile::TagFile(bool tagged, qint32 options, DateTime fileDate)
{
    if (tagged == bool(m_tagged) || m_direction == DirectionNone || !IsIncludedInFilter(options, fileDate))
        return false;
    setTagged(tagged);
    // Reports whether the tag now matches the request, since setTagged can still refuse, for
    // example with no parent.
    return bool(m_tagged) == tagged;
}

void cFile::setIgnored(bool ignored)
{
    exclude(ignored, m_held);
}

void cFile::setHeld(bool held)
{
    exclude(m_ignored, held);
}

void cFile::exclude(bool ignored, bool held)
{
    // The file is excluded while either flag is set; when that matches the old Ignored() answer,
    // only the flags change and nobody is notified.
    const bool was = Ignored();
    const bool now = ignored || held;
    // Counted out while the folder still counts it, counted in once it does again.
    if (now && !was && ParentFolder)
        ParentFolder->FileStateChanged(this, m_direction, DirectionNone, m_tagged, false);
    m_ignored = ignored;
    m_held = held;
    if (was == now)
        return;
    if (!now && ParentFolder)
        ParentFolder->FileStateChanged(this, DirectionNone, m_direction, false, m_tagged);
    if (cInterface *front = Interface())
        front->UpdateFile(this);
}

void cFile::setCopyDirection(qint32 direction)
{
    if (direction == m_direction || !ParentFolder)
        return;
    // The tag survives only a move to a real copy direction; None or Undefined drops it.
    const bool tagged = direction != DirectionNone && direction != DirectionUndefined && m_tagged;
    ParentFolder->FileStateChanged(this, m_direction, direction, m_tagged, tagged);
    m_tagged = tagged;
    m_direction = direction;
    m_mergedUntagged = false;
    m_iconIndex = -1;
    if (cInterface *front = Interface())
        front->UpdateFile(this);
}

bool cFile::SetCopyDirection(qint32 options, DateTime fileDate)
{
    // Only a file on both sides has a direction to choose, and a case twin, which gets a direction
    // only this way.
    if (!ParentFolder || m_presence == 0 || (m_presence != 3 && !CaseTwin()))
        return false;
    // The direction comes from the TagRestore bits of options; all of them set means restore the
    // direction UpdateState derives.
    const qint32 direction = options & TagRestore;
    if (direction == m_direction || !IsIncludedInFilter(options, fileDate))
        return false;
    // Each selection needs its own option bit: dates differ, dates equal, or direction Undefined;
    // no bit set selects nothing.
    const bool selected = ((options & TagFilesDifferent) && SourceDate != TargetDate) ||
                          ((options & TagFilesIdentical) && SourceDate == TargetDate) ||
                          ((options & TagFilesUndefined) && m_direction == DirectionUndefined);
    if (!selected)
        return false;
    if (direction == TagRestore) {
        UpdateState();
        return true;
    }
    cInterface *front = Interface();
    // A new direction other than None is tagged only when the front tags files.
    const bool tagged = direction != DirectionNone && front && front->TagFiles;
    ParentFolder->FileStateChanged(this, m_direction, direction, m_tagged, tagged);
    m_direction = direction;
    m_tagged = tagged;
    m_mergedUntagged = false;
    m_iconIndex = -1;
    if (front)
        front->UpdateFile(this);
    return true;
}

bool cFile::IsIncludedInFilter(qint32 filter, DateTime fileDate) const
{
    // Without TagDateBelow, a side dated before fileDate is left out; with it, a side dated at or
    // after it. Only the first size option set is tested.
    const bool below = filter & TagDateBelow;
    if ((filter & TagUseSourceDate) && (below ? !(SourceDate < fileDate) : SourceDate < fileDate))
        return false;
    if ((filter & TagUseTargetDate) && (below ? !(TargetDate < fileDate) : TargetDate < fileDate))
        return false;
    if (filter & TagSizeEqual)
        return SourceSize == TargetSize;
    if (filter & TagSizeLargerOnSource)
        return SourceSize > TargetSize;
    if (filter & TagSizeLargerOnTarget)
        return TargetSize > SourceSize;
    return true;
}

qint32 cFile::IconIndex()
{
    if (m_iconIndex == -1) {
        // Base 12 for source only, 14 for target only, 9 otherwise; copy directions add 1 or 2.
        // Example: target only, copying to source, gives 16.
        const qint32 base = m_presence == 1 ? 12 : (m_presence == 2 ? 14 : 9);
        switch (m_direction) {
        case DirectionNone:
            m_iconIndex = 15;
            break;
        case DirectionSourceToTarget:
            m_iconIndex = qint8(base + 1);
            break;
        case DirectionTargetToSource:
            m_iconIndex = qint8(base + 2);
            break;
        case DirectionUndefined:
            m_iconIndex = 17;
            break;
        default:
            m_iconIndex = qint8(base);
            break;
        }
    }
    return m_iconIndex;
}

void cFile::GetStateInfo(CFolderState &sourceFolderState, CFolderState &targetFolderState,
                         bool taggedOnly) const
{
    // An ignored file counts once as ignored on each side and nowhere else.
    if (Ignored()) {
        sourceFolderState.addIgnoredItem();
        targetFolderState.addIgnoredItem();
        return;
    }
    // A one-sided file is an orphan; it is also an orphan folder file when the parent's Exists
    // equals that side's number.
    const qint32 parentExists = ParentFolder ? ParentFolder->Exists : 0;
    const bool counted = !taggedOnly || m_tagged;
    if (m_presence & 1) {
        sourceFolderState.addFile(SourceSize);
        if (m_presence == 1 && counted) {
            sourceFolderState.AddOrphanFile(SourceSize);
            if (parentExists == 1)
                sourceFolderState.AddOrphanFolderFile(SourceSize);
        }
    }
    if (m_presence & 2) {
        targetFolderState.addFile(TargetSize);
        if (m_presence == 2 && counted) {
            targetFolderState.AddOrphanFile(TargetSize);
            if (parentExists == 2)
                targetFolderState.AddOrphanFolderFile(TargetSize);
        }
    }
    // On both sides, a tagged copy counts as an overwrite on the side it would replace.
    if (m_presence == 3) {
        switch (m_direction) {
        case DirectionSourceToTarget:
            if (m_tagged)
                targetFolderState.AddOverwriteFile(TargetSize);
            break;
        case DirectionTargetToSource:
            if (m_tagged)
                sourceFolderState.AddOverwriteFile(SourceSize);
            break;
        case DirectionUndefined:
            sourceFolderState.AddUndefinedFile(SourceSize);
            targetFolderState.AddUndefinedFile(TargetSize);
            break;
        case DirectionNone:
            sourceFolderState.AddMatchingFile(SourceSize);
            targetFolderState.AddMatchingFile(TargetSize);
            break;
        }
    }
    // Copy counts go to the sending side, tagged or untagged.
    if (m_direction == DirectionSourceToTarget) {
        if (m_tagged)
            sourceFolderState.AddSyncFile(SourceSize);
        else
            sourceFolderState.AddUntaggedSyncFile(SourceSize);
    } else if (m_direction == DirectionTargetToSource) {
        if (m_tagged)
            targetFolderState.AddSyncFile(TargetSize);
        else
            targetFolderState.AddUntaggedSyncFile(TargetSize);
    }
}

bool cFile::Recompare()
{
    try {
        // Both sides are read before anything is merged, and a side that has the file is merged
        // before one that lost it: a file that moved from one side to the other stays in its
        // folder instead of leaving it as present nowhere for a moment.
        cpFilePtr records[2];
        for (const qint32 side : {1, 2}) {
            // A side that can't be read leaves the file as it was there.
            const iPCPtr plugin = Plugin(side);
            if (!plugin || !plugin->Connected())
                return false;
            records[side - 1] = plugin->GetFile(AbsolutePath(side));
            if (!records[side - 1])
                return false;
        }
        for (const bool deleted : {false, true})
            for (const qint32 side : {1, 2})
                if (records[side - 1]->Deleted == deleted)
                    MergeFile(*records[side - 1], side, true);
        // Settling runs after both merges, so it sees both sides' final times.
        cFile *const compared[] = {this};
        MinuteTimes::settle(compared);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace zaltor
