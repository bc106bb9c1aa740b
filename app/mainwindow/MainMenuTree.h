#pragma once

#include <QString>

namespace zaltor {

class MainMenuEx;
class cLocalization;
class cSettings;

// The main window's menu tree: eight menus on the bar and the two that only ever pop up, keyed
// and captioned as the rest of the program finds them, with their pictures from Images16. Items
// start with their English captions; the window's language relabels them later.
class MainMenuTree
{
public:
    // Adds every menu and item to an empty menu system: the language menu lists the languages the
    // table has listed (the controller lists their files); "jobs" starts empty and disabled;
    // "drop" and "plugin" never show on the bar.
    static void build(MainMenuEx &menu, cLocalization *languages);
    // Lists the table's languages in the language menu anew, the loaded language ticked.
    static void listLanguages(MainMenuEx &menu, cLocalization *languages);
    // The start-up's menu steps: the view items ticked as the settings say; "helpreadme" disabled
    // without the program folder's ReadMe.txt, and "helpcontent" without its help pages, which
    // HelpEnabled then records.
    static void applySettings(MainMenuEx &menu, cSettings &settings, const QString &programFolder);
    // Owner-drawn menus, unless the settings file's top-level "MenuOwnerDrawn" says "0".
    static bool ownerDrawn(const cSettings *settings);
};

} // namespace zaltor
