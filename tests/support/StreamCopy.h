#pragma once

#include "contract/cFileStream.h"
#include "contract/iPC.h"

#include <QString>

namespace zaltor::test {

// Moves a file between two connections in blocks of blockSize as the engine's copy does: the target
// record carries the source's size, time and attributes. The target is cancelled after cancelAfter
// blocks when that is not negative. With later the target may finish the write on a thread of its
// own, and the copy waits for it: the target stream's record is then the written file's, or its
// message the failure. With newFile the target record says that nothing holds its name yet, as the
// engine's record of a new file does. The streams stay with the caller for a look afterwards; true
// when the whole file went, both streams closed cleanly and the write was put in place.
bool copyBetween(const iPCPtr &from, const QString &sourcePath, const iPCPtr &to, const QString &targetPath,
                 qint32 blockSize, cFileStream &source, cFileStream &target, int cancelAfter = -1,
                 bool later = false, bool newFile = false);

} // namespace zaltor::test
