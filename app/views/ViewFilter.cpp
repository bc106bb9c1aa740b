/*
 * Decides which file-list rows the filters hide. IsFiltered lets a set existence filter decide
 * alone, otherwise a set copy filter, otherwise nothing is hidden; hidesFolder and hidesFile add
 * the ignore setting on top.
 */
#include "app/views/ViewFilter.h"

#include "contract/Enumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"

namespace zaltor {

bool ViewFilter::IsFiltered(qint32 existFilter, qint32 copyFilter, qint32 exists, qint32 direction)
{
    if (existFilter > 0)
        return !existsFilterPasses(existFilter, exists);
    // Reached only when the existence filter is 0 or less.
    if (copyFilter > 0)
        return !syncFilterPasses(copyFilter, direction);
    return false;
}

bool ViewFilter::hidesFolder(const cFolder &folder) const
{
    // When folders are not filtered, only the ignore setting can hide a folder.
    if (FilterFolders && IsFiltered(folder.Exists, folder.State))
        return true;
    return IgnoreHide && folder.Ignored();
}

bool ViewFilter::hidesFile(const cFile &file, bool withIgnore) const
{
    if (IsFiltered(file.Exists(), file.CopyDirection()))
        return true;
    return withIgnore && IgnoreHide && file.Ignored();
}

} // namespace zaltor
