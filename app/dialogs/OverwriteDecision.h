#pragma once

#include <QString>

#include <functional>

namespace zaltor {

class cInterface;
class cpFile;

// What the copy window answers when a copy meets an existing target file: overwrite, skip, or
// cancel the whole copy. "Overwrite without asking" and an earlier answer given for all files
// decide alone; otherwise the user is asked, and an answer with "Apply for all" holds for the
// rest of the copy.
class OverwriteDecision
{
public:
    enum Outcome { Overwrite, Skip, Cancel };
    // The question's buttons, and -1 for the question closed without one.
    enum Answer { AnswerOverwrite = 0, AnswerSkip = 1, AnswerCancel = 2, AnswerClosed = -1 };

    // 1 once "Overwrite" or "Skip" was answered for all files.
    qint32 OverwriteAll = 0;
    qint32 SkipAll = 0;

    // ask shows the question and gives the button pressed; it sets *applyAll to the state of
    // "Apply for all". It is called only when nothing decides without the user.
    Outcome decide(bool overwriteWithoutAsking, const std::function<qint32(bool *applyAll)> &ask);

    // The question about target and source, their sizes in bytes, with note appended.
    static QString question(const cInterface &engine, const cpFile &source, const cpFile &target,
                            const QString &note);
};

} // namespace zaltor
