#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace zaltor {

class iUI;

// Where a question of the engine or a plug-in goes. Normally to the program's message box. A
// hidden start first brings its window up, so the box has an owner to show over, and the run
// counts as a visible one from then on. Without a display nobody can answer: the question is
// logged and gets the safe answer, so a run from cron never waits on a box nobody sees.
class MessageRouting
{
public:
    enum Route {
        ShowBox,
        ShowWindowFirst,
        NobodyToAnswer,
    };
    static Route route(bool startupHidden, bool mainWindowVisible, bool hasDisplay);
    // The answer nobody gave: Cancel where the box has it, else No, else -1 (closed without a
    // button). Never Yes, nor a caller's own button.
    static qint32 unattendedAnswer(qint32 style, const QStringList &userButtons);
    // Whether the program's windows reach a screen: not on the offscreen and minimal platforms.
    static bool hasDisplay();

    // Asks as the route says, with the main window and the settings of the program; host
    // translates and takes the line of an unanswered question at LogAlerts. *optionSelected gets
    // the check box's state (unticked when nobody answered).
    static qint32 ask(iUI &host, const QString &message, qint32 style, const QString &title,
                      const QString &optionText, bool *optionSelected, const QIcon &icon,
                      const QStringList &userButtons);
    // A failure to report, not a question: a hidden run logs it as an error and shows nothing,
    // for its window would come up and wait for a person who isn't there; any other run shows it
    // in the message box.
    static void tell(iUI &host, const QString &message, qint32 style);
};

} // namespace zaltor
