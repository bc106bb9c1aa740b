#pragma once

#include "contract/Enumerations.h"

#include <QIcon>
#include <QString>
#include <QVariantList>

class QWidget;

namespace zaltor {

// The user interface's services to the engine and the plug-ins; the program's controller
// implements it. The defaults serve a host without a user: questions get their safe answer (No,
// else Cancel, else the last button) and texts stay English with their values filled in.
class iUI
{
public:
    virtual ~iUI();

    virtual void LogMessage(const QString &message, qint32 logType = LogEvents, const QString &handler = QString());

    // A modal box; returns the 0-based index of the pressed button among those shown, in the order
    // OK, Yes, No, Retry, Skip, Skip all, Cancel (OK also when no other is set), or among the
    // "|"-separated userButtons with MessageBoxUserButtons. A non-empty optionText adds a check box
    // whose state comes back in *optionSelected.
    virtual qint32 MessageBox(const QString &message, qint32 style = MessageBoxOK, const QString &title = QString(),
                              const QString &optionText = QString(), bool *optionSelected = nullptr,
                              const QIcon &icon = QIcon(), const QString &userButtons = QString());

    // The picture the plug-ins show on their About boxes.
    virtual QIcon AboutImage();

    // The folder picker; the chosen path, or the empty text when cancelled. RootFolder 17 is
    // "the computer's drives".
    virtual QString BrowseForFolder(const QString &dialogTitle = QString(), const QString &defaultPath = QString(),
                                    qint32 rootFolder = 17, bool showEditBox = false, bool includeFiles = false,
                                    QWidget *owner = nullptr);

    virtual QString Localize(const QString &text, const QVariantList &values = {});
};

} // namespace zaltor
