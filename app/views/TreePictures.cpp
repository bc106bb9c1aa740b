/*
 * Builds the folder tree's image list from SVG resources, one entry per position, keyed "fso" plus
 * the position, with an empty icon where no picture exists. The resource collection is registered
 * once, on the first call.
 */
#include "app/views/TreePictures.h"

#include "app/controls/ImageList.h"

// The pictures live in the program's static library: a program links them only when asked to.
static void initTreePictures()
{
    // Q_INIT_RESOURCE may not be used inside a namespace, so the call lives in this free function.
    Q_INIT_RESOURCE(TreePictures);
}

namespace zaltor {

std::shared_ptr<ImageList> TreePictures::make()
{
    // A function-local static is initialized once, so the resources register on the first make
    // call only.
    static const bool registered = (initTreePictures(), true);
    Q_UNUSED(registered)
    static const char *const pictures[] = {"folder-both",
                                           "folder-both-totarget",
                                           "folder-both-tosource",
                                           "folder-source",
                                           "folder-source-totarget",
                                           "folder-target",
                                           "folder-conflict",
                                           "folder-target-tosource",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           "overlay-ignored",
                                           "overlay-mapped-source",
                                           "overlay-mapped-target",
                                           "overlay-mapped-both",
                                           "folder-offline"};
    auto images = std::make_shared<ImageList>(16);
    // Positions count from 1, so the first picture is "fso1"; the empty slots are still added to
    // keep later keys at their positions, so "overlay-ignored" becomes "fso22".
    int position = 0;
    for (const char *picture : pictures) {
        ++position;
        const QIcon icon =
            picture ? QIcon(QStringLiteral(":/tree/treepictures/%1.svg").arg(QLatin1String(picture)))
                    : QIcon();
        images->Add(QStringLiteral("fso%1").arg(position), icon);
    }
    return images;
}

} // namespace zaltor
