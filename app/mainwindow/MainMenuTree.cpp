/*
 * Builds the main window's MainMenuEx from two constant tables of rows, each naming its parent
 * menu, key, English caption and picture. build adds the rows in table order, then inserts the
 * language items between the two tables' parts of the language menu. It attaches the filter codes,
 * sets the standard shortcuts, and leaves jobs disabled and drop and plugin hidden. applySettings
 * later ticks the view items and disables help items whose files are missing. ownerDrawn reads one
 * top-level setting from the settings file.
 */
#include "app/mainwindow/MainMenuTree.h"

#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>

namespace zaltor {

namespace {

// One item: its menu (empty for the bar), key, English caption and picture (none when empty).
struct MenuRow
{
    // Parents are found by key with menu.Item when the child is added, so each parent row must
    // come earlier in the tables than its children.
    const char *parent;
    const char *key;
    // A caption of "-" marks a separator. QT_TR_NOOP only marks the text for translation and
    // leaves the English caption in place.
    const char *caption;
    const char *icon;
};

// The bar's menus down to the language items, in menu order.
constexpr MenuRow menusBeforeLanguages[] = {
    {"", "project", QT_TR_NOOP("Project"), ""},
    {"project", "projectNew", QT_TR_NOOP("New project..."), "projectnew"},
    {"project", "projectOpen", QT_TR_NOOP("Open project..."), "open"},
    {"project", "projectSave", QT_TR_NOOP("Save project"), "save"},
    {"project", "projectSaveas", QT_TR_NOOP("Save project as..."), "saveas"},
    {"project", "projectS1", "-", ""},
    {"project", "projectJobControl", QT_TR_NOOP("Task control..."), "task"},
    {"project", "projectVirtualFolders", QT_TR_NOOP("Mapped folders..."), "virtualfolder"},
    {"project", "projectS2", "-", ""},
    {"project", "projectLast", QT_TR_NOOP("Last projects"), ""},
    {"project", "projectS3", "-", ""},
    {"project", "projectExit", QT_TR_NOOP("Exit"), "exit"},

    {"", "file", QT_TR_NOOP("File"), ""},
    {"file", "fileOpenSource", QT_TR_NOOP("Open source"), "open"},
    {"file", "fileOpenTarget", QT_TR_NOOP("Open target"), "open"},
    {"file", "fileOpenCompare", QT_TR_NOOP("Compare"), "compare"},
    {"file", "fileRecursiveExpand", QT_TR_NOOP("Recursive expand"), ""},
    {"file", "fileRecursiveList", QT_TR_NOOP("Recursive list"), ""},
    {"file", "fileS1", "-", ""},
    {"file", "fileClipboard", QT_TR_NOOP("Clipboard copy"), "copy"},
    {"fileClipboard", "fileCopyNames", QT_TR_NOOP("Names"), ""},
    {"fileClipboard", "fileCopyS1", "-", ""},
    {"fileClipboard", "fileCopyPathsSource", QT_TR_NOOP("Paths from source"), ""},
    {"fileClipboard", "fileCopyPathsTarget", QT_TR_NOOP("Paths from target"), ""},
    {"fileClipboard", "fileCopyS2", "-", ""},
    {"fileClipboard", "fileCopyItemsSource", QT_TR_NOOP("Items from source"), ""},
    {"fileClipboard", "fileCopyItemsTarget", QT_TR_NOOP("Items from target"), ""},
    {"file", "fileS2", "-", ""},
    {"file", "fileDirection", QT_TR_NOOP("Change sync direction"), ""},
    {"fileDirection", "fileDirectionToTarget", QT_TR_NOOP("Source to target"), "fileright"},
    {"fileDirection", "fileDirectionToSource", QT_TR_NOOP("Target to source"), "fileleft"},
    {"file", "fileDirection2", QT_TR_NOOP("Change sync direction..."), "folderboth_capt"},
    {"file", "fileTagging", QT_TR_NOOP("Tagging..."), "foldertagging"},
    {"file", "fileS3", "-", ""},
    {"file", "fileCompare", QT_TR_NOOP("Compare..."), "compare"},
    {"file", "fileSync", QT_TR_NOOP("Synchronize..."), "sync"},
    {"file", "fileS4", "-", ""},
    {"file", "fileRename", QT_TR_NOOP("Rename..."), "rename"},
    {"file", "fileDelete", QT_TR_NOOP("Delete..."), "delete"},
    {"file", "fileIgnore", QT_TR_NOOP("Ignore..."), "ignoreitem"},
    {"file", "fileUnignore", QT_TR_NOOP("Unignore"), "unignoreitem"},
    {"file", "fileVirtualFolder", QT_TR_NOOP("Mapped folders"), "virtualfolder"},
    {"fileVirtualFolder", "fileVirtualFolderAttach", QT_TR_NOOP("Attach folder..."), ""},
    {"fileVirtualFolder", "fileVirtualFolderDetachSource", QT_TR_NOOP("Detach from source"), ""},
    {"fileVirtualFolder", "fileVirtualFolderDetachTarget", QT_TR_NOOP("Detach from target"), ""},
    {"file", "fileS5", "-", ""},
    {"file", "fileNewFolder", QT_TR_NOOP("New Folder..."), "foldernew"},
    {"file", "fileS6", "-", ""},
    {"file", "fileProperties", QT_TR_NOOP("Properties..."), "folderproperties"},
    {"file", "fileS7", "-", ""},
    {"file", "fileRootConnect", QT_TR_NOOP("Connect"), "rootconnect"},
    {"file", "fileRootDisconnect", QT_TR_NOOP("Disconnect"), "rootdisconnect"},
    {"file", "fileRootRemove", QT_TR_NOOP("Remove"), "rootdelete"},

    {"", "tools", QT_TR_NOOP("Tools"), ""},
    {"tools", "toolsCompare", QT_TR_NOOP("Compare roots..."), "compare"},
    {"tools", "toolsSync", QT_TR_NOOP("Sync roots..."), "sync"},
    {"tools", "toolsS1", "-", ""},
    {"tools", "toolsIgnore", QT_TR_NOOP("Ignore lists..."), "folderinfo"},
    {"tools", "toolsS2", "-", ""},
    {"tools", "toolsOptions", QT_TR_NOOP("Options"), "settings"},

    {"", "view", QT_TR_NOOP("View"), ""},
    {"view", "viewStatus", QT_TR_NOOP("Status bar"), ""},
    {"view", "viewTreeCheck", QT_TR_NOOP("Tree view checkboxes"), ""},
    {"view", "viewLog", QT_TR_NOOP("View log bar"), ""},
    {"view", "viewList", QT_TR_NOOP("List columns"), ""},
    {"viewList", "viewListssize", QT_TR_NOOP("Source size"), ""},
    {"viewList", "viewListsdate", QT_TR_NOOP("Source date"), ""},
    {"viewList", "viewListtsize", QT_TR_NOOP("Target size"), ""},
    {"viewList", "viewListtdate", QT_TR_NOOP("Target date"), ""},
    {"viewList", "viewListpath", QT_TR_NOOP("Path"), ""},
    {"viewList", "viewListext", QT_TR_NOOP("Extension"), ""},
    {"view", "viewS1", "-", ""},
    {"view", "viewRefresh", QT_TR_NOOP("Refresh"), "refresh"},
    {"view", "viewS2", "-", ""},
    {"view", "viewSelectAll", QT_TR_NOOP("Select all"), ""},
    {"view", "viewInvertSelection", QT_TR_NOOP("Invert selection"), ""},

    {"", "filter", QT_TR_NOOP("Filter"), ""},
    {"filter", "filterSyncShowAll", QT_TR_NOOP("Show all"), "fileall"},
    {"filter", "filterSyncNo", QT_TR_NOOP("Requiring no sync"), "fileequal"},
    {"filter", "filterSyncYes", QT_TR_NOOP("Requiring sync"), "fileboth"},
    {"filter", "filterSyncToTarget", QT_TR_NOOP("Sync from source"), "fileright"},
    {"filter", "filterSyncToSource", QT_TR_NOOP("Sync from target"), "fileleft"},
    {"filter", "filterSyncBinary", QT_TR_NOOP("Undefined status"), "filequestion"},
    {"filter", "filterS1", "-", ""},
    {"filter", "filterExistShowAll", QT_TR_NOOP("Show all"), "fileall"},
    {"filter", "filterExistBoth", QT_TR_NOOP("Existing on both"), "file"},
    {"filter", "filterExistSource", QT_TR_NOOP("Existing on source"), "filesourceplus"},
    {"filter", "filterExistSourceOnly", QT_TR_NOOP("Existing only on source"), "filesource"},
    {"filter", "filterExistTarget", QT_TR_NOOP("Existing on target"), "filetargetplus"},
    {"filter", "filterExistTargetOnly", QT_TR_NOOP("Existing only on target"), "filetarget"},

    {"", "language", QT_TR_NOOP("Languages"), ""},
    {"language", "langx0", QT_TR_NOOP("English"), ""},
};

// The rest, from the language menu's separator on.
constexpr MenuRow menusAfterLanguages[] = {
    {"language", "languageS1", "-", ""},
    {"language", "languageTranslate", QT_TR_NOOP("Translate..."), "translate"},

    {"", "jobs", QT_TR_NOOP("Jobs"), ""},

    {"", "help", QT_TR_NOOP("Help"), ""},
    {"help", "helpContent", QT_TR_NOOP("Content"), "help"},
    {"help", "helpWeb", QT_TR_NOOP("Web"), "web"},
    {"helpWeb", "helpWebQeltEn", QT_TR_NOOP("Qelt Home [en]"), ""},
    {"helpWeb", "helpWebZaltorEn", QT_TR_NOOP("Zaltor Home [en]"), ""},
    {"helpWeb", "helpWebS1", "-", ""},
    {"helpWeb", "helpWebQeltDe", QT_TR_NOOP("Qelt Home [de]"), ""},
    {"helpWeb", "helpWebZaltorDe", QT_TR_NOOP("Zaltor Home [de]"), ""},
    {"help", "helpReadMe", QT_TR_NOOP("ReadMe"), "readme"},
    {"help", "helpS1", "-", ""},
    {"help", "helpAbout", QT_TR_NOOP("About"), "info"},

    {"", "drop", QT_TR_NOOP("Drag and Drop"), ""},
    {"drop", "dropCopySource", QT_TR_NOOP("Copy to source"), ""},
    {"drop", "dropCopyTarget", QT_TR_NOOP("Copy to target"), ""},
    {"drop", "dropS1", "-", ""},
    {"drop", "dropMoveSource", QT_TR_NOOP("Move to source"), ""},
    {"drop", "dropMoveTarget", QT_TR_NOOP("Move to target"), ""},
    {"drop", "dropS2", "-", ""},
    {"drop", "dropCancel", QT_TR_NOOP("Cancel"), ""},

    {"", "plugin", QT_TR_NOOP("Plugins"), ""},
};

// The filter items' view filter codes: "fs" the copy-direction filter, "fe" the existence filter.
constexpr struct
{
    const char *key;
    // Stored as the item's Tag, from which the window reads the filter kind and value.
    const char *tag;
} filterTags[] = {
    {"filterSyncShowAll", "fs0"},   {"filterSyncNo", "fs4"},           {"filterSyncYes", "fs3"},
    {"filterSyncToTarget", "fs1"},  {"filterSyncToSource", "fs2"},     {"filterSyncBinary", "fs8"},
    {"filterExistShowAll", "fe0"},  {"filterExistBoth", "fe3"},        {"filterExistSource", "fe5"},
    {"filterExistSourceOnly", "fe1"}, {"filterExistTarget", "fe6"},    {"filterExistTargetOnly", "fe2"},
};

// The platform's keys of the project's files and of the program's end, and the key the desktops
// of Linux give each, for a platform that names none (offscreen, like Windows, has no Quit key).
constexpr struct
{
    const char *key;
    // The platform's bindings for this standard key, looked up when the menu is built.
    QKeySequence::StandardKey keys;
    // Used only when the platform gives no binding for the standard key.
    QKeyCombination usual;
} standardKeys[] = {
    {"projectNew", QKeySequence::New, Qt::CTRL | Qt::Key_N},
    {"projectOpen", QKeySequence::Open, Qt::CTRL | Qt::Key_O},
    {"projectSave", QKeySequence::Save, Qt::CTRL | Qt::Key_S},
    {"projectExit", QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
};

// The array's length is deduced, so each table is passed whole and walked in order.
template <size_t N> void addRows(MainMenuEx &menu, const MenuRow (&rows)[N])
{
    for (const MenuRow &row : rows) {
        const QString icon = QLatin1String(row.icon);
        const QString parent = QLatin1String(row.parent);
        // A disabled entry shows the picture's greyed form, where the list has one.
        const QString greyed = icon + QStringLiteral("_d");
        // Without an image list, or for a row with no picture, the item gets no greyed form.
        const bool hasGreyed = !icon.isEmpty() && menu.Icons && menu.Icons->Exists(greyed);
        // -1 stands for "no picture" in both picture slots. A row with an empty parent goes on the
        // bar itself.
        menu.AddMenuItem(QLatin1String(row.key), QLatin1String(row.caption),
                         icon.isEmpty() ? QVariant(-1) : QVariant(icon), hasGreyed ? QVariant(greyed) : QVariant(-1),
                         -1, parent.isEmpty() ? nullptr : menu.Item(parent));
    }
}

} // namespace

void MainMenuTree::build(MainMenuEx &menu, cLocalization *languages)
{
    // The pictures the menu shows for ticked and unticked items.
    menu.IconKeyChecked = QStringLiteral("checked");
    menu.IconKeyUnChecked = QStringLiteral("unchecked");
    addRows(menu, menusBeforeLanguages);
    addRows(menu, menusAfterLanguages);
    // Runs after both tables, so the language menu already holds "English" (langx0) and the
    // separator that the new items go between.
    listLanguages(menu, languages);
    // Each key here must exist in the tables, because the item found is used without a check.
    for (const auto &filter : filterTags)
        menu.Item(QLatin1String(filter.key))->Tag = QLatin1String(filter.tag);
    // Shown beside their entries; a grey menu takes none of its entries' keys.
    for (const auto &standard : standardKeys) {
        // An empty binding list falls back to the usual key. For example, a platform with no Quit
        // binding gives projectExit Ctrl+Q.
        const QList<QKeySequence> keys = QKeySequence::keyBindings(standard.keys);
        menu.Item(QLatin1String(standard.key))
            ->Action()
            ->setShortcuts(keys.isEmpty() ? QList<QKeySequence>{QKeySequence(standard.usual)} : keys);
    }
    // Jobs starts empty and disabled.
    menu.Item(QStringLiteral("jobs"))->setEnabled(false);
    // These two menus are built but never shown on the bar.
    menu.Item(QStringLiteral("drop"))->setVisible(false);
    menu.Item(QStringLiteral("plugin"))->setVisible(false);
}

void MainMenuTree::listLanguages(MainMenuEx &menu, cLocalization *languages)
{
    // Deletes langx1, langx2 and so on until the first key with no item. langx0 ("English") starts
    // at 0 and is never removed.
    for (qint32 n = 1; MenuItemEx *listed = menu.Item(QStringLiteral("langx%1").arg(n)); ++n)
        listed->Delete();
    // Without a localization table the list is empty and only "English" remains.
    const QStringList names = languages ? languages->Languages() : QStringList();
    MenuItemEx *language = menu.Item(QStringLiteral("language"));
    // Between "English" and the separator.
    for (qsizetype n = 0; n < names.size(); ++n) {
        // The keys start at langx1 and the positions at 2. For example, the first name (n = 0)
        // becomes langx1 at position 2, and the third becomes langx3 at position 4.
        MenuItemEx *item =
            language->AddItem(QStringLiteral("langx%1").arg(n + 1), names[n], -1, -1, qint32(n) + 2);
        // The Tag holds the language's name, so choosing the item can name the language to load.
        item->Tag = names[n];
        // The loaded language is matched ignoring case and ticked, and the others are left
        // unticked.
        if (languages && names[n].compare(languages->Language(), Qt::CaseInsensitive) == 0)
            item->setCheckState(1);
    }
}

void MainMenuTree::applySettings(MainMenuEx &menu, cSettings &settings, const QString &programFolder)
{
    // A check state of 1 ticks the item and -1 clears the tick.
    const auto tick = [&menu](const char *key, bool on) { menu.Item(QLatin1String(key))->setCheckState(on ? 1 : -1); };
    tick("viewlog", settings.ViewMainLogBar);
    tick("viewstatus", settings.ViewMainStatusBar);
    tick("viewtreecheck", settings.ViewMainTreeCheckBoxes);
    // ReadMe.txt is looked for directly in the program folder. Without it the ReadMe item stays
    // disabled.
    if (!QFileInfo::exists(programFolder + QStringLiteral("/ReadMe.txt")))
        menu.Item(QStringLiteral("helpreadme"))->setEnabled(false);
    // HelpEnabled is overwritten on every call from the presence of help/index.html, so it always
    // reflects the folder as it is now.
    settings.HelpEnabled = QFileInfo::exists(programFolder + QStringLiteral("/help/index.html"));
    if (!settings.HelpEnabled)
        menu.Item(QStringLiteral("helpcontent"))->setEnabled(false);
}

bool MainMenuTree::ownerDrawn(const cSettings *settings)
{
    // Owner drawing stays on with no settings or no INI file. Only a value of exactly "0" turns it
    // off.
    return !settings || !settings->INI || settings->INI->Item(QStringLiteral("MenuOwnerDrawn")) != QStringLiteral("0");
}

} // namespace zaltor
