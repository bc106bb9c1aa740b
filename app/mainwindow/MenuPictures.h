#pragma once

namespace zaltor {

class ImageList;

// The pictures of the main window's menus and bars in Images16, under the keys the menu tree and
// the bars name: the desktop theme's icons where it has them, else the style's or our own.
class MenuPictures
{
public:
    // Adds the pictures the list does not hold yet; where a bar shows a picture greyed, its greyed
    // form too (key followed by "_d").
    static void add(ImageList &images);
};

} // namespace zaltor
