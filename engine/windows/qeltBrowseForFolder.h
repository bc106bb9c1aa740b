#pragma once

#include <QString>

class QWidget;

namespace zaltor::qeltBrowseForFolder {

// The shell special-folder numbers that stored values and callers use.
enum SpecialFolder : qint32 {
    SpecialFolderDesktop = 0,
    SpecialFolderPersonal = 5, // documents
    SpecialFolderDesktopDirectory = 16,
    SpecialFolderDrives = 17, // "the computer's drives": the file-system root here
    SpecialFolderWindows = 36,
    SpecialFolderSystem = 37,
    SpecialFolderProgramFiles = 38,
    SpecialFolderMyPictures = 39,
    SpecialFolderProfile = 40, // the home folder
};

// The folder picker, modal to owner: opens on startFolder, or on rootFolder when startFolder is
// empty, and returns the chosen path, "" when cancelled. With includeFiles it lists files too and
// a file is chosen. The picker offers its edit box always, so showEditBox changes nothing. Without
// a widget application (unattended runs) nothing is shown and the result is "".
QString BrowseForFolder(const QString &dialogTitle = QString(), const QString &startFolder = QString(),
                        qint32 rootFolder = SpecialFolderDrives, bool showEditBox = false,
                        bool includeFiles = false, QWidget *owner = nullptr);

// The path of a special folder; "" for one that has no counterpart here (the Windows, system and
// program folders) and for unknown numbers.
QString SpecialFolderPath(qint32 folder);

} // namespace zaltor::qeltBrowseForFolder
