#pragma once

#include "contract/Enumerations.h"

#include <QString>

#include <memory>

namespace zaltor {

class cInterface;

// A root: a source and a target location compared as one tree.
class cRoot
{
public:
    // The root's number, 1000 to 9999; its key is "r" and the number.
    qint32 ID = 0;
    qint32 RootType = RootNone; // QRootType

    QString Key() const { return QStringLiteral("r") + QString::number(ID); }

    // Lets go of the tree and the connections; a second call does nothing.
    void Dispose();
};

using cRootPtr = std::shared_ptr<cRoot>;

} // namespace zaltor
