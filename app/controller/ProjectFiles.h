#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace zaltor {

class cBase;
class cInterface;
class cProject;
class cRoot;

// The current project's life: cleared for a new one, loaded from a file (with the job to run
// then), saved, and the question before unsaved changes are lost. Messages go through the host,
// so a hidden run never waits on one.
class ProjectFiles
{
public:
    // A new, empty project in the engine, the controller and the program; false when the old one
    // must stay (the save question was cancelled, or the save failed).
    static bool ProjectClear(cBase &base);
    // Loads the file (with openNew the one the user picks) in place of the current project, which
    // stays when the file doesn't load, and then runs the job of jobKey unless a pre-load task
    // failed. One count of the process lock is held from before the file is read until after the
    // job, on every path. True when the project loaded.
    static bool ProjectLoad(cBase &base, bool openNew, QString projectFilePath, const QString &startupJobKey);
    // Saves to the path, or to the project's own file; the save dialog asks where for a project
    // never saved, a missing file or saveNew. True when saved, or when closing and the user
    // closes all the same.
    static bool ProjectSave(cBase &base, bool saveNew, const QString &projectFilePath, bool beforeClose);
    // Whether the project may be closed: asks to save changes of a loaded project, or of a new
    // one with roots while new ones are to be asked about. A hidden run never asks nor saves.
    static bool ProjectCheckChanges(cBase &base, bool beforeClose);

    // The answers of the save question.
    enum SaveAnswer : qint32 {
        AnswerYes = 0,
        AnswerNo = 1,
        AnswerCancel = 2,
    };

private:
    // The roots the project shows.
    static QList<std::shared_ptr<cRoot>> shownRoots(const cInterface &engine);
    // The project becomes the current one of the engine, the controller and the program.
    static void adopt(cBase &base, const std::shared_ptr<cProject> &project);
    static std::shared_ptr<cProject> newProject(cBase &base);
    static bool loadFile(cBase &base, const QString &path, const QString &startupJobKey);
    static qint32 ask(cBase &base, const QString &message, qint32 style, const QString &title = QString(),
                      const QString &optionText = QString(), bool *optionSelected = nullptr);
    static QString fileFilter();
};

} // namespace zaltor
