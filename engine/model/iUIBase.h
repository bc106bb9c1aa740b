#pragma once

#include "engine/model/ChildChange.h"

namespace zaltor {

class cFile;
class cFolder;
class cProject;
class cRoot;

// The engine's call-backs to the program, which refreshes its views from them. The program's
// controller implements it beside iUI.
class iUIBase
{
public:
    virtual ~iUIBase();

    // Refresh every folder queued in the front object's UpdateFolders and empty the queue.
    virtual void Update() = 0;
    virtual void UpdateFile(cFile *file) = 0;
    virtual void UpdateFolder(cFolder *folder) = 0;
    // Rebuild the root's nodes after it connected, disconnected or changed a side or its type.
    virtual void UpdateRoot(cRoot *root) = 0;
    // Run the pre-load tasks of the job the project is being loaded with.
    virtual void PreloadProject(cProject *project) = 0;
    // A loaded list of children is about to change, and has changed: a row model begins and ends
    // its inserts, removals or resets here. A node about to go is alive at the first call. A host
    // without rows of its own leaves them empty.
    virtual void ChildrenChanging(const ChildChange &change);
    virtual void ChildrenChanged(const ChildChange &change);
};

} // namespace zaltor
