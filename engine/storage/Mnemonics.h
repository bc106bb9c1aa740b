#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

namespace zaltor {

// Keyboard letters for the entries of one menu or the controls of one window, whatever the
// language: the captions are translation keys without "&", so each entry gets its letter when it is
// shown. An entry takes the first free letter that begins one of its words, else the first free
// letter anywhere in it, digits only after letters (a count changes, a word stays); entries are
// served in order, all word beginnings before any other letter, so no two entries share a letter
// and most take a letter that begins a word. Where letters run short, an entry left without one
// takes the letter of another that can take another of its own, so that none is left without a
// letter while the letters of all of them would do.
class Mnemonics
{
public:
    // The place of each entry's letter in its caption, -1 for none (no letter left, or an empty
    // caption such as a separator's). An entry keeps its preferred place (-1: none) while the letter
    // there is free, before any other is served. The letters in taken are not given; those given
    // join it.
    static QList<qsizetype> assign(const QStringList &captions, const QList<qsizetype> &preferred = {},
                                   QSet<QChar> *taken = nullptr);
    // The caption with "&" before the letter at place and every "&" of its own doubled, as Qt's
    // menus and buttons read it.
    static QString marked(const QString &caption, qsizetype place);
    // The caption a marked text shows (its mark left out, "&&" read as "&"), which is also its
    // translation key, and the place of its letter there (-1 for none).
    static QString plain(const QString &text, qsizetype *place = nullptr);
    // The translation of a marked text as the control shows it: a literal "&" doubled, and the
    // letter the text marked kept on the same letter where the translation has it (where it begins
    // a word if it begins one; on the first character where it has none); the text as it was when
    // the translation is its own caption.
    static QString translated(const QString &text, const QString &translation);
    // The place of the letter (compared as pressed) in the caption, where it begins a word if it
    // begins one; -1 where the caption has none.
    static qsizetype find(const QString &caption, QChar letter);
    // The key a letter is pressed with: its case folded.
    static QChar letter(QChar c) { return c.toCaseFolded(); }
};

} // namespace zaltor
