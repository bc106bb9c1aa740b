/*
 * Picks an access-key letter for each caption of one menu in two passes over all captions, first
 * using word beginnings only, then any letter or digit. It also writes a caption in Qt's marked
 * form.
 */
#include "app/controls/Mnemonics.h"

#include <QSet>

namespace zaltor {

namespace {

bool usable(QChar c)
{
    return c.isLetterOrNumber();
}

bool beginsWord(const QString &caption, qsizetype at)
{
    return at == 0 || !usable(caption[at - 1]);
}

} // namespace

QList<qsizetype> Mnemonics::assign(const QStringList &captions)
{
    QList<qsizetype> places(captions.size(), -1);
    QSet<QChar> taken;
    const auto pick = [&](bool wordStartsOnly) {
        for (qsizetype entry = 0; entry < captions.size(); ++entry) {
            if (places[entry] >= 0)
                continue;
            const QString &caption = captions[entry];
            for (qsizetype at = 0; at < caption.size(); ++at) {
                // Letters are compared case-folded, so "File" and "find" compete for the same
                // letter.
                const QChar letter = caption[at].toCaseFolded();
                if (!usable(caption[at]) || taken.contains(letter) ||
                    (wordStartsOnly && !beginsWord(caption, at)))
                    continue;
                taken.insert(letter);
                places[entry] = at;
                break;
            }
        }
    };
    // Example: with "File" and "Find", the first pass gives File place 0 and leaves Find unset;
    // the second pass gives Find place 1, the "i".
    pick(true);
    pick(false);
    return places;
}

QString Mnemonics::marked(const QString &caption, qsizetype place)
{
    QString text;
    text.reserve(caption.size() + 2);
    for (qsizetype at = 0; at < caption.size(); ++at) {
        // Example: marked("Save & Close", 7) gives "Save && &Close". A place of -1 adds no marker.
        if (at == place)
            text += u'&';
        text += caption[at];
        if (caption[at] == u'&')
            text += u'&';
    }
    return text;
}

} // namespace zaltor
