#pragma once

#include <QIcon>

namespace zaltor {

// The 16-pixel pictures of the sync windows' options and status rows, by the positions the
// program's state pictures have: 2 and 3 the two directions, 4 and 6 a folder only on the source
// or the target, 10 and 11 overwriting the target or the source, 12 and 14 deleting on the source
// or the target, 13 and 16 creating on the target or the source, 19 and 20 backing up the source
// or the target. Any other position has none.
class SyncPictures
{
public:
    static QIcon picture(qint32 position);
    // A root of the roots tree.
    static QIcon root();
};

} // namespace zaltor
