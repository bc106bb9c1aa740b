#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "contract/Enumerations.h"
#include "engine/storage/IniFile.h"

#include <QObject>

#include <memory>

namespace zaltor {

class cInterface;
class cJob;

// The project document: options, the four ignore lists, the jobs, and the store the project file
// is read into and written from.
class cProject : public QObject
{
    Q_OBJECT

public:
    cProject();
    ~cProject() override;

    bool IgnoreEnabled = false;
    // Element paths compare exactly; names and patterns without regard to case.
    Dictionary<QString> IgnoreRelativePaths{KeyCompare::Exact};
    Dictionary<QString> IgnoreAbsolutePaths{KeyCompare::Exact};
    Dictionary<QString> IgnoreNames{KeyCompare::Text};
    Dictionary<QString> IgnorePatterns{KeyCompare::Text};
    bool SyncAutoApplySettings = false;
    bool SyncStopOnErrors = true;
    bool SyncSystemCopy = false;
    bool SyncCreateEmptyFolders = false;
    bool CopyFileAttributes = false;
    qint32 SpeedLimit = 0; // KB/s as entered
    bool SpeedLimitEnabled = false;
    qint32 TimeShiftingSeconds = 0;
    qint32 TimeShiftingType = ShiftingNone; // QTimeShifting
    qint32 CompareOptions = 8;              // QCompareOptions; tag files for a new project
    qint32 CompareFilter = 0;               // QCompareFilter
    qint32 TaggingOptions = TagDefault;     // held for callers, not stored
    DateTime TaggingDate;                   // held for callers, not stored
    IniFilePtr INI;
    cInterface *Interface = nullptr;
    bool Loaded = false;
    static constexpr qint32 MainCompatibleVersion = 800;
    qint32 FileCompatibleVersion = 0;
    bool BehaviourDisablePlaceHolders = false;
    Collection<std::shared_ptr<cJob>> Jobs;
    bool ReadOnly = false;

    // Disposes every job and drops them.
    void Dispose();
    // The file's name without folder and extension, ">new project<" without a file.
    QString DisplayName() const;
    QString LastError() const { return m_lastError; }

signals:
    void OnBeforeLoad(const QString &filePath);
    void OnBeforeConnectRoots();
    void OnBeforeSave(const QString &filePath);

private:
    QString m_lastError;
};

using cProjectPtr = std::shared_ptr<cProject>;

} // namespace zaltor
