/*
 * Plays the host for tests: log lines, questions and folder picks are recorded or answered from
 * queues the test fills beforehand, and text is filled in without translation.
 */
#include "tests/support/RecordingHost.h"

namespace zaltor::test {

void RecordingHost::LogMessage(const QString &message, qint32 logType, const QString &handler)
{
    log.append({message, logType, handler});
}

qint32 RecordingHost::MessageBox(const QString &message, qint32 style, const QString &title, const QString &,
                                 bool *, const QIcon &, const QString &)
{
    questions.append({message, style, title});
    // Each box takes the oldest queued answer once.
    return answers.isEmpty() ? 0 : answers.takeFirst();
}

QString RecordingHost::BrowseForFolder(const QString &, const QString &, qint32, bool, bool, QWidget *)
{
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

QString RecordingHost::Localize(const QString &text, const QVariantList &values)
{
    // English as it stands, with the values filled in one pass.
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            const int n = text[i + 1].digitValue();
            // Only %1 to %9 with a matching value are replaced: with values "3" and "5", "%1 of
            // %2" gives "3 of 5", while "%3" stays as it is and "%12" gives "32".
            if (n >= 1 && n <= values.size()) {
                result += values[n - 1].toString();
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

QStringList RecordingHost::messages(qint32 logTypes) const
{
    QStringList result;
    for (const LogLine &line : log)
        if (line.logType & logTypes)
            result.append(line.message);
    return result;
}

} // namespace zaltor::test
