#pragma once

#include <memory>

namespace zaltor {

class ImageList;

// The folder tree's pictures by the positions the engine gives folders: 1 to 8 a folder by the
// sides it exists on and the way its files go, 22 to 25 the overlays (ignored, mapped on the
// source side, on the target side, on both), 26 a root that is not connected. The positions in
// between belong to the file list's pictures and stay empty here.
class TreePictures
{
public:
    static std::shared_ptr<ImageList> make();
};

} // namespace zaltor
