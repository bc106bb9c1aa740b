#pragma once

#include "engine/model/Place.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zaltor {

class cFile;
class cFolder;
class cJobTask;
class cRoot;

// What the tasks of a job's run may have changed since each root was last compared in it, so that
// the root's next compare lists those folders anew: a command-line task may change anything, a
// sync the folders it changed on the sides of its roots (as its ChangeGuard met them) and the
// backup folders and alternate destinations it writes (as the run's plan tells, see SyncPlan).
// Lives as long as the run; nothing is resolved while no task changed anything.
class RunChanges
{
public:
    // The part of a root's tree that a compare lists anew: everything at and below a folder
    // (whole), the folder's own lists (here), or the subfolders of a folder on the way down to
    // such parts (below).
    struct Part
    {
        QString name;
        bool whole = false;
        bool here = false;
        std::vector<Part> below;

        bool isEmpty() const { return !whole && !here && below.empty(); }
        // The part below of that name; none where nothing below that folder changed.
        const Part *child(const QString &childName) const;
        // Adds the folder the names lead to, from the name at index at on: everything below it,
        // or its own lists only.
        void add(const QStringList &names, bool everything, qsizetype at = 0);
    };

    // The task has run, or stopped on its way.
    void ran(const cJobTask &task);
    // A sync of the run changed the lists of these folders.
    void changed(const QList<Place> &folders);
    // What a compare of root lists anew: what changed since the root's last compare in the run,
    // or since the run began; nothing where nothing changed. From now on the root counts as
    // compared: what the listings before its syncs held for a changed kind (see heldKind) is let
    // go, taken as it is now.
    Part take(const cRoot &root);
    // What a job's sync of root lists anew before it syncs, as take, where a command-line task ran
    // since (see commandSince); the root is not compared by it: what is held stays held.
    Part takeForSync(const cRoot &root);
    // Whether a command-line task ran since the root's last compare, or the last listing before a
    // sync of it, in the run: it may have changed anything, also mounted a disk where the root's
    // locations lie.
    bool commandSince(const cRoot &root) const;
    // Whether a compare of the run took the root.
    bool compared(const cRoot &root) const { return m_known.contains(&root); }
    // A listing before a sync of root held the node: its kind changed since the root's last
    // compare. Held until that root's next compare.
    void heldKind(const cRoot &root, const std::shared_ptr<cFile> &file);
    void heldKind(const cRoot &root, const std::shared_ptr<cFolder> &folder);
    // The run has ended: what its listings held for a changed kind is let go.
    void end();

private:
    struct Change
    {
        // A command-line task's: anything may have changed.
        bool anything = false;
        // A sync's: the root it writes for (none where it may be any of its task), and the
        // place, with all below it or the folder's own lists only.
        const cRoot *writer = nullptr;
        Place place;
        bool everything = true;
    };
    QList<Change> m_changes;
    // For each root compared or listed before a sync in the run, how many of the changes that
    // listing knew.
    QHash<const cRoot *, qsizetype> m_known;
    // For each root, what the listings before its syncs held since its last compare.
    struct Held
    {
        std::vector<std::weak_ptr<cFile>> files;
        std::vector<std::weak_ptr<cFolder>> folders;
    };
    QHash<const cRoot *, Held> m_held;

    static void release(const Held &held);
};

} // namespace zaltor
