#pragma once

#include <QString>

namespace zaltor {

// The language of the program's texts.
class LanguageSwitch
{
public:
    // Loads the listed language of that name, or with "" goes back to the English texts; ticks its
    // item of the menu "language", stores the name and translates the menu again.
    static void LoadLanguage(const QString &languageName);
};

} // namespace zaltor
