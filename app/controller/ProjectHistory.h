#pragma once

#include <QString>

namespace zaltor {

class cBase;

// The recently used projects, newest last in the settings and newest first in the menu, and the
// folder the project dialogs start in.
class ProjectHistory
{
public:
    // With a path, it becomes the newest entry and the last used project. The menu "projectLast",
    // where the main window has it, lists the entries; one entry beyond the maximum goes per call.
    static void BuildProjectHistory(const QString &newProjectPath);
    // A folder ending in "/": the default project folder when it is to be used and exists, else
    // the last project's folder when it exists, else the documents folder's "Zaltor", made when
    // makeDefault asks for it (a project is about to be saved). A folder that is not there gives
    // way to the documents folder, else the home folder.
    static QString GetProjectPath(bool makeDefault = false);
};

} // namespace zaltor
