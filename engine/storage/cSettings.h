#pragma once

#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "contract/cCommands.h"
#include "engine/storage/IniFile.h"

#include <QString>

#include <optional>

namespace zaltor {

class cInterface;

// The application settings: one public field per setting, backed by the settings file, and the
// start-up values of the command line, which are never stored.
class cSettings
{
public:
    cSettings();

    QString LastProject;
    QString DefaultPlugin;
    QString LoadProject;
    bool JobMode = false;
    QString StartupJobKey;
    bool StartupHidden = false;
    qint32 StartupErrorHandlingMode = 0; // TaskErrorHandlingModes
    qint32 LastOptionPane = 0;
    qint32 ViewButtonStyle = 0;
    bool ViewMainLogBar = false;
    bool ViewMainTreeCheckBoxes = false;
    bool ViewMainTreeNodeFollowsList = false;
    bool ViewMainStatusBar = false;
    bool ViewGridLines = false;
    bool ViewMainMaximized = false;
    qint32 ViewMainWidth = 0;
    qint32 ViewMainHeight = 0;
    bool ViewFilterFolders = false;
    qint32 ViewSizeFormat = 0;  // FileSizeFormat
    qint32 ViewExistFilter = 0; // QExistsFilter
    qint32 ViewCopyFilter = 0;  // QSyncFilter
    bool ViewSaveFilter = false;
    bool BehaviourFullRowSelect = false;
    bool BehaviourSingleClick = false;
    bool BehaviourProcessBeep = false;
    bool BehaviourSilentMessages = false;
    qint32 CompareFilter = 0;  // QCompareFilter
    qint32 CompareOptions = 0; // QCompareOptions
    bool CompareAutoClose = false;
    bool CopyAutoClose = false;
    bool DeleteToBin = false;
    // Recently used locations, the texts as keys.
    Dictionary<QString> HistoryLocations{KeyCompare::Text};
    qint32 HistoryMaxLocations = 0;
    // Recently used projects with the time of their last use, least recent first.
    Dictionary<DateTime> HistoryProjects{KeyCompare::Text};
    qint32 HistoryMaxProjects = 0;
    QString HistoryLastSourcePath;
    QString HistoryLastTargetPath;
    QString HistoryLastVirtualFolderPath;
    bool IgnoreHide = false;
    qint32 IgnoreWidth = 0;
    qint32 IgnoreHeight = 0;
    qint32 LogType = 0; // QLogType flags
    qint32 LogHeight = 0;
    bool LogExpandOnError = false;
    bool LogAnimated = false;
    QString LogFilePath;
    qint32 LogFileType = 0; // QLogType flags
    bool LogFileAppendDate = false;
    bool LogEnabled = false;
    bool LogDeleteEnabled = false;
    DateTime LogDeleteLastCheck;
    qint32 LogDeleteDaysInterval = 0;
    qint32 LogDeleteCheckDaysInterval = 0;
    bool DragAndDropVirtual = false;
    QString TemporaryFolder;
    bool ClearTemporaryFolder = false;
    QString DefaultBackupPath;
    QString DefaultCopyToPath;
    bool ProjectsUseDefaultFolder = false;
    QString ProjectsDefaultFolder;
    bool ProjectsStartLastUsed = false;
    QString ProjectsLastUsed;
    bool ProjectsSaveNoConfirmation = false;
    bool ProjectsAskSaveNew = false;
    QString LastOpenWithAppPath;
    QString LanguageName;
    // The user's commands and, in front of them, the controller's built-in ones.
    cCommandsPtr CustomCommands;
    bool HelpEnabled = false;
    // The store of the settings file; the plug-ins and the file list keep their keys in it too.
    IniFilePtr INI;
    cInterface *Interface = nullptr;
    // True once LoadSettings has read the file.
    bool Loaded = false;
    // A settings file there of which LoadSettings could read not one line, for the log, which is
    // not open yet while it runs.
    struct UnreadableFile
    {
        QString file;
        // The store's failure; empty where it read the file, but as no header, value or comment.
        QString reason;
        // The name the file was moved to; empty where it could not be moved.
        QString keptAs;
    };
    std::optional<UnreadableFile> Unreadable;
    // The settings path where, links followed, it names something other than a regular file (a
    // FIFO, a device, a folder): a read could wait or go on for ever, and a save would put a file
    // in its place. It is neither read nor written, and the settings keep their defaults.
    QString NotAFile;
    // Whether WriteSettings writes the main window's size, its maximised state and the log pane's
    // height; where not, what the store holds stays.
    bool WritesWindowGeometry = true;

    // Fills every stored field from the file, with its default and limits where the file has no
    // usable value; true when the file was read. A file there of which not one line could be read
    // is moved to a free name beside it first, so that the next save, which writes a new one in its
    // place, leaves it be.
    bool LoadSettings(cInterface *frontObject, const QString &filePath);
    // The backup folder that stands where the settings name none.
    static QString BuiltInBackupPath();
    // Writes every stored field into the store and saves it, to filePath when one is given; false
    // without a save for the path NotAFile names.
    bool WriteSettings(const QString &filePath = QString());
    void RemoveProjectFromHistory(const QString &filePath);

private:
    void keepUnreadable(const QString &filePath);
};

} // namespace zaltor
