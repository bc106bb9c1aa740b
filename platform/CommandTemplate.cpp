/*
 * Tokenises a command line on blanks and double quotes while filling %1 to %9 in the same single
 * left-to-right scan, so inserted values are never rescanned.
 */
#include "platform/CommandTemplate.h"

#include <utility>

namespace zaltor {

QStringList splitCommandTemplate(const QString &commandLine, const QStringList &values)
{
    QStringList arguments;
    QString current;
    bool inArgument = false; // also true for an argument given as "" only
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && c.isSpace()) {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else if (c == u'%' && i + 1 < commandLine.size() && commandLine[i + 1] >= u'1' &&
                   commandLine[i + 1] <= u'9') {
            // The digit selects values[digit - 1], so "%2" reads values[1]; an index past the list
            // adds empty text. The digit is consumed here.
            current += values.value(commandLine[++i].unicode() - u'1');
            inArgument = true;
        } else {
            // A "%" not followed by 1 to 9, such as "%0" or a final "%", is kept literally.
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

} // namespace zaltor
