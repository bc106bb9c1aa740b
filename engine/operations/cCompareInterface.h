#pragma once

#include <QObject>

namespace zaltor {

class cFolder;
class cInterface;

// The compare and binary-compare operation.
class cCompareInterface : public QObject
{
    Q_OBJECT

public:
    cInterface *Interface = nullptr;
    // Files met by the running compare.
    qint64 FilesCount = 0;
    // The folder the running compare is listing.
    cFolder *CurrentFolder = nullptr;
};

} // namespace zaltor
