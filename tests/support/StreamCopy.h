#pragma once

#include "contract/cFileStream.h"
#include "contract/iPC.h"

#include <QString>

namespace zaltor::test {

// Moves a file between two connections in blocks of blockSize as the engine's copy does: the target
// record carries the source's size, time and attributes. The target is cancelled after cancelAfter
// blocks when that is not negative. The streams stay with the caller for a look afterwards; true
// when the whole file went and both streams closed cleanly.
bool copyBetween(const iPCPtr &from, const QString &sourcePath, const iPCPtr &to, const QString &targetPath,
                 qint32 blockSize, cFileStream &source, cFileStream &target, int cancelAfter = -1);

} // namespace zaltor::test
