/*
 * Assigning a folder stores a weak reference taken through weak_from_this; assigning null stores
 * an empty one.
 */
#include "engine/model/CompareProgress.h"

#include "engine/model/cFolder.h"

namespace zaltor {

CompareProgress::FolderRef &CompareProgress::FolderRef::operator=(cFolder *folder)
{
    m_folder = folder ? folder->weak_from_this() : std::weak_ptr<cFolder>();
    return *this;
}

} // namespace zaltor
