/*
 * Fills an image list with the main window's menu and bar pictures from three sources. One table
 * pairs theme names with the style's standard pixmaps, another pairs them with the program's own
 * SVG files, and a few entries are built in code. Every entry goes through put, which leaves a key
 * already present alone, so keys added earlier by others win and a second call adds nothing. The
 * resource holding the SVG files is registered on the first call only.
 */
#include "app/mainwindow/MenuPictures.h"

#include "app/controls/ImageList.h"

#include <QIcon>
#include <QPixmap>

// The pictures live in the program's static library: a program links them only when asked to.
static void initMenuPictures()
{
    Q_INIT_RESOURCE(ZaltorMainWindow);
}

namespace zaltor {

namespace {

// Builds the icon of one of the program's own pictures from the compiled-in resources; "task"
// gives ":/mainwindow/pictures/task.svg".
QIcon own(const char *name)
{
    return QIcon(QStringLiteral(":/mainwindow/pictures/%1.svg").arg(QLatin1String(name)));
}

// A picture: its key, the theme's name for it (none when empty), and the fallback.
struct ThemePicture
{
    const char *key;
    const char *theme;
    QStyle::StandardPixmap standard;
    // Whether put also stores a greyed form of the picture.
    bool greyed;
};

struct OwnPicture
{
    // The key the bars and menus look the picture up by.
    const char *key;
    // The theme's name, as in ThemePicture; most rows leave it empty.
    const char *theme;
    // The base name handed to own; rows may share one, as folderinfo and ignore both use
    // ignorelists.
    const char *picture;
    bool greyed;
};

constexpr ThemePicture standardPictures[] = {
    {"projectnew", "document-new", QStyle::SP_FileIcon, true},
    {"open", "document-open", QStyle::SP_DialogOpenButton, true},
    {"save", "document-save", QStyle::SP_DialogSaveButton, true},
    {"saveas", "document-save-as", QStyle::SP_DialogSaveButton, true},
    {"virtualfolder", "folder-remote", QStyle::SP_DriveNetIcon, true},
    {"exit", "application-exit", QStyle::SP_DialogCloseButton, false},
    {"fileright", "go-next", QStyle::SP_ArrowRight, false},
    {"fileleft", "go-previous", QStyle::SP_ArrowLeft, false},
    {"file", "text-x-generic", QStyle::SP_FileIcon, false},
    {"delete", "edit-delete", QStyle::SP_TrashIcon, true},
    {"foldernew", "folder-new", QStyle::SP_FileDialogNewFolder, true},
    {"folderproperties", "document-properties", QStyle::SP_FileDialogInfoView, true},
    {"rootdelete", "list-remove", QStyle::SP_DialogDiscardButton, true},
    {"refresh", "view-refresh", QStyle::SP_BrowserReload, false},
    {"readme", "text-x-generic", QStyle::SP_FileDialogContentsView, false},
    {"back", "go-previous", QStyle::SP_ArrowBack, true},
    {"forward", "go-next", QStyle::SP_ArrowForward, true},
    {"up", "go-up", QStyle::SP_FileDialogToParent, true},
    {"openfolder", "folder-open", QStyle::SP_DirOpenIcon, true},
    {"folderquest", "folder", QStyle::SP_DirIcon, false},
    {"bin", "user-trash", QStyle::SP_TrashIcon, false},
    {"new", "document-new", QStyle::SP_FileIcon, true},
    {"history", "document-open-recent", QStyle::SP_FileDialogDetailedView, false},
};

constexpr OwnPicture ownPictures[] = {
    {"task", "", "task", false},
    {"folderboth_capt", "", "folderboth", true},
    {"foldertagging", "", "tagging", true},
    {"rename", "", "rename", true},
    {"ignoreitem", "", "ignoreitem", true},
    {"unignoreitem", "", "unignoreitem", true},
    {"rootconnect", "", "rootconnect", true},
    {"rootdisconnect", "", "rootdisconnect", true},
    {"folderinfo", "", "ignorelists", true},
    {"settings", "preferences-system", "settings", true},
    {"fileall", "", "fileall", false},
    {"fileequal", "", "fileequal", false},
    {"fileboth", "", "fileboth", false},
    {"filequestion", "", "filequestion", false},
    {"filesource", "", "filesource", false},
    {"filetarget", "", "filetarget", false},
    {"filesourceplus", "", "filesourceplus", false},
    {"filetargetplus", "", "filetargetplus", false},
    {"translate", "", "translate", false},
    {"web", "internet-web-browser", "web", false},
    {"help", "help-contents", "help", true},
    {"checked", "", "checked", false},
    {"unchecked", "", "unchecked", false},
    {"ignore", "", "ignorelists", true},
    {"tagging", "", "tagging", false},
    {"zaltor", "", "zaltor", false},
    {"bug", "tools-report-bug", "bug", false},
    {"clock", "", "clock", true},
    {"clockok", "", "clockok", true},
};

// Adds one picture unless its key is taken, in which case whatever is stored stays as it is,
// greyed or not; the flag chooses AddWithDisabled over Add.
void put(ImageList &images, const char *key, const QIcon &icon, bool greyed)
{
    const QString name = QLatin1String(key);
    if (images.Exists(name))
        return;
    if (greyed)
        images.AddWithDisabled(name, icon);
    else
        images.Add(name, icon);
}

} // namespace

void MenuPictures::add(ImageList &images)
{
    // A function-local static is initialised once per process, so the comma expression registers
    // the resource on the first call only; Q_UNUSED keeps the otherwise unread flag from drawing a
    // warning.
    static const bool registered = (initMenuPictures(), true);
    Q_UNUSED(registered)
    for (const ThemePicture &picture : standardPictures)
        put(images, picture.key, ImageList::themeIcon(QLatin1String(picture.theme), picture.standard),
            picture.greyed);
    for (const OwnPicture &picture : ownPictures)
        put(images, picture.key, ImageList::themeIcon(QLatin1String(picture.theme), own(picture.picture)),
            picture.greyed);
    // The clipboard's picture is the controls' own.
    for (const char *key : {"copy", "copyfiles"})
        put(images, key, ImageList::themeIcon(QStringLiteral("edit-copy"), QStringLiteral("copy")), true);
    // A new QPixmap's pixels are undefined, so the 16 by 16 blank is filled transparent before it
    // becomes the empty picture under "blank".
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    put(images, "blank", QIcon(blank), false);
}

} // namespace zaltor
