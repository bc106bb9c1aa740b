// The program's command line.
//
// - Any arguments (the input split at NUL): the tokens keep each argument once, in order, without
//   empty ones, and taking them again changes nothing.
// - A job's command line, as a scheduler's shell splits it, reads back as the job, its project,
//   priority, error mode and hidden switch (the input gives the program's folder, the project's
//   name and the job's values).
//
// "-priority" switches are checked, never applied: the fuzzer's own priority stays.

#include "FuzzSupport.h"

#include "app/controller/CommandLine.h"
#include "engine/model/cInterface.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cSettings.h"
#include "engine/storage/qeltThreading.h"

#include <QFile>
#include <QSet>

using namespace zaltor;

namespace {

// Words as a POSIX shell splits a command of plain words, '...' and backslash escapes.
QStringList shellWords(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == u' ') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else if (c == u'\'') {
            const qsizetype end = command.indexOf(u'\'', i + 1);
            FUZZ_CHECK(end > i, QStringLiteral("unclosed quote: ") + command);
            word += command.sliced(i + 1, end - i - 1);
            inWord = true;
            i = end;
        } else if (c == u'\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else {
            FUZZ_CHECK(QStringLiteral("\"$`;&|<>(){}*?[#~\t").indexOf(c) < 0,
                       QStringLiteral("unquoted shell syntax: ") + command);
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

QStringList withoutPriority(const QStringList &tokens, QString &letter)
{
    QStringList rest;
    for (const QString &token : tokens) {
        if (token.startsWith(QStringLiteral("-priority:"), Qt::CaseInsensitive))
            letter = token.mid(10);
        else if (!token.startsWith(QStringLiteral("/priority"), Qt::CaseInsensitive) &&
                 !token.startsWith(QStringLiteral("-priority"), Qt::CaseInsensitive))
            rest.append(token);
    }
    return rest;
}

void argumentsAsGiven(const QByteArray &input)
{
    const QStringList arguments = QString::fromUtf8(input).split(QChar(0));
    const QStringList tokens = CommandLine::GetCommandLineArguments(arguments);
    QSet<QString> seen;
    qsizetype from = 0;
    for (const QString &token : tokens) {
        FUZZ_CHECK(!token.isEmpty() && !seen.contains(token), token);
        seen.insert(token);
        from = arguments.indexOf(token, from); // in their order, each at its first place
        FUZZ_CHECK(from >= 0 && arguments.indexOf(token) == from, token);
    }
    for (const QString &argument : arguments)
        FUZZ_CHECK(argument.isEmpty() || seen.contains(argument), argument);
    FUZZ_EQUAL(CommandLine::GetCommandLineArguments(tokens), tokens);

    QString letter;
    cSettings settings;
    CommandLine::ReadSwitches(withoutPriority(tokens, letter), settings, nullptr);
}

// The name's first characters that take at most limit bytes as a file name is written (UTF-8, an
// unpaired surrogate as the three bytes of the replacement character): a character (a surrogate
// pair counts as one) is kept whole or left out.
QString withinBytes(const QString &name, qsizetype limit)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const bool pair = name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        bytes += QFile::encodeName(name.sliced(end, units)).size();
        if (bytes > limit)
            break;
        end += units;
    }
    return name.left(end);
}

void jobRoundTrip(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    static const qint32 priorities[] = {0, 64, 128, 256, 16384, -32768};
    const qint32 id = qint32((data[0] | (data[1] << 8)) & 0x7FFF) * ((data[2] & 0x80) ? 65536 : 1);
    const qint32 priority = priorities[data[2] % 6];
    const qint32 errorMode = (data[3] >> 1) % 3;
    const bool hidden = data[3] & 1;
    const QStringList parts = fuzz::utf16(data + 4, size - 4).split(QChar(0));
    const QString programFolder = u'/' + parts.value(0);
    // A file name holds 255 bytes, the extension's four among them.
    const QString projectName =
        withinBytes(FileSystemEx::ClearFileName(parts.value(1)), 251) + QStringLiteral(".zlp");
    if (programFolder.contains(u'\n') || programFolder.contains(u'\r') || programFolder.contains(QChar(0)))
        return;

    cInterface front;
    front.ExePath = programFolder;
    cProject project;
    project.Interface = &front;
    project.INI->File = fuzz::file(projectName, "CompatibleVersion=800\r\n");
    cJob job;
    job.Project = &project;
    job.ID = id;
    job.Priority = priority;
    job.CommandLineErrorHandlingMode = errorMode;
    job.Hidden = hidden;

    const QStringList words = shellWords(job.GetCommandLine());
    QString program = programFolder;
    if (!program.endsWith(u'/'))
        program += u'/';
    FUZZ_EQUAL(words.value(0), QString(program + QStringLiteral("Zaltor")));
    QString letter;
    const QStringList tokens = withoutPriority(CommandLine::GetCommandLineArguments(words.mid(1)), letter);
    FUZZ_EQUAL(letter, qeltThreading::LetterFromPriority(priority));
    cSettings settings;
    const CommandLine::Outcome outcome = CommandLine::ReadSwitches(tokens, settings, nullptr);
    FUZZ_CHECK(outcome.projectNamed && !outcome.uninstall, tokens.join(u'\n'));
    FUZZ_EQUAL(settings.LoadProject, project.INI->File);
    FUZZ_EQUAL(settings.StartupJobKey, job.Key());
    FUZZ_CHECK(settings.JobMode, tokens.join(u'\n'));
    FUZZ_EQUAL(settings.StartupErrorHandlingMode, errorMode);
    FUZZ_EQUAL(settings.StartupHidden, hidden);
    FUZZ_EQUAL(CommandLine::HasHiddenSwitch(tokens), hidden);
    QFile::remove(project.INI->File);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    argumentsAsGiven(fuzz::bytes(data, size));
    jobRoundTrip(data, size);
    return 0;
}
