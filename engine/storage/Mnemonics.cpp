/*
 * Chooses and writes the keyboard letters of captions. assign gives each caption a distinct
 * letter. find locates a wanted letter in a caption. marked and plain convert between a caption
 * with a letter's place and the text that shows it with '&'. translated carries a text's letter
 * over to its translation using find, marked and plain. Letters are compared through letter(), and
 * a literal '&' is written doubled.
 */
#include "engine/storage/Mnemonics.h"

#include <QHash>

#include <functional>

namespace zaltor {

namespace {

bool usable(QChar c)
{
    // Only letters and digits can serve as a keyboard letter; blanks and punctuation never do.
    return c.isLetterOrNumber();
}

bool beginsWord(const QString &caption, qsizetype at)
{
    // A place begins a word at the caption's start or after any character that is not a letter or
    // digit: in "Save As", places 0 and 5.
    return at == 0 || !usable(caption[at - 1]);
}

} // namespace

QList<qsizetype> Mnemonics::assign(const QStringList &captions, const QList<qsizetype> &preferred,
                                   QSet<QChar> *taken)
{
    QList<qsizetype> places(captions.size(), -1);
    QSet<QChar> own;
    // Without a shared set, the letters belong to this call alone. With one, letters given by
    // earlier calls are refused, and the new ones are added to it.
    QSet<QChar> &given = taken ? *taken : own;
    // The entry each letter given here went to; letters given before stay where they are.
    QHash<QChar, qsizetype> owners;
    const auto give = [&](qsizetype entry, qsizetype at) {
        const QChar key = letter(captions[entry][at]);
        given.insert(key);
        owners.insert(key, entry);
        places[entry] = at;
    };
    // A preferred place counts only when it lies inside the caption, on a letter or digit, and its
    // letter is still free. A place of -1 or out of range leaves the entry to the later passes.
    for (qsizetype entry = 0; entry < captions.size() && entry < preferred.size(); ++entry) {
        const qsizetype at = preferred[entry];
        if (at >= 0 && at < captions[entry].size() && usable(captions[entry][at]) &&
            !given.contains(letter(captions[entry][at])))
            give(entry, at);
    }
    // The entries that kept their preferred letter give it up last.
    const QList<qsizetype> kept = places;
    // The places of an entry's letters in the order it takes them.
    const auto choices = [&](qsizetype entry) {
        const QString &caption = captions[entry];
        QList<qsizetype> order;
        // Letters come before digits, and within each group, word starts come before the rest:
        // "Page 2 Up" gives places 0, 7, 1, 2, 3, 8, then 5.
        for (const bool digits : {false, true})
            for (const bool wordStarts : {true, false})
                for (qsizetype at = 0; at < caption.size(); ++at)
                    if (usable(caption[at]) && caption[at].isLetter() != digits &&
                        beginsWord(caption, at) == wordStarts)
                        order.append(at);
        return order;
    };
    const auto pick = [&](bool wordStartsOnly, bool digits) {
        for (qsizetype entry = 0; entry < captions.size(); ++entry) {
            if (places[entry] >= 0)
                continue;
            const QString &caption = captions[entry];
            for (qsizetype at = 0; at < caption.size(); ++at) {
                const QChar c = caption[at];
                if (!usable(c) || c.isLetter() == digits || given.contains(letter(c)) ||
                    (wordStartsOnly && !beginsWord(caption, at)))
                    continue;
                give(entry, at);
                break;
            }
        }
    };
    // Each unplaced entry takes its first free letter at a word start, then anywhere; digits are
    // tried the same way only after every letter has been tried.
    for (const bool digits : {false, true}) {
        pick(true, digits);
        pick(false, digits);
    }
    // An entry left without a letter takes one from an entry of these that can do with another
    // of its own, where there is such a chain: in a crowded window every control keeps one.
    const std::function<bool(qsizetype, QSet<QChar> &, bool)> rehome = [&](qsizetype entry, QSet<QChar> &seen,
                                                                            bool movingKept) {
        for (const qsizetype at : choices(entry)) {
            const QChar key = letter(captions[entry][at]);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const auto owner = owners.constFind(key);
            // A free letter is taken at once. A taken one is taken only when this call gave it to
            // an owner that can itself move to another letter, tried recursively, with seen
            // stopping cycles. A letter from the shared set has no owner and is never taken.
            if (!given.contains(key) ||
                (owner != owners.cend() && (movingKept || kept[*owner] < 0) && rehome(*owner, seen, movingKept))) {
                give(entry, at);
                return true;
            }
        }
        return false;
    };
    for (qsizetype entry = 0; entry < captions.size(); ++entry)
        if (places[entry] < 0 && !captions[entry].isEmpty()) {
            QSet<QChar> seen;
            // Entries that kept their preferred letter are moved only when no chain exists without
            // moving them.
            if (!rehome(entry, seen, false)) {
                seen.clear();
                rehome(entry, seen, true);
            }
        }
    return places;
}

qsizetype Mnemonics::find(const QString &caption, QChar wanted)
{
    qsizetype found = -1;
    // A match at a word start wins at once; otherwise the first match anywhere is used, and -1
    // when there is none: "Reload" with 'l' gives 2.
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (letter(caption[at]) != letter(wanted))
            continue;
        if (beginsWord(caption, at))
            return at;
        if (found < 0)
            found = at;
    }
    return found;
}

QString Mnemonics::marked(const QString &caption, qsizetype place)
{
    QString text;
    text.reserve(caption.size() + 2);
    // A literal '&' is doubled so that it marks nothing: "Save & Exit" with place 0 gives "&Save
    // && Exit", and place -1 marks nothing.
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (at == place)
            text += u'&';
        text += caption[at];
        if (caption[at] == u'&')
            text += u'&';
    }
    return text;
}

QString Mnemonics::plain(const QString &text, qsizetype *place)
{
    QString caption;
    caption.reserve(text.size());
    qsizetype found = -1;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // "&&" yields one '&'. The first single '&' records, as the place, the position in the
        // result of the character it marks. A '&' at the very end is kept as it stands.
        if (text[at] == u'&' && at + 1 < text.size()) {
            ++at;
            if (text[at] != u'&' && found < 0)
                found = caption.size();
        }
        caption += text[at];
    }
    if (place)
        *place = found;
    return caption;
}

QString Mnemonics::translated(const QString &text, const QString &translation)
{
    qsizetype designed = -1;
    const QString caption = plain(text, &designed);
    // When the text has no marker, the translation gets none either; only its '&' characters are
    // doubled.
    if (designed < 0)
        return marked(translation, -1);
    // The same text keeps its letter where it was (the English text given again).
    if (caption == translation)
        return text;
    // The marked character is sought in the translation; where it does not occur, the first
    // character is marked instead.
    const qsizetype at = find(translation, caption[designed]);
    return marked(translation, at >= 0 ? at : 0);
}

} // namespace zaltor
