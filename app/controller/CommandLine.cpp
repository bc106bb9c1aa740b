/*
 * Turns the program's arguments into tokens and reads each token as a switch or as a project path.
 * splitSwitch decides whether a token is a switch and splits "-name:value"; HasHiddenSwitch and
 * ReadSwitches both go through it, so they agree on what a switch is. ReadSwitches writes its
 * results straight into the settings and reports the rest in an Outcome.
 */
#include "app/controller/CommandLine.h"

#include "app/program/qeltThreading.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/storage/cSettings.h"

#include <QFileInfo>
#include <QSet>

namespace zaltor {

QStringList CommandLine::GetCommandLineArguments(const QStringList &arguments)
{
    QStringList tokens;
    QSet<QString> seen;
    seen.reserve(arguments.size());
    for (const QString &argument : arguments) {
        // A repeat is dropped even when it is not next to the first one: "-job:1 a -job:1" gives
        // the two tokens "-job:1" and "a".
        if (argument.isEmpty() || seen.contains(argument))
            continue;
        seen.insert(argument);
        tokens.append(argument);
    }
    return tokens;
}

bool CommandLine::splitSwitch(const QString &token, QString &name, QString &value, bool &hasValue)
{
    if (!token.startsWith(u'-') && !token.startsWith(u'/'))
        return false;
    // No switch name holds a "/": such a token is a path, named file or not.
    if (token.startsWith(u'/') &&
        (QFileInfo(token).isFile() || token.section(u':', 0, 0).indexOf(u'/', 1) > 0))
        return false;
    const QStringList parts = token.split(u':');
    name = parts.constFirst().mid(1).toLower();
    // A token with two or more ":" has no value, so ReadSwitches skips "-job:a:b" unless its name
    // is "hidden" or "uninstall".
    hasValue = parts.size() == 2;
    value = hasValue ? parts.at(1) : QString();
    return true;
}

bool CommandLine::HasHiddenSwitch(const QStringList &tokens)
{
    QString name;
    QString value;
    bool hasValue = false;
    for (const QString &token : tokens) {
        if (!splitSwitch(token, name, value, hasValue))
            continue;
        // The first of uninstall and hidden in token order decides, as ReadSwitches stops at
        // uninstall.
        if (name == u"uninstall")
            return false;
        if (name == u"hidden")
            return true;
    }
    return false;
}

CommandLine::Outcome CommandLine::ReadSwitches(const QStringList &tokens, cSettings &settings,
                                               QWidget *window)
{
    Outcome outcome;
    QString name;
    QString value;
    bool hasValue = false;
    for (const QString &token : tokens) {
        if (!splitSwitch(token, name, value, hasValue)) {
            outcome.projectNamed = true;
            if (QFileInfo(token).isFile())
                settings.LoadProject = QFileInfo(token).absoluteFilePath();
            else
                outcome.missingProject = token;
            continue;
        }
        if (name == u"uninstall") {
            outcome.uninstall = true;
            return outcome;
        }
        if (name == u"hidden") {
            settings.StartupHidden = true;
        } else if (!hasValue) {
            // Every switch but uninstall and hidden needs a value; "-priority" alone is skipped.
            continue;
        } else if (name == u"priority") {
            qeltThreading::SetWindowProcessPriority(qeltThreading::PriorityFromLetter(value), window);
        } else if (name == u"onerror") {
            const QString mode = value.toLower();
            // Any value but "abort" or "ignore", in any case, gives prompting.
            settings.StartupErrorHandlingMode = mode == u"abort"    ? TaskErrorHandlingAbort
                                                : mode == u"ignore" ? TaskErrorHandlingIgnore
                                                                    : TaskErrorHandlingPrompt;
        } else if (name == u"job") {
            // "-job:3" stores the key "j3" and turns job mode on.
            settings.StartupJobKey = QStringLiteral("j") + value;
            settings.JobMode = true;
        }
    }
    return outcome;
}

} // namespace zaltor
