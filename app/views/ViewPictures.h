#pragma once

#include <QHash>
#include <QIcon>
#include <QList>

#include <memory>

namespace zaltor {

class ImageList;

// The pictures of the views' rows: an entry of the view picture list with one of the list's
// overlay marks drawn over it, dimmed for an ignored element, at any size the screen asks for.
// Each combination is made once. The pictures are taken when it is made, so the list may go first.
class ViewPictures
{
public:
    // The view picture list, in the order of the pictures' file names: the main window's views and
    // the windows that show the same elements without it take it from here.
    static std::shared_ptr<ImageList> MakeViewPictures();

    explicit ViewPictures(const ImageList &pictures);

    // Entries by 1-based position; overlay 0 is none. A null icon for an image outside the list.
    QIcon icon(int image, int overlay, bool dimmed) const;

private:
    // By 0-based position.
    QList<QIcon> m_pictures;
    mutable QHash<int, QIcon> m_made;
};

} // namespace zaltor
