#pragma once

#include <QtGlobal>

#include <memory>

namespace zaltor {

class cFolder;

// How far a compare has come, as the listing of the tree tells it: the files met and the folder
// it is in. The engine's front object holds it, the folders and selections write it, the compare
// operation and its windows read it.
class CompareProgress
{
public:
    // The folder being compared. It holds the folder weakly: a folder freed while or after it is
    // shown reads as none, never as a dangling pointer.
    class FolderRef
    {
    public:
        FolderRef &operator=(cFolder *folder);
        std::shared_ptr<cFolder> get() const { return m_folder.lock(); }
        // None once the folder is freed.
        operator cFolder *() const { return m_folder.lock().get(); }

    private:
        std::weak_ptr<cFolder> m_folder;
    };

    // Files met by the last compare; the folder listing adds to it.
    qint64 FilesCount = 0;
    FolderRef CurrentFolder;
};

} // namespace zaltor
