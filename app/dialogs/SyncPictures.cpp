/*
 * Maps the positions of the program's state pictures to icons. Each icon is taken from the desktop
 * theme by name, with a standard style icon as the fallback. The two one-sided folder positions
 * come instead from the folder tree's own image list.
 */
#include "app/dialogs/SyncPictures.h"

#include "app/controls/ImageList.h"
#include "app/views/ViewPictures.h"

namespace zaltor {

QIcon SyncPictures::picture(qint32 position)
{
    switch (position) {
    case 2:
        return ImageList::themeIcon(QStringLiteral("go-next"), QStyle::SP_ArrowRight);
    case 3:
        return ImageList::themeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowLeft);
    case 4:
    case 6: {
        // The folder tree's pictures of a folder on one side only.
        static const std::shared_ptr<ImageList> folders = ViewPictures::MakeViewPictures();
        return folders->IconAt(position);
    }
    case 10:
    case 11:
        return ImageList::themeIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton);
    case 12:
    case 14:
        return ImageList::themeIcon(QStringLiteral("edit-delete"), QStyle::SP_TrashIcon);
    case 13:
    case 16:
        return ImageList::themeIcon(QStringLiteral("document-new"), QStyle::SP_FileIcon);
    case 19:
    case 20:
        return ImageList::themeIcon(QStringLiteral("document-save-as"), QStyle::SP_DriveHDIcon);
    // A null icon, so the row shows no picture.
    default:
        return {};
    }
}

QIcon SyncPictures::root()
{
    return ImageList::themeIcon(QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon);
}

} // namespace zaltor
