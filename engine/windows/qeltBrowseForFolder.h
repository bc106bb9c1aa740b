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

// The message the picker sends its callback once it has been made.
constexpr qint32 BFFM_INITIALIZED = 1;

// The folder picker, modal to owner: opens on startFolder (kept for BrowseCallback), or on
// rootFolder when startFolder is empty, and returns the chosen path, "" when cancelled. With
// showEditBox it has a box to type the path in; with includeFiles it lists files too and a file is
// chosen. Without a widget application (unattended runs) nothing is shown and the result is "".
QString BrowseForFolder(const QString &dialogTitle = QString(), const QString &startFolder = QString(),
                        qint32 rootFolder = SpecialFolderDrives, bool showEditBox = false,
                        bool includeFiles = false, QWidget *owner = nullptr);

// The picker's callback: on BFFM_INITIALIZED it opens the picker on the start folder that the last
// BrowseForFolder kept, when there is one; every other message is ignored. Always 0. lParam and
// data are the callback's own values, which the picker here has none of.
qint32 BrowseCallback(QWidget *picker, qint32 message, qint64 lParam = 0, qint64 data = 0);

// The path of a special folder; "" for one that has no counterpart here (the Windows, system and
// program folders) and for unknown numbers.
QString SpecialFolderPath(qint32 folder);

} // namespace zaltor::qeltBrowseForFolder
