/*
 * Switches the program's language. The localization loads the named translation or clears it, then
 * the language menu's ticks, the stored setting, the main menu, the main window's texts and the
 * list's column headers are updated in that order.
 */
#include "app/controller/LanguageSwitch.h"

#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "app/views/cqListView.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

namespace zaltor {

void LanguageSwitch::LoadLanguage(const QString &languageName)
{
    // An empty name drops the translation instead of loading one.
    if (languageName.isEmpty())
        modMain::gLocalization->ClearTranslation();
    else
        modMain::gLocalization->Load(languageName);
    MainMenuEx *menu = modMain::gMainForm ? modMain::gMainForm->Menu() : nullptr;
    if (MenuItemEx *languages = menu ? menu->Item(QStringLiteral("language")) : nullptr)
        for (const MenuItemExPtr &item : languages->Items)
            item->setCheckState(item->Tag.toString().compare(languageName, Qt::CaseInsensitive) == 0 ? 1 : 0);
    // Stored as given, the empty name included.
    modMain::gSettings->LanguageName = languageName;
    if (menu)
        menu->OnLanguageChange();
    if (modMain::gMainForm) {
        modLocEXE::LocalizeFormOrLog(modMain::gMainForm, QStringLiteral("LoadLanguage"));
        modMain::gMainForm->SetDynLanguage();
    }
    // The column headers follow last, after the form has been localized.
    if (modMain::gBase && modMain::gBase->ListView)
        modMain::gBase->ListView->UpdateColumHeaderText();
}

} // namespace zaltor
