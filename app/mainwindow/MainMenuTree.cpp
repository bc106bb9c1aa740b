#include "app/mainwindow/MainMenuTree.h"

#include "app/controller/LanguageSwitch.h"
#include "app/controls/MainMenuEx.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QAction>
#include <QFileInfo>

namespace zaltor {

namespace {

// One item: its menu (empty for the bar), key, English caption and picture (none when empty).
struct MenuRow
{
    const char *parent;
    const char *key;
    const char *caption;
    const char *icon;
};

// The bar's menus down to the language items, in menu order.
constexpr MenuRow menusBeforeLanguages[] = {
    {"", "project", "Project", ""},
    {"project", "projectNew", "New project...", "projectnew"},
    {"project", "projectOpen", "Open project...", "open"},
    {"project", "projectSave", "Save project", "save"},
    {"project", "projectSaveas", "Save project as...", "saveas"},
    {"project", "projectS1", "-", ""},
    {"project", "projectJobControl", "Task control...", "task"},
    {"project", "projectVirtualFolders", "Mapped folders...", "virtualfolder"},
    {"project", "projectS2", "-", ""},
    {"project", "projectLast", "Last projects", ""},
    {"project", "projectS3", "-", ""},
    {"project", "projectExit", "Exit", "exit"},

    {"", "file", "File", ""},
    {"file", "fileOpenSource", "Open source", "open"},
    {"file", "fileOpenTarget", "Open target", "open"},
    {"file", "fileOpenCompare", "Compare", "compare"},
    {"file", "fileRecursiveExpand", "Recursive expand", ""},
    {"file", "fileRecursiveList", "Recursive list", ""},
    {"file", "fileS1", "-", ""},
    {"file", "fileClipboard", "Clipboard copy", "copy"},
    {"fileClipboard", "fileCopyNames", "Names", ""},
    {"fileClipboard", "fileCopyS1", "-", ""},
    {"fileClipboard", "fileCopyPathsSource", "Paths from source", ""},
    {"fileClipboard", "fileCopyPathsTarget", "Paths from target", ""},
    {"fileClipboard", "fileCopyS2", "-", ""},
    {"fileClipboard", "fileCopyItemsSource", "Items from source", ""},
    {"fileClipboard", "fileCopyItemsTarget", "Items from target", ""},
    {"file", "fileS2", "-", ""},
    {"file", "fileDirection", "Change sync direction", ""},
    {"fileDirection", "fileDirectionToTarget", "Source to target", "fileright"},
    {"fileDirection", "fileDirectionToSource", "Target to source", "fileleft"},
    {"file", "fileDirection2", "Change sync direction...", "folderboth_capt"},
    {"file", "fileTagging", "Tagging...", "foldertagging"},
    {"file", "fileS3", "-", ""},
    {"file", "fileCompare", "Compare...", "compare"},
    {"file", "fileSync", "Synchronize...", "sync"},
    {"file", "fileS4", "-", ""},
    {"file", "fileRename", "Rename...", "rename"},
    {"file", "fileDelete", "Delete...", "delete"},
    {"file", "fileIgnore", "Ignore...", "ignoreitem"},
    {"file", "fileUnignore", "Unignore", "unignoreitem"},
    {"file", "fileVirtualFolder", "Mapped folders", "virtualfolder"},
    {"fileVirtualFolder", "fileVirtualFolderAttach", "Attach folder...", ""},
    {"fileVirtualFolder", "fileVirtualFolderDetachSource", "Detach from source", ""},
    {"fileVirtualFolder", "fileVirtualFolderDetachTarget", "Detach from target", ""},
    {"file", "fileS5", "-", ""},
    {"file", "fileNewFolder", "New Folder...", "foldernew"},
    {"file", "fileS6", "-", ""},
    {"file", "fileProperties", "Properties...", "folderproperties"},
    {"file", "fileS7", "-", ""},
    {"file", "fileRootConnect", "Connect", "rootconnect"},
    {"file", "fileRootDisconnect", "Disconnect", "rootdisconnect"},
    {"file", "fileRootRemove", "Remove", "rootdelete"},

    {"", "tools", "Tools", ""},
    {"tools", "toolsCompare", "Compare roots...", "compare"},
    {"tools", "toolsSync", "Sync roots...", "sync"},
    {"tools", "toolsS1", "-", ""},
    {"tools", "toolsIgnore", "Ignore lists...", "folderinfo"},
    {"tools", "toolsS2", "-", ""},
    {"tools", "toolsOptions", "Options", "settings"},

    {"", "view", "View", ""},
    {"view", "viewStatus", "Status bar", ""},
    {"view", "viewTreeCheck", "Tree view checkboxes", ""},
    {"view", "viewLog", "View log bar", ""},
    {"view", "viewList", "List columns", ""},
    {"viewList", "viewListssize", "Source size", ""},
    {"viewList", "viewListsdate", "Source date", ""},
    {"viewList", "viewListtsize", "Target size", ""},
    {"viewList", "viewListtdate", "Target date", ""},
    {"viewList", "viewListpath", "Path", ""},
    {"viewList", "viewListext", "Extension", ""},
    {"view", "viewS1", "-", ""},
    {"view", "viewRefresh", "Refresh", "refresh"},
    {"view", "viewS2", "-", ""},
    {"view", "viewSelectAll", "Select all", ""},
    {"view", "viewInvertSelection", "Invert selection", ""},

    {"", "filter", "Filter", ""},
    {"filter", "filterSyncShowAll", "Show all", "fileall"},
    {"filter", "filterSyncNo", "Requiring no sync", "fileequal"},
    {"filter", "filterSyncYes", "Requiring sync", "fileboth"},
    {"filter", "filterSyncToTarget", "Sync from source", "fileright"},
    {"filter", "filterSyncToSource", "Sync from target", "fileleft"},
    {"filter", "filterSyncBinary", "Undefined status", "filequestion"},
    {"filter", "filterS1", "-", ""},
    {"filter", "filterExistShowAll", "Show all", "fileall"},
    {"filter", "filterExistBoth", "Existing on both", "file"},
    {"filter", "filterExistSource", "Existing on source", "filesourceplus"},
    {"filter", "filterExistSourceOnly", "Existing only on source", "filesource"},
    {"filter", "filterExistTarget", "Existing on target", "filetargetplus"},
    {"filter", "filterExistTargetOnly", "Existing only on target", "filetarget"},

    {"", "language", "Languages", ""},
    {"language", "langx0", "English", ""},
};

// The rest, from the language menu's separator on.
constexpr MenuRow menusAfterLanguages[] = {
    {"language", "languageS1", "-", ""},
    {"language", "languageTranslate", "Translate...", "translate"},

    {"", "jobs", "Jobs", ""},

    {"", "help", "Help", ""},
    {"help", "helpContent", "Content", "help"},
    {"help", "helpWeb", "Web", "web"},
    {"helpWeb", "helpWebQeltEn", "Qelt Home [en]", ""},
    {"helpWeb", "helpWebZaltorEn", "Zaltor Home [en]", ""},
    {"helpWeb", "helpWebS1", "-", ""},
    {"helpWeb", "helpWebQeltDe", "Qelt Home [de]", ""},
    {"helpWeb", "helpWebZaltorDe", "Zaltor Home [de]", ""},
    {"help", "helpReadMe", "ReadMe", "readme"},
    {"help", "helpS1", "-", ""},
    {"help", "helpAbout", "About", "info"},

    {"", "drop", "Drag and Drop", ""},
    {"drop", "dropCopySource", "Copy to source", ""},
    {"drop", "dropCopyTarget", "Copy to target", ""},
    {"drop", "dropS1", "-", ""},
    {"drop", "dropMoveSource", "Move to source", ""},
    {"drop", "dropMoveTarget", "Move to target", ""},
    {"drop", "dropS2", "-", ""},
    {"drop", "dropCancel", "Cancel", ""},

    {"", "plugin", "Plugins", ""},
};

// The filter items' view filter codes: "fs" the copy-direction filter, "fe" the existence filter.
constexpr struct
{
    const char *key;
    const char *tag;
} filterTags[] = {
    {"filterSyncShowAll", "fs0"},   {"filterSyncNo", "fs4"},           {"filterSyncYes", "fs3"},
    {"filterSyncToTarget", "fs1"},  {"filterSyncToSource", "fs2"},     {"filterSyncBinary", "fs8"},
    {"filterExistShowAll", "fe0"},  {"filterExistBoth", "fe3"},        {"filterExistSource", "fe5"},
    {"filterExistSourceOnly", "fe1"}, {"filterExistTarget", "fe6"},    {"filterExistTargetOnly", "fe2"},
};

template <size_t N> void addRows(MainMenuEx &menu, const MenuRow (&rows)[N])
{
    for (const MenuRow &row : rows) {
        const QString icon = QLatin1String(row.icon);
        const QString parent = QLatin1String(row.parent);
        menu.AddMenuItem(QLatin1String(row.key), QLatin1String(row.caption),
                         icon.isEmpty() ? QVariant(-1) : QVariant(icon), -1, -1,
                         parent.isEmpty() ? nullptr : menu.Item(parent));
    }
}

} // namespace

void MainMenuTree::build(MainMenuEx &menu, cLocalization *languages, const QStringList &languageFolders)
{
    menu.IconKeyChecked = QStringLiteral("checked");
    menu.IconKeyUnChecked = QStringLiteral("unchecked");
    addRows(menu, menusBeforeLanguages);
    addRows(menu, menusAfterLanguages);
    listLanguages(menu, languages, languageFolders);
    for (const auto &filter : filterTags)
        menu.Item(QLatin1String(filter.key))->Tag = QLatin1String(filter.tag);
    menu.Item(QStringLiteral("jobs"))->setEnabled(false);
    menu.Item(QStringLiteral("drop"))->setVisible(false);
    menu.Item(QStringLiteral("plugin"))->setVisible(false);
}

void MainMenuTree::listLanguages(MainMenuEx &menu, cLocalization *languages,
                                 const QStringList &languageFolders)
{
    for (qint32 n = 1; MenuItemEx *listed = menu.Item(QStringLiteral("langx%1").arg(n)); ++n)
        listed->Delete();
    const QStringList names = languages && LanguageSwitch::ListFiles(*languages, languageFolders)
                                  ? languages->Languages()
                                  : QStringList();
    MenuItemEx *language = menu.Item(QStringLiteral("language"));
    // Between "English" and the separator.
    for (qsizetype n = 0; n < names.size(); ++n) {
        MenuItemEx *item =
            language->AddItem(QStringLiteral("langx%1").arg(n + 1), names[n], -1, -1, qint32(n) + 2);
        item->Tag = names[n];
        if (languages && names[n].compare(languages->Language(), Qt::CaseInsensitive) == 0)
            item->setCheckState(1);
    }
}

void MainMenuTree::applySettings(MainMenuEx &menu, cSettings &settings, const QString &programFolder)
{
    const auto tick = [&menu](const char *key, bool on) { menu.Item(QLatin1String(key))->setCheckState(on ? 1 : -1); };
    tick("viewlog", settings.ViewMainLogBar);
    tick("viewstatus", settings.ViewMainStatusBar);
    tick("viewtreecheck", settings.ViewMainTreeCheckBoxes);
    if (!QFileInfo::exists(programFolder + QStringLiteral("/ReadMe.txt")))
        menu.Item(QStringLiteral("helpreadme"))->setEnabled(false);
    settings.HelpEnabled = QFileInfo::exists(programFolder + QStringLiteral("/help/index.html"));
    if (!settings.HelpEnabled)
        menu.Item(QStringLiteral("helpcontent"))->setEnabled(false);
}

bool MainMenuTree::ownerDrawn(const cSettings *settings)
{
    return !settings || !settings->INI || settings->INI->Item(QStringLiteral("MenuOwnerDrawn")) != QStringLiteral("0");
}

} // namespace zaltor
