#pragma once

#include "contract/iUI.h"
#include "engine/model/iUIBase.h"

#include <QList>
#include <QStringList>

namespace zaltor::test {

// The program's host as the tests play it: records what the engine and the plug-ins tell it, and
// answers questions from a script.
class RecordingHost : public iUI, public iUIBase
{
public:
    struct LogLine
    {
        QString message;
        qint32 logType;
        QString handler;
    };
    struct Question
    {
        QString message;
        qint32 style;
        QString title;
    };

    QList<LogLine> log;
    // The files and roots the views were told of, the projects preloaded.
    QList<cFile *> files;
    QList<cRoot *> roots;
    QList<cProject *> preloaded;
    // The picture the plug-ins' About boxes show.
    QIcon aboutImage;
    QList<Question> questions;
    // Answers given in order; when they run out, the box answers 0.
    QList<qint32> answers;
    // Folder picker results in order; when they run out, it is cancelled.
    QStringList folders;

    void LogMessage(const QString &message, qint32 logType, const QString &handler) override;
    qint32 MessageBox(const QString &message, qint32 style, const QString &title, const QString &optionText,
                      bool *optionSelected, const QIcon &icon, const QString &userButtons) override;
    QString BrowseForFolder(const QString &dialogTitle, const QString &defaultPath, qint32 rootFolder,
                            bool showEditBox, bool includeFiles, QWidget *owner) override;
    QString Localize(const QString &text, const QVariantList &values) override;
    QIcon AboutImage() override { return aboutImage; }

    void Update() override {}
    void UpdateFile(cFile *file) override { files.append(file); }
    void UpdateFolder(cFolder *) override {}
    void UpdateRoot(cRoot *root) override { roots.append(root); }
    void PreloadProject(cProject *project) override { preloaded.append(project); }

    // The logged messages at any of the given levels.
    QStringList messages(qint32 logTypes = -1) const;
};

} // namespace zaltor::test
