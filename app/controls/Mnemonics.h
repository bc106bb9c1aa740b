#pragma once

#include <QStringList>

namespace zaltor {

// Keyboard letters for the entries of one menu, whatever its language: the captions are
// translation keys without "&", so each entry gets its letter when it is shown. An entry takes the
// first free letter that begins one of its words, else the first free letter or digit anywhere in
// it; entries are served in menu order, all word beginnings before any other letter, so no two
// entries share a letter and most take a letter that begins a word.
class Mnemonics
{
public:
    // The place of each entry's letter in its caption, -1 for none (no letter left, or an empty
    // caption such as a separator's).
    static QList<qsizetype> assign(const QStringList &captions);
    // The caption with "&" before the letter at place and every "&" of its own doubled, as Qt's
    // menus and buttons read it.
    static QString marked(const QString &caption, qsizetype place);
};

} // namespace zaltor
