#pragma once

#include <QtGlobal>

namespace zaltor {

class cFile;
class cFolder;

// Which elements the file list leaves out: the view filters of the controller (existence and copy
// direction) and the settings that say whether folders are filtered and ignored elements hidden.
class ViewFilter
{
public:
    qint32 ExistFilter = 0; // QExistsFilter
    qint32 CopyFilter = 0;  // QSyncFilter
    // ViewFilterFolders: folders are subject to the filters too.
    bool FilterFolders = false;
    // IgnoreHide: ignored elements get no row.
    bool IgnoreHide = false;

    // Whether the filters hide an element on the sides exists (bit 1 source, bit 2 target) with
    // the copy direction, or for a folder its State. While an existence filter is set, the copy
    // filter has no effect.
    static bool IsFiltered(qint32 existFilter, qint32 copyFilter, qint32 exists, qint32 direction);
    bool IsFiltered(qint32 exists, qint32 direction) const
    {
        return IsFiltered(ExistFilter, CopyFilter, exists, direction);
    }

    // Whether a folder gets no row: the filters while folders are filtered, else only the ignore
    // setting.
    bool hidesFolder(const cFolder &folder) const;
    // Whether a file gets no row; withIgnore also applies the ignore setting (a refresh of a shown
    // file doesn't: it stays, dimmed).
    bool hidesFile(const cFile &file, bool withIgnore) const;
};

} // namespace zaltor
