/*
 * Decides, for one target file that already exists, whether the copy overwrites it, skips it or
 * stops, and builds the question put to the user. Answers given for all files are kept in
 * OverwriteAll and SkipAll, so one object serves a whole copy.
 */
#include "app/dialogs/OverwriteDecision.h"

#include "app/program/modMain.h"
#include "contract/ShownPath.h"
#include "contract/cpFile.h"
#include "engine/model/cInterface.h"
#include "engine/storage/FileSystemEx.h"

#include <QDateTime>
#include <QLocale>

namespace zaltor {

OverwriteDecision::Outcome OverwriteDecision::decide(bool overwriteWithoutAsking,
                                                     const std::function<qint32(bool *)> &ask)
{
    // Overwrite for all, or overwriting without asking, wins even over an earlier "Skip" for all.
    if (OverwriteAll == 1 || overwriteWithoutAsking)
        return Overwrite;
    if (SkipAll == 1)
        return Skip;
    bool applyAll = false;
    switch (ask(&applyAll)) {
    case AnswerOverwrite:
        if (applyAll)
            OverwriteAll = 1;
        return Overwrite;
    case AnswerSkip:
        if (applyAll)
            SkipAll = 1;
        return Skip;
    // AnswerCancel, a closed question (-1) and any other value all cancel, and applyAll is ignored
    // then.
    default:
        return Cancel;
    }
}

QString OverwriteDecision::question(const cInterface &engine, const cpFile &source, const cpFile &target,
                                    const QString &note)
{
    const auto date = [](const cpFile &file) {
        return QLocale::system().toString(file.DateModified.toQDateTime(), QLocale::ShortFormat);
    };
    return modMain::Localized(
               QStringLiteral("This file already exists.%b%b%1%b%bDo you want to replace the existing file "
                              "%b%b size: %2%b modified: %3%b%b with this one? %b%b size: %4%b modified: %5"),
               {ShownPath::of(target.Path), engine.GetDisplaySize(double(target.Size), SizeBytes),
                date(target), engine.GetDisplaySize(double(source.Size), SizeBytes), date(source)}) +
           note;
}

} // namespace zaltor
