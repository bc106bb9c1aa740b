/*
 * Decides where a question or a failure report goes, and carries it out. route picks one of three
 * routes from the hidden-start setting, the main window's visibility and whether the platform
 * reaches a screen. ask follows that route: it either brings the window up before the program's
 * message box, or logs the question with the answer unattendedAnswer picks. tell only logs in a
 * hidden run and otherwise uses the host's box. Both read the settings and the main window through
 * modMain and go on when either is absent.
 */
#include "app/controller/MessageRouting.h"

#include "app/mainwindow/frmMain.h"
#include "app/program/MessageBoxPlan.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/iUI.h"
#include "engine/storage/cSettings.h"

#include <QGuiApplication>

namespace zaltor {

MessageRouting::Route MessageRouting::route(bool startupHidden, bool mainWindowVisible, bool hasDisplay)
{
    // A run not started hidden, or whose window is already up, always gets the box; the display
    // only matters for a hidden start whose window is down. Example: hidden true, visible false,
    // display false gives NobodyToAnswer.
    if (!startupHidden || mainWindowVisible)
        return ShowBox;
    return hasDisplay ? ShowWindowFirst : NobodyToAnswer;
}

qint32 MessageRouting::unattendedAnswer(qint32 style, const QStringList &userButtons)
{
    // A negative index means the box lacks Cancel, so No is tried; when No is missing too, that
    // second lookup's result is returned as it stands.
    const qint32 cancel = MessageBoxPlan::buttonIndex(style, userButtons, MessageBoxCancel);
    return cancel >= 0 ? cancel : MessageBoxPlan::buttonIndex(style, userButtons, MessageBoxNo);
}

bool MessageRouting::hasDisplay()
{
    // Only these two platform names count as no screen; any other name is taken as reaching one.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

qint32 MessageRouting::ask(iUI &host, const QString &message, qint32 style, const QString &title,
                           const QString &optionText, bool *optionSelected, const QIcon &icon,
                           const QStringList &userButtons)
{
    cSettings *settings = modMain::gSettings.get();
    frmMain *window = modMain::gMainForm;
    switch (route(settings && settings->StartupHidden, window && window->isVisible(), hasDisplay())) {
    case ShowWindowFirst:
        // Without a window, clearing StartupHidden lets this question fall through to the box, and
        // later questions take the ShowBox route.
        if (window)
            window->SystemTray_OnClick(1);
        else if (settings)
            settings->StartupHidden = false;
        break;
    case NobodyToAnswer: {
        const qint32 answer = unattendedAnswer(style, userButtons);
        // The logged caption comes from the same captions the box would show, picked by the
        // answer's index.
        const QString answerText =
            answer >= 0
                ? MessageBoxPlan::captions(style, userButtons, modMain::gLocalization.get()).value(answer)
                : host.Localize(QStringLiteral("none, closed"));
        const QString question = title.isEmpty() ? message : title + QStringLiteral(": ") + message;
        host.LogMessage(host.Localize(QStringLiteral("Nobody to answer in a hidden run: %1 - Answer: %2"),
                                      {question, answerText}),
                        LogAlerts);
        if (optionSelected)
            *optionSelected = false;
        return answer;
    }
    case ShowBox:
        break;
    }
    return modMain::ShowMessageBox(message, style, title, optionText, optionSelected, icon, userButtons);
}

void MessageRouting::tell(iUI &host, const QString &message, qint32 style)
{
    // Unlike ask, a hidden run logs here whether or not a display exists, and never brings the
    // window up.
    if (modMain::gSettings && modMain::gSettings->StartupHidden) {
        host.LogMessage(message, LogErrors);
        return;
    }
    host.MessageBox(message, style, QString(), QString(), nullptr, QIcon(), QString());
}

} // namespace zaltor
