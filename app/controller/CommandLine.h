#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zaltor {

class cSettings;

// The program's command line: a project file to open and the switches of an unattended job run
// ("-job:3 -onerror:abort -priority:i -hidden"), read once while the main window loads.
class CommandLine
{
public:
    // The program's arguments (without the program itself) as tokens: each argument one token,
    // empty ones and exact repeats left out, in order.
    static QStringList GetCommandLineArguments(const QStringList &arguments);

    // What the switch loop found besides the settings it wrote.
    struct Outcome
    {
        // "-uninstall": the tokens after it were not read.
        bool uninstall = false;
        // A token that is no switch was given, whether it named a file or not.
        bool projectNamed = false;
        // The last such token that names no file, as given.
        QString missingProject;
    };
    // Writes StartupJobKey, JobMode, StartupErrorHandlingMode, StartupHidden and LoadProject (made
    // absolute, so the project history and the title name it wherever the program was started)
    // from the tokens and gives the program the priority of "-priority". A "/" begins a switch like
    // "-", unless the token names an existing file or holds another "/" before any ":": absolute
    // paths begin with it too.
    static Outcome ReadSwitches(const QStringList &tokens, cSettings &settings, QWidget *window);
    // Whether the tokens hold the hidden switch, before anything else is made.
    static bool HasHiddenSwitch(const QStringList &tokens);

private:
    // The switch's lower-cased name and, when the token holds exactly one ":", its value; false
    // for a token that is no switch.
    static bool splitSwitch(const QString &token, QString &name, QString &value, bool &hasValue);
};

} // namespace zaltor
